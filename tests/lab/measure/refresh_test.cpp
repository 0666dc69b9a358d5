/*
 * Checks how the result plots and the IIR grid are brought up to date after new data. The tests
 * set the global Pending flags, trace extremes or band vectors, run TimerPlotTick() or one of the
 * routines behind it, then read the fixture's log of plot and grid calls and the shared range
 * tables. The tick consumes the flags it handles, so a second tick repeats nothing unless a flag
 * is set again. The order in the log matters: drawing has to be off while traces are registered.
 * The rules for rounding the axis limits are also tested directly, without plots.
 */
#include "lab/params/number.h"
#include "platform/numeric/q_table.h"
#include "results_fixture.h"

namespace {

using lab::measure::GroupDlyLimits;
using namespace lab::measure;
using lab::measure::TimerPlotTick;
using lab::measure::UnwrapLimits;
using lab::measure::YLimits;

class RefreshTest : public ResultsFixture {};

TEST_F(RefreshTest, TickWithoutNewsRedrawsEveryPlotOnceAndLeavesAllEnabled) {
  // This plot starts switched off, so its log holds just the switch-on, while calc0 shows off and
  // then on. The tick must leave it enabled whatever its state before.
  enabled_[lab::kMisPlots][1] = false;
  ::ComputedAeqUploaded = true;
  ::PlotsReady = false;
  lab::params::IrCutWinDragged = true;
  TimerPlotTick();
  for (int f : {0, 1})
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(enabled_[f][p]);
  EXPECT_EQ(Only("calc0 enabled"), (QStringList{"calc0 enabled 0", "calc0 enabled 1"}));
  EXPECT_EQ(Only("mis1 enabled"), (QStringList{"mis1 enabled 1"}));
  EXPECT_TRUE(Only("calc0 add").isEmpty());
  EXPECT_FALSE(::ComputedAeqUploaded);
  EXPECT_TRUE(::PlotsReady);
  EXPECT_FALSE(lab::params::IrCutWinDragged);
  EXPECT_FALSE(lab::measure::TimerPlotArmed());
}

TEST_F(RefreshTest, TickRegistersEachPendingGroupOnItsViewsWhileDrawingIsOff) {
  PendingIr = PendingIrCut = PendingIrCutWin = PendingIrCutSmooth = true;
  PendingTarget = PendingPostEq = PendingTargetPostEq = PendingAeq = true;
  TimerPlotTick();
  // Reads as trace/view: trace 0 is the impulse response, registered on views 0, 1, 2, 4 and 3.
  // The list comparison checks this order too. The measurement plot gets that one trace, although
  // the other groups are pending as well.
  EXPECT_EQ(Only("mis2 add"), (QStringList{"mis2 add 0/0", "mis2 add 0/1", "mis2 add 0/2", "mis2 add 0/4", "mis2 add 0/3"}));
  const QStringList calc = Only("calc2 add");
  const QStringList expected{
      "calc2 add 0/0", "calc2 add 0/1", "calc2 add 0/2", "calc2 add 0/4", "calc2 add 0/3",  // IR
      "calc2 add 1/0", "calc2 add 1/1", "calc2 add 1/2", "calc2 add 1/4", "calc2 add 1/3",  // IR-C
      "calc2 add 2/0",                                                                       // IR-C Win
      "calc2 add 3/1", "calc2 add 3/2", "calc2 add 3/4", "calc2 add 3/3",                   // IR-CS
      "calc2 add 4/1", "calc2 add 7/1", "calc2 add 8/1",                                     // targets
      "calc2 add 3/0", "calc2 add 4/0", "calc2 add 5/1", "calc2 add 6/1", "calc2 add 9/1",  // ZOV
      "calc2 add 4/2", "calc2 add 5/2", "calc2 add 6/2", "calc2 add 4/4", "calc2 add 5/4",
      "calc2 add 6/4", "calc2 add 4/3", "calc2 add 5/3", "calc2 add 6/3"};
  EXPECT_EQ(calc, expected);
  // Drawing is off for the whole registration and on again once at the end.
  const qsizetype firstAdd = Log.indexOf("mis0 add 0/0");
  EXPECT_LT(Log.indexOf("mis2 enabled 0"), firstAdd);
  EXPECT_GT(Log.indexOf("calc0 enabled 1"), Log.indexOf("calc2 add 6/3"));
  EXPECT_FALSE(PendingIr || PendingIrCut || PendingAeq || PendingTarget);
}

TEST_F(RefreshTest, NewIrSetsUnwrappedRangeFromDataAndGroupDelayToTenMs) {
  // Extremes of 95 and -95 both round out to 180. The group delay maximum of 50 must have no
  // effect: a new impulse response puts that axis at -10 to 10, and the original limits with it.
  lab::UnwrapTraceMax[0] = 95;
  lab::UnwrapTraceMin[0] = -95;
  lab::GroupDlyTraceMax[0] = 50;
  PendingIr = true;
  TimerPlotTick();
  for (const lab::PlotRanges* r : {&lab::CalcPlotRangeUnwrap, &lab::MisPlotRangeUnwrap})
    for (const lab::PlotRange& x : *r)
      EXPECT_TRUE(x.YMin == -180 && x.YMax == 180 && x.YMinOriginal == -180 && x.YMaxOriginal == 180);
  for (const lab::PlotRanges* r : {&lab::CalcPlotRangeGroupDly, &lab::MisPlotRangeGroupDly})
    for (const lab::PlotRange& x : *r)
      EXPECT_TRUE(x.YMin == -10 && x.YMax == 10 && x.YMinOriginal == -10 && x.YMaxOriginal == 10);
}

// The arguments are the maximum, the minimum that gives the lower limit its size, and the minimum
// that gives it its sign. Unwrapped phase goes out to the next multiple of 180: 700 gives 720, and
// 200 with the sign of -50 gives -360. An exact multiple moves one step further, so -180 becomes
// -360. Group delay uses steps of 10: 12.5 gives 20 and -3 gives -10.
TEST(RangeRules, WorkedValues) {
  struct Case {
    const char* what;
    YLimits got, want;
  };
  const Case cases[] = {
      {"unwrap max 95", UnwrapLimits(95, 0, 0), {-180, 180}},
      {"unwrap min -95", UnwrapLimits(0, -95, -95), {-180, 180}},
      {"unwrap min -180", UnwrapLimits(0, -180, -180), {-360, 180}},
      {"unwrap min 30", UnwrapLimits(0, 30, 30), {-180, 180}},
      {"unwrap max 200", UnwrapLimits(200, 0, 0), {-180, 360}},
      {"unwrap no data", UnwrapLimits(0, 0, 0), {-180, 180}},
      {"unwrap k from 200, sign from -50", UnwrapLimits(700, 200, -50), {-360, 720}},
      {"group delay max 12.5, min -3", GroupDlyLimits(12.5, -3, -3), {-10, 20}},
      {"group delay min 0", GroupDlyLimits(12.5, 0, 0), {10, 20}},
      {"group delay min 4", GroupDlyLimits(12.5, 4, 4), {10, 20}},
      {"group delay min 25", GroupDlyLimits(45, 25, 25), {30, 50}},
      {"group delay 2..25", GroupDlyLimits(25, 2, 2), {10, 30}},
      // Would come out 10..10: kept drawable 10 ms below the upper limit.
      {"group delay no data", GroupDlyLimits(0, 0, 0), {0, 10}},
      {"group delay start values only", GroupDlyLimits(-30, 30, 30), {-30, -20}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what << ": " << c.got.YMin << ".." << c.got.YMax;
}

TEST_F(RefreshTest, MeasurementPlotsTakeTheirLimitsFromTraceZeroAndTheSignFromAll) {
  // Trace 0 supplies 700 and 200, trace 3 the negative sign, so the measurement plot runs from
  // -360 to 720.
  lab::UnwrapTraceMax[0] = 700;
  lab::UnwrapTraceMin[0] = 200;
  lab::UnwrapTraceMin[3] = -50;
  lab::measure::CheckMinMaxPlotUnWrap();
  EXPECT_TRUE(lab::MisPlotRangeUnwrap[1].YMin == -360 && lab::MisPlotRangeUnwrap[1].YMax == 720);
  EXPECT_TRUE(lab::CalcPlotRangeUnwrap[1].YMin == -180 && lab::CalcPlotRangeUnwrap[1].YMax == 720);
  EXPECT_EQ(lab::CalcPlotRangeUnwrap[1].YMaxOriginal, 0);  // Adapt leaves the originals

  // Trace 0 alone, with its minimum of 4, would give 10 to 20. The -3 of trace 1 turns the lower
  // limit into -10.
  lab::GroupDlyTraceMax[0] = 12.5;
  lab::GroupDlyTraceMin[0] = 4;
  lab::GroupDlyTraceMin[1] = -3;
  lab::measure::CheckMinMaxPlotGroupDly();
  EXPECT_TRUE(lab::MisPlotRangeGroupDly[0].YMin == -10 && lab::MisPlotRangeGroupDly[0].YMax == 20);
  EXPECT_TRUE(lab::CalcPlotRangeGroupDly[2].YMin == -10 && lab::CalcPlotRangeGroupDly[2].YMax == 20);
}

TEST_F(RefreshTest, IirGridShowsTheBandsWithClampedCodesAndClearsTheRest) {
  // Frequencies are held to 20 to 20000 and a Q code of 150 comes down to 100, and the vectors
  // themselves are corrected, not just the text shown. The gain code is not limited: it reads as
  // (code - 30) / 2 dB, so 0 is -15, 31 is 0.5 and -3 is -16.5.
  AeqIirFreq = {5, 1000, 30000};
  AeqIirGainCode = {0, 31, -3};
  AeqIirQCode = {150, 0, 100};
  lab::measure::FillIirResultGrid();
  EXPECT_EQ(AeqIirFreq, (std::vector<std::int32_t>{20, 1000, 20000}));
  EXPECT_EQ(AeqIirGainCode, (std::vector<std::int32_t>{0, 31, -3}));
  EXPECT_EQ(AeqIirQCode, (std::vector<std::int32_t>{100, 0, 100}));
  const QStringList rows = Only("iir all");
  ASSERT_EQ(rows.size(), 50);
  EXPECT_EQ(rows[0], QStringLiteral("iir all 0 20|-15|%1").arg(lab::params::NumText(IirQTable[100])));
  EXPECT_EQ(rows[1], QStringLiteral("iir all 1 1000|0.5|%1").arg(lab::params::NumText(IirQTable[0])));
  EXPECT_TRUE(rows[2].startsWith("iir all 2 20000|-16.5|"));
  EXPECT_EQ(rows[3], QStringLiteral("iir all 3 || off"));
  EXPECT_EQ(Log.last(), QStringLiteral("iir refresh"));
  // LastRow counts from 0, so three bands give 2, and a full grid gives 49.
  EXPECT_EQ(IirAeqBands.LastRow, 2);

  // More filters than the grid's fifty rows: the grid shows fifty, nothing overflows.
  AeqIirFreq.assign(60, 1000);
  AeqIirGainCode.assign(60, 30);
  AeqIirQCode.assign(60, 10);
  Log.clear();
  lab::measure::FillIirResultGrid();
  EXPECT_EQ(Only("iir all").size(), 50);
  EXPECT_EQ(IirAeqBands.LastRow, 49);
}

TEST_F(RefreshTest, IirGridIsFilledOnceATickWhenTheCorrectionBroughtBands) {
  AeqIirFreq = {1000};
  AeqIirGainCode = {30};
  AeqIirQCode = {10};
  // The grid follows PendingIirGrid. The first tick clears it, so the second one below, with
  // PendingAeq alone, must leave the grid untouched.
  PendingAeq = PendingIirGrid = true;
  TimerPlotTick();
  // Each of the three plots' passes would write the same rows: the grid shows them once.
  EXPECT_EQ(Only("iir refresh").size(), 1);
  const QStringList rows = Only("iir all");
  ASSERT_EQ(rows.size(), 50);
  EXPECT_EQ(rows[0], QStringLiteral("iir all 0 1000|0|%1").arg(lab::params::NumText(IirQTable[10])));
  EXPECT_EQ(rows[1], QStringLiteral("iir all 1 || off"));
  Log.clear();
  PendingAeq = true;
  TimerPlotTick();
  EXPECT_TRUE(Only("iir").isEmpty());
}

}  // namespace
