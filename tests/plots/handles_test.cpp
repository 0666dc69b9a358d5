// Band points of the generator plot and band and Q handles of the dynamic-EQ plot,
// driven by mouse events: placement, visibility, drag reports, stops, hold placement
// and a release that never came.

#include <QSignalSpy>
#include <cmath>

#include "fixture.h"
#include "plots/uc_plot_dyn_eq.h"
#include "plots/uc_plot_noise_gen.h"
#include "plots/uc_plot96.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"

using namespace plots;
using namespace plots_test;

namespace {

// Index into AppTable of the device that both fixtures fill and that their plots are given.
constexpr std::int16_t kSlot = 1;

// One report of either plot. For the dynamic EQ, band holds the handle index 0..9 instead of a
// band, and step is counted in half dB.
struct GenReport {
  int band, freq, step;
};

}  // namespace

class GeneratorTest : public PlotTest {
 protected:
  // The bands start at 100, 200 and so on up to 1200 Hz with step 30, which is 0 dB. Band 0 is
  // then set apart at 1000 Hz and step 36, since 36 * 0.5 - 15 = 3, and most checks work on it.
  // The signal is connected last, so reports holds what the test's own events cause.
  void SetUp() override {
    PlotTest::SetUp();
    AppImage& a = AppTable[kSlot];
    for (int b = 0; b < 12; ++b) {
      SetBand(b, 100 * (b + 1), 30);
    }
    SetBand(0, 1000, 36);  // +3 dB
    ShowAt(plot, 1100, 302);
    plot.Inizialize(0);
    plot.RefreshPlot(kSlot);
    plot.SetLabelCursor(1);
    plot.SetAllPosCursor(kSlot);
    a.GenEqBypass = 0;
    QObject::connect(&plot, &UCPlotNoiseGen::ReceivePEQGenFromPlot, [this](std::int16_t b, std::int16_t f, std::int16_t s, bool) {
      reports.push_back({b, f, s});
      // The report is recorded before the host acts on it. The call back into SetPosCursor then
      // happens while the plot is still handling the mouse event, which is the case the hold
      // placement test needs.
      if (hostStores) {  // the host stores the band and places it again, inside the event
        SetBand(b, f, static_cast<std::uint8_t>(s));
        plot.SetPosCursor(kSlot, b);
      }
    });
  }
  // The frequency is split over two bytes: 1000 becomes 3 and 232. Bit 7 of the gain byte is the
  // band's bypass flag and is kept, so step must fit the lower seven bits; the tests use 0..60.
  static void SetBand(int b, int hz, int step) {
    AppImage& a = AppTable[kSlot];
    a.GenEqFreqHigh[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(hz >> 8);
    a.GenEqFreqLow[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(hz & 255);
    a.GenEqGain[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>((a.GenEqGain[static_cast<std::size_t>(b)] & 0x80) | step);
  }
  // Reads the position at the time of the call. A test that makes several moves must keep the
  // first result, or its offsets would add up as the point travels.
  QPointF PointCentre(int b) { return Centre(plot.BandPoint(b)); }
  UCPlotNoiseGen plot;
  std::vector<GenReport> reports;
  // Off by default, so a drag leaves AppTable as it was unless the test turns this on.
  bool hostStores = false;
};

TEST_F(GeneratorTest, PointSitsOnItsFrequencyAndGain) {
  // Left and Top keep fractions of a pixel, unlike the widget's whole-pixel pos(), which is why
  // the tolerance can be this tight. The 4 is half the point's size.
  const QPointF c(plot.BandPoint(0)->Left() + 4, plot.BandPoint(0)->Top() + 4);
  EXPECT_NEAR(c.x(), plot.Engine().FrequencyToX(1000), 1e-9);
  EXPECT_NEAR(c.y(), plot.Engine().ValueToY(3), 1e-9);
  EXPECT_TRUE(plot.BandPoint(0)->isVisible());
  EXPECT_EQ(plot.BandPoint(11)->Caption(), "12");
}

TEST_F(GeneratorTest, ClickReportsNothingAndEveryMoveOnceMore) {
  auto* p = plot.BandPoint(0);
  Press(p, PointCentre(0));
  EXPECT_EQ(plot.ReadoutText(), "Freq=1000Hz; Gain=3dB");
  Release(p, PointCentre(0));
  // A press and release without a move must stay silent, or a mere click would send a value to the
  // device.
  EXPECT_TRUE(reports.empty());
  const QPointF start = PointCentre(0);
  Press(p, start);
  for (int i = 1; i <= 5; ++i) Move(p, start + QPointF(3 * i, 0));
  Release(p, start + QPointF(15, 0));
  // Five moves give five reports, and the release adds a final one that repeats the last value.
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[5].freq, reports[4].freq);
  EXPECT_EQ(reports[5].step, 36) << "a sideways drag keeps the gain";
  EXPECT_GT(reports[4].freq, 1000);
}

TEST_F(GeneratorTest, StopsAtTheLimits) {
  auto* p = plot.BandPoint(0);
  const QPointF start = PointCentre(0);
  Press(p, start);
  Move(p, start + QPointF(-2000, -2000));
  // The pointer goes far beyond the picture, so the values must stop at the ends: 20 Hz and step
  // 60, which is +15 dB, at the upper left; 20000 Hz and step 0, which is -15 dB, at the lower
  // right.
  EXPECT_EQ(reports.back().freq, 20);
  EXPECT_EQ(reports.back().step, 60);
  Move(p, start + QPointF(2000, 2000));
  EXPECT_EQ(reports.back().freq, 20000);
  EXPECT_EQ(reports.back().step, 0);
  // The pointer is let go back at the start, where the gain was step 36. The final report still
  // carries step 0, so it repeats the last move and does not read the release position.
  Release(p, start);
  EXPECT_EQ(reports.back().step, 0);
}

TEST_F(GeneratorTest, HostPlacementWaitsForTheRelease) {
  hostStores = true;
  auto* p = plot.BandPoint(0);
  const QPointF start = PointCentre(0);
  const double top0 = p->Top();
  Press(p, start);
  // A move of 7.3 pixels will in general fall between two half-dB steps. If the host's placement
  // took effect during the drag, the point would jump to the stored step and away from the
  // pointer.
  Move(p, start + QPointF(0.0, -7.3));
  EXPECT_NEAR(p->Top(), top0 - 7.3, 1e-6) << "the host's SetPosCursor left it under the pointer";
  Release(p, start + QPointF(0.0, -7.3));
  EXPECT_FALSE(plot.Drag().holdPlacement);
  // After the release the point sits on the stored, quantised gain.
  const double g = (AppTable[kSlot].GenEqGain[0] & 0x7F) * 0.5 - 15;
  // The mask above drops the bypass bit before the gain is worked out. From here on the stored
  // step decides the position, no longer the pointer.
  EXPECT_NEAR(p->Top() + 4, plot.Engine().ValueToY(g), 1e-9);
}

TEST_F(GeneratorTest, LostReleaseEndsTheDrag) {
  auto* p = plot.BandPoint(0);
  const QPointF start = PointCentre(0);
  Press(p, start);
  Move(p, start + QPointF(10, 0));
  Move(p, start + QPointF(12, 0), Qt::NoButton);  // the release went to a modal box
  // The first move gives one report, and the move without a button ends the drag with the final
  // one. Later moves find no drag and add nothing.
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_FALSE(plot.Drag().dragging);
  EXPECT_FALSE(plot.Drag().holdPlacement);
  Move(p, start + QPointF(30, 0), Qt::NoButton);
  EXPECT_EQ(reports.size(), 2u) << "a hover moves nothing";
}

TEST_F(GeneratorTest, BypassAndCursorRules) {
  AppImage& a = AppTable[kSlot];
  // Bit 7 bypasses a single band and hides its point, while GenEqBypass below hides the points of
  // the whole unit. Either takes effect once the points are placed again.
  a.GenEqGain[3] |= 0x80;
  plot.SetAllPosCursor(kSlot);
  EXPECT_FALSE(plot.BandPoint(3)->isVisible()) << "bypassed band";
  EXPECT_TRUE(plot.BandPoint(2)->isVisible());
  a.GenEqBypass = 1;
  plot.SetAllPosCursor(kSlot);
  for (int b = 0; b < 12; ++b) EXPECT_FALSE(plot.BandPoint(b)->isVisible());
  plot.SetPosCursor(kSlot, 0);
  // Band 0 still stores +3 dB, but with the unit bypassed its point is placed at 0 dB.
  EXPECT_NEAR(plot.BandPoint(0)->Top() + 4, plot.Engine().ValueToY(0), 1e-9);
  plot.Engine().ZoomStep(true);
  plot.RedrawPlot();
  plot.AxisButton(1)->pressed();  // a zoom step places every point at 0 dB
  plot.AxisButton(1)->released();
  EXPECT_NEAR(plot.BandPoint(0)->Top() + 4, plot.Engine().ValueToY(0), 1e-9);
  a.GenEqBypass = 0;
  plot.SetLabelCursor(0);
  plot.SetPosCursor(kSlot, 0);
  EXPECT_FALSE(plot.BandPoint(0)->isVisible()) << "cursor off: placed, hidden";
  // ValueToY knows nothing of the shift, so a caller adds yShift to the value first. Hidden points
  // are still placed, so they are in position when the cursor is turned on.
  EXPECT_NEAR(plot.BandPoint(0)->Top() + 4, plot.Engine().ValueToY(3 + plot.Engine().yShift), 1e-9);
  const double before = plot.BandPoint(0)->Top();
  // Refreshing redraws the curve alone. Code that changes a band's values has to call SetPosCursor
  // or SetAllPosCursor to bring the point along.
  plot.RefreshPlot(kSlot);
  EXPECT_EQ(plot.BandPoint(0)->Top(), before) << "a refresh moves no point";
}

TEST_F(GeneratorTest, PlacedGainReadsBackAtEveryZoomAndShift) {
  auto* p = plot.BandPoint(0);
  // The sign gives the direction and the size gives the number of zoom steps. The axis is reset
  // first, so a round does not build on the zoom of the one before.
  for (int zoom : {0, 1, -1, 2}) {
    for (float shift : {0.0f, 2.5f, -7.5f, 12.5f}) {
      plot.Engine().ResetAxis();
      for (int z = 0; z < std::abs(zoom); ++z) plot.Engine().ZoomStep(zoom > 0);
      plot.Engine().yShift = shift;
      plot.RedrawPlot();
      // Goes through the whole gain range, -15 to +15 dB. A press must read back exactly the
      // stored value, for instance step 7 as -11.5, although the widget itself sits on whole
      // pixels and the scale changes with the zoom.
      for (int step = 0; step <= 60; ++step) {
        SetBand(0, 1000, step);
        plot.SetPosCursor(kSlot, 0);
        Press(p, PointCentre(0));
        const QString want = QStringLiteral("Freq=1000Hz; Gain=") + NumberText(step * 0.5 - 15) + "dB";
        EXPECT_EQ(plot.ReadoutText(), want) << "zoom " << zoom << " shift " << shift;
        Release(p, PointCentre(0));
      }
    }
  }
  // The clicks above contain no move, so not one of them may have sent a value.
  EXPECT_TRUE(reports.empty());
}

class DynEqTest : public PlotTest {
 protected:
  // Every band starts with the same gains, Q codes and mode, so a test changes just the values it
  // is about. The view globals are set after the base set-up, which resets the plot state, and
  // before the plot is drawn and its handles are placed.
  void SetUp() override {
    PlotTest::SetUp();
    AppImage& a = AppTable[kSlot];
    const int hz[5] = {100, 400, 1000, 4000, 10000};
    for (std::size_t b = 0; b < 5; ++b) {
      a.DeqFreqHigh[0][b] = static_cast<std::uint8_t>(hz[b] >> 8);
      a.DeqFreqLow[0][b] = static_cast<std::uint8_t>(hz[b] & 255);
      a.DeqMaxGain[0][b] = 12;  // +6 dB
      // The cut limit is stored as a positive amount, so 8 stands for -4 dB.
      a.DeqMaxAtt[0][b] = 8;    // -4 dB
      a.DeqMode[0][b] = 4;      // both points
      a.DeqBoostMaxQ[0][b] = 40;
      a.DeqCutMaxQ[0][b] = 50;
    }
    a.DeqBypass = 0;
    DynEqCursorOn[0] = 1;
    DynEqPlotBand = 5;
    ShowAt(plot, 1100, 302);
    plot.Inizialize(kSlot);
    plot.RefreshPlot(kSlot, 0);
    plot.SetLabelCursor(1);
    plot.SetAllPosCursor(kSlot);
    QObject::connect(&plot, &UCPl0tDynEq::ReceiveDEQFromPlot, [this](std::int16_t i, std::int16_t fr, std::int16_t gn, bool) {
      band.push_back({i, fr, gn});
      // The reported index counts handles, two to a band, so i / 2 is the band. Unlike the
      // generator's host, this one stores nothing: it places the handle from the old values, which
      // would pull it back if the drag did not hold it.
      if (hostStores) plot.SetPosCursor(kSlot, static_cast<std::int16_t>(i / 2));
    });
    // Keeps the Q code and drops the index.
    QObject::connect(&plot, &UCPl0tDynEq::ReceiveDEQFromPlotQ,
                     [this](std::int16_t, std::int16_t q, bool) { qCodes.push_back(q); });
  }
  // Lists the visible handles by index: 2 * b is the boost point of band b and 2 * b + 1 its cut
  // point.
  std::vector<int> Shown() {
    std::vector<int> s;
    for (int i = 0; i < 10; ++i)
      if (plot.Handle(i)->isVisible()) s.push_back(i);
    return s;
  }
  UCPl0tDynEq plot;
  std::vector<GenReport> band;
  std::vector<int> qCodes;
  bool hostStores = false;
};

TEST_F(DynEqTest, VisibilityFollowsModeViewCursorAndBypass) {
  AppImage& a = AppTable[kSlot];
  a.DeqMode[0][0] = 0;  // boost only
  a.DeqMode[0][1] = 3;  // cut only
  a.DeqMode[0][2] = 9;  // unknown: flags kept (both shown from before)
  // Bit 7 of the release byte bypasses band 3, which is why handles 6 and 7 are absent below. Band
  // 0 leaves 0, band 1 leaves 3, and the untouched band 4 leaves 8 and 9.
  a.DeqRelease[0][3] = 0x80;
  plot.SetAllPosCursor(kSlot);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 3, 4, 5, 8, 9}));
  DynEqPlotBand = 4;
  plot.SetAllPosCursor(kSlot);
  EXPECT_EQ(Shown(), (std::vector<int>{4, 5, 8, 9})) << "band 2's flags were left by its unknown mode";
  DynEqPlotBand = 5;
  // Turning the cursor off hides the handles of the unknown mode too, and so does the unit's
  // bypass further down.
  DynEqCursorOn[0] = 0;
  plot.SetAllPosCursor(kSlot);
  EXPECT_TRUE(Shown().empty());
  DynEqCursorOn[0] = 1;
  a.DeqBypass = 1;
  plot.SetAllPosCursor(kSlot);
  EXPECT_TRUE(Shown().empty());
  // Handle 8 is the boost point of band 4. Its stored gain is +6 dB, but bypass puts it on the 0
  // dB line.
  plot.SetPosCursor(kSlot, 4);
  EXPECT_NEAR(plot.Handle(8)->Top() + 4, plot.Engine().ValueToY(0), 1e-9) << "bypassed unit: at 0 dB";
}

TEST_F(DynEqTest, HandlesSitOnTheirPointsAndBandOneIsInFront) {
  EXPECT_NEAR(plot.Handle(4)->Left() + 4, plot.Engine().FrequencyToX(1000), 1e-9);
  EXPECT_NEAR(plot.Handle(4)->Top() + 4, plot.Engine().ValueToY(6), 1e-9);
  EXPECT_NEAR(plot.Handle(5)->Top() + 4, plot.Engine().ValueToY(-4), 1e-9);
  // Bands 0 and 1 on the same point: the front one is band 0's.
  AppImage& a = AppTable[kSlot];
  // The gains are already equal, so the same frequency is enough to lay handle 2 exactly over
  // handle 0. childAt returns the topmost child, which shows the stacking order.
  a.DeqFreqHigh[0][1] = a.DeqFreqHigh[0][0];
  a.DeqFreqLow[0][1] = a.DeqFreqLow[0][0];
  plot.SetAllPosCursor(kSlot);
  const QPoint at = Centre(plot.Handle(0)).toPoint();
  EXPECT_EQ(plot.Pic()->childAt(at), plot.Handle(0));
  EXPECT_EQ(plot.Handle(0)->Caption(), "1");
  // Both points of a band carry the band's number counted from one, so index 9 reads 5.
  EXPECT_EQ(plot.Handle(9)->Caption(), "5");
}

TEST_F(DynEqTest, ClickSelectsAndSendsNoValue) {
  QSignalSpy clicks(&plot, &UCPl0tDynEq::ClickOnCursor);
  const QPointF c = Centre(plot.Handle(2));
  Press(plot.Handle(2), c);
  Release(plot.Handle(2), c);
  ASSERT_EQ(clicks.count(), 1);
  // The signal carries the handle index 2, not the band index 1.
  EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
  EXPECT_TRUE(band.empty());
}

TEST_F(DynEqTest, BandDragStopsAndReports) {
  auto* h = plot.Handle(4);  // boost point of band 2
  Press(h, Centre(h));
  EXPECT_TRUE(plot.HandleBig(4));
  EXPECT_EQ(h->width(), 16);
  EXPECT_TRUE(plot.QHandlesShown()) << "a peaking band shows its Q handles";
  EXPECT_EQ(plot.ReadoutText(), "Freq=1000Hz; Gain=6dB; Q=" + NumberText(PeqQTable[40]));
  // Taken after the press, because the press enlarges the handle from 8 to 16 pixels and the
  // offsets should start from the enlarged one.
  const QPointF start = Centre(h);
  const int moves = 4;
  Move(h, start + QPointF(0, -500));
  // Steps are half dB from 0 upwards: 24 is 12 dB. There is no offset of 15 dB as in the
  // generator's steps.
  EXPECT_EQ(band.back().step, 24) << "+12 dB at most";
  Move(h, start + QPointF(0, 500));
  EXPECT_EQ(band.back().step, 0) << "not below 0 dB, and exactly 0";
  Move(h, start + QPointF(-2000, 0));
  EXPECT_EQ(band.back().freq, 30);
  Move(h, start + QPointF(2000, 0));
  EXPECT_EQ(band.back().freq, 20000);
  // Both points of a band share one frequency. The big handle has its centre at Left + 8 and the
  // small one at Left + 4, so equal centres mean left edges 4 pixels apart.
  EXPECT_NEAR(plot.Handle(5)->Left(), h->Left() + 4, 1e-9) << "the cut point follows (its own size 8)";
  Release(h, start);
  EXPECT_EQ(band.size(), static_cast<std::size_t>(moves + 1));
  for (const auto& r : band) EXPECT_LE(r.step, 24);
  // The cut point: 0..-12 dB.
  band.clear();
  auto* c = plot.Handle(5);
  Press(c, Centre(c));
  Move(c, Centre(c) + QPointF(0, -500));
  // For the cut point the direction is turned round: step 0 is the top stop at 0 dB and step 24
  // the bottom stop at -12 dB.
  EXPECT_EQ(band.back().step, 0);
  Move(c, Centre(c) + QPointF(0, 900));
  EXPECT_EQ(band.back().step, 24);
  Release(c, Centre(c));
}

TEST_F(DynEqTest, ShelfHasNoQAndHostPlacementWaits) {
  hostStores = true;
  auto* h = plot.Handle(0);
  Press(h, Centre(h));
  EXPECT_FALSE(plot.QHandlesShown());
  EXPECT_EQ(plot.ReadoutText(), "Freq=100Hz; Gain=6dB");
  const QPointF start = Centre(h);
  const double left0 = h->Left();
  // The device still holds 100 Hz, so an unheld placement would send the handle back by the full
  // 25.4 pixels.
  Move(h, start + QPointF(25.4, 0));
  EXPECT_NEAR(h->Left(), left0 + 25.4, 1e-6) << "SetPosCursor inside the event left it";
  // A move with no button: the release was lost; the drag ends with its final report.
  Move(h, start + QPointF(26, 0), Qt::NoButton);
  EXPECT_EQ(band.size(), 2u);
  // Returns the handle to the stored 100 Hz. The check uses half the current width, so it holds
  // whether the handle is big or small.
  plot.SetPosCursor(kSlot, 0);
  EXPECT_NEAR(h->Left() + h->width() / 2.0, plot.Engine().FrequencyToX(100), 1e-9) << "placement works again";
}

TEST_F(DynEqTest, QHandleCodesRunFromFourToHundred) {
  auto* h = plot.Handle(2);  // band 1, peaking
  // The click brings up the band's Q handles, and they stay after the release for the steps below.
  Press(h, Centre(h));
  Release(h, Centre(h));
  // The length of the line is 114 minus the Q code: code 40 gives 74 pixels, code 4 gives 110 and
  // code 100 gives 14. A handle farther out therefore means a lower code.
  EXPECT_NEAR(plot.Lines().rightX2 - plot.Lines().rightX1, 114 - 40, 1e-9);
  auto* q = plot.QHandle(0);
  const QPointF start = Centre(q);
  Press(q, start);
  // Unlike a band point, a Q handle reports on a plain click.
  Release(q, start);
  EXPECT_EQ(qCodes, std::vector<int>{40}) << "a click reports the code the band has";
  Press(q, start);
  Move(q, start + QPointF(500, 0));
  EXPECT_EQ(qCodes.back(), 4);
  Move(q, start + QPointF(-500, 0));
  EXPECT_EQ(qCodes.back(), 100);
  Release(q, start + QPointF(-500, 0));
  EXPECT_EQ(qCodes.back(), 100);
  // The left handle mirrors the right one, so dragging it to the left is what lowers the code to
  // 4.
  auto* left = plot.QHandle(1);
  Press(left, Centre(left));
  Move(left, Centre(left) + QPointF(-500, 0));
  EXPECT_EQ(qCodes.back(), 4);
  Release(left, Centre(left));
  // A code beyond the table from the device image shows as 100.
  AppTable[kSlot].DeqBoostMaxQ[0][1] = 200;
  Press(h, Centre(h));
  EXPECT_NEAR(plot.Lines().rightX2 - plot.Lines().rightX1, 14, 1e-9);
  EXPECT_TRUE(plot.ReadoutText().endsWith("Q=" + NumberText(PeqQTable[100])));
  Release(h, Centre(h));
}

TEST_F(DynEqTest, CursorTimerShrinksTheHandle) {
  // The plot takes ownership of the ticker, and the raw pointer serves to advance the time by
  // hand. The test so covers the five seconds without waiting for them.
  auto* clock = new plotcore::ManualTicker;
  plot.SetCursorTicker(std::unique_ptr<plotcore::Ticker>(clock));
  auto* h = plot.Handle(2);
  Press(h, Centre(h));
  // The countdown must not run while the button is down, or a long drag would shrink the handle
  // under the pointer. It starts with the release.
  EXPECT_FALSE(clock->Active());
  Release(h, Centre(h));
  EXPECT_EQ(clock->Interval(), 5000);
  clock->Advance(5000);
  EXPECT_FALSE(plot.HandleBig(2));
  EXPECT_EQ(h->width(), 8);
  EXPECT_FALSE(plot.QHandlesShown());
}

TEST_F(DynEqTest, TraceRowsRaiseClickTrakes) {
  QSignalSpy spy(&plot, &UCPl0tDynEq::ClickTrakes);
  for (int row : {0, 1}) {
    const QRect r = plot.TraceRowRect(row);
    // The strip is looked up by position, so the check also covers that a child of the picture
    // really lies over the row. The signal comes from the press; no release is sent.
    QWidget* strip = plot.Pic()->childAt(r.center());
    ASSERT_NE(strip, nullptr);
    Press(strip, r.center());
  }
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
}

TEST_F(DynEqTest, CurvesOutlinesAreasAndLiveSum) {
  DynEqBoostSum[0].assign(GridPoints, 6.0f);
  DynEqCutSum[0].assign(GridPoints, -4.0f);
  DynEqLiveSum.assign(GridPoints, 2.0f);
  plot.RefreshPlot(kSlot, 0);
  // The curves are flat, so the expected colour depends on the row and the column can be chosen
  // freely.
  const int x = static_cast<int>(std::lround(plot.Engine().FrequencyToX(700))) + 2;
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  auto row = [&](double v) { return static_cast<int>(std::nearbyint(plot.Engine().ValueToY(v))); };
  EXPECT_EQ(KeptPixel(plot, x, row(6)), red);
  EXPECT_EQ(KeptPixel(plot, x, row(-4)), red);
  EXPECT_EQ(KeptPixel(plot, x, row(2)), white);
  // The value 3 lies between the live sum at 2 and the boost outline at 6, so this pixel is black
  // unless the area is filled.
  EXPECT_EQ(KeptPixel(plot, x, row(3)), qRgb(0, 0, 0)) << "outlines only";
  // Filled, with the view shifted: areas close on the shifted 0 dB row, grid over them.
  plot.Engine().yShift = 6;
  plot.Engine().labelsDirty = true;
  plot.SetFillArea(true);
  EXPECT_EQ(KeptPixel(plot, x, row(3)), qRgb(0, 0, 0)) << "no repaint until the next redraw";
  plot.RefreshPlot(kSlot, 0);
  // With a shift of 6, a value v is found at row(6 + v). Value 3 lies between 0 and the boost of
  // 6, value -2 between 0 and the cut of -4, and value 8 above both.
  EXPECT_EQ(KeptPixel(plot, x, row(6 + 3)), red) << "inside the boost area";
  EXPECT_EQ(KeptPixel(plot, x, row(6 - 2)), red) << "inside the cut area";
  EXPECT_EQ(KeptPixel(plot, x, row(6 + 8)), qRgb(0, 0, 0)) << "above the boost curve";
  EXPECT_EQ(KeptPixel(plot, x, row(6 + 2)), white) << "the live sum is not filled";
  // 1 kHz is two decades to the right of 10 Hz, where the frequency axis begins.
  const int grid1k = static_cast<int>(std::nearbyint(2 * plot.Engine().pxPerDecade));
  EXPECT_EQ(KeptPixel(plot, grid1k, row(6 + 3)), qRgb(64, 64, 64)) << "grid over the area";
  // Bypassed unit: no live curve.
  AppTable[kSlot].DeqBypass = 1;
  plot.SetFillArea(false);
  plot.RefreshPlot(kSlot, 0);
  EXPECT_NE(KeptPixel(plot, x, row(6 + 2)), white);
}

TEST_F(DynEqTest, BandViewDrawsTheCurvesOfItsMode) {
  DynEqPlotBand = 2;
  // Band 2 owns curves 4 and 5. The emptied curve 6 is the boost of band 3.
  DynEqBandCurves[0][4].assign(GridPoints, 5.0f);
  DynEqBandCurves[0][5].assign(GridPoints, -5.0f);
  DynEqBandCurves[0][6].clear();  // a curve that cannot be drawn hides no other
  const int x = static_cast<int>(std::lround(plot.Engine().FrequencyToX(700))) + 2;
  auto row = [&](double v) { return static_cast<int>(std::nearbyint(plot.Engine().ValueToY(v))); };
  // The table holds colours in BGR order, so they are converted before being compared with a
  // pixel.
  const QRgb blue = ui::ColorFromBgr(DynEqBandColors[2]).rgb();
  struct Case {
    int mode;
    bool boost, cut;
  };
  // Modes 0, 3 and 5 give boost, cut and both. The comparison runs in both directions: a curve
  // that the mode excludes must be gone after the refresh, not left over from the case before.
  for (const Case& c : {Case{0, true, false}, Case{3, false, true}, Case{5, true, true}}) {
    AppTable[kSlot].DeqMode[0][2] = static_cast<std::uint8_t>(c.mode);
    plot.RefreshPlot(kSlot, 0);
    EXPECT_EQ(KeptPixel(plot, x, row(5)) == blue, c.boost) << c.mode;
    EXPECT_EQ(KeptPixel(plot, x, row(-5)) == blue, c.cut) << c.mode;
  }
}

TEST_F(GeneratorTest, MovesArrivingInsideTheHostRunAfterIt) {
  auto* p = plot.BandPoint(0);
  const QPointF start = PointCentre(0);
  int depth = 0, maxDepth = 0, nested = 0;
  // This slot runs after the fixture's own, as Qt calls slots in the order of connection, so the
  // report is already recorded. The first report sends another move from within. Were that move
  // handled at once, a second report would start before this one returned and depth would reach 2.
  QObject::connect(&plot, &UCPlotNoiseGen::ReceivePEQGenFromPlot, [&](std::int16_t, std::int16_t, std::int16_t, bool) {
    maxDepth = std::max(maxDepth, ++depth);
    if (nested++ == 0) Move(p, start + QPointF(20, 0));  // as a nested event loop would deliver it
    --depth;
  });
  Press(p, start);
  Move(p, start + QPointF(10, 0));
  EXPECT_EQ(maxDepth, 1) << "no report runs inside another";
  // The inner move must not be lost either: by the time the outer Move returns, both reports are
  // in, before the release adds its own.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_GT(reports[1].freq, reports[0].freq) << "the later step came after";
  Release(p, start + QPointF(20, 0));
}

TEST_F(DynEqTest, HoverEnlargesAndTheNextHoverShrinksTheFirst) {
  // A move without a button is a hover. It enlarges the handle but starts no drag.
  Move(plot.Handle(2), Centre(plot.Handle(2)), Qt::NoButton);
  EXPECT_TRUE(plot.HandleBig(2));
  EXPECT_EQ(plot.Handle(2)->width(), 16);
  Move(plot.Handle(6), Centre(plot.Handle(6)), Qt::NoButton);
  EXPECT_FALSE(plot.HandleBig(2));
  EXPECT_TRUE(plot.HandleBig(6));
  // Shrinking has to move the left edge as well, or the handle would end up 4 pixels off its
  // frequency.
  EXPECT_NEAR(plot.Handle(2)->Left() + 4, plot.Engine().FrequencyToX(400), 1e-9) << "shrunk onto its point";
  plot.ResetCursorBig();
  EXPECT_FALSE(plot.HandleBig(6));
}

TEST_F(DynEqTest, HiddenWhileHeldEndsTheDrag) {
  auto* h = plot.Handle(4);
  Press(h, Centre(h));
  Move(h, Centre(h) + QPointF(5, 0));
  h->hide();  // the grab is gone with it
  // One report for the move and a final one for the drag that hiding ended. No release event is
  // sent.
  EXPECT_EQ(band.size(), 2u);
  // The device still holds 1000 Hz since nothing stored the drag. If the hold had outlived the
  // hidden handle, this call would leave it where the move put it.
  plot.SetPosCursor(kSlot, 2);
  EXPECT_NEAR(h->Left() + h->width() / 2.0, plot.Engine().FrequencyToX(1000), 1e-9) << "not held in place";
}
