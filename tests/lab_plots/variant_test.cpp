// The knobs of a plot family that the calculation and measurement plots leave at their
// defaults, on a family declared here as another family would declare its own.

#include <QStringList>
#include <limits>

#include "fixture.h"

using namespace lab;
using namespace lab::plots;

namespace {

QStringList Shown(const std::array<AxisLabel, 21>& ls) {
  QStringList out;
  for (const auto& l : ls) out << (l.Visible ? l.Text : QStringLiteral("_"));
  while (!out.isEmpty() && out.back() == QLatin1String("_")) out.pop_back();
  return out;
}
QStringList Shown(const std::array<AxisLabel, 16>& ls) {
  QStringList out;
  for (const auto& l : ls) out << (l.Visible ? l.Text : QStringLiteral("_"));
  while (!out.isEmpty() && out.back() == QLatin1String("_")) out.pop_back();
  return out;
}

const PlotVariant& OtherFamily() {
  static const PlotVariant v = [] {
    PlotVariant o = MeasurePlotVariant();
    o.IrDbScale = 0.005;
    o.IrDbFloor = -200;
    o.TimeZoomOutMax = std::numeric_limits<double>::infinity();
    o.LanguageWarning = false;
    o.AreaPressRawMagn = true;
    o.TicksInsideRange = true;
    return o;
  }();
  return v;
}

}  // namespace

TEST_F(PlotFixture, AnotherFamilysKnobs) {
  for (int i = 0; i < 3; ++i) {
    MisPlotRangeMagn[i] = {10, 22000, 0, 0, -15, 15, 0};
    MisPlotRangeGroupDly[i] = {0, 0, 50, 100, 50, 100, 0};
  }
  PlotModel mine{MeasurePlotVariant()}, other{OtherFamily()};
  for (PlotModel* m : {&mine, &other}) m->InitCurve({0, 0, 0, 0, 0}, std::nullopt);
  // Ticks of a range without 0: from 0 (the slots below stand beside the plot) or inside it.
  MisPlotRangeTime[0].XMin = 0.05;
  MisPlotRangeTime[0].XMax = 0.15;
  mine.ucPlotType = other.ucPlotType = 0;
  QStringList fromZero, inside;
  for (int k = 0; k <= 20; ++k) fromZero << QString::number(5 * k);
  for (int k = 0; k <= 20; ++k) inside << QString::number(50 + 5 * k);
  EXPECT_EQ(Shown(mine.ComputeGrid(1000, 600).X), fromZero);
  const GridModel g = other.ComputeGrid(1000, 600);
  EXPECT_EQ(Shown(g.X), inside);
  EXPECT_EQ(g.X[0].Pos, 0);
  // The IR in dB over 200 dB: labels and the bottom row.
  EXPECT_EQ(Shown(g.Y), (QStringList{"0", "-33", "-67", "-100", "-133", "-167", "-200"}));
  EXPECT_EQ(*other.HoverText(0, 600), QStringLiteral("y:-200dB; x:50ms"));
  mine.ucPlotType = other.ucPlotType = 4;
  EXPECT_EQ(Shown(other.ComputeGrid(1000, 600).Y),
            (QStringList{"50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"}));
  EXPECT_EQ(Shown(mine.ComputeGrid(1000, 600).Y).front(), QStringLiteral("0"));
  // No zoom-out bound, but never beyond finite numbers.
  other.ucPlotType = 0;
  MisPlotRangeTime[0].XMin = 0;
  MisPlotRangeTime[0].XMax = 6;
  EXPECT_TRUE(other.StepZoom(false));
  EXPECT_EQ(MisPlotRangeTime[0].XMax, 12);
  MisPlotRangeTime[0].XMax = std::numeric_limits<double>::max();
  EXPECT_FALSE(other.StepZoom(false));
  // The magnitude press: rounded to 0.1 or as it is.
  QString a, b;
  mine.ucPlotType = other.ucPlotType = 1;
  mine.YZoomMode = other.YZoomMode = true;
  mine.ComputeGrid(500, 300);
  other.ComputeGrid(500, 300);
  ASSERT_TRUE(mine.MouseDown(0, 100.7, &a));
  ASSERT_TRUE(other.MouseDown(0, 100.7, &b));
  EXPECT_EQ(mine.SelFrom, 4.9);
  EXPECT_NEAR(other.SelFrom, 4.93, 1e-9);
  // Every family's area captions carry the unit; the calculation plot's magnitude press
  // shows the value as it is.
  PlotModel calc;
  calc.InitCurve({4, 9, 6, 6, 6}, std::nullopt);
  calc.ucPlotType = 3;
  calc.YZoomMode = true;
  calc.ComputeGrid(500, 300);
  ASSERT_TRUE(calc.MouseDown(0, 0, &a));
  EXPECT_EQ(a, QStringLiteral("y0=180Deg; y1=180Deg"));
  calc.MouseUp();
  calc.ucPlotType = 1;
  calc.ComputeGrid(500, 300);
  ASSERT_TRUE(calc.MouseDown(0, 100.7, &a));
  EXPECT_TRUE(a.startsWith(QStringLiteral("y0=4.93"))) << a.toStdString();
  EXPECT_TRUE(a.endsWith(QStringLiteral("dB"))) << a.toStdString();
  // The fixed warning without an icon.
  gui_.Expect(gui::Answer::Ok);
  EXPECT_EQ(other.EnterLimit(0, QStringLiteral("x")), LimitOutcome::Refused);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(gui_.Boxes()[0].text, QStringLiteral(" Wrong value"));
  EXPECT_EQ(gui_.Boxes()[0].title, QStringLiteral("PLOT"));
  EXPECT_EQ(gui_.Boxes()[0].icon, gui::Icon::None);
}
