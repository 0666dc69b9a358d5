// Dynamic-EQ preset files: layout, a unit given to another, refused files, a failed save.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "apps/dyneq/bands.h"
#include "apps/dyneq/presets.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "apps/dyneq/windows/install.h"
#include "frm_dyn_eq_fixture.h"
#include "blocks/common.h"
#include "blocks/tool_windows.h"
#include "ui/controls/number_box.h"
#include "editor/editor_calls.h"
#include "platform/fileio/file_io.h"
#include "programs/hooks.h"
#include "ui/language/language.h"

namespace dyneq_testing {
namespace {

using namespace apps::dyneq;

// Runs the window's preset button against real files in a temporary folder. GoogleTest builds a
// new fixture for each test, so no test finds files left by another.
class PresetTest : public DeqWindowFixture {
 protected:
  void SetUp() override {
    DeqWindowFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The lambda holds this fixture's pointer and reads dir when called, so TearDown has to clear
    // the hook before the fixture goes away.
    programs::Hooks.AppFolder = [this] { return dir.path(); };
  }
  void TearDown() override {
    // The write faults are global; one left set would carry over into the saves of later tests.
    fileio::TestWriteFaults = {};
    programs::Hooks.AppFolder = nullptr;
    DeqWindowFixture::TearDown();
  }
  QString Path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
  // Gives empty bytes both for an empty file and for one that can't be opened.
  static Bytes ReadFile(const QString& p) {
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
  }
  static void WriteFile(const QString& p, const Bytes& b) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
  }

  QTemporaryDir dir;
};

TEST_F(PresetTest, FileLayoutAndUnitGivenToTheShownUnit) {
  // Unit 1 edited, then saved while it is shown.
  for (int b = 0; b < kBands; ++b)
    for (int k = 0; k < kBandFields; ++k) BandByte(A(), k, 1, b) = std::uint8_t(k == FRelease ? 3 + b : 1 + k + b);
  // Alternating bits, so a flag moved to a neighbouring band would show up in the check after
  // loading.
  A().DeqBandFlags[1] = 0b10101;
  blocks::PutBit(A().DeqBypass, 1, 0);
  A().DeqSpare = 9;
  FrmDynEq& w = Open(1);
  ASSERT_EQ(w.ShownUnit, 1);
  Gui().ExpectPath(Path("unit1"));
  // Argument 1 saves and 0 loads. The dialog's answer has to be queued before the click. The path
  // given here has no extension, yet the file is read back as unit1.deq.
  w.ImageBtnPresetClick(1);
  const Bytes file = ReadFile(Path("unit1.deq"));
  ASSERT_EQ(file.size(), 314u);
  // Two 16-bit words, low byte first: 0x17 (23) for the kind of file, then the unit it was saved
  // from, here 1. The remaining 310 of the 314 bytes are the packed block.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x17, 0, 1, 0}));
  PackDynEqBlock(kSlot);
  EXPECT_TRUE(std::equal(file.begin() + 4, file.end(), ImageBuffer.begin()));
  EXPECT_EQ(Gui().Dialogs().back().filter.directory, QDir(dir.path()).filePath("Preset/"));

  // Back to the factory block; the file loaded while unit 0 is shown.
  const AppImage saved = A();
  SetDynEqDefaults(kSlot);
  // Cleared separately so that the 9 expected after loading can only have come from the file.
  A().DeqSpare = 0;
  SyncDevice();
  w.UCBtnSrcClick(0);
  Gui().ExpectPath(Path("unit1.deq"));
  w.ImageBtnPresetClick(0);
  // The unit number in the file picks the source and the shown unit is the target: unit 1's saved
  // bytes must turn up in unit 0.
  for (int b = 0; b < kBands; ++b)
    for (int k = 0; k < kBandFields; ++k) EXPECT_EQ(BandByte(A(), k, 0, b), BandByte(saved, k, 1, b));
  EXPECT_EQ(A().DeqBandFlags[0], 0b10101);
  EXPECT_EQ(blocks::BitOf(A().DeqBypass, 0), 0);
  EXPECT_EQ(A().DeqSpare, 9);
  EXPECT_EQ(A().DeqInput[0], 0);                      // the unit keeps its input
  EXPECT_EQ(BandByte(A(), FMode, 1, 2), 0);           // the other unit is untouched (not linked)
  const auto sent = Frames();
  // Stops the test on a wrong count, since the lines below index sent[0] to sent[5].
  ASSERT_EQ(sent.size(), 6u);  // the unit's enable, then its five bands
  EXPECT_EQ(sent[0], Cmd(8, {3, 0, 0}));
  for (int b = 0; b < kBands; ++b) {
    EXPECT_EQ(sent[std::size_t(1 + b)].command, 39);
    EXPECT_EQ(sent[std::size_t(1 + b)].payload[1], b);
  }
  // Compares the device's own image too, so the frames must have carried the right values and not
  // just the right commands.
  AppImage dev = DeviceImage();
  for (int b = 0; b < kBands; ++b)
    for (int k = 0; k < kBandFields; ++k) EXPECT_EQ(BandByte(dev, k, 0, b), BandByte(A(), k, 0, b));
  EXPECT_EQ(w.Text(PThr, 0)->text(), ThresholdText(BandByte(A(), FThreshold, 0, 0)));
}

TEST_F(PresetTest, RefusedFilesChangeNothing) {
  FrmDynEq& w = Open(0);
  // A well-formed file for unit 1; apart from the empty one, each case below spoils a copy of it
  // in a single respect.
  Bytes good = BuildDynEqFile(kSlot, 1);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes tag22 = good, shortFile(good.begin(), good.begin() + 200), unit7 = good, unitNeg = good;
  tag22[0] = 22;
  unit7[2] = 7;
  // Both bytes of the unit word are set, which reads as -1 when taken as signed 16-bit.
  unitNeg[2] = 0xFF, unitNeg[3] = 0xFF;
  const Case cases[] = {{"kind 22", tag22}, {"short", shortFile}, {"unit 7", unit7},
                        {"unit -1", unitNeg}, {"empty", {}}};
  // Taken after the window is open, so anything opening it changes is not counted against the
  // load.
  const AppImage before = A();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString p = Path("x.deq");
    WriteFile(p, c.bytes);
    Gui().ExpectPath(p);
    Gui().Expect(gui::Answer::Ok);
    w.ImageBtnPresetClick(0);
    ASSERT_FALSE(Gui().Boxes().empty());
    EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrWrongFileFormat"));
    EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrCantloadFile"));
    EXPECT_TRUE(A() == before);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(ReadFile(p), c.bytes);  // the file stays
  }

  // A new name typed in the open dialog: the wrong-kind message, and no file made.
  Gui().ExpectPath(Path("new"));
  Gui().Expect(gui::Answer::Ok);
  w.ImageBtnPresetClick(0);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrWrongFileFormat"));
  EXPECT_FALSE(QFile::exists(Path("new.deq")));
  // In a folder that does not exist: "File not found".
  Gui().ExpectPath(Path("none/x.deq"));
  Gui().Expect(gui::Answer::Ok);
  w.ImageBtnPresetClick(0);
  EXPECT_EQ(Gui().Boxes().back().text, " File not found. Try again.");
  EXPECT_TRUE(A() == before);
}

TEST_F(PresetTest, FailedSaveIsToldAndKeepsTheOldFile) {
  FrmDynEq& w = Open(0);
  const QString p = Path("kept.deq");
  WriteFile(p, {1, 2, 3});
  // The save fails at the rename, and the three old bytes must still be in the file afterwards.
  fileio::TestWriteFaults.FailRename = true;
  Gui().ExpectPath(p);
  Gui().Expect(gui::Answer::Ok);
  w.ImageBtnPresetClick(1);
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].title, "Can't save the file.");
  // The file and the system's reason, each on a line of its own.
  EXPECT_EQ(Gui().Boxes()[0].text,
            GetLangText("StrCantwritethefile") + "\r\nFile: " + p + "\r\nReason: No space left on device");
  EXPECT_EQ(ReadFile(p), (Bytes{1, 2, 3}));
  // Cancel: nothing shown, nothing written.
  fileio::TestWriteFaults = {};
  // An empty path stands for a cancelled dialog. The fault is cleared first, and the box count
  // staying at 1 means only the earlier failure was reported.
  Gui().ExpectPath(std::nullopt);
  w.ImageBtnPresetClick(1);
  EXPECT_EQ(Gui().Boxes().size(), 1u);
}

}  // namespace
}  // namespace dyneq_testing
