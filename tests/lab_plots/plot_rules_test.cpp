// The plots' small rules: whose filter scale shows, the dimmed colour, which traces are
// painted, and a drag step that leaves a hidden read-out hidden.

#include <QTest>

#include "fixture.h"
#include "lab/plots/handle_math.h"
#include "lab/plots/listen_tables.h"
#include "lab/plots/plot_variant.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_verify.h"
#include "widget_support.h"

using namespace lab::plots;

TEST(PlotRules, FilterScaleShowsForASelectedActiveListWithItsTraceShown) {
  // The fields are, in order: trace shown, index of the last row, row 0 active, something
  // selected. A last row of 0 means one row and -1 means none. The cases switch off one condition
  // at a time, and the post EQ side gets the scale only when the target side fails.
  const FilterScaleSide on{true, 0, true, true};
  const struct {
    const char* what;
    FilterScaleSide target, post;
    FilterScaleOwner owner;
  } cases[] = {
      {"target qualifies", on, {}, FilterScaleOwner::Target},
      {"the target wins", on, on, FilterScaleOwner::Target},
      {"post EQ only", {}, on, FilterScaleOwner::PostEq},
      {"trace hidden", {false, 0, true, true}, {}, FilterScaleOwner::None},
      {"no rows", {true, -1, true, true}, {}, FilterScaleOwner::None},
      {"row 0 inactive", {true, 3, false, true}, {}, FilterScaleOwner::None},
      {"nothing selected", {true, 3, true, false}, {}, FilterScaleOwner::None},
      {"target out, post in", {true, 3, false, true}, on, FilterScaleOwner::PostEq},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterScaleFor(c.target, c.post), c.owner) << c.what;
}

// Each byte is multiplied by 0.8 and rounded to nearest: 0x80 is 128, giving 102.4 and so 0x66,
// while 1 gives 0.8 and stays 1. Bits above the three colour bytes are dropped.
TEST(PlotRules, DimColourRoundsEachByte) {
  const struct {
    Rgb in, out;
  } cases[] = {{0x020202, 0x020202}, {0x010101, 0x010101}, {0xFF8080, 0xCC6666}, {0xFFFFFF, 0xCCCCCC},
               {0x000000, 0x000000}, {0x0000FF, 0x0000CC}, {Rgb(0x7F030405), 0x020304}};
  for (const auto& c : cases) EXPECT_EQ(DimColor(c.in), c.out) << std::hex << c.in;
}

// One point makes no line segment, so the families differ on whether it is drawn as a dot. Two
// points are painted by all four, unless the trace's flag is off.
TEST(PlotRules, TracesOfOnePointArePaintedOnlyWhereTheFamilyAllowsIt) {
  const std::vector<double> one{0}, two{0, 1};
  const struct {
    const char* family;
    const PlotVariant& variant;
    bool onePoint;
  } families[] = {{"listen", ListenPlotVariant(), false},
                  {"verify", lab::plots::windows::VerifyPlotVariant(), false},
                  {"measurement", MeasurePlotVariant(), true},
                  {"calculation", CalcPlotVariant(), true}};
  for (const auto& f : families) {
    const PlotModel m(f.variant);
    EXPECT_EQ(m.Paints({one, one, true}), f.onePoint) << f.family;
    EXPECT_TRUE(m.Paints({two, two, true})) << f.family;
    EXPECT_FALSE(m.Paints({two, two, false})) << f.family;
  }
}

class PlotReadout : public PlotFixture {};

TEST_F(PlotReadout, DragStepsChangeTheCaptionButDoNotShowAHiddenLabel) {
  lab::plots::windows::UCPlotCalcolate plot;
  plot.setUcPlotIdx(0);
  plot.InitCurve(4, 9, 6, 6, 6);
  plot.InitPlot(0, 1, true);
  plot.resize(1084, 341);
  plot.show();
  // Both tools go through the same steps. The click at the end of each round switches the tool
  // off, so the second round starts with only its own tool on.
  for (const bool zoom : {false, true}) {
    SCOPED_TRACE(zoom ? "zoom" : "shift");
    zoom ? plot.ClickZoomTool() : plot.ClickShiftTool();
    // A move with no button first brings up the hover read-out, so hiding it later has an effect.
    widget_support::MoveOn(plot.Pic, 100, 100, Qt::NoButton);
    widget_support::PressOn(plot.Pic, 100, 100);
    // The lab's hover timer hides the label while the button is held.
    plot.hideLabelShowAxis();
    const QString before = plot.LabelShowAxis->text();
    // The step count is taken before the move and then waited on, since a step may be handled
    // after the event returns. Without the wait the caption could still be the old one.
    const int steps = plot.DragSteps;
    widget_support::MoveOn(plot.Pic, 100, 160, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot.DragSteps > steps; }, 2000));
    EXPECT_NE(plot.LabelShowAxis->text(), before);
    // The caption is kept up to date while hidden, but a drag step must not undo the timer's
    // hiding.
    EXPECT_FALSE(plot.LabelShowAxis->isVisible());
    widget_support::ReleaseOn(plot.Pic, 100, 160);
    zoom ? plot.ClickZoomTool() : plot.ClickShiftTool();
  }
}
