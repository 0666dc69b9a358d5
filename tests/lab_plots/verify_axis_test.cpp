// The verify plot's axis model, scale mapping and mouse read-out on the shared core.

#include "fixture.h"
#include "lab/plots_windows/plot_verify.h"
#include "verify_synthetic.h"

using namespace lab;
using namespace lab::plots;

namespace {

// Drives the verify variant of the model directly, without a widget; tests pass the plot size to
// ComputeGrid themselves.
class VerifyModel : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    synthetic::VerifyStartRanges();
    // These are last trace indices, not counts: three traces in the time view and six in each of
    // the others.
    vm.InitCurve({2, 5, 5, 5, 5}, std::nullopt);
  }
  PlotModel vm{lab::plots::windows::VerifyPlotVariant()};
};

}  // namespace

TEST_F(VerifyModel, AxisCases) {
  // Each row gives the view, its two limits, the shift, the linear flag, whether the X labels are
  // meant, and the expected texts. Texts stand in slot order, not screen order: time labels run
  // from 0 upwards, then from -5 downwards. A shift is subtracted, so the 15 dB line reads 12 when
  // shifted by 3. The phase rows leave the limits at 0 because that view has a fixed scale.
  const std::vector<AxisCase> cases = {
      {"-10..50 ms", 0, -0.01, 0.05, 0, 0, true,
       {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "-5", "-10"}},
      {"-10..50 ms shifted 2 ms", 0, -0.01, 0.05, 2, 0, true,
       {"-2", "3", "8", "13", "18", "23", "28", "33", "38", "43", "48", "-7", "-12"}},
      {"50..150 ms: marks inside the range up to its top", 0, 0.05, 0.15, 0, 0, true,
       {"50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100", "105", "110", "115", "120", "125", "130",
        "135", "140", "145", "150"}},
      {"IR in dB over 200 dB", 0, -0.1, 0.1, 0, 0, false, {"0", "-33", "-67", "-100", "-133", "-167", "-200"}},
      {"IR linear", 0, -0.1, 0.1, 0, 1, false, {"1", "0.67", "0.33", "0", "-0.33", "-0.67", "-1"}},
      {"magnitude -5..5", 1, -5, 5, 0, 0, false, {"5", "3.33", "1.67", "0", "-1.67", "-3.33", "-5"}},
      {"magnitude shifted 3", 1, -15, 15, 3, 0, false, {"12", "7", "2", "-3", "-8", "-13", "-18"}},
      {"log frequency labels", 1, -15, 15, 0, 0, true, {"20", "100", "1K", "10K", "20K"}},
      {"linear frequency hides 100", 1, -15, 15, 0, 1, true, {"20", "_", "1K", "10K", "20K"}},
      {"phase", 2, 0, 0, 0, 0, false, {"+180", "+120", "+60", "0", "-60", "-120", "-180"}},
      {"unwrapped -720..360", 3, -720, 360, 0, 0, false, {"360", "180", "0", "-180", "-360", "-540", "-720"}},
      {"unwrapped span 360: step 45", 3, -180, 180, 0, 0, false,
       {"180", "135", "90", "45", "0", "-45", "-90", "-135", "-180"}},
      {"group delay -10..20", 4, -10, 20, 0, 0, false, {"0", "3", "6", "9", "12", "15", "18", "-3", "-6", "-9"}},
      {"group delay 50..100: marks inside", 4, 50, 100, 0, 0, false,
       {"50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"}},
  };
  CheckAxisCases(vm, cases);
}

TEST_F(VerifyModel, FrequencyColumnsAndScaleMapping) {
  vm.ucPlotType = 1;
  GridModel g = vm.ComputeGrid(800, 286);
  // The first four follow (log10 f - 1) / 3.3424 of the width, rounded: 1 kHz gives 478.7 and so
  // 479.
  const double want[5] = {72, 239, 479, 718, 789};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(g.X[std::size_t(k)].Pos, want[k]) << k;
  EXPECT_EQ(g.Cols.size(), 28u);
  EXPECT_EQ(g.Rows.size(), 13u);
  EXPECT_NEAR(vm.FreqLogMin, 1.0, 1e-10);
  EXPECT_NEAR(vm.FreqLogSpan, 3.3424226808, 1e-10);
  EXPECT_EQ(vm.FreqMin, 10);
  EXPECT_EQ(vm.FreqLinSpan, 22000 - 10);
  // Pixels count downwards from the upper limit: 0 dB is 15 of 30 dB below the top, half of 286.
  EXPECT_DOUBLE_EQ(vm.MagnToPlotY(0), 143);
  EXPECT_DOUBLE_EQ(vm.MagnToPlotY(15), 0);
  EXPECT_DOUBLE_EQ(vm.MagnToPlotY(-15), 286);
  // The linear flag is kept per view, and the grid has to be computed again to follow it.
  vm.XLinear[1] = 1;
  g = vm.ComputeGrid(800, 286);
  EXPECT_EQ(g.Cols.size(), 21u);
}

TEST_F(VerifyModel, ZeroSpansDrawNoGridNoTraceAndNoReadout) {
  // View 2 is left out because the phase has no range that could collapse.
  for (int view : {0, 1, 3, 4}) {
    vm.ucPlotType = std::int16_t(view);
    // Restores the ranges that the previous pass collapsed.
    synthetic::VerifyStartRanges();
    if (view == 0) vm.TimeRange().XMax = vm.TimeRange().XMin;
    // In view 0 this binds to the group delay range, which the next line then leaves alone.
    PlotRange& r = view == 1 ? vm.MagnRange() : view == 3 ? vm.UnwrapRange() : vm.GroupDlyRange();
    if (view != 0) r.YMin = r.YMax = 7;
    const GridModel g = vm.ComputeGrid(1000, 600);
    SCOPED_TRACE(view);
    // A collapsed time range costs the columns, a collapsed value range the rows.
    EXPECT_TRUE(view == 0 ? g.Cols.empty() : g.Rows.empty());
    EXPECT_FALSE(vm.TraceScaleFor(0));
    EXPECT_FALSE(vm.HoverText(10, 10));
    vm.YZoomMode = true;
    EXPECT_FALSE(vm.MouseDown(10, 10, nullptr));  // no area, no step
    vm.YZoomMode = false;
  }
}

TEST_F(VerifyModel, ReadoutWorkedExamples) {
  vm.ucPlotType = 1;
  vm.ComputeGrid(1024, 286);
  // 286 px over 30 dB.
  EXPECT_NEAR(vm.YPxPerUnit, 9.5333, 1e-4);
  EXPECT_EQ(vm.YOriginPx, 143);
  // Half the width is half the log span: 10 to the power 2.6712 is 469 Hz.
  EXPECT_EQ(vm.HoverText(512, 143), QStringLiteral("y:0dB; x:469Hz"));
  // Comparing up to the unit's first letter rules out a fraction such as 15.1 and leaves the
  // frequency open.
  EXPECT_EQ(vm.HoverText(512, 0)->left(5), QStringLiteral("y:15d"));
  EXPECT_EQ(vm.HoverText(512, 286)->left(6), QStringLiteral("y:-15d"));
  // The press of an area shows the value as it is, the steps rounded.
  vm.YZoomMode = true;
  QString caption;
  ASSERT_TRUE(vm.MouseDown(10, 100, &caption));
  EXPECT_EQ(caption, QStringLiteral("y0=%1dB; y1=%1dB").arg(QString::number((143.0 - 100) / (286 / 30.0), 'g', 15)));
  // Row 100 is 4.5105 dB, shown as 4.5; row 200 is -5.979 dB, shown as -6.
  EXPECT_EQ(vm.DragStep(10, 200, nullptr), QStringLiteral("y0=4.5dB; y1=-6dB"));
  vm.MouseUp();

  // An empty area clears the shift, and the plot must show it.
  vm.ShiftMagnDb = 5;
  ASSERT_TRUE(vm.MouseDown(10, 100, nullptr));
  EXPECT_TRUE(vm.MouseUp());
  EXPECT_EQ(vm.ShiftMagnDb, 0);
  vm.YZoomMode = false;

  vm.ucPlotType = 0;
  // The pixel mapping has to be computed for the new view before any read-out.
  vm.ComputeGrid(1024, 286);
  EXPECT_EQ(vm.HoverText(512, 0), QStringLiteral("y:0dB; x:0ms"));
  EXPECT_EQ(vm.HoverText(0, 286), QStringLiteral("y:-200dB; x:-100ms"));
  // 1024 px over the 200 ms from -100 to 100.
  EXPECT_DOUBLE_EQ(vm.TimePxPerMs, 5.12);
  vm.YZoomMode = true;
  ASSERT_TRUE(vm.MouseDown(0, 10, &caption));
  // Time areas run along X and are captioned in seconds, while the hover text uses milliseconds.
  EXPECT_EQ(caption, QStringLiteral("x0=-0.1s; x1=-0.1s"));
  EXPECT_EQ(vm.DragStep(512, 10, nullptr), QStringLiteral("x0=-0.1s; x1=0s"));
  vm.MouseUp();
}

TEST_F(VerifyModel, StepZoomBoundsAndHistory) {
  // Limits are in the unit of the view's record: seconds for view 0, dB for view 1, degrees for
  // view 3 and milliseconds for view 4.
  struct Case {
    int view;
    double lo, hi;
    bool zoomIn;
    int accepted;  // steps accepted before the first refusal
  };
  // A step in halves the span and a step out doubles it. View 3 goes from 360 to 180 and refuses
  // 90; view 4 goes from 20 down to 1.25 and refuses 0.625.
  const Case cases[] = {
      {0, -0.1, 0.1, true, 10},   // the last leaves 0.0001953125 s
      {1, -15, 15, true, 8},      // down to a span of 0.1171875
      {1, -400, 400, false, 0},   // 1600 > 1000
      {1, -0.05, 0.05, true, 0},  // 0.05 < 0.1
      {3, -180, 180, true, 1},
      {4, -10, 10, true, 4},
  };
  for (const Case& c : cases) {
    synthetic::VerifyStartRanges();
    vm.ucPlotType = std::int16_t(c.view);
    // References into the live range, so the assignments below change what the model zooms.
    double& lo = c.view == 0 ? vm.TimeRange().XMin : c.view == 1 ? vm.MagnRange().YMin
                 : c.view == 3 ? vm.UnwrapRange().YMin : vm.GroupDlyRange().YMin;
    double& hi = c.view == 0 ? vm.TimeRange().XMax : c.view == 1 ? vm.MagnRange().YMax
                 : c.view == 3 ? vm.UnwrapRange().YMax : vm.GroupDlyRange().YMax;
    lo = c.lo;
    hi = c.hi;
    // Starts the history from this case's range instead of the previous one's.
    vm.ReInitUndo();
    // The cap of 50 turns a missing refusal into a failed comparison instead of an endless loop.
    int n = 0;
    while (n < 50 && vm.StepZoom(c.zoomIn)) ++n;
    EXPECT_EQ(n, c.accepted) << "view " << c.view << " from " << c.lo;
  }
  // Two zoom-ins, undo, redo, and a redo too many; the boxes follow.
  synthetic::VerifyStartRanges();
  vm.ucPlotType = 1;
  vm.ReInitUndo();
  // From -15..15 the two steps lead to -7.5..7.5 and then -3.75..3.75.
  vm.StepZoom(true);
  vm.StepZoom(true);
  EXPECT_TRUE(vm.Undo());
  EXPECT_EQ(vm.AxisLimitTexts(), std::make_pair(QStringLiteral("-7.5"), QStringLiteral("7.5")));
  EXPECT_TRUE(vm.Redo());
  EXPECT_EQ(vm.MagnRange().YMin, -3.75);
  EXPECT_FALSE(vm.Redo());
  // A push after an undo: the undo that follows returns to the range shown before it.
  EXPECT_TRUE(vm.Undo());
  vm.StepZoom(false);  // -15..15
  // Goes back to -7.5..7.5, from which the zoom-out started, not to the abandoned -3.75..3.75.
  EXPECT_TRUE(vm.Undo());
  EXPECT_EQ(vm.MagnRange().YMin, -7.5);
  // Time view: the shifted boxes, and single precision back from the history.
  vm.ucPlotType = 0;
  vm.ShiftTimeMs = 5;
  // The boxes show the limits less the shift: -100 - 5 and 100 - 5.
  EXPECT_EQ(vm.AxisLimitTexts(), std::make_pair(QStringLiteral("-105"), QStringLiteral("95")));
  vm.ShiftTimeMs = 0;
  vm.StepZoom(true);
  EXPECT_EQ(vm.AxisLimitTexts(), std::make_pair(QStringLiteral("-50"), QStringLiteral("50")));
  EXPECT_TRUE(vm.Undo());
  // The history stores floats, so the value is no longer exactly the double -0.1, though the box
  // still reads -100.
  EXPECT_EQ(vm.TimeRange().XMin, double(float(-0.1)));
  EXPECT_EQ(vm.AxisLimitTexts().first, QStringLiteral("-100"));
  // The phase view has no range: every range tool does nothing.
  vm.ucPlotType = 2;
  EXPECT_FALSE(vm.StepZoom(true));
  EXPECT_FALSE(vm.Undo());
  EXPECT_FALSE(vm.Adapt());
  // The box texts still give the fixed scale of the phase.
  EXPECT_EQ(vm.AxisLimitTexts(), std::make_pair(QStringLiteral("-180"), QStringLiteral("180")));
}
