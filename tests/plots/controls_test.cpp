// The plot controls on the offscreen screen: pixel probes of what they draw, read-outs,
// the view switch, and the band points of the generator plot driven by mouse events.

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "fixture.h"
#include "link/plugin/deq_band_setting.h"
#include "plots/uc_plot96.h"
#include "plots/uc_plot_noise_gen.h"
#include "plots/uc_plot_rta.h"
#include "plots/uc_plot_view_all.h"
#include "support/main_window_fake.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/plotcore/ticker.h"

using namespace plots;
using namespace plots_test;

namespace {

// The colour tables hold their values in BGR order; probed pixels are QRgb, so expected colours
// are converted before comparing.
QRgb Bgr(std::uint32_t c) { return ui::ColorFromBgr(c).rgb(); }
// Picture column of a frequency, rounded to the nearest whole pixel.
int Col(const PlotWidget& p, double f) { return static_cast<int>(std::lround(p.Engine().FrequencyToX(f))); }
// The engine's shift is not part of this mapping: a test with a shifted trace adds yShift to the
// value itself. Halves round to even here, unlike in Col.
int Row(const PlotWidget& p, double v) { return static_cast<int>(std::nearbyint(p.Engine().ValueToY(v))); }

}  // namespace

// An FIR plot shown at 1100 by 302 and set up afresh for each test, in the magnitude view.
class Plot96Test : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ShowAt(plot, 1100, 302);
    plot.Inizialize(0, FreqGrid);
  }
  UCPlot96 plot;
};

// Writing yShift directly bypasses the shift buttons, so labelsDirty has to be set by hand or the
// labels would keep their old texts. A 6 dB trace shifted by 2.5 lies on the row of 8.5 dB, and
// the lowest label becomes -30 - 2.5 = -32.5.
TEST_F(Plot96Test, FlatTraceSitsOnItsShiftedRowInTheSlotColour) {
  plot.Engine().yShift = 2.5f;
  plot.Engine().labelsDirty = true;
  const std::vector<float> mag(GridPoints, 6.0f), ph(GridPoints, 0.0f);
  plot.RefreshPlot(0, mag, ph);
  // Three columns to the right of 1 kHz, clear of that frequency's vertical grid line.
  const int x = Col(plot, 1000) + 3;
  const int y = Row(plot, 6 + 2.5);
  EXPECT_EQ(KeptPixel(plot, x, y), Bgr(TraceColours[0])) << "red, slot 0 keeps channel 0";
  EXPECT_NE(KeptPixel(plot, x, y + 4), Bgr(TraceColours[0]));
  EXPECT_EQ(plot.Engine().yLabels[0].text, "-32.5");
}

// A run of NaN and a single infinity must not stop the rest of the trace: at 5 kHz it is still
// painted on its 0 dB row.
TEST_F(Plot96Test, NonFinitePointsAreDroppedNotDrawn) {
  std::vector<float> mag(GridPoints, 0.0f), ph(GridPoints, 0.0f);
  for (int i = 100; i < 200; ++i) mag[static_cast<std::size_t>(i)] = std::numeric_limits<float>::quiet_NaN();
  mag[300] = std::numeric_limits<float>::infinity();
  plot.RefreshPlot(0, mag, ph);
  EXPECT_EQ(KeptPixel(plot, Col(plot, 5000) + 2, Row(plot, 0)), Bgr(TraceColours[0]));
}

TEST_F(Plot96Test, ReadoutTakesTheNearestPoint) {
  const std::vector<float> mag(GridPoints, -3.24f), ph(GridPoints, 0.0f);
  plot.RefreshPlot(0, mag, ph);
  // Engine coordinates count from the picture's corner, so the picture's own position is added for
  // each mouse event. The read-out names the nearest grid point, 99.6 Hz, not the 100 Hz pressed,
  // and rounds -3.24 to -3.2.
  const QPointF at(plot.Engine().FrequencyToX(100), 50);
  Press(plot.Pic(), at + QPointF(plot.Pic()->pos()));
  EXPECT_TRUE(plot.ReadoutVisible());
  EXPECT_EQ(plot.ReadoutText(), "-3.2dB; 99.6Hz");
  EXPECT_TRUE(plot.LineVisible());
  Release(plot.Pic(), at + QPointF(plot.Pic()->pos()));
  EXPECT_FALSE(plot.ReadoutVisible());
  // Column 0 is the picture's edge and gives no reading, so the text is empty and the line stays
  // hidden.
  Press(plot.Pic(), QPointF(plot.Pic()->pos()) + QPointF(0, 50));
  EXPECT_EQ(plot.ReadoutText(), "");
  EXPECT_FALSE(plot.LineVisible());
}

// The signal goes out only when the view really changes: picking the shown item, before or after
// the switch, leaves the count alone. The phase view has no use for the five axis buttons, so they
// are both hidden and disabled.
TEST_F(Plot96Test, ViewSwitchSignalsTheHostAndHidesTheButtons) {
  QSignalSpy views(&plot, &PlotWidget::ViewChanged);
  plot.PlotMenuItemSelected(0);  // already shown: nothing
  EXPECT_EQ(views.count(), 0);
  plot.PlotMenuItemSelected(1);
  ASSERT_EQ(views.count(), 1);
  EXPECT_EQ(views.at(0).at(0).toInt(), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(plot.AxisButton(i)->isVisible());
    EXPECT_FALSE(plot.AxisButton(i)->isEnabled());
  }
  EXPECT_EQ(plot.Engine().yLabels[12].text, "180");
  plot.PlotMenuItemSelected(1);
  EXPECT_EQ(views.count(), 1);
  // A press in the phase view shows nothing.
  Press(plot.Pic(), QPointF(plot.Pic()->pos()) + QPointF(300, 50));
  EXPECT_FALSE(plot.ReadoutVisible());
  // Set-up again: back to magnitude with the buttons.
  plot.Inizialize(0, FreqGrid);
  EXPECT_EQ(plot.Engine().plotView, 0);
  EXPECT_TRUE(plot.AxisButton(0)->isVisible());
}

TEST_F(Plot96Test, MenuOpensThroughTheHookWithItsKind) {
  int opened = 0;
  // The hook holds the local counter by reference, so it must not be called once this test has
  // returned.
  Hooks.PopupPlotMenu = [&](QWidget* owner, QPoint) {
    ++opened;
    EXPECT_EQ(owner, &plot);
  };
  testing_support::MainWindowFake mainWindow;
  // The press opens the menu with the plot as its owner, and the fake window records which item is
  // checked. The menu's kind then leads the pick of item 1 back to this plot, where it shows up as
  // a view change.
  Press(&plot, plot.PlotTypeRect().center());
  EXPECT_EQ(opened, 1);
  // The main window's plot menu checks the view shown.
  using Item = testing_support::MainWindowFake::Key;
  EXPECT_TRUE(mainWindow.checked.at(Item{lang::MainControl::PlotMenuItem, 0}));
  EXPECT_FALSE(mainWindow.checked.at(Item{lang::MainControl::PlotMenuItem, 1}));
  EXPECT_EQ(PopupMenuKind, kMenuFirPlot);
  QSignalSpy views(&plot, &PlotWidget::ViewChanged);
  DispatchPlotMenuPick(1);
  EXPECT_EQ(views.count(), 1);
}

TEST_F(Plot96Test, GridOnlyLabelPlacementChangesNoPixel) {
  // A deep copy, so that later painting on the surface cannot alter the image compared against.
  const QImage before = plot.Pic()->Surface().Kept().copy();
  plot.InizializeGrigliaPlot();
  EXPECT_EQ(plot.Pic()->Surface().Kept(), before);
}

TEST_F(Plot96Test, HeldButtonRepeatsOnTheClock) {
  auto* clock = new plotcore::ManualTicker;
  // The plot takes ownership of the ticker; the raw pointer serves only to advance time by hand
  // while the plot keeps it.
  plot.SetTicker(std::unique_ptr<plotcore::Ticker>(clock));
  plotcore::ImageButton* up = plot.AxisButton(4);
  Press(up, QPointF(up->pos()) + QPointF(5, 5));
  EXPECT_EQ(up->ShownPicture(), 1);
  std::vector<float> at;
  at.push_back(plot.Engine().yShift);
  for (int t = 0; t < 7; ++t) {
    // The press itself shifts by 2.5 at once. The first repeat comes after 300 ms and the later
    // ones every 100 ms, with steps of 2.5, 2.5, 5, 7.5, 10, 10 and 10, which add up to 50.
    clock->Advance(t == 0 ? 300 : 100);
    at.push_back(plot.Engine().yShift);
  }
  EXPECT_EQ(at, (std::vector<float>{2.5f, 5, 7.5f, 12.5f, 20, 30, 40, 50}));
  Release(up, QPointF(up->pos()) + QPointF(5, 5));
  // Releasing the button must stop the clock too, or the shift would run on.
  EXPECT_FALSE(clock->Active());
  EXPECT_EQ(up->ShownPicture(), 0);
  // Reset restores the range and the shift.
  plot.AxisButton(0)->clicked();
  EXPECT_FLOAT_EQ(plot.Engine().yShift, 0);
}

class ViewAllTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ShowAt(plot, 1100, 302);
    plot.Inizialize(1);
  }
  UCPlotViewAll plot;
};

// Both channels are flat at 0 dB and so share one row: the pixel's colour tells which was painted
// last. Channel 11 covers channel 0 until it is hidden, and the empty channel 3 between them must
// be skipped without ending the loop.
TEST_F(ViewAllTest, LaterChannelsLieOnTopAndABrokenOneHidesNoOther) {
  for (std::size_t ch : {0u, 11u}) {
    ViewAllMagnitude[ch].assign(GridPoints, 0.0f);
    ViewAllPhase[ch].assign(GridPoints, 0.0f);
    ViewAllShown[ch] = 1;
  }
  ViewAllShown[3] = 1;  // shown, but its arrays were never filled
  plot.RefreshPlot(1);
  const int x = Col(plot, 300) + 2, y = Row(plot, 0);
  EXPECT_EQ(KeptPixel(plot, x, y), Bgr(TraceColours[11]));
  ViewAllShown[11] = 0;
  plot.RefreshPlot(1);
  EXPECT_EQ(KeptPixel(plot, x, y), Bgr(TraceColours[0]));
  ViewAllShown.fill(0);
  plot.RefreshPlot(1);
  // The 0 dB row also carries a horizontal grid line, which shows once no trace covers it.
  EXPECT_EQ(KeptPixel(plot, x, y), qRgb(64, 64, 64)) << "the grid alone";
}

// The zoom halves the range to 15, then constructing a second plot puts it back to 30 for the
// first one as well. Creating a plot while another is open therefore undoes that one's zoom.
TEST_F(ViewAllTest, NewInstanceStartsAtTheDefaults) {
  plot.Engine().ZoomStep(true);
  UCPlotViewAll other;
  EXPECT_FLOAT_EQ(plot.Engine().YMax(), 30) << "creation resets the class-wide range";
}

class RtaTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ShowAt(plot, 1100, 302);
    plot.Inizialize(0);
  }
  // Band edges are held in decades from the left edge, so their mean times pxPerDecade is the
  // column in the middle of the bar.
  int BandCol(int b) {
    const auto i = static_cast<std::size_t>(b);
    return static_cast<int>(std::lround((plot.BandLowerPos[i] + plot.BandUpperPos[i]) / 2 * plot.Engine().pxPerDecade));
  }
  // Rows count from the bottom here and from the top in the picture: in one 252 rows high, row 10
  // is y = 241.
  QRgb At(int x, int bitmapRow) { return KeptPixel(plot, x, plot.Engine().picHeight - 1 - bitmapRow); }
  UCPlotRTA plot;
};

TEST_F(RtaTest, BarsFillUpToTheirLevelUnderTheGrid) {
  const float perDb = plot.Engine().picHeight / 60.0f;  // rows per dB at -40..+20
  RtaBandLevels[20] = -45;
  // The level lies 10 / perDb above the view's floor of -40, which perDb turns back into exactly
  // 10 rows.
  RtaBandLevels[24] = -40 + 10 / perDb;  // top on bitmap row 10
  RtaBandLevels[30] = 18.99f;
  RtaBandLevels[32] = 19;
  // Above the view's top of +20, so the bar is cut off there and has no top outline.
  RtaBandLevels[40] = 25;
  plot.RefreshPlot(0);
  const QRgb fill = qRgb(66, 86, 113), edge = qRgb(112, 146, 190), hot = qRgb(191, 0, 0);
  EXPECT_EQ(At(BandCol(20), 10), qRgb(0, 0, 0)) << "below the view: nothing";
  EXPECT_EQ(At(BandCol(24), 10), edge) << "top row outlined";
  EXPECT_EQ(At(BandCol(24), 9), fill);
  EXPECT_EQ(At(BandCol(24), 11), qRgb(0, 0, 0));
  EXPECT_EQ(At(BandCol(30), 100), fill) << "18.99 stays blue";
  EXPECT_EQ(At(BandCol(32), 100), hot) << "19 turns red";
  EXPECT_EQ(At(BandCol(40), plot.Engine().picHeight - 2), hot) << "up to the top (its row is a grid row), no outline";
  const int xR = static_cast<int>(std::lround(plot.BandUpperPos[30] * plot.Engine().pxPerDecade));
  EXPECT_EQ(At(xR, 100), edge) << "edge column";
  // The grid is over the bars.
  EXPECT_EQ(At(Col(plot, 1000), 100), qRgb(64, 64, 64));
}

// The line and the text go to the band's centre, 1016 Hz, though the pointer is at 1000 Hz. A
// level of -49 reads as -inf, while -48.96 is rounded and shown as -49.
TEST_F(RtaTest, ReadoutNamesTheBandUnderThePointer) {
  RtaBandLevels[34] = -12.34f;
  plot.RefreshPlot(0);
  const QPointF pic(plot.Pic()->pos());
  Press(plot.Pic(), pic + QPointF(plot.Engine().FrequencyToX(1000), 100));
  EXPECT_EQ(plot.ReadoutBand, 34);
  EXPECT_EQ(plot.ReadoutText(), "-12.3dBu; 1016Hz");
  EXPECT_TRUE(plot.LineVisible());
  EXPECT_NEAR(plot.LineX(), plot.Engine().FrequencyToX(1016), 1e-9);
  struct Case {
    float level;
    const char* text;
  };
  for (const Case& c : {Case{-49, "-inf dBu; 1016Hz"}, Case{-48.96f, "-49dBu; 1016Hz"}, Case{-20, "-20dBu; 1016Hz"}}) {
    RtaBandLevels[34] = c.level;
    plot.RefreshPlot(0);  // the repaint refreshes the held read-out
    EXPECT_EQ(plot.ReadoutText(), c.text);
  }
  // Leaving the plot area clears the text but keeps the band, so the next repaint writes the
  // read-out again without any mouse event.
  Move(plot.Pic(), pic + QPointF(plot.Engine().FrequencyToX(1000), 0));
  EXPECT_EQ(plot.ReadoutText(), "") << "top row";
  EXPECT_FALSE(plot.LineVisible());
  plot.RefreshPlot(0);
  EXPECT_EQ(plot.ReadoutText(), "-20dBu; 1016Hz") << "the last band comes back with the next reading";
  EXPECT_NEAR(plot.BandLowerHz[0], 16 * std::pow(2.0, 1 / 12.0), 1e-3);
}

// Levels of 0 would fill past the middle row, which is -10 dB in the -40 to +20 view. Black pixels
// there show that neither bars nor grid are painted until Inizialize has run.
TEST_F(PlotTest, RtaPaintsNothingBeforeSetUp) {
  UCPlotRTA plot;
  RtaBandLevels.fill(0);
  ShowAt(plot, 1100, 302);
  plot.RefreshPlot(0);
  const QImage& k = plot.Pic()->Surface().Kept();
  for (int x = 0; x < k.width(); x += 37) EXPECT_EQ(k.pixel(x, k.height() / 2), qRgb(0, 0, 0));
  EXPECT_TRUE(plot.Engine().xLabels[0].visible) << "labels are placed";
}

// Modes 0 and 1 give the maximum Q and mode 2 the minimum; mode 3 gives 0. The last argument picks
// the side, 0 for boost and 5 for cut. Four different values make a mix-up visible.
TEST_F(PlotTest, DeqBandSettingFollowsTheQMode) {
  AppImage& a = AppTable[3];
  a.DeqBoostMaxQ[1][2] = 11;
  a.DeqBoostMinQ[1][2] = 12;
  a.DeqCutMaxQ[1][2] = 13;
  a.DeqCutMinQ[1][2] = 14;
  const std::pair<int, std::array<int, 2>> table[] = {{0, {11, 13}}, {1, {11, 13}}, {2, {12, 14}}, {3, {0, 0}}};
  for (auto [mode, want] : table) {
    a.DeqQMode[1][2] = static_cast<std::uint8_t>(mode);
    EXPECT_EQ(GetDeqBandSetting(3, 1, 2, 0), want[0]) << mode;
    EXPECT_EQ(GetDeqBandSetting(3, 1, 2, 5), want[1]) << mode;
  }
  // Application index 33 and second index 4 both answer 0, which a caller cannot tell from mode 3.
  EXPECT_EQ(GetDeqBandSetting(33, 1, 2, 0), 0);
  EXPECT_EQ(GetDeqBandSetting(3, 4, 2, 0), 0);
}
