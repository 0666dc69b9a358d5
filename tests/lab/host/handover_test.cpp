// The hand-over file: a good one taken whole, every check refusing, a file cut at every
// field refused, the file gone afterwards; the command line and the folder rule.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "handover_fixture.h"
#include "lab/shell/handover.h"
#include "lab/shell/host_link.h"
#include "lab/shell/state.h"
#include "link/image/file_images.h"
#include "platform/filetransform/packed_block.h"
#include "support/broken_files.h"
#include "ui/language/state.h"

namespace {

// Gives each test a temporary user folder and freshly reset shell, host and link state, because
// the reader stores its results in globals that would otherwise carry over to the next test.
class Handover : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetHostState();
    lab::ResetHostLinkState();
    ASSERT_TRUE(dir.isValid());
    lab::UserFolder = dir.path();
    // QFile creates a file but no folder, so this one is made before any Put.
    QDir(dir.path()).mkdir(QStringLiteral("Bin"));
    // The fixture's file carries language 1, so starting from 0 makes the change visible.
    LanguageIndex = 0;
  }
  // The file is closed when f goes out of scope, so the bytes are written out by the time the
  // reader opens it. A failed ASSERT here ends Put but not the calling test.
  void Put(const QByteArray& bytes) {
    QFile f(lab::HandoverPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  bool FileThere() const { return QFile::exists(lab::HandoverPath()); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(Handover, AGoodFileIsTakenWholeAndDeleted) {
  HandoverFixture fx;
  Put(fx.Write());
  ASSERT_TRUE(lab::ReadLabHandover()) << lab::LastHandoverError().toStdString();
  EXPECT_FALSE(FileThere());
  // The one slot field of the file sets both LabDeviceIndex and LabSlot.
  EXPECT_EQ(LabDeviceIndex, 5);
  EXPECT_EQ(LabSlot, 5);
  EXPECT_EQ(LabChannel, 6);
  EXPECT_EQ(HandoverMarker, 0x99);
  EXPECT_EQ(LabBridgePort, 40123);
  EXPECT_EQ(LabDevice, fx.device);
  EXPECT_EQ(LabDeviceFir, fx.fir);
  EXPECT_EQ(LanguageIndex, 1);
  EXPECT_EQ(LabAccessToken, QByteArray("00112233445566778899aabbccddeeff"));
  // The block's first 192 bytes are kept as they are, and the next 1920 are unpacked into the
  // program record. Together they are the 2112 bytes a block needs at least.
  for (int i = 0; i < 192; ++i) ASSERT_EQ(LabDeviceHeader[std::size_t(i)], fx.plain[std::size_t(i)]) << i;
  ProgramRecord expected;
  image::UnpackProgramBytes(std::span<const std::uint8_t, 1920>(fx.plain.data() + 192, 1920), expected);
  EXPECT_EQ(LabProgram, expected);
  EXPECT_EQ(LabTitleCaption(), QStringLiteral("ZOV: Stage left - IP:127.0.0.2 - CH-3"));
  // Without a new file a second read fails.
  EXPECT_FALSE(lab::ReadLabHandover());
}

// Types 10 to 14 are raised by 27, so 10 becomes 37 and 12 becomes 39. Their neighbours 9 and 15
// pass unchanged, which pins both ends of the range.
TEST_F(Handover, DravikModelTypesTenToFourteenReadAsTheLabsThirtySevenToFortyOne) {
  for (auto [dravik, lab] : {std::pair{10, 37}, {14, 41}, {9, 9}, {12, 39}, {15, 15}}) {
    HandoverFixture fx;
    fx.device.ModelType = std::int16_t(dravik);
    const auto r = lab::ParseLabHandover(fx.Write());
    ASSERT_TRUE(r.values);
    EXPECT_EQ(r.values->device.ModelType, lab) << dravik;
  }
  // Shows why the translation matters: the lab's channel counts know 39 but give no channels for
  // an untranslated 12.
  EXPECT_EQ(InputChannelCount(39), 2);
  EXPECT_EQ(OutputChannelCount(39), 6);
  EXPECT_EQ(InputChannelCount(12), 0);
  EXPECT_EQ(OutputChannelCount(12), 0);
}

// Each case spoils one field of an otherwise good file, mostly by one step past a limit: slots run
// from 1 to 32, channels from 0 to 11 and blocks from 2112 to 4096 bytes.
TEST_F(Handover, EveryCheckRefusesTheFile) {
  struct Case {
    const char* what;
    std::function<void(HandoverFixture&)> spoil;
  } cases[] = {
      {"slot 0", [](HandoverFixture& f) { f.slot = 0; }},
      {"slot 33", [](HandoverFixture& f) { f.slot = 33; }},
      {"channel -1", [](HandoverFixture& f) { f.channel = -1; }},
      {"channel 12", [](HandoverFixture& f) { f.channel = 12; }},
      {"channel 15", [](HandoverFixture& f) { f.channel = 15; }},
      {"marker", [](HandoverFixture& f) { f.marker = 0x98; }},
      {"port 0", [](HandoverFixture& f) { f.port = 0; }},
      {"no token", [](HandoverFixture& f) { f.token = QString(); }},
      {"short token", [](HandoverFixture& f) { f.token.chop(1); }},
      {"not hex", [](HandoverFixture& f) { f.token[3] = QLatin1Char('g'); }},
      {"small block", [](HandoverFixture& f) { f.plain.resize(2111); }},
      {"large block", [](HandoverFixture& f) { f.plain.resize(4097); }},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that a refusal comes from this case's change and not from
    // an earlier one.
    HandoverFixture fx;
    c.spoil(fx);
    EXPECT_FALSE(lab::ParseLabHandover(fx.Write()).values) << c.what;
  }
  HandoverFixture fx;
  // The file must end with the token; extra bytes are refused, not ignored.
  EXPECT_FALSE(lab::ParseLabHandover(fx.Write() + QByteArray(1, 'x')).values) << "a byte after the token";
  // Channel 11 and slot 32 are the last good ones; a block of 2112 bytes will do.
  fx.slot = 32;
  fx.channel = 11;
  fx.plain.resize(2112);
  EXPECT_TRUE(lab::ParseLabHandover(fx.Write()).values);
}

TEST_F(Handover, AFileCutAtAnyFieldIsRefused) {
  HandoverFixture fx;
  const QByteArray good = fx.Write();
  ASSERT_TRUE(lab::ParseLabHandover(good).values);
  // Each field end is tried one byte short, exactly and one byte over. The last end equals the
  // file size, so the size check leaves only its shorter cut and the whole file is never tested as
  // a broken one.
  for (std::size_t end : fx.ends)
    for (std::size_t cut : {end - 1, end, end + 1})
      if (cut < std::size_t(good.size())) {
        EXPECT_FALSE(lab::ParseLabHandover(good.left(qsizetype(cut))).values) << cut;
      }
}

// The generic table on a reload: a refused hand-over keeps every record of the launch.
TEST_F(Handover, BrokenFilesOnAReloadChangeNothing) {
  using namespace testing_support;
  const auto fx = std::make_unique<HandoverFixture>();  // a FIR record: not on the stack
  Put(fx->Write());
  ASSERT_TRUE(lab::ReadLabHandover());
  // A changed name makes a wrongly accepted file visible; with the same contents, the state would
  // look untouched.
  fx->device.DeviceName = QStringLiteral("renamed");
  FileLayout layout = RecordedLayout([&] {
    const QByteArray b = fx->Write();
    return FileBytes(b.begin(), b.end());
  });
  // Slot, channel, marker, port and the next number take 2 + 2 + 1 + 4 + 4 = 13 bytes, so the
  // device record starts at 13 and its link text count, two bytes wide, lies 6 bytes further on.
  layout.Lengths = {{13 + 6, 2}};  // the link text count of the device record
  // Packs the globals a hand-over fills into one byte vector, so that a single comparison covers
  // them. A global left out here could change unnoticed.
  const auto state = [] {
    filetransform::RecordWriter w;
    w.Int16(LabSlot);
    w.Int16(LabChannel);
    w.Int16(LabDeviceIndex);
    w.Int32(LabBridgePort);
    w.Byte(HandoverMarker);
    WriteDeviceRecord(w, LabDevice);
    w.Bytes(LabDeviceHeader);
    w.Bytes(LabProgram.Bytes);
    WriteFirRecord(w, LabDeviceFir);
    w.Text(QString::fromLatin1(LabAccessToken));
    w.Int16(LanguageIndex);
    return w.Take();
  };
  ExpectBrokenRefused<std::vector<std::uint8_t>>(lab::HandoverPath(), layout, [] { return lab::ReadLabHandover(); },
                                                 state);
}

TEST_F(Handover, ARefusedReloadKeepsTheRecordsAndTheFileGoesAnyway) {
  // Each holds a FIR record: on the heap, not in this frame.
  const auto fx_ = std::make_unique<HandoverFixture>();
  HandoverFixture& fx = *fx_;
  Put(fx.Write());
  ASSERT_TRUE(lab::ReadLabHandover());
  // Copies of the launch's records, compared after the three refused reloads below.
  const DeviceRecord device = LabDevice;
  const ProgramRecord program = LabProgram;

  const auto bad_ = std::make_unique<HandoverFixture>();
  HandoverFixture& bad = *bad_;
  bad.channel = 16;
  bad.device.DeviceName = QStringLiteral("other");
  Put(bad.Write());
  EXPECT_FALSE(lab::ReadLabHandover());
  // The file is removed even though it was refused.
  EXPECT_FALSE(FileThere());
  // A file of another launch (another token), or another slot, is foreign.
  const auto foreign_ = std::make_unique<HandoverFixture>();
  HandoverFixture& foreign = *foreign_;
  // Still 32 hex digits, so the file passes the format checks and is refused only because the
  // token differs from the launch's.
  foreign.token = QStringLiteral("ffffffffffffffffffffffffffffffff");
  foreign.device.DeviceName = QStringLiteral("other");
  Put(foreign.Write());
  EXPECT_FALSE(lab::ReadLabHandover());
  *foreign_ = HandoverFixture();
  // Slot 6 is in range too; it is refused because this launch has slot 5.
  foreign.slot = 6;
  Put(foreign.Write());
  EXPECT_FALSE(lab::ReadLabHandover());
  EXPECT_EQ(LabDevice, device);
  EXPECT_EQ(LabProgram, program);
  EXPECT_EQ(LabChannel, 6);

  // A good reload takes the new channel and records, and keeps the language.
  const auto next_ = std::make_unique<HandoverFixture>();
  HandoverFixture& next = *next_;
  next.channel = 1;
  next.language = 0;
  next.device.ModelType = 1;
  // Sets one byte through its place in the block: past the 192 header bytes, at the program
  // field's offset, entry 1. It must come back as InpEqMode(1) below.
  next.plain[192 + prg::InpEqMode.ImageOffset + 1] = 3;
  Put(next.Write());
  ASSERT_TRUE(lab::ReadLabHandover());
  EXPECT_EQ(LabChannel, 1);
  EXPECT_EQ(LabDevice.ModelType, 1);
  EXPECT_EQ(LabProgram.InpEqMode(1), 3);
  // The file says 0, but the language taken at launch stays.
  EXPECT_EQ(LanguageIndex, 1);
}

// An argument counts as a number only if it is digits with at most a leading minus. So +3 and a
// trailing blank are not numbers, while -3 is one and fails on its range. The twenty-digit port
// does not fit 64 bits either, yet it is still reported as out of range.
TEST(LabCommandLine, ExactlyTwoPlainNumbersAndWhatIsWrongOtherwise) {
  struct Case {
    QStringList args;
    const char* why;  // empty: taken
  } cases[] = {
      {{"3", "40001"}, ""},
      {{"3"}, "expected two arguments, the slot and the port; got 1"},
      {{"3", "40001", "1"}, "expected two arguments, the slot and the port; got 3"},
      {{"", "40001"}, "the slot \"\" is not a number"},  // two blanks: an empty token
      {{"3", "x"}, "the port \"x\" is not a number"},
      {{"3 ", "40001"}, "the slot \"3 \" is not a number"},
      {{"+3", "40001"}, "the slot \"+3\" is not a number"},
      {{"-", "40001"}, "the slot \"-\" is not a number"},
      {{"-3", "40001"}, "the slot -3 is out of range (0 to 32767)"},
      {{"32768", "40001"}, "the slot 32768 is out of range (0 to 32767)"},
      {{"3", "2147483648"}, "the port 2147483648 is out of range (0 to 2147483647)"},
      {{"1", "99999999999"}, "the port 99999999999 is out of range (0 to 2147483647)"},
      {{"1", "99999999999999999999"}, "the port 99999999999999999999 is out of range (0 to 2147483647)"},
  };
  for (const Case& c : cases) {
    std::int16_t slot = -1;
    std::int32_t port = -1;
    EXPECT_EQ(lab::CheckLabCommandLine(c.args, slot, port), QString::fromLatin1(c.why)) << c.args.join('|').toStdString();
    // Slot and port start at -1, so the good case proves that both were written.
    if (!*c.why) {
      EXPECT_EQ(slot, 3);
      EXPECT_EQ(port, 40001);
    }
  }
}

// Only the last folder of the path counts, and its case matters. A Bin higher up stays in the
// result, a trailing slash is accepted, and a bare relative Bin is refused.
TEST(LabFolder, TheProgramsFolderMustBeABinFolder) {
  EXPECT_EQ(lab::InstallFolderOf(QStringLiteral("/opt/dravik/Bin")), QStringLiteral("/opt/dravik"));
  EXPECT_EQ(lab::InstallFolderOf(QStringLiteral("/opt/Binaries/dravik/Bin")), QStringLiteral("/opt/Binaries/dravik"));
  EXPECT_EQ(lab::InstallFolderOf(QStringLiteral("/Bin/x/Bin/")), QStringLiteral("/Bin/x"));
  EXPECT_EQ(lab::InstallFolderOf(QStringLiteral("/Bin")), QStringLiteral("/"));
  EXPECT_FALSE(lab::InstallFolderOf(QStringLiteral("/opt/dravik/bin")));
  EXPECT_FALSE(lab::InstallFolderOf(QStringLiteral("/opt/dravik/Binaries")));
  EXPECT_FALSE(lab::InstallFolderOf(QStringLiteral("/opt/Bin/dravik")));
  EXPECT_FALSE(lab::InstallFolderOf(QStringLiteral("Bin")));
}

// Kind 0 shows USB and ignores the link text, 1 shows the text alone and 2 puts IP: before it. An
// unknown kind leaves the place empty, hence the two blanks in the last title. Channels 0 to 3
// become the letters A to D, and 4 to 11 the numbers 1 to 8.
TEST(LabTitle, LinkTextByKindAndTheChannelLetter) {
  ResetHostState();
  LabDevice.DeviceName = QStringLiteral("Amp");
  LabDevice.LinkText = QStringLiteral("RS-485 ID=4");
  struct Case {
    std::int16_t kind, channel;
    const char* title;
  } cases[] = {
      {0, 0, "ZOV: Amp - USB - CH-A"},
      {1, 3, "ZOV: Amp - RS-485 ID=4 - CH-D"},
      {2, 11, "ZOV: Amp - IP:RS-485 ID=4 - CH-8"},
      {7, 4, "ZOV: Amp -  - CH-1"},
  };
  for (const Case& c : cases) {
    LabDevice.LinkKind = c.kind;
    LabChannel = c.channel;
    EXPECT_EQ(LabTitleCaption(), QString::fromLatin1(c.title));
  }
}
