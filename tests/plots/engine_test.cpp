// The plot engine as functions on data: layout, scales and labels, grid, zoom and shift
// limits, repeat steps, read-outs, nearest point, and the menu dispatch.

#include <cmath>

#include "fixture.h"
#include "plots/engine.h"
#include "plots/handle_core.h"

using namespace plots;
using plots_test::PlotTest;

namespace {

// Labels 0 to 12 are the left column from the lowest value up; the right column starts at 13.
// Hidden ones are left out, so the list holds just what a user would read.
QStringList VisibleLeftLabels(const PlotEngine& e) {
  QStringList out;
  for (int i = 0; i <= 12; ++i)
    if (e.yLabels[static_cast<std::size_t>(i)].visible) out << e.yLabels[static_cast<std::size_t>(i)].text;
  return out;
}

// The order matters: labels are placed from the sizes that Layout works out, and Layout marks them
// as due.
PlotEngine LaidOut(const PlotVariant& v, int w = 1100, int h = 302) {
  PlotEngine e(v, nullptr);
  e.Setup();
  e.Layout(w, h);
  e.PlaceAxisLabels();
  return e;
}

}  // namespace

TEST(EngineLayout, SizesOfThePlotArea) {
  struct Case {
    const PlotVariant* v;
    int w, h, pw, ph;
  };
  // The picture is 73 narrower than the control, and 1000 gives 927. The smallest case comes out
  // as if the control were 400 by 200: 400 - 73 = 327 and 200 - 48 = 152. An odd size gives the
  // same picture as the even one below it, and the generator plot gets two more rows.
  const Case cases[] = {
      {&ViewAllVariant(), 300, 150, 327, 152},  {&ViewAllVariant(), 1000, 300, 927, 252},
      {&ViewAllVariant(), 1001, 301, 927, 252}, {&FirPlotVariant(), 1100, 300, 1027, 252},
      {&FirPlotVariant(), 1101, 300, 1027, 252}, {&GeneratorPlotVariant(), 1100, 300, 1027, 254},
  };
  for (const Case& c : cases) {
    PlotEngine e(*c.v, nullptr);
    EXPECT_EQ(e.Layout(c.w, c.h), QSize(c.pw, c.ph)) << c.w << "x" << c.h;
    EXPECT_TRUE(e.labelsDirty);
  }
  plotcore::PlotSurface s;
  s.Resize(1027, 252);
  // Rows are padded to a multiple of four bytes, so 1027 one-byte pixels take 1028.
  EXPECT_EQ(s.RowBytes(), 1028);
}

TEST(EngineLabels, ValuesAfterZoomShiftAndInPhase) {
  PlotEngine e = LaidOut(ViewAllVariant());
  EXPECT_EQ(VisibleLeftLabels(e), QStringList({"-30.0", "-20.0", "-10.0", "0.0", "10.0", "20.0", "30.0"}));
  EXPECT_EQ(e.yLabels[13].text, "-30.0");  // the right column repeats the left
  ASSERT_TRUE(e.ZoomStep(true));
  e.PlaceAxisLabels();
  EXPECT_EQ(VisibleLeftLabels(e), QStringList({"-15.0", "-10.0", "-5.0", "0.0", "5.0", "10.0", "15.0"}));
  ASSERT_TRUE(e.ZoomStep(true));
  e.PlaceAxisLabels();
  EXPECT_EQ(VisibleLeftLabels(e), QStringList({"-7.5", "-5.0", "-2.5", "0.0", "2.5", "5.0", "7.5"}));
  e.ResetAxis();
  e.yShift = 2.5f;
  e.labelsDirty = true;
  e.PlaceAxisLabels();
  EXPECT_EQ(VisibleLeftLabels(e), QStringList({"-32.5", "-22.5", "-12.5", "-2.5", "7.5", "17.5", "27.5"}));
  // The shift of 2.5 is still set here, yet the phase labels stay on round values: it applies to
  // the magnitude scale only.
  e.plotView = 1;
  e.labelsDirty = true;
  e.PlaceAxisLabels();
  EXPECT_EQ(VisibleLeftLabels(e), QStringList({"-180", "-120", "-60", "0", "60", "120", "180"}));
  // A refresh alone does not place labels again.
  e.yLabels[0].text = "kept";
  // The previous placement cleared labelsDirty, so this call returns with the planted text
  // untouched.
  e.PlaceAxisLabels();
  EXPECT_EQ(e.yLabels[0].text, "kept");
}

TEST(EngineLabels, VariantsDiffer) {
  PlotEngine rta = LaidOut(RtaVariant());
  EXPECT_EQ(VisibleLeftLabels(rta), QStringList({"-40.0", "-30.0", "-20.0", "-10.0", "0.0", "10.0", "20.0"}));
  EXPECT_EQ(rta.xLabels[7].text, "20kHz");
  EXPECT_FALSE(rta.xLabels[8].visible);
  EXPECT_FLOAT_EQ(rta.xLabels[0].left, 36 - 27.0f);  // 20 Hz on the left edge

  PlotEngine fir = LaidOut(FirPlotVariant()), gen = LaidOut(GeneratorPlotVariant()),
             dyn = LaidOut(DynEqVariant()), all = LaidOut(ViewAllVariant());
  EXPECT_TRUE(fir.xLabels[9].visible);
  EXPECT_FALSE(gen.xLabels[9].visible);
  EXPECT_FALSE(dyn.xLabels[9].visible);
  EXPECT_TRUE(dyn.xLabels[10].visible);
  // Both plots have the same height, and the frequency labels sit two pixels lower in the FIR plot
  // than in the view of all channels.
  EXPECT_FLOAT_EQ(fir.xLabels[0].top, 24 + 254 + 13 - 2);
  EXPECT_FLOAT_EQ(all.xLabels[0].top, 24 + 254 + 13 - 4);
  // Dynamic EQ: the three lowest shown rows one pixel higher.
  EXPECT_FLOAT_EQ(dyn.yLabels[0].top, all.yLabels[0].top - 1);
  // Every second label is shown, so the three lowest rows are 0, 2 and 4, and 6 is the first one
  // not moved. The right column follows the left.
  EXPECT_FLOAT_EQ(dyn.yLabels[4].top, all.yLabels[4].top - 1);
  EXPECT_FLOAT_EQ(dyn.yLabels[6].top, all.yLabels[6].top);
  EXPECT_FLOAT_EQ(dyn.yLabels[13].top, dyn.yLabels[0].top);
}

// Zooming in from 30 stops at 7.5 and zooming out stops at 120; a refused step returns false and
// leaves the range alone. The shift stops at 210 either way, which is 84 steps of 2.5.
TEST(EngineAxis, ZoomAndShiftLimits) {
  PlotEngine e = LaidOut(ViewAllVariant());
  EXPECT_TRUE(e.ZoomStep(true));
  EXPECT_TRUE(e.ZoomStep(true));
  EXPECT_FALSE(e.ZoomStep(true));  // span 7.5
  EXPECT_FLOAT_EQ(e.YMin(), -7.5f);
  e.ResetAxis();
  EXPECT_TRUE(e.ZoomStep(false));
  EXPECT_TRUE(e.ZoomStep(false));
  EXPECT_FALSE(e.ZoomStep(false));  // span 480
  EXPECT_FLOAT_EQ(e.YMax(), 120);
  e.ResetAxis();
  int up = 0;
  while (e.ShiftStep(true)) ++up;
  EXPECT_FLOAT_EQ(e.yShift, 210);
  EXPECT_EQ(up, 84);
  e.yShift = 0;
  while (e.ShiftStep(false)) {
  }
  EXPECT_FLOAT_EQ(e.yShift, -210);
  // A refused large step falls back to 2.5 dB.
  e.yShift = 205;
  // Four times 2.5 would take 205 to 215, beyond the limit of 210. The call refuses it and puts
  // the multiplier back to 1, so the next step fits and gives 207.5.
  e.repeat.multiplier = 4;
  EXPECT_FALSE(e.ShiftStep(true));
  EXPECT_EQ(e.repeat.multiplier, 1);
  EXPECT_TRUE(e.ShiftStep(true));
  EXPECT_FLOAT_EQ(e.yShift, 207.5f);
}

// The press moves once by itself. The first two ticks repeat that 2.5, then each tick adds 2.5 to
// the step until it is held at 10. After the release Tick returns false, which tells the caller
// that nothing repeats any more.
TEST(EngineAxis, HeldShiftAccelerates) {
  PlotEngine e = LaidOut(ViewAllVariant());
  std::vector<float> steps;
  float last = 0;
  auto note = [&] {
    steps.push_back(e.yShift - last);
    last = e.yShift;
  };
  e.PressShift(1);
  note();
  for (int i = 0; i < 7; ++i) {
    e.Tick();
    note();
  }
  EXPECT_EQ(steps, (std::vector<float>{2.5f, 2.5f, 2.5f, 5, 7.5f, 10, 10, 10}));
  e.ReleaseRepeat();
  EXPECT_FALSE(e.Tick());
}

// The range is reached through the pointer both engines were given, so a zoom on one shows in the
// other. The shift belongs to each engine alone.
TEST(EngineAxis, ClassWideRangeIsShared) {
  YRange shared;
  PlotEngine a(ViewAllVariant(), &shared), b(ViewAllVariant(), &shared);
  a.Setup();
  b.Setup();
  a.ZoomStep(true);
  EXPECT_FLOAT_EQ(b.YMax(), 15);
  a.ShiftStep(true);
  EXPECT_FLOAT_EQ(b.yShift, 0);
}

TEST(EngineMapping, RoundTripsAndReadouts) {
  PlotEngine e = LaidOut(ViewAllVariant());
  for (double f : {20.0, 1000.0, 19999.0})
    EXPECT_NEAR(e.XToFrequency(e.FrequencyToX(f)), f, 1e-3) << f;
  // The left edge is 10 Hz, so two decades to the right is 1000 Hz. Half the height is 0 dB in a
  // range symmetric about zero.
  double x = 2 * e.pxPerDecade, y = e.picHeight / 2.0;
  EXPECT_EQ(e.ValueReadout(x, y), "0dB; 1000Hz");
  // The borders themselves give no reading: column 0, row 0, and the first column and row past the
  // picture, 1027 and 254.
  for (auto [px, py] : {std::pair{0.0, 100.0}, {500.0, 0.0}, {500.0, 254.0}, {1027.0, 100.0}, {-5.0, 100.0}}) {
    double cx = px, cy = py;
    EXPECT_EQ(e.ValueReadout(cx, cy), "") << px << "," << py;
  }
  e.plotView = 1;
  e.labelsDirty = true;
  e.PlaceAxisLabels();
  x = 2 * e.pxPerDecade;
  // A quarter of the way down a scale from 180 to -180 is 180 - 360 / 4 = 90 degrees.
  y = e.picHeight / 4.0;
  EXPECT_EQ(e.ValueReadout(x, y), "90Deg; 1000Hz");
}

TEST(EngineMapping, NearestFrequencyIndex) {
  const std::vector<float> f = {0, 10, 20, 30};
  EXPECT_EQ(NearestFrequencyIndex(f, 15), 1);  // tie: the lower point
  EXPECT_EQ(NearestFrequencyIndex(f, 16), 2);
  EXPECT_EQ(NearestFrequencyIndex(f, 20), 2);
  // A frequency outside the list gives the nearest end, so the result is a valid index for these
  // points.
  EXPECT_EQ(NearestFrequencyIndex(f, -5), 0);
  EXPECT_EQ(NearestFrequencyIndex(f, 99), 3);
}

TEST(EngineGrid, LinesOnTheirColumnsAndRows) {
  PlotEngine e = LaidOut(ViewAllVariant(), 1100, 302);
  plotcore::PlotSurface s;
  s.Resize(e.picWidth, e.picHeight);
  e.RenderGrid(s);
  const int W = e.picWidth, H = e.picHeight;
  // The 1 kHz line lies two decades from the 10 Hz edge, rounded to a whole column; the column
  // next to it must be empty.
  const int k1000 = static_cast<int>(std::nearbyint(2 * e.pxPerDecade));
  for (int y : {1, 100, H - 2}) {
    EXPECT_EQ(s.PixelAt(0, y), 1) << "10 Hz, row " << y;
    EXPECT_EQ(s.PixelAt(k1000, y), 1) << "1 kHz, row " << y;
    EXPECT_EQ(s.PixelAt(W - 1, y), 1) << "40 kHz, row " << y;
    EXPECT_EQ(s.PixelAt(k1000 + 1, y == 100 ? 101 : y), 0);
  }
  for (int i = 0; i <= 12; ++i) {
    const int row = static_cast<int>(std::nearbyint(i / 12.0f * (H - 1)));
    EXPECT_EQ(s.PixelAt(500, row), 1) << "row " << i;
  }
}

TEST_F(PlotTest, MenuPickGoesToTheOpenerOfItsKind) {
  std::vector<int> fir, all;
  // Receivers are looked up by menu kind. These hold local vectors by reference, so they must not
  // be called after the test.
  PlotMenuReceivers[1] = [&](int i) { fir.push_back(i); };
  PlotMenuReceivers[2] = [&](int i) { all.push_back(i); };
  PopupMenuKind = 1;
  DispatchPlotMenuPick(1);
  PopupMenuKind = 2;
  DispatchPlotMenuPick(0);
  // No receiver is set here for kind 7, so the pick must be dropped and not reach either of the
  // other two.
  PopupMenuKind = 7;
  DispatchPlotMenuPick(1);
  PopupMenuKind = 0;  // no receiver: nothing
  DispatchPlotMenuPick(1);
  EXPECT_EQ(fir, std::vector<int>{1});
  EXPECT_EQ(all, std::vector<int>{0});
}

// NumberText drops a zero fraction and the sign of negative zero; LabelValueText keeps one decimal
// even for whole values, so that a column of labels lines up.
TEST(EngineText, NumberAndLabelTexts) {
  EXPECT_EQ(NumberText(-3.2), "-3.2");
  EXPECT_EQ(NumberText(1000), "1000");
  EXPECT_EQ(NumberText(-0.0), "0");
  EXPECT_EQ(NumberText(20048), "20048");
  EXPECT_EQ(LabelValueText(-30), "-30.0");
  EXPECT_EQ(LabelValueText(-27.5), "-27.5");
}

// A line's length is 114 minus its code, so code 100 gives 14 and code 0 gives 114, and
// QCodeOfLength undoes it. The right line starts at the marker's right edge, 112, the left one
// ends at its left edge, 100, and both run at mid-height, 50 + 6 = 56.
TEST(HandleCore, QLinesAndCodes) {
  const QRectF marker(100, 50, 12, 12);
  for (auto [code, len] : {std::pair{100, 14}, {4, 110}, {40, 74}, {0, 114}}) {
    const QLines l = PlaceQLines(marker, code);
    EXPECT_DOUBLE_EQ(l.rightX1, 112);
    EXPECT_DOUBLE_EQ(l.rightX2 - l.rightX1, len);
    EXPECT_DOUBLE_EQ(l.leftX2, 100);
    EXPECT_DOUBLE_EQ(l.leftX2 - l.leftX1, len);
    EXPECT_DOUBLE_EQ(l.y, 56);
    EXPECT_EQ(QCodeOfLength(len), code);
  }
  EXPECT_EQ(QCodeOfLength(14.5), 100);  // 99.5: halves to even
}
