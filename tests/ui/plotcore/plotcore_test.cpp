// The plot core: guarded logarithm and pixel rounding, trace points and thinning, the
// kept-image surface, the drag rules and the manual ticker.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/plotcore/axis.h"
#include "ui/plotcore/drag.h"
#include "ui/plotcore/surface.h"
#include "ui/plotcore/thinning.h"
#include "ui/plotcore/ticker.h"

using namespace plotcore;

TEST(Axis, GuardedLogAndRoundTrip) {
  // Zero and negative input are guarded differently: 0 gives exactly -200, while -5 gives about
  // -11, so one shared floor would not pass.
  EXPECT_EQ(AxisLog10(0), -200);
  EXPECT_NEAR(AxisLog10(-5), -11, 1e-12);
  EXPECT_NEAR(AxisLog10(1000), 3, 1e-12);
  LogAxis a;
  a.SetRange(10, 40000);
  EXPECT_NEAR(a.logMin, 1, 1e-12);
  EXPECT_NEAR(a.logSpan, std::log10(4000.0), 1e-12);
  // Pixels per decade on an axis 1027 pixels wide: the range spans log10(4000), about 3.602
  // decades, so roughly 285.
  const double ppd = 1027 * a.invLogSpan;
  for (double f : {10.0, 20.0, 99.61, 1000.0, 12345.0, 40000.0})
    EXPECT_NEAR(a.XToFrequency(a.FrequencyToX(f, ppd), ppd), f, f * 1e-9) << f;
}

TEST(Axis, PixelsAreFiniteAndBounded) {
  EXPECT_EQ(ToPixel(2.5), 2);  // halves to even
  EXPECT_EQ(ToPixel(3.5), 4);
  EXPECT_EQ(ToPixel(-2.5), -2);
  // Non-finite input gives a result that tests false, while finite input of any size is clamped to
  // the limit on its own side.
  EXPECT_FALSE(ToPixel(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(ToPixel(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(ToPixel(1e30), kPixelLimit);
  EXPECT_EQ(ToPixel(-1e30), -kPixelLimit);
}

TEST(Thinning, TableOfPointLists) {
  using P = std::vector<QPoint>;
  struct Case {
    const char* name;
    P in;
    // When set, leading points far left of the plot are dropped, except the very first: (-2999, 6)
    // goes but (-3000, 5) stays.
    bool dropFarLeft;
    P want;
  };
  const Case cases[] = {
      {"empty", {}, true, {}},
      {"first point always kept", {{-3000, 5}, {-2999, 6}, {0, 1}}, true, {{-3000, 5}, {0, 1}}},
      {"far-left kept when asked", {{-3000, 5}, {-2999, 6}, {0, 1}}, false, {{-3000, 5}, {-2999, 6}, {0, 1}}},
      {"column: top-most then bottom-most", {{0, 0}, {5, 4}, {5, 1}, {5, 9}, {5, 3}, {6, 2}}, true,
       {{0, 0}, {5, 1}, {5, 9}, {6, 2}}},
      {"only lower found", {{0, 0}, {5, 4}, {5, 8}, {5, 8}}, true, {{0, 0}, {5, 4}, {5, 8}}},
      {"only upper found", {{0, 0}, {5, 4}, {5, 2}, {5, 3}}, true, {{0, 0}, {5, 4}, {5, 2}}},
      {"equal points: the first wins", {{0, 0}, {5, 4}, {5, 4}}, true, {{0, 0}, {5, 4}}},
      {"right of the plot kept", {{0, 0}, {5000, 1}}, true, {{0, 0}, {5000, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<QPoint> out;
    ThinTracePoints(c.in, c.dropFarLeft, out);
    EXPECT_EQ(out, c.want) << c.name;
  }
  std::vector<QPoint> area;
  // The index ties this check to the table's order, so a row inserted above the column case
  // changes its input. The outline is closed along y = 50, from the last point's x (6) back to the
  // second point's x (5), not the first's (0).
  ThinAreaPoints(cases[3].in, true, 50, area);
  EXPECT_EQ(area, (P{{0, 0}, {5, 1}, {5, 9}, {6, 2}, {6, 50}, {5, 50}}));
}

TEST(Thinning, BuildDropsNonFiniteAndRefusesShortArrays) {
  const std::vector<float> pos = {-10, 0, 1, 2};
  std::vector<float> values = {0, std::numeric_limits<float>::quiet_NaN(), 1, std::numeric_limits<float>::infinity()};
  std::vector<QPoint> out;
  EXPECT_TRUE(BuildTracePoints(pos, values, 100, 50, 10, out));
  // x is pos * 100 and y is 50 - value * 10, so (1, 1) becomes (100, 40). The NaN and infinity
  // entries leave no point.
  EXPECT_EQ(out, (std::vector<QPoint>{{-1000, 50}, {100, 40}}));
  values.pop_back();
  // Three values against four positions are refused, and the points left in the output by the
  // previous call are cleared.
  EXPECT_FALSE(BuildTracePoints(pos, values, 100, 50, 10, out));
  EXPECT_TRUE(out.empty());
}

TEST(Surface, BottomUpRowsAndBounds) {
  PlotSurface s;
  s.Resize(7, 4);
  EXPECT_EQ(s.RowBytes(), 8);
  EXPECT_EQ(s.Pixels().size(), 32u);
  s.SetPaletteEntry(1, qRgb(64, 64, 64));
  s.PutPixel(0, 0, 1);   // bottom-left
  s.PutPixel(7, 3, 1);   // padding byte: stored, never shown
  // Unchecked, (8, 0) would land on byte 8, the start of the next row, and (0, 4) on byte 32, just
  // past the buffer.
  s.PutPixel(8, 0, 1);   // outside: skipped
  s.PutPixel(0, 4, 1);   // outside: skipped
  EXPECT_EQ(s.PixelAt(0, 0), 1);
  EXPECT_EQ(s.Pixels()[3 * 8 + 7], 1);
  s.Blit();
  EXPECT_EQ(s.Kept().pixel(0, 3), qRgb(64, 64, 64));  // bottom row is the last image row
  EXPECT_EQ(s.Kept().pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(s.Kept().width(), 7);
}

TEST(Drag, LostReleaseRule) {
  // A release counts as lost only when a drag is on and no button is held any more.
  EXPECT_TRUE(IsLostRelease(true, Qt::NoButton));
  EXPECT_FALSE(IsLostRelease(true, Qt::LeftButton));
  EXPECT_FALSE(IsLostRelease(false, Qt::NoButton));
  EXPECT_TRUE(IsGrabLost(QEvent::UngrabMouse));
  EXPECT_TRUE(IsGrabLost(QEvent::WindowBlocked));
  EXPECT_FALSE(IsGrabLost(QEvent::MouseMove));
}

TEST(Drag, CoalescerRunsTheLatestStepAfterTheBusyOne) {
  std::vector<int> seen;
  DragCoalescer<int>* self = nullptr;
  DragCoalescer<int> c([&](const int& v) {
    seen.push_back(v);
    if (v == 1) {  // steps posted from inside the host (a nested event loop)
      self->Post(2);
      self->Post(3);
    }
  });
  // The callback posts through this pointer, so it must be set before the first Post.
  self = &c;
  c.Post(1);
  c.Post(4);
  // 2 is missing because 3 replaced it while step 1 was still running; 3 then ran before 4 was
  // posted.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
  EXPECT_FALSE(c.Busy());
}

TEST(Ticker, ManualClockTicksAtEachInterval) {
  ManualTicker t;
  std::vector<int> at;
  int now = 0;
  t.onTick = [&] {
    at.push_back(now);
    // An interval set inside the callback governs the next wait: the first tick comes at 300, the
    // second at 400.
    t.SetInterval(100);
  };
  t.Start(300);
  for (int i = 0; i < 8; ++i) {
    now += 50;
    t.Advance(50);
  }
  EXPECT_EQ(at, (std::vector<int>{300, 400}));
  t.Stop();
  t.Advance(1000);
  EXPECT_EQ(at.size(), 2u);
}
