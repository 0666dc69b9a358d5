// The FIR graph per view: mapping, grid, captions, hidden linear labels, curve points,
// and the readout at the corners and outside; the curves of a channel's taps at load.

#include <gtest/gtest.h>

#include <cmath>

#include "fir/fir_curves.h"
#include "fir/fir_graph.h"
#include "fir/fir_prepare.h"
#include "fir/state.h"
#include "fir_fixture.h"

namespace fir_testing {
namespace {

constexpr double W = 882, H = 384;

fir::GraphState View(int view, int phaseMode = 0, int scaleX = 1, int zoom = 2) {
  fir::GraphState s;
  s.View = std::int16_t(view);
  s.PhaseMode = std::int16_t(phaseMode);
  s.ScaleX = std::int16_t(scaleX);
  s.Zoom = std::int16_t(zoom);
  return s;
}

TEST(FirGraph, FramePerView) {
  struct Case {
    fir::GraphState s;
    double bottomLine;  // y of the lowest grid line
    const char* top;
    int zeroAt;  // the label of the curve value 0
    const char* zero;
    std::size_t vlines;
    bool lowLabels;
  } cases[] = {
      {View(0), H / 2 + 59.8 * H / 120, "+20", 1, "  0", 31, true},
      {View(1), H / 2 + 179 * H / 360, "+180", 3, " 0", 31, true},
      {View(1, 0, 0), H / 2 + 179 * H / 360, "+180", 3, " 0", 32, false},
      {View(1, 1, 1, 0), H / 2 + 299 * H / 600, "+100", 1, "0", 31, true},
      {View(1, 1, 1, 2), H / 2 + 29900 * H / 60000, "+10K", 1, "0", 31, true},
      {View(2), H / 2 + 5.98 * H / 12, "+10", 5, " 0", 31, true},
      {View(2, 0, 0), H / 2 + 5.98 * H / 12, "+10", 5, " 0", 31, true},  // always logarithmic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    fir::GraphMapping m;
    const fir::GraphFrame g = fir::DrawGraphFrame(c.s, W, H, m);
    ASSERT_EQ(g.HLines.size(), 13u);
    EXPECT_NEAR(g.HLines[0], c.bottomLine, 1e-9);
    EXPECT_NEAR(g.HLines[12], 0.0, 1e-9);
    ASSERT_EQ(g.VLines.size(), c.vlines);
    EXPECT_DOUBLE_EQ(g.VLines.back(), W - 1);
    EXPECT_NEAR(g.VLines.front(), 0.0, 1e-9);
    EXPECT_EQ(g.Value[0].Text, QString::fromLatin1(c.top));
    EXPECT_EQ(g.Value[std::size_t(c.zeroAt)].Text, QString::fromLatin1(c.zero));
    EXPECT_NEAR(g.Value[0].Pos, 0.0, 1e-9);
    EXPECT_NEAR(g.Value[6].Pos, H, 1e-9);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g.Freq[std::size_t(k)].Visible, c.lowLabels) << k;
    // "30kHz" only where it does not run into "40kHz" (the linear axis).
    EXPECT_EQ(g.Freq[9].Visible, !c.lowLabels);
    EXPECT_TRUE(g.Freq[8].Visible);
    EXPECT_TRUE(g.Freq[10].Visible);
    EXPECT_NEAR(g.Freq[10].Pos, W, 1e-6);
    EXPECT_EQ(m.ZeroY, H / 2);
    EXPECT_EQ(PlotZeroY, H / 2);
  }
  fir::GraphMapping m;
  EXPECT_TRUE(fir::DrawGraphFrame(View(3), W, H, m).HLines.empty());
}

TEST(FirGraph, ReadoutAtCornersAndOutside) {
  struct Case {
    fir::GraphState s;
    double x, y;
    const char* text;
  } cases[] = {
      {View(0), -50, -50, "20dB; 10Hz"},
      {View(0), W + 9, H + 9, "-100dB; 40000Hz"},
      {View(1), 0, 0, "180Deg; 10Hz"},
      {View(1, 0, 0), W * 2, H / 2, "0Deg; 40000Hz"},
      {View(1, 1, 1, 0), 0, H / 6, "0Deg; 10Hz"},
      {View(1, 1, 1, 0), 0, 0, "100Deg; 10Hz"},
      {View(2), 0, -1, "10ms; 10Hz"},
      {View(2), 0, H, "-2ms; 10Hz"},
  };
  for (const Case& c : cases) {
    fir::GraphMapping m;
    fir::DrawGraphFrame(c.s, W, H, m);
    EXPECT_EQ(fir::GraphReadout(c.s, m, W, H, c.x, c.y).toStdString(), std::string(c.text));
  }
  fir::GraphMapping m;
  fir::DrawGraphFrame(View(1, 0, 0), W, H, m);
  EXPECT_EQ(fir::GraphReadout(View(1, 0, 0), m, W, H, 100, H / 2).toStdString(), "0Deg; 4544.014Hz");
  EXPECT_TRUE(fir::GraphReadout(View(5), m, W, H, 0, 0).isEmpty());
}

class FirCurveTest : public FirFixture {};

// Tap 511 alone reads about 0 dB at 1 kHz at load; the first segments and the points
// drawn alone below the start frequency.
TEST_F(FirCurveTest, TheLastTapCountsAndCurvesStartWhereTheyShould) {
  F().Taps[2].fill(0);
  F().Taps[2][511] = 0x200000;
  const std::vector<double> taps = fir::ChannelTaps(kSlot, 2);
  fir::FirCurves c;
  ASSERT_TRUE(fir::ComputeFirCurves(taps, 512, 0, c));
  EXPECT_EQ(c.MainTap, 511);
  EXPECT_NEAR(c.MagnitudeDb[341], 0.0, 0.1);  // 999 Hz
  ASSERT_EQ(c.GroupDelayMs.size(), std::size_t(GridPoints));

  struct Case {
    fir::GraphState s;
    double gdStart;
    std::size_t alone;  // points plotted alone before the polyline
    double firstHz;     // frequency of the polyline's first point
  } cases[] = {{View(0), 20, 3, 3 * GridStepHz},
               {View(2), 20, 6, 6 * GridStepHz},
               {View(2), 10, 3, 3 * GridStepHz},
               {View(1), 20, 0, 3 * GridStepHz}};
  for (const Case& k : cases) {
    fir::GraphMapping m;
    fir::DrawGraphFrame(k.s, W, H, m);
    const auto runs = fir::CurvePolylines(k.s, m, c, k.gdStart);
    ASSERT_EQ(runs.size(), k.alone + 1);
    for (std::size_t i = 0; i < k.alone; ++i) EXPECT_EQ(runs[i].size(), 1u);
    EXPECT_EQ(runs.back().size(), std::size_t(GridPoints) - std::size_t(std::lround(k.firstHz / GridStepHz)));
    EXPECT_DOUBLE_EQ(runs.back()[0].x(), std::nearbyint(std::log10(k.firstHz / 10) * m.ScaleX));
  }
  // Latency removal changes only the phase curves.
  fir::GraphState s = View(0);
  fir::GraphMapping m;
  fir::DrawGraphFrame(s, W, H, m);
  const auto before = fir::CurvePolylines(s, m, c, 20);
  s.RemoveLatency = 1;
  EXPECT_EQ(fir::CurvePolylines(s, m, c, 20), before);
  EXPECT_NE(c.Unwrapped[341], c.UnwrappedNoLat[341]);
}

}  // namespace
}  // namespace fir_testing
