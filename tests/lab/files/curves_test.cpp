/*
 * Exercises the lab's target presets, post-target presets and .aeq result files by writing them,
 * reading them back and damaging them. The target tests put text into a test folder, call the
 * reader and compare the global rows, arrays and filters it fills. The result tests start from the
 * byte layout of the coefficient record, then save the fixture's global state, decode it and
 * encode it again. The last tests drive the save-name actions and the saves on failing disks.
 * Nearly all state is global, so tests reset it between a save and a load, and clear the views
 * that point at their locals.
 */
#include <QDateTime>
#include <QFileInfo>

#include "aeq_sample.h"
#include "fixture.h"
#include "lab/files/listen_read.h"
#include "lab/files/names.h"
#include "lab/files/save_name.h"
#include "lab/files/state_files.h"
#include "lab/shell/state.h"
#include "lab/shell/lab_language.h"
#include "support/broken_files.h"
#include "support/faulty_folder.h"
#include "support/support.h"
#include "lab/files/aeq_file.h"
#include "lab/files/target_files.h"
#include "lab/shell/host_state.h"
#include "lab/shell/upload.h"
#include "platform/filetransform/file_transform.h"
#include "ui/language/language.h"
#include <cmath>
#include <cstring>
#include <functional>

using namespace lab::files;

namespace {

using TargetFiles = FilesFixture;

// Reader cases: file text -> accepted, segment rows, filter rows, base kind.
TEST_F(TargetFiles, ReaderCases) {
  // Twelve valid filters meet ten slots: the file is accepted and the last two are dropped.
  QString many = "EQ\r\n";
  for (int i = 0; i < 12; ++i) many += QStringLiteral("%1 1 0\r\n").arg(100 + i);
  QString manySeg = "TC\r\n";
  // 45 segment rows are accepted too, with 40 kept.
  for (int i = 0; i < 45; ++i) manySeg += "20 30 1\r\n";
  QString badEleventh = "EQ\r\n";
  for (int i = 0; i < 10; ++i) badEleventh += "100 1 0\r\n";
  // The eleventh filter would not be kept, but its Q of 0.01 still refuses the file: surplus rows
  // are checked as well.
  badEleventh += "100 0.01 0\r\n";
  // The counts and the kind matter only for accepted files. A file without a kind line reads as
  // kind 2, and a "1" after the tag gives kind 1. A Q of 25 passes while 50.5 and 0.05 are
  // refused, and so is a segment that starts at 500 and stops at 400.
  const struct {
    QString text;
    bool ok;
    int segs, filters, kind;
  } cases[] = {
      {"", true, 0, 0, 2},
      // The writer's placeholder for no segments reads back as a segment row of its own.
      {"TC\r\n1\r\n-1 0 0\r\n\r\nEQ\r\n1000 0.7 -3\r\n\r\n", true, 1, 1, 1},
      {"TC\r\n-1 0 0\r\n20 200 1\r\n", true, 2, 0, 2},
      {"tc\r\n20 200 -3\r\n", true, 1, 0, 2},
      {"TC\r\n20 200 -3\r\neq\r\n", false, 0, 0, 0},
      {"EQ\r\n1000 25 3\r\n", true, 0, 1, 2},
      {"EQ\r\n1000 50.5 3\r\n", false, 0, 0, 0},
      {"EQ\r\n1000 0.05 3\r\n", false, 0, 0, 0},
      {"EQ\r\n1000  0.7 3\r\n", false, 0, 0, 0},
      {"EQ\r\n1000 0.7 2 0 0\r\n", false, 0, 0, 0},  // reads 200: beyond the gain range
      {"TC\r\n500 400 1\r\n", false, 0, 0, 0},
      {"TC\r\n500\r\n", false, 0, 0, 0},  // no separators
      {"EQ\r\n1000 0.7\r\n", false, 0, 0, 0},
      {"XX\r\n", false, 0, 0, 0},
      {"EQ\r\n1000,5 0,7 -3\r\n", true, 0, 1, 2},
      {"EQ\r\n1 \r\n1000 1 1\r\n", true, 0, 1, 1},
      {many, true, 0, 10, 2},
      {manySeg, true, 40, 0, 2},
      {badEleventh, false, 0, 0, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    ResetParamsState();
    // Values the reader would not produce here are planted first, kind 7 and a row reading "old",
    // so that a refused file can be shown to have left them alone.
    TargetPresetIndex = 2;
    TargetBaseKind = 7;
    TargetSegments.Rows[5] = {"old", "old", "old", -1, -1, 0};
    const QString name = QStringLiteral("case%1").arg(n++);
    Put("Target/" + name + ".txt", c.text.toLatin1());
    EXPECT_EQ(LoadTargetFile(name), c.ok) << c.text.toStdString();
    if (!c.ok) {
      EXPECT_EQ(TargetBaseKind, 7);
      EXPECT_EQ(TargetSegments.Rows[5].Col1, "old");
      // Boxes pile up over the cases, so the newest one is checked for this case's own file name.
      ASSERT_FALSE(gui_.Boxes().empty());
      EXPECT_TRUE(gui_.Boxes().back().text.contains(name + ".txt"));
      continue;
    }
    EXPECT_EQ(TargetBaseKind, c.kind) << c.text.toStdString();
    // The segment list has LastRow 0 both for one segment and for none. The two differ in the
    // first row's RowEnabled, which is -1 for a real segment and 0 for none.
    EXPECT_EQ(TargetSegments.LastRow, c.segs ? c.segs - 1 : 0);
    // The segment arrays keep at least one element even when the file has no segments.
    EXPECT_EQ(TargetSegStart.size(), std::size_t(std::max(c.segs, 1)));
    EXPECT_EQ(TargetSegments.Rows[0].RowEnabled, c.segs ? -1 : 0);
    // The filter list does use -1 for empty, unlike the segment list.
    EXPECT_EQ(TargetEqBands.LastRow, c.filters - 1);
    // Slots beyond the filters read must have no gain, or filters of an earlier target would go on
    // acting.
    for (int i = c.filters; i < 10; ++i) EXPECT_EQ(TargetPeqFilters[std::size_t(i)].Gain, 0.0);
  }
}

TEST_F(TargetFiles, RowsTakeTheReadersSeparatorAndFiltersTheirColumns) {
  ::DecimalComma = true;
  // The file uses points although the comma setting is on: the reader takes either sign, and the
  // setting only decides how the grid text is shown.
  Put("Target/t.txt", "TC\r\n0\r\n20.5 200 -3.25\r\n\r\nEQ\r\n1000.5 0.7 -3\r\n\r\n");
  ASSERT_TRUE(LoadTargetFile("t"));
  EXPECT_EQ(TargetSegments.Rows[0].Col1, "20,5");
  EXPECT_EQ(TargetSegSlope[0], -3.25);
  // The column order differs: the file has frequency, Q, gain, while the grid has frequency, gain,
  // Q. So "1000.5 0.7 -3" becomes "1000,5", "-3", "0,7".
  EXPECT_EQ(TargetEqBands.Rows[0], (GridRow{"1000,5", "-3", "0,7", -1, -1, 0}));
  EXPECT_EQ(TargetPeqFilters[0].Q, 0.7);
  // Written back in the comma locale, read in the point locale: the same values.
  TargetPresetIndex = 0;
  // With preset index 0 the writer stores kind 0, which gives the "0" line below the TC tag.
  ASSERT_TRUE(SaveTargetFile(Path("Target/back.txt")));
  EXPECT_EQ(Bytes("Target/back.txt"), QByteArray("TC\r\n0\r\n20,5 200 -3,25\r\n\r\nEQ\r\n1000,5 0,7 -3\r\n\r\n"));
  ::DecimalComma = false;
  // The reset makes sure that the values checked next come from the file and not from the first
  // load.
  ResetParamsState();
  ASSERT_TRUE(LoadTargetFile("back"));
  EXPECT_EQ(TargetSegStart[0], 20.5);
  EXPECT_EQ(TargetEqBands.Rows[0].Col3, "0.7");
}

// The live target the reader fills, as bytes.
std::vector<std::uint8_t> LiveTarget() {
  // Two snapshots are equal only if the grids, the base kind, the segment arrays and the filters
  // all agree, so one comparison shows whether a load changed anything.
  Enc e;
  PutRowList(e, TargetSegments);
  PutRowList(e, TargetEqBands);
  e.I16(TargetBaseKind);
  for (const auto* v : {&TargetSegStart, &TargetSegStop, &TargetSegSlope}) {
    // Each array is preceded by its length, so arrays of different lengths cannot run together
    // into the same bytes.
    e.I32(std::int32_t(v->size()));
    e.Doubles(*v);
  }
  for (const auto& f : TargetPeqFilters) {
    e.I16(f.Enabled ? 1 : 0);
    e.I32(f.FilterType);
    for (double v : {f.Freq, f.Gain, f.Q}) e.Dbl(v);
  }
  return e.w.Take();
}

// A target file over the generic table: refused, nothing of the target changes; taken,
// it is written back in a form that reads back.
TEST_F(TargetFiles, BrokenFilesChangeNothingAndWhatIsTakenWritesBack) {
  using namespace testing_support;
  FileLayout layout;
  const QByteArray good = "TC\r\n1\r\n20 200 -3\r\n200 2000 1.5\r\n\r\nEQ\r\n1000 0.7 -3\r\n80 2 4.5\r\n\r\n";
  layout.Good.assign(good.begin(), good.end());
  // A field starts at the first byte of the file and after each line feed or space. In a line "20
  // 200 -3" these are the offsets 0, 3 and 7.
  for (std::size_t i = 0; i < layout.Good.size(); ++i)
    if (i == 0 || layout.Good[i - 1] == '\n' || layout.Good[i - 1] == ' ') layout.Starts.push_back(i);
  layout.CutsRefused = false;  // a list cut at a line end is a shorter list
  layout.EmptyRefused = false;  // an empty file is an empty target
  // The broken files raise boxes that are not announced one by one, so the handler for unexpected
  // boxes does nothing here.
  gui_.onUnexpected = [](const QString&) {};
  // With an index above 1 the writer stores TargetBaseKind. With 0 or 1 it would store the index,
  // and the kind just read would be lost on the way back.
  TargetPresetIndex = 2;
  ExpectBrokenRefused<std::vector<std::uint8_t>>(
      Path("Target/t.txt"), layout, [] { return LoadTargetFile(QStringLiteral("t")); }, LiveTarget,
      [&](const BrokenFile&) {
        // Saved, the target reads back; saved again, it stays as it was read (a target
        // without segments keeps its placeholder segment in the file, and reads it back).
        ASSERT_TRUE(SaveTargetFile(Path("Target/back.txt")));
        ASSERT_TRUE(LoadTargetFile(QStringLiteral("back")));
        const auto once = LiveTarget();
        ASSERT_TRUE(SaveTargetFile(Path("Target/back.txt")));
        ASSERT_TRUE(LoadTargetFile(QStringLiteral("back")));
        EXPECT_EQ(LiveTarget(), once);
      });
}

// Each writer's file reads back as the target it was written from: base kind, segments
// and filters.
TEST_F(TargetFiles, WhatIsSavedReadsBackAsItWas) {
  struct Seg {
    double start, stop, slope;
  };
  const struct {
    const char* what;
    std::int16_t presetIndex, baseKind;
    bool fromPreset;
    std::vector<Seg> segments;
    int filters;
  } cases[] = {
      {"FLAT, nothing in it", 0, 0, false, {}, 0},
      {"AUTO with segments and filters", 1, 2, false, {{20, 200, -3}, {200, 2000, 1.5}}, 3},
      {"a file preset on AUTO, no segments", 3, 1, true, {}, 1},
      // The dialog saves a file preset with the other writer; this one keeps the kind too.
      {"a file preset on AUTO saved as FLAT and AUTO are", 3, 1, false, {{100, 100, 6}}, 0},
      {"a file preset on neither", 4, 2, true, {{20, 30, 1}}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetParamsState();
    TargetPresetIndex = c.presetIndex;
    TargetBaseKind = c.baseKind;
    // Presets 0 and 1 are their own kind, whatever TargetBaseKind says; later presets take the
    // base kind. The AUTO case has index 1 and base kind 2, and must read back as 1.
    const std::int16_t kind = c.presetIndex <= 1 ? c.presetIndex : c.baseKind;
    // Having no segments is expressed by a single entry of start -1, stop 0 and slope 0, the same
    // values as the file's placeholder row.
    TargetSegStart = {-1.0};
    TargetSegStop = TargetSegSlope = {0.0};
    // The placeholder entry has to go before real segments are appended, or it would be saved as
    // the first of them.
    if (!c.segments.empty()) TargetSegStart.clear(), TargetSegStop.clear(), TargetSegSlope.clear();
    for (const Seg& g : c.segments) {
      TargetSegStart.push_back(g.start);
      TargetSegStop.push_back(g.stop);
      TargetSegSlope.push_back(g.slope);
    }
    const auto starts = TargetSegStart, stops = TargetSegStop, slopes = TargetSegSlope;
    for (int i = 0; i < c.filters; ++i) {
      // The grid row only marks the filter as present. Its text is "x", so the numbers that come
      // back can only have been written from TargetPeqFilters.
      TargetEqBands.Rows[std::size_t(i)] = {"x", "x", "x", -1, -1, 0};
      // The values differ per filter so that a swap would show: the tenth has frequency 1000, gain
      // 6.5 and Q 9.5.
      TargetPeqFilters[std::size_t(i)] = {true, 0, 100.0 * (i + 1), -2.5 + i, 0.5 + i};
    }
    // Copies are kept because the reset below wipes the globals they are compared with.
    const auto filters = TargetPeqFilters;
    ASSERT_TRUE(c.fromPreset ? SaveTargetFileFromPreset(Path("Target/saved.txt")) : SaveTargetFile(Path("Target/saved.txt")));

    ResetParamsState();
    TargetPresetIndex = 2;  // as the editor sets it before it loads a file preset
    ASSERT_TRUE(LoadTargetFile("saved"));
    EXPECT_EQ(TargetBaseKind, kind);
    EXPECT_EQ(TargetSegStart, starts);
    EXPECT_EQ(TargetSegStop, stops);
    EXPECT_EQ(TargetSegSlope, slopes);
    // No segments come back as the placeholder's one row, the arrays as they were.
    int enabled = 0;
    // Enabled rows are counted over the whole grid, so a stray enabled row past the last segment
    // would be noticed too.
    for (const GridRow& r : TargetSegments.Rows) enabled += r.RowEnabled == -1;
    EXPECT_EQ(enabled, std::max(1, int(c.segments.size())));
    EXPECT_EQ(TargetEqBands.LastRow, c.filters - 1);
    for (int i = 0; i < c.filters; ++i) {
      EXPECT_EQ(TargetPeqFilters[std::size_t(i)].Freq, filters[std::size_t(i)].Freq);
      EXPECT_EQ(TargetPeqFilters[std::size_t(i)].Gain, filters[std::size_t(i)].Gain);
      EXPECT_EQ(TargetPeqFilters[std::size_t(i)].Q, filters[std::size_t(i)].Q);
    }
  }
}

TEST_F(TargetFiles, PostTargetAndLists) {
  FakeTable t;
  TargetViews.EqPostTarget = &t;
  int handed = 0;
  // The callback counts its calls through a reference to a local variable, which is why the views
  // are cleared at the end of the test.
  TargetViews.LoadPEQPostRemove = [&] { ++handed; };
  Put("Post Target/p.txt", "TC\r\n100 5\r\n");
  ASSERT_TRUE(LoadPostTargetFile("p"));
  EXPECT_EQ(handed, 1);  // no filter: handed to the engine at once
  EXPECT_EQ(t.calls, QStringList{"remove 1 0"});
  PostPeqFilters[0] = {true, 0, 250, 2, 1.5};
  PostEqBands.Rows[0] = {"250", "2", "1.5", -1, -1, 0};
  PostEqBands.Rows[1] = {"", "", "", -1, 0, 0};  // appended, not filled: not written
  ASSERT_TRUE(SavePostTargetFile(Path("Post Target/q.txt")));
  // The filter was set with gain 2 and Q 1.5; the file puts Q first.
  EXPECT_EQ(Bytes("Post Target/q.txt"), QByteArray("EQ\r\n250 1.5 2\r\n\r\n"));
  Put("Post Target/.hidden.txt", "EQ\r\n");
  Put("Post Target/R.TXT", "EQ\r\n");
  ListPostTargetFiles();
  // The hidden file is left out, the extension matches in capitals too, and the names after FLAT
  // are in order without regard to case, which puts R behind q.
  EXPECT_EQ(PostTargetPresetNames, (QStringList{"FLAT", "p", "q", "R"}));
  ListTargetFiles();
  // No target file exists in this test, so only the two built-in names remain.
  EXPECT_EQ(TargetPresetNames, (QStringList{"FLAT", "AUTO"}));
  EXPECT_FALSE(LoadPostTargetFile("../Target/x"));
  // The views still point at the table and the counter of this test, which end with it.
  TargetViews = {};
}

// ---------------------------------------------------------------- ZOV files

std::vector<std::uint8_t> Record(std::int32_t kind, std::vector<double> taps, std::vector<std::int32_t> freqs = {},
                                 QString* why = nullptr, std::int32_t gain = 30) {
  // Builds a record with a fixed model and date, and one Q code and one gain code for all bands. A
  // refused input comes back as an empty vector, with the reason in why if the caller passed one.
  AeqCoefInput in;
  in.ModelType = 7;
  in.When = QDateTime(QDate(2016, 3, 9), QTime(14, 5));
  in.CorrectionKind = kind;
  in.FirTaps = std::move(taps);
  in.IirFreq = freqs;
  in.IirQCode.assign(freqs.size(), 12);
  in.IirGainCode.assign(freqs.size(), gain);
  return BuildAeqCoefRecord(in, why).value_or(std::vector<std::uint8_t>{});
}

QByteArray Tap(const std::vector<std::uint8_t>& r, int i) {
  // Taps start at byte 10 and take three bytes each, so tap 2 occupies bytes 16 to 18.
  return QByteArray(reinterpret_cast<const char*>(r.data()) + 10 + 3 * i, 3).toHex();
}

TEST(AeqCoefRecord, FieldsAndTapCodes) {
  auto r = Record(0, {2.0, -1.0, 0.5, 2.5 / 2097152.0, 3.5 / 2097152.0});
  ASSERT_EQ(r.size(), kAeqCoefSize);
  // After the first byte come model 7, day 9, month 3, the year as 07e0 (2016), the time as 0e 05
  // (14:05) and the tap count 0005. Numbers of two bytes have the high byte first.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.data()), 10).toHex(), QByteArray("210709030" "7e00e050005"));
  // A tap of 1.0 is 2097152, or 200000 in hex, so 2.0 gives 400000. Negative taps are in 24-bit
  // two's complement, which makes -1.0 e00000.
  EXPECT_EQ(Tap(r, 0), "400000");
  EXPECT_EQ(Tap(r, 1), "e00000");
  EXPECT_EQ(Tap(r, 2), "100000");
  EXPECT_EQ(Tap(r, 3), "000002");  // halves to even
  EXPECT_EQ(Tap(r, 4), "000004");
  // The band count follows the room for 4096 taps: 10 + 3 * 4096 = 12298.
  EXPECT_EQ(r[12298] << 8 | r[12299], 0);
  // 24 bits hold -4.0 up to just under 4.0. Larger taps are not clipped one by one: the set is
  // scaled, here by one half, which keeps their proportions.
  auto scaled = Record(0, {-8.0, 8.0});
  EXPECT_EQ(Tap(scaled, 0), "800000");
  EXPECT_EQ(Tap(scaled, 1), "7fffff");  // +4.0 after scaling: the largest code, not -4.0
  // Both lists are over their limits, 5000 taps against 4096 and 60 bands against 50. The record
  // is still built, cut to the limits.
  auto many = Record(2, std::vector<double>(5000, 0.1), std::vector<std::int32_t>(60, 1000));
  EXPECT_EQ(many[8] << 8 | many[9], 4096);
  EXPECT_EQ(many[12298] << 8 | many[12299], 50);
  // The frequency 1000 is 03E8 in hex. The high bytes of all 50 bands stand together from 12300,
  // and the low bytes follow from 12350, where 232 is E8.
  EXPECT_EQ(many[12300], 3);
  EXPECT_EQ(many[12350], 232);
  // Kind 1 carries bands only, so the tap given here is not stored and the count stays 0.
  auto iir = Record(1, {1.0}, {1000});
  EXPECT_EQ(iir[8] << 8 | iir[9], 0);
  EXPECT_EQ(Tap(iir, 0), "000000");
  // Four bytes for each of 50 bands end the used part at 12300 + 200 = 12500. What follows must be
  // zero.
  for (std::size_t i = 12500; i < kAeqCoefSize; ++i) ASSERT_EQ(many[i], 0);
  QString why;
  // A gain code has one byte, so 256 is refused with a reason instead of wrapping to 0. The
  // frequency 70000 below is refused likewise, as two bytes end at 65535.
  EXPECT_TRUE(Record(1, {}, {1000}, &why, 256).empty());
  EXPECT_FALSE(why.isEmpty());
  EXPECT_TRUE(Record(1, {}, {70000}, &why).empty());
  auto parsed = ParseAeqCoefRecord(Record(1, {}, {}));
  ASSERT_TRUE(parsed);
  // A record without bands parses to a single frequency of 0, not to an empty list.
  EXPECT_EQ(parsed->IirFreq, std::vector<std::int32_t>{0});
}

TEST(AeqChannel, KindsAndLimits) {
  // Going by these cases, kind 0 is refused on a channel of kind 1, kind 1 on a channel of kind 0,
  // and kind 2 needs a channel of kind 2. The limits of 512 taps and 20 bands are inclusive: 512
  // passes and 513 does not.
  const struct {
    int kind, channelKind, taps, bands;
    const char* key;
  } cases[] = {
      {0, 1, 10, 0, "StrMsgBox_11"}, {0, 0, 10, 0, nullptr},        {0, 2, 512, 0, nullptr},
      {0, 2, 513, 0, "StrMsgBox_15"}, {1, 0, 0, 5, "StrMsgBox_12"},  {1, 1, 0, 20, nullptr},
      {1, 1, 0, 21, "StrMsgBox_16"},  {2, 1, 10, 5, "StrMsgBox_13"}, {2, 2, 10, 5, nullptr},
  };
  for (const auto& c : cases) {
    // The result is the language key of the message to show, or null when the channel can take the
    // correction.
    const char* got = AeqChannelCheck(c.kind, c.channelKind, c.taps, c.bands, 512, 20);
    EXPECT_STREQ(got ? got : "", c.key ? c.key : "") << c.kind << " " << c.channelKind << " " << c.taps;
  }
}

// Fills the lab's globals with a small consistent state from which SaveAeqFile can write a file.
// The tests then change single parts of it.
class AeqFiles : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    LabDevice.ModelType = 7;
    // The saved file takes its impulse response, with the name "Room", from this temporary file.
    // Tests that move AeqFolder therefore write it again in the new folder before they save.
    ASSERT_TRUE(SaveIrTmp("Room", {0, 4, 8}, {0, 1, 2}, {0, 0, 0}));
    AeqSettings.CorrectionKind = 1;
    // The three band lists must stay the same length, as entry i of each belongs to band i.
    AeqIirFreq = {1000, 2000};
    AeqIirQCode = {3, 4};
    AeqIirGainCode = {30, 31};
    // Curves of one group need equal lengths, or the decoder refuses the file. The cut curves have
    // three points here and the others two.
    lab::IrCutMagn = lab::IrCutPhaseRad = lab::IrCutSmoothMagn = lab::IrCutSmoothPhaseRad = {1, 2, 3};
    lab::AeqMagn = {5, 6};
    for (auto* a : {&lab::TargetMagn, &lab::PostEqMagn, &lab::IrCutEqMagn, &lab::IrCutSmoothEqMagn, &lab::AeqPhaseRad,
                    &lab::IrCutEqPhaseRad, &lab::IrCutSmoothEqPhaseRad, &lab::IrCutEqGroupDly,
                    &lab::IrCutSmoothEqGroupDly})
      *a = {7, 8};
    lab::IrCutTime = {-0.01, 0.0};
    TargetPresetNames << "Mine";
    // FLAT and AUTO take the indexes 0 and 1, so 2 selects "Mine", the name expected in the file.
    TargetPresetIndex = 2;
    TargetModified = -1;
  }
};

TEST_F(AeqFiles, WrittenFileReadsBackAndWritesTheSame) {
  lab::IrCutPhase = {57.3, 114.6, 171.9};  // the shown degrees; the file keeps radians
  ASSERT_TRUE(SaveAeqFile(Path("Sessions/x")));
  const QByteArray first = Bytes("Sessions/x.aeq");
  auto bytes = std::vector<std::uint8_t>(first.begin(), first.end());
  auto f = DecodeAeqFile(bytes);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Coefs.BandCount, 2);
  EXPECT_EQ(f->Ir.Name, "Room");
  // The file stores the first value of the time axis.
  EXPECT_EQ(f->IrCutTime0, -0.01);
  EXPECT_EQ(f->Target.PresetName, "Mine");
  EXPECT_EQ(f->AeqMode.CorrectionKind, 1);
  // These are the values of IrCutPhaseRad, not the degrees set above: 57.3 degrees is about 1
  // radian.
  EXPECT_EQ(f->IrCutPhase, (std::vector<double>{1, 2, 3}));
  // Re-encoded with its own packed block: identical.
  const auto packed = filetransform::FileTransform().Pack(Record(1, {}, {}));
  Q_UNUSED(packed);
  // The number at offset 2 is the last index of the packed block, not its length. The block starts
  // at offset 6 and has p + 1 bytes, so p = 99 would mean the bytes 6 to 105.
  std::int32_t p = 0;
  std::memcpy(&p, bytes.data() + 2, 4);
  std::vector<std::uint8_t> block(bytes.begin() + 6, bytes.begin() + 6 + p + 1);
  bool ok = false;
  EXPECT_EQ(EncodeAeqFile(*f, block, &ok), bytes);
  EXPECT_TRUE(ok);
}

TEST_F(AeqFiles, DamagedFilesAreRefusedWhole) {
  ASSERT_TRUE(SaveAeqFile(Path("Sessions/x")));
  const QByteArray good = Bytes("Sessions/x.aeq");
  auto decode = [](const QByteArray& b) { return DecodeAeqFile(std::vector<std::uint8_t>(b.begin(), b.end())); };
  ASSERT_TRUE(decode(good));
  // Every thirteenth length is tried, from the empty file on, so that the cuts fall into many
  // different fields.
  for (int cut = 0; cut < good.size(); cut += 13) EXPECT_FALSE(decode(good.left(cut))) << cut;
  // A single byte after the end refuses the file too: the decoder must use up all of it.
  EXPECT_FALSE(decode(good + '\0'));
  for (std::int16_t v : {19, 21}) {
    QByteArray b = good;
    b[0] = char(v);
    EXPECT_FALSE(decode(b));
  }
  // A record of 13,311 bytes, or with 4097 taps or 51 bands, in an otherwise good file.
  const auto rebuild = [&](std::vector<std::uint8_t> rec) {
    // Each call decodes the good file again and replaces only its packed block, so one damaged
    // record cannot affect the next case.
    auto f = decode(good);
    auto packed = filetransform::FileTransform().Pack(rec);
    bool ok = false;
    auto b = EncodeAeqFile(*f, *packed, &ok);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  };
  auto rec = Record(1, {}, {1000});
  // The undamaged record has to pass first. Only then do the refusals below show the damage and
  // not a fault of the rebuilding.
  EXPECT_TRUE(decode(rebuild(rec)));
  EXPECT_FALSE(decode(rebuild(std::vector<std::uint8_t>(rec.begin(), rec.end() - 1))));
  auto taps = rec;
  // 0x1001 is 4097, one tap more than the record has room for.
  taps[8] = 0x10, taps[9] = 0x01;
  EXPECT_FALSE(decode(rebuild(taps)));
  auto bands = rec;
  // This is the low byte of the band count. The high byte is 0, so the count becomes 51.
  bands[12299] = 51;
  EXPECT_FALSE(decode(rebuild(bands)));
  // Curves of one group of unequal length.
  auto f = decode(good);
  // The phase now has four points against three in the magnitude. The encoder writes this without
  // complaint, so it is the decoder that has to notice.
  f->IrCutPhase.push_back(1);
  auto packed = filetransform::FileTransform().Pack(rec);
  auto b = EncodeAeqFile(*f, *packed, nullptr);
  EXPECT_FALSE(DecodeAeqFile(b));
}

// Both readers of a result over the generic table: a refused file stages nothing, and
// what is taken (a flip inside a value) is written back byte for byte and read again.
TEST_F(AeqFiles, BrokenResultsChangeNothingAndWhatIsTakenWritesBack) {
  using namespace testing_support;
  QDir().mkpath(Path("Sessions/s"));
  FileLayout layout = RecordedLayout([&] {
    EXPECT_TRUE(SaveAeqFile(Path("Sessions/s/x")));
    return fileio::ReadWholeFile(Path("Sessions/s/x.aeq")).Bytes;
  });
  // Two four-byte length fields are named for the damage: the one at offset 2 and the one right
  // behind the packed block, at 6 + p + 1. Only the two low bytes of p are read, which is enough
  // while p is below 65536.
  layout.Lengths = {{2, 4}, {6 + std::size_t(layout.Good[2] | layout.Good[3] << 8) + 1, 4}};
  gui_.onUnexpected = [](const QString&) {};
  // A changed value may still be a valid one. The test then asks that nothing was altered in
  // reading: encoded with the packed block from the same damaged bytes, the data must give exactly
  // those bytes again.
  const auto writesBack = [](const BrokenFile& b) {
    const auto f = DecodeAeqFile(b.Bytes);
    ASSERT_TRUE(f);
    std::int32_t p = 0;
    std::memcpy(&p, b.Bytes.data() + 2, 4);
    const std::vector<std::uint8_t> block(b.Bytes.begin() + 6, b.Bytes.begin() + 6 + p + 1);
    bool ok = false;
    const auto again = EncodeAeqFile(*f, block, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(again, b.Bytes);
    EXPECT_TRUE(DecodeAeqFile(again));
  };
  ExpectBrokenRefused<std::vector<std::uint8_t>>(
      Path("Sessions/s/x.aeq"), layout, [] { return ReadFileListen(QStringLiteral("s"), QStringLiteral("x")); },
      LabStaged, writesBack);
  ExpectBrokenRefused<std::vector<std::uint8_t>>(
      Path("Project/p.aeq"), layout, [&] { return LoadAEQFromPrj(1, 4, Path("Project/p.aeq")); }, LabStaged,
      writesBack);
}

// Every correction kind, with empty and with full tables, long names in both languages:
// the file reads back and writes again byte for byte.
TEST_F(AeqFiles, EveryKindAndTableSizeRoundTrips) {
  // The name mixes Chinese and Latin text and ends in forty x, so a character count cannot pass
  // for a byte count unnoticed.
  const QString longName = QStringLiteral("前置左声道 Front left main hang 主扩声 %1").arg(QString(40, QLatin1Char('x')));
  for (std::int32_t kind : {0, 1, 2}) {
    for (bool full : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (full ? " full" : " empty"));
      aeq_sample::Recipe r;
      r.kind = kind;
      // The empty case still has one point per curve.
      r.points = full ? 2000 : 1;
      r.taps = full ? std::vector<double>(kMaxCoefTaps, 0.125) : std::vector<double>{};
      if (full)
        for (int i = 0; i < kMaxCoefBands; ++i) r.freqs.push_back(20 + 400 * i);
      AeqCoefInput in;
      in.ModelType = 9;
      in.When = r.when;
      in.CorrectionKind = kind;
      in.FirTaps = r.taps;
      in.IirFreq = r.freqs;
      // 255 and 0 are the two ends of what a one-byte code can hold.
      in.IirQCode.assign(r.freqs.size(), 255);
      in.IirGainCode.assign(r.freqs.size(), 0);
      const auto record = BuildAeqCoefRecord(in);
      ASSERT_TRUE(record);
      const auto packed = filetransform::FileTransform().Pack(*record);
      ASSERT_TRUE(packed);
      AeqFileData d = aeq_sample::Data(r);
      // Data leaves the impulse response unset, so it is filled here, with three curves of the
      // same length.
      d.Ir.Freq.assign(std::size_t(r.points), 100.0);
      d.Ir.Magn.assign(std::size_t(r.points), -3.0);
      d.Ir.Phase.assign(std::size_t(r.points), 1.5);
      d.Ir.Name = longName;
      d.Target.PresetName = longName;
      d.PostEq.PresetName = full ? longName : QString();
      for (GridRowList* l : {&d.Target.Segments, &d.Target.EqBands, &d.PostEq.Rows, &d.MagnCorr.Rows,
                             &d.PhaseCorr.Rows, &d.SmoothMagn.Rows, &d.SmoothPhase.Rows}) {
        if (!full) {
          EmptyRowList(*l);
          continue;
        }
        for (GridRow& row : l->Rows) row = {QStringLiteral("1000"), QStringLiteral("中文 -3,5"), QStringLiteral("1/3"), -1, -1, 0};
        // LastRow at MaxRow marks every row of the grid as used.
        l->LastRow = l->MaxRow;
        l->SelectedRow = l->MaxRow;
      }
      // The constant is the highest index, so a full table has one element more. An empty table
      // keeps one element, as the live arrays do.
      const std::size_t segs = full ? std::size_t(kMaxSegmentUpper + 1) : 1;
      d.Target.SegStart.assign(segs, 20);
      d.Target.SegStop.assign(segs, 200);
      d.Target.SegSlope.assign(segs, -1.5);
      const std::size_t bands = full ? std::size_t(kMaxSmoothUpper + 1) : 1;
      for (SmoothingBlock* b : {&d.SmoothMagn, &d.SmoothPhase}) {
        b->Start.assign(bands, 0);
        b->Stop.assign(bands, 24000);
        b->Value.assign(bands, 3);
      }
      bool ok = false;
      const auto bytes = EncodeAeqFile(d, *packed, &ok);
      ASSERT_TRUE(ok);
      const auto f = DecodeAeqFile(bytes);
      ASSERT_TRUE(f);
      // Kind 1 drops the taps and kind 0 the bands, even though both were handed to the builder.
      // Kind 2 keeps both.
      EXPECT_EQ(f->Coefs.TapCount, kind == 1 ? 0 : std::int32_t(r.taps.size()));
      EXPECT_EQ(f->Coefs.BandCount, kind == 0 ? 0 : std::int32_t(r.freqs.size()));
      EXPECT_EQ(f->Ir.Name, longName);
      EXPECT_EQ(f->Target.Segments, d.Target.Segments);
      EXPECT_EQ(f->AeqMode.CorrectionKind, kind);
      bool again = false;
      EXPECT_EQ(EncodeAeqFile(*f, *packed, &again), bytes);
      EXPECT_TRUE(again);
    }
  }
}

// A ZOV whose records the state files would refuse is refused too: taken, they would be
// saved into Tmp and lost at the next start.
TEST_F(AeqFiles, RecordsTheStateFilesRefuseAreRefused) {
  ASSERT_TRUE(SaveAeqFile(Path("Sessions/x")));
  const QByteArray good = Bytes("Sessions/x.aeq");
  const std::vector<std::uint8_t> bytes(good.begin(), good.end());
  const auto f = DecodeAeqFile(bytes);
  ASSERT_TRUE(f);
  std::int32_t p = 0;
  std::memcpy(&p, bytes.data() + 2, 4);
  const std::vector<std::uint8_t> block(bytes.begin() + 6, bytes.begin() + 6 + p + 1);
  const double nan = std::nan("");
  const std::vector<std::pair<const char*, std::function<void(AeqFileData&)>>> cases = {
      {"mode 2", [](AeqFileData& d) { d.AeqMode.AeqMode = 2; }},
      {"boost not a number", [&](AeqFileData& d) { d.AeqMode.MaxBoostDb = nan; }},
      {"cut start not a number", [&](AeqFileData& d) { d.IrWindow.CutStart1 = nan; }},
      {"automatic stop infinite", [](AeqFileData& d) { d.IrWindow.IrWinValueB0 = HUGE_VAL; }},
      {"taper past any whole number", [](AeqFileData& d) { d.IrWindow.TaperPercent = 1e300; }},
      {"latency not a number", [&](AeqFileData& d) { d.FirOptions.LatencyMs = nan; }},
      {"IIR gain infinite", [](AeqFileData& d) { d.IirOptions.MinGainDb = -HUGE_VAL; }},
      {"plot count 3", [](AeqFileData& d) { d.ViewState.PlotCountIndex = 3; }},
  };
  for (const auto& [what, damage] : cases) {
    // Each case damages its own copy, so exactly one value is bad at a time.
    AeqFileData d = *f;
    damage(d);
    bool ok = false;
    const auto b = EncodeAeqFile(d, block, &ok);
    // The encoder has to accept the bad value. Otherwise the refusal below would say nothing about
    // the decoder's own check.
    ASSERT_TRUE(ok) << what;
    EXPECT_FALSE(DecodeAeqFile(b)) << what;
  }
}

TEST_F(AeqFiles, ProjectLoadChecksTheChannelBeforeStaging) {
  ASSERT_TRUE(SaveAeqFile(Path("Project/p")));
  // The reset clears what SetUp put in place, so that empty fields after the refused load show
  // that nothing was staged.
  ResetParamsState();
  // No model group: channel kind 0 refuses an IIR-only ZOV; nothing staged.
  LabDevice.ModelType = 20;
  EXPECT_FALSE(LoadAEQFromPrj(1, 4, Path("Project/p.aeq")));
  EXPECT_TRUE(StoredTargetPresetName.isEmpty());
  EXPECT_EQ(ProjectAeq.IirFilters, 0);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(gui_.Boxes()[0].title, GetLangText("StrMsgBox_14"));
  // Three bytes are cut from the end. The box has to name this file, not the good one tried before
  // it.
  Put("Project/bad.aeq", Bytes("Project/p.aeq").chopped(3));
  EXPECT_FALSE(LoadAEQFromPrj(1, 4, Path("Project/bad.aeq")));
  EXPECT_TRUE(gui_.Boxes().back().text.contains("bad.aeq"));
}

TEST_F(AeqFiles, ABandCodeTooBigWritesNoFileAndSaysSo) {
  // The first code does not fit into one byte. The save must stop before a file is created, not
  // leave one with a wrapped code.
  AeqIirGainCode = {300, 1};
  EXPECT_FALSE(SaveAeqFile(Path("Sessions/y")));
  EXPECT_FALSE(QFile::exists(Path("Sessions/y.aeq")));
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("y.aeq"));
}

}  // namespace

// The save-name dialog's paths that succeed: each leaves its files and the lab's lists as
// the user sees them next.
TEST_F(AeqFiles, TheSaveNameDialogsThreeSavesAndRenamesGoThrough) {
  using namespace lab::files;
  QString caption, refreshed;
  std::int16_t refreshedRow = -1;
  SaveNameView.SetPostCaption = [&](const QString& c) { caption = c; };
  // Both callbacks write into locals of this test, so the view is cleared at its end.
  SaveNameView.RefreshListenName = [&](std::int16_t row, const QString& n) { refreshedRow = row, refreshed = n; };

  // Renaming the ZOV shown, which is the one in the channel.
  QDir(Path("Sessions")).mkpath("S1");
  ASSERT_TRUE(SaveAeqFile(Path("Sessions/S1/old")));
  ListenSessionName = "S1";
  ListenAeqName = "old";
  SessionAeqNames = {"old"};
  ListenSelectedRow = 0;
  // The uploaded file is the same as the one shown, so the rename has to update both names, or the
  // channel would refer to a file that is gone.
  UploadedSession = "S1";
  UploadedAeqFile = "old";
  // The spaces around the typed name are trimmed before it becomes a file name.
  EXPECT_TRUE(RunSaveNameAction(kRenameAeq, " new "));
  EXPECT_TRUE(QFile::exists(Path("Sessions/S1/new.aeq")));
  EXPECT_FALSE(QFile::exists(Path("Sessions/S1/old.aeq")));
  EXPECT_EQ(ListenAeqName, "new");
  EXPECT_EQ(UploadedAeqFile, "new");
  // value() gives an empty string for a missing row, so a wrong list fails the comparison instead
  // of stopping the program.
  EXPECT_EQ(SessionAeqNames.value(0), "new");
  EXPECT_EQ(refreshedRow, 0);
  EXPECT_EQ(refreshed, "new");

  // A project: its ZOV with the trace colours beside it, in a folder of its name.
  EXPECT_TRUE(RunSaveNameAction(kSaveProject, "Hall"));
  EXPECT_TRUE(QFile::exists(Path("Project/Hall/Hall.aeq")));
  EXPECT_TRUE(LoadTraceColors(Path("Project/Hall/Hall.clr")));

  // A post-target preset: written, listed, chosen and no longer modified.
  PostEqModified = -1;
  EXPECT_TRUE(RunSaveNameAction(kSavePostTarget, "Warm"));
  EXPECT_TRUE(Bytes("Post Target/Warm.txt").startsWith("EQ\r\n"));
  ASSERT_TRUE(PostTargetPresetNames.contains("Warm"));
  EXPECT_EQ(PostTargetPresetNames.value(PostTargetPresetIndex), "Warm");
  EXPECT_EQ(caption, "Warm");
  EXPECT_EQ(PostEqModified, 0);

  // None of the three actions may ask or report anything when it succeeds.
  EXPECT_TRUE(gui_.Boxes().empty());
  SaveNameView = {};
}

// Every save of the lab into a read-only folder and onto a full disk: the box keeps its own
// text and names the file and the system's reason on lines of their own; the old file
// stays whole.
TEST_F(AeqFiles, EverySaveSaysTheFileAndTheReasonAndKeepsTheOldFile) {
  using namespace lab::files;
  using testing_support::FaultyFolder;
  InstallFolder = testing_support::BinDir();
  // The language file has to be loaded before the list of writers is built, because the expected
  // box titles are looked up once, at that point.
  LoadLabLanguageFile();
  const QString home = AeqFolder;
  const auto said = [](const QString& path, const QString& reason) {
    return "\r\nFile: " + path + "\r\nReason: " + reason;
  };
  struct Writer {
    const char* what;
    QString file;   // under AeqFolder, there before the save
    QString title;  // of the box
    std::function<void()> save;
  };
  // The save functions use AeqFolder when they are called, not when the list is made, so the same
  // entries work on each new disk below.
  const std::vector<Writer> writers = {
      {"target preset", "Target/house.txt", SaveNameCaption(kSaveTarget),
       [] { EXPECT_FALSE(RunSaveNameAction(kSaveTarget, "house")); }},
      {"post-target preset", "Post Target/warm.txt", SaveNameCaption(kSavePostTarget),
       [] { EXPECT_FALSE(RunSaveNameAction(kSavePostTarget, "warm")); }},
      {"ZOV", "Sessions/s/x.aeq", GetLangText("StrCantstorefLC"),
       [] { EXPECT_FALSE(SaveAeqFile(AeqFolder + "/Sessions/s/x")); }},
  };
  for (const FaultyFolder::Fault fault : {FaultyFolder::Fault::ReadOnly, FaultyFolder::Fault::Full}) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(std::string(w.what) + (fault == FaultyFolder::Fault::Full ? " on a full disk" : " read-only"));
      FaultyFolder disk(fault);
      AeqFolder = disk.Path();
      // The folders, the impulse response and the old file are all made before the disk is armed,
      // as they could not be written afterwards.
      for (const char* f : {"Tmp", "Target", "Post Target", "Sessions/s"}) QDir(disk.Path()).mkpath(f);
      ASSERT_TRUE(SaveIrTmp("Room", {0, 4, 8}, {0, 1, 2}, {0, 0, 0}));
      const QString path = disk.File(w.file);
      {
        // The inner block closes the old file before the save under test tries to replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
      }
      disk.Arm();
      gui_.Expect(gui::Answer::Ok);
      const std::size_t before = gui_.Boxes().size();
      w.save();
      ASSERT_EQ(gui_.Boxes().size(), before + 1);
      EXPECT_EQ(gui_.Boxes().back().title, w.title);
      EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrFileNotWritten") + said(path, disk.Reason()));
      // The failed save must not have touched the earlier contents, not even by truncating the
      // file.
      QFile kept(path);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), "old");
    }
  }
  {  // A session's folder that cannot be made: the folder and the reason.
    FaultyFolder disk(FaultyFolder::Fault::ReadOnly);
    AeqFolder = disk.Path();
    QDir(disk.Path()).mkpath("Sessions");
    disk.Arm();
    if (disk.Real()) {
      gui_.Expect(gui::Answer::Ok);
      EXPECT_FALSE(RunSaveNameAction(kNewSession, "n"));
      EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrFileNotWritten") + said(disk.File("Sessions/n"), disk.Reason()));
    }
  }
  // The state files at the lab's close: one box names each with its reason.
  FaultyFolder disk(FaultyFolder::Fault::Full);
  AeqFolder = disk.Path();
  QDir(disk.Path()).mkpath("Tmp");
  // This save on the working disk must succeed, which shows that the failure below comes from the
  // full disk alone.
  ASSERT_TRUE(SaveAllTmp());
  disk.Arm();
  gui_.Expect(gui::Answer::Ok);
  EXPECT_FALSE(SaveAllTmp());
  const QString text = gui_.Boxes().back().text;
  EXPECT_TRUE(text.startsWith(GetLangText("StrFileNotWritten") + said(disk.File("Tmp/Device.tmp"), disk.Reason())));
  // The reasons are counted in the last box: all 13 failures are gathered there, with Device.tmp
  // named first.
  EXPECT_EQ(text.count("\r\nReason: " + disk.Reason()), 13);
  // The folder is set back because the disk it points to ends with this test.
  AeqFolder = home;
}

// A project whose ZOV could not be written leaves no folder behind: saved again once the
// disk has room, it is not asked about as a project that exists.
TEST_F(AeqFiles, AProjectNotWrittenIsNotTakenForOneThatExists) {
  using namespace lab::files;
  using testing_support::FaultyFolder;
  const QString home = AeqFolder;
  FaultyFolder disk(FaultyFolder::Fault::Full);
  AeqFolder = disk.Path();
  QDir(disk.Path()).mkpath("Tmp");
  ASSERT_TRUE(SaveIrTmp("Room", {0, 4, 8}, {0, 1, 2}, {0, 0, 0}));
  disk.Arm();
  gui_.Expect(gui::Answer::Ok);
  EXPECT_FALSE(RunSaveNameAction(kSaveProject, "Hall"));
  // The project's folder is made on the way to the file, so a failed save has to leave it removed.
  EXPECT_FALSE(QFileInfo::exists(disk.File("Project/Hall")));
  disk.Disarm();
  // Counted after the box about the failure, so only boxes from the second save can change the
  // number.
  const std::size_t boxes = gui_.Boxes().size();
  EXPECT_TRUE(RunSaveNameAction(kSaveProject, "Hall"));
  EXPECT_EQ(gui_.Boxes().size(), boxes);  // no question, no failure
  EXPECT_TRUE(QFile::exists(disk.File("Project/Hall/Hall.aeq")));
  AeqFolder = home;
}
