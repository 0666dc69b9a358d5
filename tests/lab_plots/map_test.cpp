// The curve mapper: traces lie on the grid rows and columns of their values in every view,
// thinning keeps the pixels of the full curve, and bad input draws nothing wrong.

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fixture.h"
#include "lab/plots/map_curve.h"
#include "lab/plots/number_text.h"

using namespace lab;
using namespace lab::plots;

namespace {

std::vector<PlotPoint> Map(const TraceScale& s, std::span<const double> x, std::span<const double> y, int w = 1000) {
  return MapCurveToPoints(s.Kind, s.Linear, x, s.XPx, s.XOrigin, s.XShift, w, y, s.YPx, s.YOrigin, s.YShift);
}

QImage Render(const std::vector<PlotPoint>& pts, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setPen(QPen(Qt::white, 1));
  // Segment by segment with both ends, so that the picture is the union of the segments.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    p.drawLine(QPoint(pts[i].x, pts[i].y), QPoint(pts[i + 1].x, pts[i + 1].y));
  for (const auto& pt : pts) p.drawPoint(pt.x, pt.y);
  return img;
}

}  // namespace

TEST_F(PlotFixture, TraceValuesLieOnTheirGridRowsAndColumnsInEveryView) {
  struct Case {
    int view;
    int linear;
    double value;
  };
  // After a zoom and a shift: the label at a row must read the value drawn there.
  CalcPlotRangeMagn[0] = {100, 10000, 0, 0, -12, 18, 0};
  CalcPlotRangeUnwrap[0].YMin = -500;
  CalcPlotRangeUnwrap[0].YMax = 100;
  CalcPlotRangeGroupDly[0].YMin = -2;
  CalcPlotRangeGroupDly[0].YMax = 12;
  CalcPlotRangeTime[0].XMin = -0.0045;
  CalcPlotRangeTime[0].XMax = 0.0145;
  for (Case c : {Case{1, 0, 5}, Case{1, 1, 10}, Case{2, 0, 0}, Case{3, 0, -20}, Case{4, 1, 5}}) {
    SCOPED_TRACE(c.view * 10 + c.linear);
    model.ucPlotType = std::int16_t(c.view);
    model.XLinear[std::size_t(c.view)] = std::int16_t(c.linear);
    if (c.view == 1) model.ShiftMagnDb = 3;
    const GridModel g = model.ComputeGrid(1000, 600);
    const auto s = model.TraceScaleFor(0);
    ASSERT_TRUE(s);
    // The grid frequency 1 kHz, in the axis' own abscissa (log10 f or f).
    const double f = 1000;
    const std::vector<double> x{c.linear ? f : std::log10(f)};
    const std::vector<double> y{c.value};
    const auto pts = Map(*s, x, y);
    ASSERT_EQ(pts.size(), 1u);
    const AxisLabel& kHz = g.X[2];
    EXPECT_NEAR(pts[0].x, kHz.Pos, 1.0);
    // The label whose text is the value sits at the trace's row.
    bool found = false;
    for (const auto& l : g.Y)
      if (l.Visible && l.Text == NumberText(c.value, 1)) {
        EXPECT_NEAR(pts[0].y, l.Pos, 1.0);
        found = true;
      }
    EXPECT_TRUE(found);
    model.ShiftMagnDb = 0;
    model.XLinear.fill(0);
  }
  // The time view in dB: the 5 ms tick's column and the -40 dB row.
  model.ucPlotType = 0;
  model.ShiftTimeMs = 2;
  const GridModel g = model.ComputeGrid(1000, 600);
  const auto s = model.TraceScaleFor(0);
  const std::vector<double> x{0.005}, y{-40};
  const auto pts = Map(*s, x, y);
  ASSERT_EQ(pts.size(), 1u);
  // Tick k = 5 (5 ms) reads 3 with a 2 ms shift and lies where 5 ms is drawn shifted.
  EXPECT_EQ(g.X[5].Text, QStringLiteral("3"));
  EXPECT_NEAR(pts[0].x, g.X[5].Pos + 2 * model.XPxPerUnit, 1.0);
  EXPECT_NEAR(pts[0].y, g.Y[2].Pos, 1.0);
}

TEST_F(PlotFixture, ThinnedCurveDrawsTheSamePixelsAsTheFullOne) {
  std::vector<double> x(16384), y(16384);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = double(i) / 16383.0;
    y[i] = std::sin(i * 0.05) * 80 + std::sin(i * 0.7) * 15;
  }
  const int w = 500;
  const auto thin = MapCurveToPoints(1, 1, x, w - 1, 0, 0, w, y, 1.5, 150, 0);
  const auto full = MapCurveToPoints(1, 1, x, w - 1, 0, 0, 0, y, 1.5, 150, 0);  // width 0: no thinning
  EXPECT_LT(thin.size(), 4u * w + 8);
  EXPECT_EQ(full.size(), x.size());
  EXPECT_EQ(Render(thin, w, 300), Render(full, w, 300));
}

TEST_F(PlotFixture, MapperInputEdges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> x{0, 1, 2, 3}, y{1, nan, inf, 4, 5};
  // Unequal lengths pair the shorter; non-finite samples are dropped.
  auto pts = MapCurveToPoints(1, 1, x, 10, 0, 0, 100, y, 1, 50, 0);
  EXPECT_EQ(pts, (std::vector<PlotPoint>{{0, 49}, {30, 46}}));
  EXPECT_TRUE(MapCurveToPoints(1, 1, {}, 10, 0, 0, 100, y, 1, 50, 0).empty());
  // Huge values clip to the pixel limit instead of overflowing.
  const std::vector<double> big{1e300, -1e300};
  pts = MapCurveToPoints(1, 1, big, 1, 0, 0, 0, big, 1, 0, 0);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], (PlotPoint{kPointLimit, -kPointLimit}));
  EXPECT_EQ(pts[1], (PlotPoint{-kPointLimit, kPointLimit}));
}

// Pixel positions round as std::lround does, halves away from zero, after the clip.
TEST(MapCurve, PointsRoundHalvesAwayFromZero) {
  const double just = std::nextafter(0.5, 0.0);
  const std::vector<double> v{0.5, -0.5, 1.5, 2.5, -2.5, just, -just, 1 + just, -1 - just, 32766.5, -32766.5,
                              32767.4, 40000, -40000, 1e300, 0, -0.0, 7.25, -7.75};
  const auto pts = MapCurveToPoints(1, 1, v, 1, 0, 0, 0, v, -1, 0, 0);
  ASSERT_EQ(pts.size(), v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto want = std::int32_t(std::lround(std::clamp(v[i], -32767.0, 32767.0)));
    EXPECT_EQ(pts[i].x, want) << v[i];
    EXPECT_EQ(pts[i].y, want) << v[i];
  }
}
