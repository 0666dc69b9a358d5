// The firmware update and boot-loader windows against the emulator's boot loader: the
// file choice, the release of the device, the loader's progress, each coded failure and
// the success.

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "devices/connect.h"
#include "devices/state.h"
#include "link/device_memory.h"
#include "link/transport/commands.h"
#include "platform/fwloader/fw_loader.h"
#include "setup/firmware.h"
#include "setup/windows/frm_bootloader.h"
#include "setup/windows/fw_update_demo.h"
#include "setup/windows/window_parts.h"
#include "setup_fixture.h"
#include "shell/announce.h"

namespace setup_testing {
namespace {

using setup_windows::T;

// Drives the update windows and their shared logic through clicks, then judges the outcome on both
// sides: the message boxes shown, and the frames and memory bytes the emulator holds. Slot 1
// starts connected (Connected is -1) with firmware text 3.1. Each message or file dialog must have
// its answer queued before the click that raises it.
class FirmwareTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    // The windows are given an address but no port, so the emulator's port goes into the
    // environment. TearDown removes the variable again, since it belongs to the process and would
    // reach later tests.
    qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(emu.TcpPort(ep_)));
    ASSERT_TRUE(dir_.isValid());
    Slot(kSlot).DeviceName = QStringLiteral("Stage left");
    Slot(kSlot).UniqueId = QStringLiteral("0A0B0C0D0E00");
    FirmwareText[kSlot] = QStringLiteral("3.1");
    shell::BootloaderLoaded = 0;
  }
  void TearDown() override {
    qunsetenv("DRAVIK_DEVICE_PORT");
    shell::ResetAnnounceState();
    SetupFixture::TearDown();
  }
  // Writes into the test's temporary directory and returns the full path. The default name is
  // reused, so with Truncate a second call replaces the earlier file. QFile closes when it leaves
  // scope, so the bytes are on disk before a window opens the path.
  QString File(const QByteArray& bytes, const QString& name = QStringLiteral("new.sfu")) {
    const QString path = QDir(dir_.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  // Builds a well-formed file for version 5.2; the default model 9 is the one the device accepts.
  // The image pattern is i * 7 cut to one byte, for example index 37 gives 259, stored as 3, so
  // neighbouring bytes differ and misplaced data would show.
  static QByteArray Firmware(std::uint8_t model = 9, int size = 3000) {
    fwloader::FirmwareImage fw;
    fw.model = model, fw.major = 5, fw.minor = 2;
    fw.image.resize(size);
    for (int i = 0; i < size; ++i) fw.image[i] = char(i * 7);
    return fwloader::BuildFirmwareFile(fw);
  }
  // The file dialog answers `path`; `refused`: the choice then shows a message.
  void Choose(FwUpdateDemo& w, const QString& path, bool refused = false) {
    // The path is queued before the click because the file dialog opens and is answered inside
    // Click. A refusal box follows within the same click, so its answer has to be waiting too.
    testing_support::TestGui().ExpectPath(path);
    if (refused) ExpectBox();
    w.ImageLoad()->Click();
  }
  static void ExpectBox() { testing_support::TestGui().Expect(gui::Answer::Ok); }
  // Takes a copy before the reset, so a call returns the boxes shown since the previous one. A
  // size of 1 therefore means exactly one message for the step just made.
  std::vector<gui::ShownBox> Boxes() {
    auto b = testing_support::TestGui().Boxes();
    testing_support::TestGui().Reset();
    return b;
  }
  // Reads major and minor straight from the emulator's memory, bytes 1 and 2, and not from
  // HeaderTable, which holds the program's own image and could be out of date.
  std::vector<std::uint8_t> DeviceVersion() { return emu.ReadMemory(ep_, 0, 1, 2); }

  QTemporaryDir dir_;
};

TEST_F(FirmwareTest, UpdateReleasesTheDeviceLoadsAndCloses) {
  FwUpdateDemo w(kSlot);
  EXPECT_EQ(w.windowTitle(), T("StrFirmwareUpdate"));
  // The identity rows are captioned by the language texts as they stand.
  EXPECT_EQ(w.Label11(0)->text(), QStringLiteral("FIRMWARE VERSION"));
  EXPECT_EQ(w.Label11(1)->text(), QStringLiteral("NAME"));
  EXPECT_EQ(w.Label11(2)->text(), QStringLiteral("UNIQUE ID"));
  EXPECT_EQ(w.Value(0)->text(), QStringLiteral("3.1"));
  EXPECT_EQ(w.Value(1)->text(), QStringLiteral("Stage left - 127.0.0.1"));
  EXPECT_EQ(w.Value(2)->text(), QStringLiteral("0A0B0C0D0E00"));
  EXPECT_EQ(w.Label1()->text(), QStringLiteral("Status:"));
  EXPECT_EQ(w.LabelNameFile()->text(), QStringLiteral("Search .sfu file"));

  // Before a file is chosen the device is not touched.
  ExpectBox();
  // Started with no file chosen: the message must come before the release, so the log stays empty
  // and the slot keeps its -1.
  w.ImageSetDefault()->Click();
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, T("StrPleaseinsertasfufile"));
  EXPECT_EQ(emu.FrameCount(), 0u);
  EXPECT_EQ(Slot(kSlot).Connected, -1);

  Choose(w, File(Firmware()));
  EXPECT_EQ(w.LabelNameFile()->text(), QStringLiteral("new.sfu"));
  ExpectBox();
  w.ImageSetDefault()->Click();
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, T("StrFirmwaresuccessfullyloaded"));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // The release goes first on the device's own link, then the loader's exchange.
  const auto frames = emu.Frames();
  // Stops here if the exchange is too short, because the next lines index the first two frames.
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0].Command(), CmdRelease);
  EXPECT_EQ(frames[1].Command(), fwloader::BootHello);
  // The commit must be the last frame, so nothing is sent to the device once the loader has
  // accepted the image.
  EXPECT_EQ(frames.back().Command(), fwloader::BootCommit);
  EXPECT_EQ(Slot(kSlot).Connected, 0);
  EXPECT_FALSE(TcpLink.IsConnected(kSlot));
  // The progress texts and the bar do not stay at their final state: after success both are back
  // at their idle values.
  EXPECT_EQ(w.Label1()->text(), QStringLiteral("Status:"));
  EXPECT_EQ(w.ProgressBar1()->value(), 0);

  // Read again, the device shows its new version.
  TcpSlot(kSlot, ep_);
  ASSERT_TRUE(ReadDeviceHeader(kSlot, 0));
  // The header bytes just read are 5 and 2, which format as 5.2; the slot had to be set up again
  // first because the release dropped its link.
  EXPECT_EQ(FormatFirmwareText(HeaderTable[kSlot][1], HeaderTable[kSlot][2]), QStringLiteral("5.2"));
}

TEST_F(FirmwareTest, OffLineDeviceGetsNoReleaseAndEmptyFileIsRefusedNotDeleted) {
  // Marks the slot off line before the window is made. The update must still work, as the loader
  // opens its own exchange by address.
  Slot(kSlot).Connected = 0;
  FwUpdateDemo w(kSlot);
  const QString empty = File({}, QStringLiteral("empty.sfu"));
  Choose(w, empty, true);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, T("StrWrongfirmwarefile"));
  EXPECT_TRUE(QFile::exists(empty));
  EXPECT_EQ(w.LabelNameFile()->text(), QStringLiteral("Search .sfu file"));
  // A name outside printable ASCII is refused by the file-name check.
  Choose(w, File(Firmware(), QStringLiteral("n\u00e9w.sfu")), true);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(w.LabelNameFile()->text(), QStringLiteral("Search .sfu file"));

  Choose(w, File(Firmware()));
  ExpectBox();
  w.ImageSetDefault()->Click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // Counts release frames alone; the loader's own frames are expected in the log here, so a total
  // of zero would be wrong.
  EXPECT_EQ(emu.FrameCount(-1, CmdRelease), 0u);
  EXPECT_EQ(DeviceVersion(), (std::vector<std::uint8_t>{5, 2}));
}

// A file the device would refuse is refused before the release: the device stays
// connected and on line, and nothing reaches it.
TEST_F(FirmwareTest, AWrongFileIsRefusedBeforeTheDeviceIsReleased) {
  // The length is given so that the eight signature bytes are taken as they are. With the filler
  // the file has 208 bytes, so it is refused for its content and not for being empty.
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  png += QByteArray(200, '\x11');
  QByteArray corrupt = Firmware();
  // Flips one bit after the file is built. XOR with 1 is certain to change the byte while the
  // file's size stays the same.
  corrupt[40] = char(corrupt[40] ^ 1);
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"a picture named .sfu", png}, {"a damaged image", corrupt}, {"another model's image", Firmware(4)}};
  const auto before = DeviceVersion();
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // A new window for each case, so neither the chosen file nor the dialog result carries over
    // from the case before.
    FwUpdateDemo w(kSlot);
    Choose(w, File(bytes));
    // Unlike an empty file, a file with wrong content is taken by the choice and shown by name;
    // the refusal comes with the start click.
    EXPECT_EQ(w.LabelNameFile()->text(), QStringLiteral("new.sfu"));
    ExpectBox();
    w.ImageSetDefault()->Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, T("StrWrongfirmwarefile"));
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(emu.FrameCount(), 0u);
    EXPECT_EQ(Slot(kSlot).Connected, -1);
    EXPECT_TRUE(TcpLink.IsConnected(kSlot));
  }
  EXPECT_EQ(DeviceVersion(), before);
}

TEST_F(FirmwareTest, ProgressRepaintsTheStatusEachTimeAndTheBarOnChange) {
  setup::FirmwareUpdate f;
  f.Load(setup::FirmwareTwin::Bootloader, 0, QStringLiteral("127.0.0.9"), QStringLiteral("0A0B0C0D0E00"));
  EXPECT_EQ(f.Status, T("StrStatus") + QStringLiteral(":"));
  int status = 0, bar = 0;
  f.RepaintStatus = [&] { ++status; };
  f.RepaintBar = [&] { ++bar; };
  f.FwLoadProgress(0, QStringLiteral("Writing"), 40);
  f.FwLoadProgress(0, QStringLiteral("Writing"), 40);
  // Two identical reports of 40 percent repaint the status twice but the bar once, since only the
  // first changes its value. The counts are taken before the failure report, which moves the bar
  // again.
  EXPECT_EQ(status, 2);
  EXPECT_EQ(bar, 1);
  EXPECT_EQ(f.Status, T("StrStatus") + QStringLiteral(":Writing"));
  EXPECT_EQ(f.Percent, QStringLiteral("40%"));
  ExpectBox();
  f.FwLoadProgress(5, QStringLiteral("No connection"), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, T("StrCantconnecthost") + QStringLiteral("127.0.0.9"));
  EXPECT_EQ(boxes[0].title, T("StrFirmwareUpdate"));
  EXPECT_EQ(boxes[0].icon, gui::Icon::Exclamation);
  EXPECT_EQ(f.Bar, 0);
  EXPECT_EQ(f.Percent, QStringLiteral(" "));
  f.FwLoadProgress(9, QStringLiteral("?"), 0);  // no such code
  // The earlier boxes were already taken, so an empty list shows that code 9 added no message.
  EXPECT_TRUE(Boxes().empty());
}

// Each way the boot-loader window's update fails: one coded message, the window open, the
// old version, still in the boot loader, BootloaderLoaded 0.
TEST_F(FirmwareTest, BootloaderFailuresShowOneCodedMessageAndKeepTheWindowOpen) {
  // One failure: arrange prepares the emulator just before the attempt, and key names the expected
  // message. The file defaults to a good one, so that the faults set on the device are what stops
  // the update.
  struct Case {
    const char* what;
    const char* key;
    std::function<void()> arrange;
    QByteArray file = Firmware();
  };
  // Wraps a change of the boot script as an arrange function. The change is captured by value
  // because the returned function runs later, in the loop, when this call's argument is gone.
  auto script = [this](std::function<void(emulator::BootScript&)> f) {
    return [this, f] { emu.WithDevice(ep_, [&](emulator::Device& d) { f(d.boot.script); }); };
  };
  QByteArray corrupt = Firmware();
  corrupt[40] = char(corrupt[40] ^ 1);
  const auto none = [] {};
  const std::vector<Case> cases = {
      {"corrupt file", "StrWrongfirmwarefile", none, corrupt},
      {"wrong model", "StrWrongfirmwarefile", none, Firmware(4)},
      {"protected", "StrDeviceFLASHisprotected", script([](auto& s) { s.flashProtected = true; })},
      {"erase", "StrDeviceFLASHerasfailed", script([](auto& s) { s.eraseFails = true; })},
      {"write at chunk 2", "StrDeviceFLASHwritefailed", script([](auto& s) { s.failChunk = 2; })},
      {"image check", "StrCommandchecksumerrorPleasetryagain", script([](auto& s) { s.checkFails = true; })},
      {"silence", "StrCommandtimeoutexpiredPleasetryagain",
       [this] { emu.InjectFault(ep_, emulator::Fault::Silent, 1, 0, 3); }},
      {"cut link", "StrCantconnecthost",
       [this] { emu.InjectFault(ep_, emulator::Fault::CloseLink, 1, 0, 3); }},
  };
  const auto before = DeviceVersion();
  FrmBootloader w(QStringLiteral("127.0.0.1"), QStringLiteral("0A0B0C0D0E00"));
  EXPECT_EQ(w.windowTitle(), T("StrBootloader"));
  // This window gets an address and an id but no slot, so it has no version to show.
  EXPECT_EQ(w.Value(0)->text(), QStringLiteral("?"));
  EXPECT_EQ(w.Value(1)->text(), QStringLiteral("127.0.0.1"));
  w.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emu.ClearFaults();
    // Resets the whole boot state before arrange sets the new fault; the other order would wipe
    // the fault. What is read after the loop thus comes from the last case.
    emu.WithDevice(ep_, [](emulator::Device& d) { d.boot = {}; });
    c.arrange();
    Choose(w, File(c.file));
    ExpectBox();
    w.ImageSetDefault()->Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    QString text = T(c.key);
    // The connection message alone ends with the address. The key is compared as a std::string,
    // since two char pointers would compare addresses and not text.
    if (std::string(c.key) == "StrCantconnecthost") text += QStringLiteral("127.0.0.1");
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ProgressBar1()->value(), 0);
    EXPECT_EQ(DeviceVersion(), before);
    EXPECT_EQ(shell::BootloaderLoaded, 0);
    EXPECT_EQ(w.LabelNameFile()->text(), QStringLiteral("new.sfu"));  // kept for another try
  }
  // A device that took the hello stays in its boot loader and still announces itself so.
  QUdpSocket listener;
  // Port 0 lets the system pick a free one, which is then passed to Announce.
  ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
  bool active = false;
  emu.WithDevice(ep_, [&](emulator::Device& d) { active = d.boot.active; });
  EXPECT_TRUE(active);
  ASSERT_TRUE(emu.Announce(ep_, listener.localPort()));
  ASSERT_TRUE(listener.waitForReadyRead(2000));
  const QByteArray announced = listener.receiveDatagram().data();
  ASSERT_EQ(announced.size(), 26);
  // The third byte reads 255 while the device is in its boot loader. The cast is needed because a
  // signed char would give -1.
  EXPECT_EQ(std::uint8_t(announced[2]), 255) << announced.toHex().toStdString();
  Shot(w, "setup_frm_bootloader_failed");

  emu.ClearFaults();
  // Clears the script but not the rest of the boot state, so the retry starts with the device
  // still in its boot loader and must succeed in the same window.
  emu.WithDevice(ep_, [](emulator::Device& d) { d.boot.script = {}; });
  Choose(w, File(Firmware()));
  ExpectBox();
  w.ImageSetDefault()->Click();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(shell::BootloaderLoaded, -1);
  EXPECT_EQ(DeviceVersion(), (std::vector<std::uint8_t>{5, 2}));
}

TEST_F(FirmwareTest, UpdateWindowGallery) {
  FwUpdateDemo w(kSlot);
  Choose(w, File(Firmware()));
  // Reports 60 percent directly, so the picture shows a half-way state without an update running.
  w.Logic().FwLoadProgress(0, QStringLiteral("Writing"), 60);
  Shot(w, "setup_fw_update_demo");
}

}  // namespace
}  // namespace setup_testing
