// The firmware loader against the emulator's boot loader on loopback: the file check, a
// whole update, and one coded failure for each way it can go wrong.

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "emulator/emulator.h"
#include "platform/fwloader/fw_loader.h"

namespace {

using fwloader::FirmwareImage;

// The bytes run 7, 138, 13 and so on; 131 is odd, so the pattern takes 256 bytes to repeat and a
// shift by less shows. The default model 9 is the kind the emulated device announces.
FirmwareImage Image(int size, std::uint8_t model = 9) {
  FirmwareImage fw;
  fw.model = model, fw.major = 4, fw.minor = 7;
  fw.image.resize(size);
  for (int i = 0; i < size; ++i) fw.image[i] = char((i * 131 + 7) & 0xFF);
  return fw;
}

TEST(FirmwareFile, RoundTripAndDamagedFilesRefused) {
  const QByteArray good = fwloader::BuildFirmwareFile(Image(3000));
  ASSERT_EQ(good.size(), 16 + 3000);
  const auto back = fwloader::ParseFirmwareFile(good);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->model, 9);
  EXPECT_EQ(back->major, 4);
  EXPECT_EQ(back->minor, 7);
  EXPECT_EQ(back->image, Image(3000).image);
  // The standard check value of CRC-32.
  EXPECT_EQ(fwloader::Crc32(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xCBF43926u);

  struct Case { const char* what; std::function<void(QByteArray&)> damage; };
  // The edits show the header layout: mark at 0, format version at 4, model at 5, image length at
  // 8 to 11, and a checksum byte at 15. The image starts at 16, so f[100] is image byte 84. Apart
  // from the first two, the rows spoil one thing, so the check named in the row has to catch it.
  const std::vector<Case> cases = {
      {"empty", [](QByteArray& f) { f.clear(); }},
      {"header only", [](QByteArray& f) { f.truncate(16); }},
      {"mark", [](QByteArray& f) { f[0] = 'X'; }},
      {"format version", [](QByteArray& f) { f[4] = 2; }},
      {"model above 14", [](QByteArray& f) { f[5] = 15; }},
      {"one byte short", [](QByteArray& f) { f.chop(1); }},
      {"trailing byte", [](QByteArray& f) { f.append('\0'); }},
      {"image byte", [](QByteArray& f) { f[100] = char(f[100] ^ 1); }},
      {"crc", [](QByteArray& f) { f[15] = char(f[15] ^ 0x80); }},
      {"length zero", [](QByteArray& f) { f[8] = f[9] = f[10] = f[11] = 0; }},
  };
  for (const Case& c : cases) {
    // Damage is done to a copy; good must stay whole for the next row.
    QByteArray f = good;
    c.damage(f);
    EXPECT_FALSE(fwloader::ParseFirmwareFile(f)) << c.what;
  }
}

// Joins the loader to an emulated device and records what the loader reports. The loader finds the
// device through an environment variable holding the port, so the emulator has to run before the
// variable is set, and a test reads results from the event list and from the emulator's own state.
class FirmwareLoaderTest : public ::testing::Test {
 public:  // the case table arranges the emulator through the fixture
  void SetUp() override {
    ep_ = emu.AddTcp();
    std::string error;
    ASSERT_TRUE(emu.Start(&error)) << error;
    // The port is known only once the emulator has started.
    qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(emu.TcpPort(ep_)));
    ASSERT_TRUE(dir_.isValid());
    loader.TimeScale = 0.1;
    // Progress and failures arrive through the same callback; the code tells them apart, with 0
    // for plain progress.
    loader.FwLoadProgress = [this](int code, const QString& status, int progress) {
      events.push_back({code, status, progress});
    };
  }
  void TearDown() override {
    // The environment outlives the fixture, so a later test would otherwise be sent to the port of
    // a stopped emulator.
    qunsetenv("DRAVIK_DEVICE_PORT");
    emu.Stop();
  }
  // Writes to one fixed name and truncates, so a shorter file leaves no tail of the one before it.
  QString File(const QByteArray& bytes) {
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("fw.sfu"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  std::vector<int> Failures() const {
    std::vector<int> out;
    for (const auto& e : events)
      if (e.code != 0) out.push_back(e.code);
    return out;
  }
  // Returns a copy taken inside WithDevice, so the tests compare a snapshot and not state the
  // emulator may still change.
  emulator::BootLoader Boot() {
    emulator::BootLoader b;
    emu.WithDevice(ep_, [&](emulator::Device& d) { b = d.boot; });
    return b;
  }
  std::vector<std::uint8_t> Version() { return emu.ReadMemory(ep_, 0, 1, 2); }

  struct Event { int code; QString status; int progress; };
  emulator::Emulator emu;
  fwloader::FirmwareLoader loader;
  std::vector<Event> events;
  QTemporaryDir dir_;
  int ep_ = 0;
};

TEST_F(FirmwareLoaderTest, LoadsInNumberedChunksAndCommitsAfterTheCheck) {
  const FirmwareImage fw = Image(2500);
  const auto before = Version();
  // Guards the test itself: if the device already had version 4.7, the check after the load would
  // prove nothing.
  ASSERT_NE(before, (std::vector<std::uint8_t>{4, 7}));
  EXPECT_EQ(loader.Load(File(fwloader::BuildFirmwareFile(fw)), QStringLiteral("127.0.0.1")), 0);
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(Version(), (std::vector<std::uint8_t>{4, 7}));
  const emulator::BootLoader b = Boot();
  EXPECT_EQ(b.commits, 1);
  EXPECT_FALSE(b.active);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b.firmware.data()), int(b.firmware.size())), fw.image);
  // hello, erase, three chunks (1024, 1024, 452), commit.
  EXPECT_EQ(emu.FrameCount(ep_, 0x62), 3u);
  EXPECT_EQ(emu.FrameCount(ep_), 6u);
  // Progress only rises and ends at 100.
  int last = 0;
  // Equal values may follow each other, since several events can report the same progress; a step
  // back fails.
  for (const auto& e : events) {
    EXPECT_GE(e.progress, last);
    last = e.progress;
  }
  EXPECT_EQ(last, 100);
  EXPECT_EQ(events.back().status, QStringLiteral("Done"));
}

// Each failure: one event with its code, that code as the result, the old version kept.
TEST_F(FirmwareLoaderTest, EachFailureRaisesOneCodedEventAndKeepsTheOldFirmware) {
  struct Case {
    const char* what;
    int code;
    std::function<void(FirmwareLoaderTest&)> arrange;
    // Rows that leave out the file and host get a good image and the emulator's address, so what
    // they arrange is the sole cause of the failure.
    QByteArray file = fwloader::BuildFirmwareFile(Image(2500));
    QString host = QStringLiteral("127.0.0.1");
  };
  // Turns an edit of the boot script into an arrange step that applies it to the emulated device.
  auto script = [](std::function<void(emulator::BootScript&)> f) {
    return [f](FirmwareLoaderTest& t) { t.emu.WithDevice(t.ep_, [&](emulator::Device& d) { f(d.boot.script); }); };
  };
  QByteArray corrupt = fwloader::BuildFirmwareFile(Image(2500));
  // Byte 200 is in the image, past the 16-byte header, so the header stays readable and the
  // checksum fails.
  corrupt[200] = char(corrupt[200] ^ 0xFF);
  const auto none = [](FirmwareLoaderTest&) {};
  // The last number given to InjectFault fits the frames that pass first: 2 covers hello and
  // erase, 4 adds chunks 0 and 1, so the link is cut at chunk 2. The wrong-model file is well
  // formed; it is refused for naming model 4 where the device is 9.
  std::vector<Case> cases = {
      {"corrupt file", fwloader::WrongFile, none, corrupt},
      {"wrong model", fwloader::WrongFile, none, fwloader::BuildFirmwareFile(Image(2500, 4))},
      {"flash protected", fwloader::FlashProtected, script([](auto& s) { s.flashProtected = true; })},
      {"erase", fwloader::EraseFailed, script([](auto& s) { s.eraseFails = true; })},
      {"write at chunk 1", fwloader::WriteFailed, script([](auto& s) { s.failChunk = 1; })},
      {"image check", fwloader::ChecksumError, script([](auto& s) { s.checkFails = true; })},
      {"no update offered", fwloader::NotAvailable, script([](auto& s) { s.unavailable = true; })},
      {"silence after the erase", fwloader::Timeout,
       [](FirmwareLoaderTest& t) { t.emu.InjectFault(t.ep_, emulator::Fault::Silent, 1, 0, 2); }},
      {"garbled reply", fwloader::ChecksumError,
       [](FirmwareLoaderTest& t) { t.emu.InjectFault(t.ep_, emulator::Fault::Garbage, 1, 0, 1); }},
      {"link cut at chunk 2", fwloader::CantConnect,
       [](FirmwareLoaderTest& t) { t.emu.InjectFault(t.ep_, emulator::Fault::CloseLink, 1, 0, 4); }},
      {"nobody listening", fwloader::CantConnect, none, fwloader::BuildFirmwareFile(Image(2500)),
       QStringLiteral("127.0.0.2")},
  };
  const auto before = Version();
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    emu.ClearFaults();
    // The reset has to come before arrange, because the script lives in d.boot and would be wiped
    // with it.
    emu.WithDevice(ep_, [](emulator::Device& d) { d.boot = {}; });
    c.arrange(*this);
    EXPECT_EQ(loader.Load(File(c.file), c.host), c.code);
    // Comparing the whole list also catches a second failure event for the same cause.
    EXPECT_EQ(Failures(), std::vector<int>{c.code});
    EXPECT_EQ(events.back().code, c.code);
    EXPECT_EQ(Version(), before);
    EXPECT_EQ(Boot().commits, 0);
  }
  events.clear();
  EXPECT_EQ(loader.Load(QDir(dir_.path()).filePath(QStringLiteral("missing.sfu")), QStringLiteral("127.0.0.1")),
            fwloader::WrongFile);
  EXPECT_EQ(Failures(), std::vector<int>{fwloader::WrongFile});
}

// A device that took the hello and then lost its loader stays in its boot loader and
// announces itself as kind 255 until a commit.
TEST_F(FirmwareLoaderTest, DeviceLeftInItsBootLoaderAnnouncesKind255) {
  QUdpSocket listener;
  ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
  auto kind = [&] {
    EXPECT_TRUE(emu.Announce(ep_, listener.localPort()));
    EXPECT_TRUE(listener.waitForReadyRead(2000));
    const QByteArray d = listener.receiveDatagram().data();
    // The kind is byte 2 of a 26-byte datagram. The cast to unsigned matters: as a signed char 255
    // would read as -1, the value used here for a datagram of the wrong size.
    return d.size() == 26 ? int(std::uint8_t(d[2])) : -1;
  };
  EXPECT_EQ(kind(), 9);
  emu.InjectFault(ep_, emulator::Fault::Silent, 1, 0, 1);
  EXPECT_EQ(loader.Load(File(fwloader::BuildFirmwareFile(Image(100))), QStringLiteral("127.0.0.1")), fwloader::Timeout);
  EXPECT_EQ(kind(), 255);
  // No reset comes before this load, so it shows that a device stuck in its boot loader can still
  // be updated and then returns to its own kind.
  EXPECT_EQ(loader.Load(File(fwloader::BuildFirmwareFile(Image(100))), QStringLiteral("127.0.0.1")), 0);
  EXPECT_EQ(kind(), 9);
}

}  // namespace
