// The axis model: scale fields, grid rows and columns, and the label texts of every view.

#include "fixture.h"
#include "lab/plots/map_curve.h"

using namespace lab;
using namespace lab::plots;

// Feeds ranges, shifts and scale flags into the axis model and checks what comes back: label
// texts, line counts and trace scales. The table goes through CheckAxisCases, which sets each row
// on plot index 0 and computes a fresh 1000 x 600 grid, while the other tests write the shared
// range arrays themselves. A grid is a returned value, so ComputeGrid has to run again after each
// change of range or view. The last two tests cover spans of zero, crossed limits and a span so
// small that the scale hits its limit.
TEST_F(PlotFixture, AxisCasesAsOneTable) {
  // Texts stand in slot order, not picture order: on the time and group delay views the ticks from
  // 0 upward come first and the negative ones follow. Magnitude rows split the range into six
  // steps, so -12..18 steps by 5 and -4..6 by 1.67. A shift is subtracted from the label: 18
  // shifted by 3 reads 15.
  const std::vector<AxisCase> cases = {
      {"19 ms: 1 ms ticks, then below 0", 0, -0.0045, 0.0145, 0, 0, true,
       {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "-1", "-2", "-3", "-4"}},
      {"20 ms inclusive", 0, 0, 0.02, 0, 0, true,
       {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}},
      {"20.5 ms: 5 ms", 0, 0, 0.0205, 0, 0, true, {"0", "5", "10", "15", "20"}},
      {"shifted 2.5 ms", 0, -0.0045, 0.0145, 2.5, 0, true,
       {"-2.5", "-1.5", "-0.5", "0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "8.5", "9.5", "10.5", "11.5",
        "-3.5", "-4.5", "-5.5", "-6.5"}},
      {"dB amplitude", 0, 0, 0.5, 0, 0, false, {"0", "-20", "-40", "-60", "-80", "-100", "-120"}},
      {"linear amplitude", 0, 0, 0.5, 0, 1, false, {"1", "0.67", "0.33", "0", "-0.33", "-0.67", "-1"}},
      {"magnitude span 30", 1, -12, 18, 0, 0, false, {"18", "13", "8", "3", "-2", "-7", "-12"}},
      {"magnitude span 10", 1, -4, 6, 0, 0, false, {"6", "4.33", "2.67", "1", "-0.67", "-2.33", "-4"}},
      {"magnitude shifted 3", 1, -12, 18, 3, 0, false, {"15", "10", "5", "0", "-5", "-10", "-15"}},
      {"log frequency labels", 1, -15, 15, 0, 0, true, {"20", "100", "1K", "10K", "20K"}},
      {"linear frequency hides 100", 1, -15, 15, 0, 1, true, {"20", "_", "1K", "10K", "20K"}},
      {"phase", 2, 0, 0, 0, 0, false, {"+180", "+120", "+60", "0", "-60", "-120", "-180"}},
      {"unwrapped -500..100", 3, -500, 100, 0, 0, false,
       {"100", "40", "-20", "-80", "-140", "-200", "-260", "-320", "-380", "-440", "-500"}},
      {"group delay -2..12", 4, -2, 12, 0, 0, false,
       {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "-1", "-2"}},
  };
  CheckAxisCases(model, cases);
}

TEST_F(PlotFixture, FrequencyGridLinesAndTwentyKilohertzOnePixelLeft) {
  model.ucPlotType = 1;
  GridModel g = model.ComputeGrid(1000, 600);
  ASSERT_EQ(g.Cols.size(), 28u);
  // The axis starts at 10 Hz, whose logarithm is the 1 taken off. That gives 3.30103 / 3.34242 *
  // 1000 = 987.6, rounded to 988, and the line is then expected at 987.
  EXPECT_DOUBLE_EQ(g.Cols[27], std::nearbyint((std::log10(20000) - 1) / (std::log10(22000) - 1) * 1000) - 1);
  EXPECT_EQ(g.Rows.size(), 13u);
  model.XLinear[1] = 1;
  g = model.ComputeGrid(1000, 600);
  EXPECT_EQ(g.Cols.size(), 21u);
}

TEST_F(PlotFixture, ZeroSpansReachNoDivision) {
  // A magnitude range of no height: no grid, the Y labels stay, no trace scale.
  CalcPlotRangeMagn[0].YMin = CalcPlotRangeMagn[0].YMax = 3;
  model.ucPlotType = 1;
  GridModel g = model.ComputeGrid(1000, 600);
  EXPECT_TRUE(g.Rows.empty());
  EXPECT_TRUE(g.KeepYLabels);
  EXPECT_FALSE(model.TraceScaleFor(0));
  EXPECT_FALSE(model.HoverText(10, 10));
  for (int view : {3, 4}) {
    model.ucPlotType = std::int16_t(view);
    auto& r = view == 3 ? CalcPlotRangeUnwrap[0] : CalcPlotRangeGroupDly[0];
    // Crossed limits give a span of -4, so a test for a span equal to 0 alone would let this case
    // through.
    r.YMin = 5;
    r.YMax = 1;  // crossed
    g = model.ComputeGrid(1000, 600);
    EXPECT_TRUE(g.Rows.empty()) << view;
    EXPECT_FALSE(model.TraceScaleFor(0)) << view;
  }
  // A time range of no width keeps the twelve rows but draws no tick.
  CalcPlotRangeTime[0].XMax = CalcPlotRangeTime[0].XMin;
  model.ucPlotType = 0;
  g = model.ComputeGrid(1000, 600);
  // Twelve rows have thirteen lines, since both edges count.
  EXPECT_EQ(g.Rows.size(), 13u);
  EXPECT_TRUE(g.Cols.empty());
  EXPECT_FALSE(model.TraceScaleFor(0));
}

// The scale is limited, the origin keeps the unlimited scale: the curve lies far off the
// picture and its points are clipped, never beyond the integer range.
TEST_F(PlotFixture, NarrowRangeKeepsTheOriginOfTheUnlimitedScale) {
  for (int view : {3, 4}) {
    SCOPED_TRACE(view);
    model.ucPlotType = std::int16_t(view);
    auto& r = view == 3 ? CalcPlotRangeUnwrap[0] : CalcPlotRangeGroupDly[0];
    r.YMin = 1000;
    // The span is about 0.0001, so some 600 px of height come to roughly 6,000,000 px per unit,
    // far above the 500000 at which YPx is held.
    r.YMax = 1000.0001;
    model.ComputeGrid(1000, 600);
    const auto s = model.TraceScaleFor(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->YPx, 500000);
    const double unlimited = model.PlotHeightPx / (r.YMax - r.YMin);
    EXPECT_GT(unlimited, 500000);
    EXPECT_DOUBLE_EQ(s->YOrigin, r.YMax * unlimited);
    const std::vector<double> x{10, 100, 1000}, y{1000, 1000.00005, -1e9};
    const auto pts = lab::plots::MapCurveToPoints(s->Kind, s->Linear, x, s->XPx, s->XOrigin, s->XShift, 1000, y,
                                                  s->YPx, s->YOrigin, s->YShift);
    ASSERT_EQ(pts.size(), 3u);
    // The origin is near 1000 * 6,000,000 = 6e9, already past the 32-bit range. The limited scale
    // moves y = 1000 by only 5e8, and y = -1e9 lies still further down, so all three points end on
    // the same positive limit.
    for (const auto& p : pts) EXPECT_EQ(p.y, std::int32_t(lab::plots::kPointLimit));
  }
}
