// The external IR import: reading files, the chain, the store, and what a refused file
// leaves alone.

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "editor/ext_ir_import.h"
#include "filters/channel_sum.h"
#include "filters/hooks.h"
#include "fixture.h"
#include "tables/value_tables.h"

namespace editor_test {
namespace {

using editor::ImportExtIrFile;
using editor::ImportResult;
using editor::ParseExtIrText;

// The parser drops the first two lines whatever they hold: a case below uses just "a" and "b" in
// their place. A test file therefore needs two leading lines before its data.
const QByteArray kHead = "Freq\tMag\tPhase\tCoh\r\nHz\tdB\tdeg\t-\r\n";

TEST(ExtIrParse, TableOfFiles) {
  struct Case {
    const char* name;
    QByteArray data;
    bool ok;
    int rows;
    std::vector<double> freq, mag;
  };
  // A cell that can't be used takes the value of the row above, so "1,000.5" in row 1 reads as 2
  // again. Row 0 has no row above, and there the same fault refuses the whole file. Overflow is
  // stricter than a written "inf": 1e999 refuses the file even in a later row, while "inf" fills
  // forward.
  const std::vector<Case> cases = {
      {"one row", kHead + "1000\t-3\t10\t1\r\n", true, 1, {1000}, {-3}},
      {"no line end at the end", kHead + "1000\t-3\t10\t1", true, 1, {1000}, {-3}},
      {"LF and CR line ends", "a\nb\r100\t1\t0\t1\n200\t2\t0\t1\r", true, 2, {100, 200}, {1, 2}},
      {"two lines", "a\r\nb\r\n", false, 0, {}, {}},
      {"empty fourth cell in row 0", kHead + "1000\t-3\t10\t\r\n", false, 0, {}, {}},
      {"empty fourth cell later", kHead + "1000\t-3\t10\t1\r\n2000\t-4\t5\t\r\n", true, 2, {1000, 2000}, {-3, -4}},
      {"text line after the data repeats the row", kHead + "1000\t-3\t10\t1\r\nend of data\r\n", true, 2,
       {1000, 1000}, {-3, -3}},
      {"comma decimal", kHead + "1000\t1,5\t0\t1\r\n", true, 1, {1000}, {1.5}},
      {"both marks: not a number, repeats", kHead + "10\t2\t0\t1\r\n20\t1,000.5\t0\t1\r\n", true, 2, {10, 20}, {2, 2}},
      {"six cells", kHead + "1000\t-3\t10\t1\t9\t9\r\n", true, 1, {1000}, {-3}},
      {"blanks around a number", kHead + " 1000 \t -3\t10\t1\r\n", true, 1, {1000}, {-3}},
      {"nan in row 0", kHead + "nan\t-3\t10\t1\r\n", false, 0, {}, {}},
      {"inf later fills forward", kHead + "100\t1\t0\t1\r\n200\tinf\t0\t1\r\n", true, 2, {100, 200}, {1, 1}},
      {"overflow", kHead + "100\t1\t0\t1\r\n200\t1e999\t0\t1\r\n", false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const auto m = ParseExtIrText(c.data);
    // The fatal check ends the table at the first wrong verdict, so later cases don't run. It also
    // guarantees that an empty result below belongs to a case expected to fail.
    ASSERT_EQ(m.has_value(), c.ok) << c.name;
    // A refused case has no table to compare, and the result must not be dereferenced.
    if (!m) continue;
    EXPECT_EQ(m->Rows(), c.rows) << c.name;
    EXPECT_EQ(m->MeasureFreq, c.freq) << c.name;
    EXPECT_EQ(m->MeasureMagnitude, c.mag) << c.name;
  }
}

// The limit is inclusive and counts data rows without the two header lines: exactly kMaxIrRows
// rows pass, one more is refused. The rows are all identical, so repeated frequencies are no
// reason for refusal either.
TEST(ExtIrParse, RowLimit) {
  QByteArray big = kHead;
  const QByteArray row = "1\t0\t0\t0\n";
  // Room for one row beyond the limit, because the last append comes after the first parse.
  big.reserve(kHead.size() + row.size() * (editor::kMaxIrRows + 1));
  for (int i = 0; i < editor::kMaxIrRows; ++i) big += row;
  EXPECT_TRUE(ParseExtIrText(big).has_value());
  big += row;
  EXPECT_FALSE(ParseExtIrText(big).has_value());
}

class ImportTest : public EditorTest {
 protected:
  // The base class sets up first. A fatal failure here keeps the test body from running, so no
  // test writes into a folder that wasn't created.
  void SetUp() override {
    EditorTest::SetUp();
    LoadLanguage();
    ASSERT_TRUE(dir_.isValid());
  }
  // Writing the same name twice replaces the file. The data is flushed when f goes out of scope,
  // so the file is complete by the time the caller uses the path. EXPECT is used because ASSERT
  // can't be used in a function that returns a value.
  QString Write(const QString& name, const QByteArray& data) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
  }
  // Answers for the dialogs are queued before the call, since the import asks for them while it
  // runs. Pass expectBox for a file that should be refused with a message; a silent end needs no
  // box answer.
  ImportResult Import(const QString& path, bool expectBox = false) {
    testing_support::TestGui().ExpectPath(path);
    if (expectBox) testing_support::TestGui().Expect(gui::Answer::Ok);
    return ImportExtIrFile(dir_.path());
  }
  // A 10 dB, 1 kHz peak one row wide on a flat response.
  QByteArray PeakFile() {
    // Gives 4000 rows in 10 Hz steps; the hundredth, 1000 Hz, holds the 10 dB. The 990 and 1010 Hz
    // rows are already back at 0.
    QByteArray d = kHead;
    for (int hz = 10; hz <= 40000; hz += 10)
      d += QByteArray::number(hz) + "\t" + (hz == 1000 ? "10" : "0") + "\t0\t1\r\n";
    return d;
  }
  // The folder and its files are deleted with the fixture, and each test gets a fresh one.
  QTemporaryDir dir_;
};

TEST_F(ImportTest, FlatFileStaysFlatAndStoresWithoutTouchingIrOn) {
  // Two rows must fill all GridPoints, including the grid points outside 20 Hz to 20 kHz.
  const QString path = Write("flat.txt", kHead + "20\t0\t0\t1\r\n20000\t0\t0\t1\r\n");
  ASSERT_EQ(Import(path), ImportResult::Imported);
  // A successful import leaves -1 here; it is still 0 when every attempt was cancelled or refused,
  // as a later test checks.
  EXPECT_EQ(IrMeasureLoaded, -1);
  EXPECT_EQ(IrImportPending, -1);
  EXPECT_EQ(ImportIrName, "flat.txt");
  ASSERT_EQ(PendingIrMagnitude.size(), std::size_t(GridPoints));
  for (int i = 0; i < GridPoints; ++i) {
    ASSERT_NEAR(PendingIrMagnitude[std::size_t(i)], 0, 1e-9);
    ASSERT_NEAR(PendingIrPhase[std::size_t(i)], 0, 1e-12);
  }
  int redraws = 0;
  // Installed before the store so that its single redraw is counted.
  filters::Hooks.RefreshPlot = [&](std::int16_t, std::int16_t) { ++redraws; };
  ExtIrTable[kSlot].IrOn(2) = 0;
  // The 9 must be gone after the store, which shows that the old curve is replaced and not added
  // to.
  ExtIrMagnitude.Write(kSlot, 2)[5] = 9;  // a former IR
  editor::StoreExtIr(kSlot, 2);
  EXPECT_EQ(ExtIrTable[kSlot].IrLoaded(2), 1);
  EXPECT_EQ(ExtIrTable[kSlot].IrOn(2), 0);
  EXPECT_EQ(ExtIrTable[kSlot].IrName(2), "flat.txt");
  EXPECT_EQ(ExtIrMagnitude.Read(kSlot, 2).size(), std::size_t(GridPoints));
  EXPECT_FLOAT_EQ(ExtIrMagnitude.Read(kSlot, 2)[5], 0);
  EXPECT_EQ(redraws, 1);
}

TEST_F(ImportTest, SmoothingChangeRecomputesFromTheSameRows) {
  ASSERT_EQ(Import(Write("peak.txt", PeakFile())), ImportResult::Imported);
  // The grid is linear in Hz, so a frequency divided by the step gives its index.
  const int peak = int(std::lround(1000 / GridStepHz));
  // Copied because each CalcImportedIr call overwrites PendingIrMagnitude.
  const std::vector<double> half = PendingIrMagnitude;  // 1/2 octave at start
  ASSERT_TRUE(editor::CalcImportedIr(SmoothingOctaves[0]));  // OFF
  const std::vector<double> off = PendingIrMagnitude;
  ASSERT_TRUE(editor::CalcImportedIr(SmoothingOctaves[1]));
  const std::vector<double> one = PendingIrMagnitude;
  // Wider smoothing spreads the one-row peak further and lowers its top, hence the order off,
  // half, one.
  EXPECT_GT(off[std::size_t(peak)], half[std::size_t(peak)]);
  EXPECT_GT(half[std::size_t(peak)], one[std::size_t(peak)]);
  // A third of an octave above the peak the wider smoothing still sees it.
  const int away = int(std::lround(1260 / GridStepHz));
  EXPECT_NEAR(off[std::size_t(away)], 0, 1e-9);
  EXPECT_GT(one[std::size_t(away)], 0.01);
}

TEST_F(ImportTest, RefusedFilesAfterAGoodImportChangeNothing) {
  ASSERT_EQ(Import(Write("good.txt", PeakFile())), ImportResult::Imported);
  // Copies taken before the bad files, as the globals themselves are what must not change.
  const ImportedMeasureRecord rows = ImportedMeasure;
  const std::vector<double> pending = PendingIrMagnitude, display = ImportDisplayPhase;
  struct Bad {
    const char* name;
    QByteArray data;
  };
  // The last two hold valid data and are refused for their names alone: the ending must be txt,
  // and a "TXT" in the middle of the name doesn't count. The others fail on content.
  const std::vector<Bad> bad = {{"two.txt", "a\r\nb\r\n"},
                                {"nan.txt", kHead + "nan\t1\t0\t1\r\n"},
                                {"over.txt", kHead + "1\t1e400\t0\t1\r\n"},
                                {"short.txt", "a"},
                                {"data.csv", kHead + "1000\t0\t0\t1\r\n"},
                                {"data.TXT.bak", kHead + "1000\t0\t0\t1\r\n"}};
  for (const Bad& b : bad) {
    // Clears the boxes recorded for the previous file, so the count of one below belongs to this
    // file.
    testing_support::TestGui().Reset();
    EXPECT_EQ(Import(Write(b.name, b.data), true), ImportResult::Refused) << b.name;
    ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u) << b.name;
    EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, "Wrong file format") << b.name;
    EXPECT_EQ(testing_support::TestGui().Boxes()[0].icon, gui::Icon::Exclamation);
    EXPECT_EQ(ImportedMeasure.MeasureFreq, rows.MeasureFreq) << b.name;
    EXPECT_EQ(PendingIrMagnitude, pending) << b.name;
    EXPECT_EQ(ImportDisplayPhase, display) << b.name;
    EXPECT_EQ(ImportIrName, "good.txt") << b.name;
  }
  // The old import survives a smoothing change and a store.
  ASSERT_TRUE(editor::CalcImportedIr(SmoothingOctaves[3]));
  editor::StoreExtIr(kSlot, 0);
  EXPECT_EQ(ExtIrTable[kSlot].IrName(0), "good.txt");
}

TEST_F(ImportTest, SilentEndsAndTheNameCheck) {
  // No path stands for a dismissed file dialog.
  testing_support::TestGui().ExpectPath(std::nullopt);
  EXPECT_EQ(ImportExtIrFile(dir_.path()), ImportResult::Cancelled);
  // A file of zero bytes ends silently, unlike the one-byte file above, which is refused with a
  // box.
  EXPECT_EQ(Import(Write("empty.txt", QByteArray())), ImportResult::Cancelled);
  // The data is valid; the accented letter in the name causes the refusal, with a box title of its
  // own.
  EXPECT_EQ(Import(Write(QString::fromUtf8("m\u00e9sure.txt"), kHead + "1\t0\t0\t1\r\n"), true), ImportResult::Refused);
  // One box in total also proves that the two cancelled imports before it showed none.
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, "Can't load the file.");
  // Over 32 MB: refused before it is read.
  const QString big = Write("big.txt", kHead + "1\t0\t0\t1\r\n");
  // One byte past the limit, the smallest size that must be refused.
  ASSERT_TRUE(QFile::resize(big, editor::kMaxIrFileBytes + 1));
  EXPECT_EQ(Import(big, true), ImportResult::Refused);
  EXPECT_EQ(IrMeasureLoaded, 0);
  EXPECT_FALSE(editor::CalcImportedIr(1.0));  // nothing read yet
}

TEST_F(ImportTest, NeverImportedChannelSwitchedOnAddsNothing) {
  InBand(0, 0, 1000, 6);
  editor::ClearExtIr(kSlot, 0);
  SumChannelResponse(kSlot, 0);
  // A copy is needed because the second sum writes the same curve again.
  const auto before = std::vector<float>(ChannelCurveMagnitude.Read(kSlot, 0).begin(), ChannelCurveMagnitude.Read(kSlot, 0).end());
  ExtIrTable[kSlot].IrOn(0) = 1;
  SumChannelResponse(kSlot, 0);
  const auto after = ChannelCurveMagnitude.Read(kSlot, 0);
  // Exact equality, not a tolerance: a channel switched on without an IR must leave every point as
  // it was. This form of std::equal needs the second range to be at least as long as the first.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_EQ(ExtIrMagnitude.Read(kSlot, 0).size(), std::size_t(GridPoints));
}

}  // namespace
}  // namespace editor_test
