// The handle families of the calculation plot against a recording host: drags as real
// mouse events with the drag timer fired by hand, the clamps, the read-outs and the
// events in their order; the mappings; a release lost to a modal box.

#include <QDialog>
#include <QTimer>
#include <cmath>

#include "handles_fixture.h"
#include "lab/plots/handle_math.h"
#include "lab/plots_windows/point_handle.h"
#include "ui/controls/uc_cursor.h"
#include "ui/controls/uc_vertical_line.h"

using namespace handles_test;
using namespace lab::plots;
using lab::plots::windows::PointHandle;

namespace {

// The centre of a point handle, in its own pixels.
QPointF Mid(QWidget* w) { return QPointF(w->width() / 2.0, w->width() / 2.0); }

}  // namespace

// Both axes run from 10 Hz to 22000 Hz over 1000 pixels: the fourth field is one over the 21990 Hz
// span, the last one over the span in decades. The first field picks the mapping, 0 for log and 1
// for linear.
TEST(HandleMath, MappingsRoundTrip) {
  const FreqAxis logAxis{0, 1000, 10, 1.0 / 21990, 1, 1 / (std::log10(22000.0) - 1)};
  const FreqAxis linAxis{1, 1000, 10, 1.0 / 21990, 1, 1 / (std::log10(22000.0) - 1)};
  for (const auto& a : {logAxis, linAxis})
    for (double f : {20.0, 100.0, 1000.0, 12345.0, 20000.0}) {
      const float x = FreqToPlotX(a, f);
      EXPECT_EQ(x, std::nearbyint(x)) << f;
      // Within half a pixel of the frequency.
      EXPECT_NEAR(FreqToPlotX(a, *PlotXToFreq(a, x)), x, 0.5f) << f;
    }
  EXPECT_EQ(FreqToPlotX(logAxis, 10), 0);
  EXPECT_EQ(FreqToPlotX(logAxis, 22000), 1000);
  EXPECT_EQ(FreqToPlotX(logAxis, 0), FreqToPlotX(logAxis, 1e-10));  // a log of 0 is -10 decades
  EXPECT_FALSE(PlotXToFreq(FreqAxis{2}, 10).has_value());
  // The filter scale: 0 dB in the middle, 60 dB over the height.
  EXPECT_DOUBLE_EQ(GainToPlotY(200, 400.0 / 600, 15), 100);
  // The middle argument is pixels per tenth of a dB: 400 / 600 times 150 tenths is 100 pixels, so
  // -15 dB lies 100 below the middle at 200. A larger gain means a smaller y.
  EXPECT_DOUBLE_EQ(GainToPlotY(200, 400.0 / 600, -15), 300);
  EXPECT_NEAR(PlotYToGain(200, 400.0 / 600, GainToPlotY(200, 400.0 / 600, -3.5)), -3.5, 1e-12);
  // The correction scale of a 400-pixel picture.
  const struct { double percent, y; } percents[] = {{50, 200}, {0, 300}, {100, 100}};
  for (const auto& c : percents) {
    EXPECT_NEAR(PercentToPlotY(400, c.percent), c.y, 1e-9);
    EXPECT_NEAR(PlotYToPercent(400, c.y), c.percent, 1e-9);
  }
  // Time: the offset moves pixels, not times.
  const TimeAxis t{-0.05, 10, 1000};
  // The fields are the first time, the offset in pixels and the pixels per second: -0.06 s gives
  // (-0.06 + 0.05) * 1000 + 10 = 0. The result is not rounded, which lets the round trip hold to
  // 1e-12.
  EXPECT_NEAR(PlotXToTime(t, TimeToPlotX(t, 0.12025)), 0.12025, 1e-12);
  EXPECT_NEAR(TimeToPlotX(t, -0.06), 0, 1e-9);
  EXPECT_EQ(PlotLog2(0), -33);
  EXPECT_EQ(PlotLog10(0), -10);
  EXPECT_EQ(PlotLog10(-5), -10);
}

// Runs each test for two handle families, the target's and the post target's; the parameter picks
// rows, filters, handles and event names, so both must keep the same rules.
class FilterHandles : public HandlesFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HandlesFixture::SetUp();
    post = GetParam();
    GridRowList& rows = post ? PostEqBands : TargetEqBands;
    rows.Rows[2] = Row("1000", "-3.5", "1", true, true);
    rows.Rows[5] = Row("300", "2", "1", false, false);  // added, not enabled: no handle
    auto& f = post ? PostPeqFilters : TargetPeqFilters;
    f[2].Freq = 1000;
    f[2].Gain = -3.5;
    post ? plot->setUcShowCursorPost(true) : plot->setUcShowCursor(true);
    handle = (post ? h->LabelTargetPost : h->LabelTarget)[2];
  }
  QString Name(const char* base) const { return QString::fromLatin1(base) + (post ? QStringLiteral("Post") : QString()); }
  QString Selected() const { return post ? QStringLiteral("SendPEQSelectedPost(2)") : QStringLiteral("SendPEQSelected(2)"); }
  QString Focus() const { return post ? QStringLiteral("SendFocusToTargetPEQPost(2)") : QStringLiteral("SendFocusToTargetPEQ(2)"); }
  QString Value(double f, double g) const {
    return (post ? QStringLiteral("SendPEQPost(2, ") : QStringLiteral("SendPEQ(2, ")) + Arg(f) + QStringLiteral(", ") + Arg(g) +
           QLatin1Char(')');
  }
  bool post = false;
  PointHandle* handle = nullptr;
};

TEST_P(FilterHandles, PlacedFromTheFilterAndShownOnlyForEnabledRows) {
  const double H = plot->Pic->height();
  EXPECT_TRUE(handle->isVisibleTo(plot->Pic));
  EXPECT_EQ(Centre(handle), FreqToPlotX(Axis(), 1000));
  EXPECT_DOUBLE_EQ(CentreY(handle), GainToPlotY(H / 2, H / 600, -3.5));
  EXPECT_EQ(handle->Fill(), RgbToQRgb(post ? TraceColorPostEq : TraceColorTarget));
  EXPECT_FALSE((post ? h->LabelTargetPost : h->LabelTarget)[5]->isVisibleTo(plot->Pic));
  // Another view hides them; an index outside the rows leaves every marker black.
  plot->setUcPlotType(2);
  EXPECT_FALSE(handle->isVisibleTo(plot->Pic));
  plot->setUcPlotType(1);
  (post ? PostEqBands : TargetEqBands).Rows[2].RowSelected = 0;
  // Row 2 was deselected just before, because a selected row keeps its marker coloured even
  // without the focus; index 12 then matches no marker and each fill must be 0.
  post ? h->SetFocusPEQPost(12) : h->SetFocusPEQ(12);
  for (PointHandle* m : post ? h->LabelTargetPost : h->LabelTarget) EXPECT_EQ(m->Fill(), 0u);
}

// Each drag is worked out twice, in the handle and here: start place plus movement, clamped in
// pixels, then turned into frequency and gain. The reported values must come from the clamped
// pixel and not from the mouse position.
TEST_P(FilterHandles, DragsClampAndReportFromTheClampedPixel) {
  const double H = plot->Pic->height();
  const double mid = H / 2, step = H / 600;
  const struct {
    double dx, dy;
    std::optional<double> gain;  // the gain reported when the clamp fixes it
    const char* what;
  } drags[] = {
      {12, 6, std::nullopt, "within the limits"},
      {3000, 0, std::nullopt, "past 20 kHz"},
      {-3000, 0, std::nullopt, "below 20 Hz"},
      {0, -1000, 15.0, "above +15 dB"},
      {0, 1000, -15.0, "below -15 dB"},
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.what);
    post ? plot->setUcShowCursorPost(true) : plot->setUcShowCursor(true);
    const double x0 = Centre(handle), y0 = CentreY(handle);
    rec.Take();
    Drag(handle, Mid(handle), d.dx, d.dy);
    const double x = std::clamp(x0 + d.dx, double(FreqToPlotX(Axis(), 20)), double(FreqToPlotX(Axis(), 20000)));
    // The y axis points down, so +15 dB is the lower bound and -15 dB the upper one; std::clamp
    // needs them in this order. With H = 600 the bounds are 300 - 150 = 150 and 300 + 150 = 450.
    const double y = std::clamp(y0 + d.dy, GainToPlotY(mid, step, 15), GainToPlotY(mid, step, -15));
    EXPECT_DOUBLE_EQ(Centre(handle), x);
    EXPECT_DOUBLE_EQ(CentreY(handle), y);
    const double f = RoundHalfEven(*PlotXToFreq(Axis(), x), 1);
    // At a limit the gain must be exactly 15 or -15; elsewhere it is the pixel's gain rounded to a
    // tenth. The event carries the frequency rounded to a tenth as well, while the read-out shows
    // whole hertz.
    const double g = d.gain ? *d.gain : RoundHalfEven(PlotYToGain(mid, step, y), 1);
    EXPECT_EQ(Readout(), NumberText(f, 0) + QStringLiteral("Hz; ") + NumberText(g, 1) + QStringLiteral("dB"));
    Release(handle, Mid(handle));
    EXPECT_EQ(rec.Take(), (QStringList{Selected(), Value(f, g), Focus()}));
    EXPECT_FALSE(h->MouseDragging);
    EXPECT_TRUE(Readout().isEmpty());
  }
}

// Mouse moves just leave the pointer's place behind; the drag timer turns the latest one into a
// step. This keeps the number of steps and events independent of how many moves the mouse sends.
TEST_P(FilterHandles, MovesCoalesceIntoOneStepAndALateMoveIsDropped) {
  const double x0 = Centre(handle);
  Press(handle, Mid(handle));
  // The offsets are in the handle's own pixels, and the handle stands still until the tick, so the
  // last move alone gives the total of 20 pixels.
  for (int dx = 1; dx <= 5; ++dx) Move(handle, Mid(handle) + QPointF(dx * 4, 0));
  const int before = plot->DragSteps;
  Tick();
  EXPECT_EQ(plot->DragSteps - before, 1);
  EXPECT_DOUBLE_EQ(Centre(handle), x0 + 20);
  // A move just before the release: the tick after it changes nothing.
  Move(handle, Mid(handle) + QPointF(30, 0));
  // The move to 30 is still waiting for its tick when the button goes up; the release drops it and
  // the handle stays at 20, the place last reported.
  Release(handle, Mid(handle));
  Tick();
  EXPECT_DOUBLE_EQ(Centre(handle), x0 + 20);
  const QStringList log = rec.Take();
  // The bracket keeps the selection event out of the count, as its name also begins with SendPEQ.
  EXPECT_EQ(log.filter(Name("SendPEQ") + QLatin1Char('(')).size(), 1);
  EXPECT_EQ(log.last(), Focus());
}

// The trace list stays over the handles, and neither a new picture nor a handle placed
// again paints it anew: with every drag step it would otherwise paint all of its rows.
TEST_P(FilterHandles, TheTraceListStaysOverTheHandlesAndNewPicturesLeaveItUnpainted) {
  struct Paints : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Paint;
      return false;
    }
  } list, picture;
  QWidget* selector = plot->Selector;
  ASSERT_TRUE(selector && selector->isVisible());
  // Delivers the paints still pending from the set-up before the counters are installed, or they
  // would be counted as the redraws' work.
  QApplication::processEvents();
  selector->installEventFilter(&list);
  for (QWidget* w : selector->findChildren<QWidget*>()) w->installEventFilter(&list);
  plot->Pic->installEventFilter(&picture);
  for (int i = 0; i < 3; ++i) {
    plot->RedrawPlot();
    post ? h->SetCursorPost(2, 1000 + 100 * i, -3.5) : h->SetCursor(2, 1000 + 100 * i, -3.5);
    QApplication::processEvents();
  }
  // Shows that painting did take place; without this a count of 0 for the list could mean that
  // nothing was painted at all.
  EXPECT_GE(picture.n, 3);
  EXPECT_EQ(list.n, 0);
  const QObjectList& stack = plot->Pic->children();
  // Qt keeps sibling widgets in stacking order in the child list, the last one on top, so a higher
  // index means drawn over the handle.
  EXPECT_GT(stack.indexOf(selector), stack.indexOf(handle));
  EXPECT_EQ(stack.last(), selector);
}

TEST_P(FilterHandles, AClickSelectsAndFocusesWithoutAValue) {
  post ? h->LostFocusPEQPost() : h->LostFocusPEQ();
  EXPECT_EQ(handle->Fill(), RgbToQRgb(post ? TraceColorPostEq : TraceColorTarget));  // its row is still selected
  (post ? PostEqBands : TargetEqBands).Rows[2].RowSelected = 0;
  (post ? PostEqBands : TargetEqBands).Rows[3] = Row("500", "0", "1", true, true);
  post ? h->LostFocusPEQPost() : h->LostFocusPEQ();
  EXPECT_EQ(handle->Fill(), 0u);
  Press(handle, Mid(handle));
  // The pressed marker takes the trace colour at once.
  EXPECT_EQ(handle->Fill(), RgbToQRgb(post ? TraceColorPostEq : TraceColorTarget));
  Release(handle, Mid(handle));
  EXPECT_EQ(rec.Take(), (QStringList{Selected(), Focus()}));
}

INSTANTIATE_TEST_SUITE_P(TargetAndPost, FilterHandles, ::testing::Bool());

// Two handles and the line between them stand for one target segment: start frequency, stop
// frequency and slope in dB per octave. The start handle marks level 0, and the stop handle's
// height gives the slope.
class SegmentHandles : public HandlesFixture {
 protected:
  void SetUp() override {
    HandlesFixture::SetUp();
    TargetSegments.Rows[0] = Row("1000", "4000", "-1.5", true, true);
    h->SetCursorSeg(0);
    // The host writes the reported texts into the row.
    rec.answer = [](const QString& e) {
      if (!e.startsWith(QStringLiteral("CursorSegChanged("))) return;
      const QStringList a = e.mid(17).chopped(1).split(QStringLiteral(", "));
      TargetSegments.Rows[std::size_t(a[0].toInt())] = Row(a[1], a[2], a[3], true, true);
    };
  }
  QString FreqAt(QWidget* w) const { return NumberText(*PlotXToFreq(Axis(), Centre(w)), 0); }
  double Level(QWidget* w) const {
    const auto& r = lab::CalcPlotRangeMagn[0];
    const double H = plot->Pic->height();
    // Turns the handle's centre into a level, with YMax at the top edge and YMin at the bottom.
    // With a range of 10 to -30 and H = 400, a centre at 100 gives 10 - 0.25 * 40 = 0.
    return (r.YMax - (CentreY(w) / H) * (r.YMax - r.YMin));
  }
};

TEST_F(SegmentHandles, PlacedAtTheRowsFrequenciesAndLevels) {
  // From 1000 to 4000 Hz is log2(4) = 2 octaves; at -1.5 dB per octave the stop lies 2 * -1.5 = -3
  // dB from the start.
  EXPECT_EQ(h->SegOctaves, 2);
  EXPECT_EQ(h->SegLevelDelta, -3);
  EXPECT_EQ(Centre(h->LabelSeg[0]), FreqToPlotX(Axis(), 1000));
  EXPECT_EQ(Centre(h->LabelSeg[1]), FreqToPlotX(Axis(), 4000));
  EXPECT_NEAR(Level(h->LabelSeg[0]), 0, 1e-9);
  EXPECT_NEAR(Level(h->LabelSeg[1]), -3, 1e-9);
  EXPECT_TRUE(h->LabelSeg[1]->isVisibleTo(plot->Pic));
  EXPECT_EQ(h->LineSeg->P2(), QPointF(Centre(h->LabelSeg[1]), CentreY(h->LabelSeg[1])));
  // A start of 0 stands at 0.1 Hz.
  TargetSegments.Rows[1] = Row("0", "100", "0", true, true);
  h->SetCursorSeg(1);
  EXPECT_EQ(h->SegStartFreq, 0.1);
  EXPECT_EQ(Centre(h->LabelSeg[0]), FreqToPlotX(Axis(), 0.1));
}

TEST_F(SegmentHandles, DragsKeepTheRules) {
  const struct {
    int handle;
    double dx, dy;
    const char* what;
  } drags[] = {
      {0, 0, -40, "start handle moved up keeps level 0"},
      {0, 3000, 0, "start handle stops at the stop handle"},
      {1, -3000, 0, "stop handle stops at the start handle, level with it"},
      {1, 60, -30, "stop handle free"},
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.what);
    // The host's answer wrote the last drag's result into this row, so it is set back and the
    // handles are placed again.
    TargetSegments.Rows[0] = Row("1000", "4000", "-1.5", true, true);
    h->SetCursorSeg(0);
    rec.Take();
    QWidget* w = h->LabelSeg[std::size_t(d.handle)];
    Drag(w, Mid(w), d.dx, d.dy);
    EXPECT_TRUE(lab::params::SegDragActive);
    EXPECT_LE(h->Left(h->LabelSeg[0]), h->Left(h->LabelSeg[1]));
    EXPECT_NEAR(Level(h->LabelSeg[0]), 0, 1e-9);
    const QStringList log = rec.Take();
    ASSERT_EQ(log.size(), 1);
    const QStringList args = log[0].mid(17, log[0].size() - 18).split(QStringLiteral(", "));
    ASSERT_EQ(args.size(), 4) << log[0].toStdString();
    EXPECT_EQ(Readout(), QStringLiteral("Start:%1Hz; Stop:%2Hz; %3dB/Oct").arg(args[1], args[2], args[3]));
    // A stop handle pushed onto the start leaves zero octaves between them. A slope cannot be
    // divided out of that, so it is reported as 0 and the handle sits at the start's level.
    if (d.handle == 1 && d.dx < 0) {
      EXPECT_EQ(args[1], args[2]);
      EXPECT_EQ(args[3], QStringLiteral("0"));
      EXPECT_NEAR(Level(h->LabelSeg[1]), 0, 1e-9);
    }
    // Both frequencies are read back from the handles' pixels.
    EXPECT_EQ(args[1], FreqAt(h->LabelSeg[0]));
    EXPECT_EQ(args[2], FreqAt(h->LabelSeg[1]));
    // The same place again reports nothing.
    Move(w, Mid(w));
    Tick();
    EXPECT_TRUE(rec.log.isEmpty());
    Release(w, Mid(w));
    EXPECT_EQ(rec.Take(), QStringList{QStringLiteral("SendFocusToGridSeg(0)")});
    EXPECT_FALSE(lab::params::SegDragActive);
  }
}

TEST_F(SegmentHandles, ASteepSlopePullsTheStopFrequency) {
  QWidget* stop = h->LabelSeg[1];
  // Close to the start handle and high up: far beyond 100 dB per octave.
  const double dx = Centre(h->LabelSeg[0]) + 3 - Centre(stop);
  // Ends 3 pixels right of the start handle and 200 pixels higher. The slope is held near 100 dB
  // per octave, and the stop frequency gives way to fit it.
  Drag(stop, Mid(stop), dx, -200);
  const QStringList args = rec.Take().value(0).mid(17).chopped(1).split(QStringLiteral(", "));
  ASSERT_EQ(args.size(), 4);
  const double start = args[1].toDouble(), freq = args[2].toDouble(), slope = args[3].toDouble();
  EXPECT_EQ(args[1], FreqAt(h->LabelSeg[0]));
  EXPECT_GT(freq, start);
  EXPECT_NEAR(slope, 100, 8);  // measured again from the pixels
  EXPECT_NEAR(Centre(stop), FreqToPlotX(Axis(), freq), 0.5);
  Release(stop, Mid(stop));
}

// The line pairs that bound a frequency range: smoothing and correction, each for magnitude and
// for phase. In a pair index 0 is the start and index 1 the stop.
class RangeLines : public HandlesFixture {
 protected:
  void SetUp() override {
    HandlesFixture::SetUp();
    SmoothMagnBands.Rows[0] = Row("100", "1000", "3", true, true);
    SmoothMagnBands.SelectedRow = 0;
    SmoothPhaseBands.Rows[0] = Row("100", "1000", "3", true, true);
    SmoothPhaseBands.SelectedRow = 0;
    lab::params::CorrPanel.TextFreqMinMax = {"300", "8000", "200", "5000"};
  }
};

TEST_F(RangeLines, SmoothingStopPast24kHz) {
  // A view reaching beyond 24 kHz.
  for (int view : {1, 2}) {
    SCOPED_TRACE(view);
    lab::CalcPlotRangeMagn[0].XMax = 40000;
    plot->setUcPlotType(std::int16_t(view));
    plot->RedrawPlot();
    auto& lines = view == 1 ? h->UCLabelSmooth : h->UCLabelSmoothPhase;
    view == 1 ? h->SetFocusSmoothMagn(0) : h->SetFocusSmoothPhase(0);
    ASSERT_TRUE(lines[1]->isVisibleTo(plot->Pic));
    EXPECT_EQ(Centre(lines[0]), FreqToPlotX(Axis(), 100));
    rec.Take();
    Drag(lines[1], Knob(lines[1]), Centre(lines[1]) * 0 + (plot->Pic->width() - 3 - Centre(lines[1])), 0);
    // Read from the line itself, which stays where it was dragged: the limit of 24000 applies to
    // the reported value, not to the line's place.
    const double unlimited = LineFreqAt(Centre(lines[1]));
    ASSERT_GT(unlimited, 24000);
    const QString readStop = Readout().section(QStringLiteral("; "), 1);
    // Magnitude: the read-out before the limits; phase: after.
    EXPECT_EQ(readStop, view == 1 ? NumberText(unlimited, 0) + QStringLiteral("Hz") : QStringLiteral("24000Hz"));
    const QStringList log = rec.Take();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(QStringLiteral(", 24000)"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].startsWith(view == 1 ? QStringLiteral("SendSmoothVal(0, ") : QStringLiteral("SendSmoothPhaseVal(0, ")));
    Release(lines[1], Knob(lines[1]));
    EXPECT_EQ(rec.Take(), QStringList{view == 1 ? QStringLiteral("SendFocusToGridSmoothMagn(0)")
                                                : QStringLiteral("SendFocusToGridSmoothPhase(0)")});
  }
}

TEST_F(RangeLines, ASmoothingStartPastItsStopMeetsIt) {
  h->SetFocusSmoothMagn(0);
  auto& l = h->UCLabelSmooth;
  Press(l[0], Knob(l[0]));
  EXPECT_TRUE(lab::params::SmoothMagnDragActive);
  Move(l[0], Knob(l[0]) + QPointF(600, 0));
  Tick();
  // The two lines meet, so the range can shrink to nothing but the start does not pass the stop,
  // and the event carries the same text twice.
  EXPECT_EQ(h->Left(l[0]), h->Left(l[1]));
  const QStringList log = rec.Take();
  ASSERT_EQ(log.size(), 1);
  const QStringList a = log[0].mid(14).chopped(1).split(QStringLiteral(", "));
  EXPECT_EQ(a[1], a[2]);
  Release(l[0], Knob(l[0]));
  EXPECT_FALSE(lab::params::SmoothMagnDragActive);
  // A click raises only the focus event.
  rec.Take();
  Press(l[1], Knob(l[1]));
  Release(l[1], Knob(l[1]));
  EXPECT_EQ(rec.Take(), QStringList{QStringLiteral("SendFocusToGridSmoothMagn(0)")});
}

TEST_F(RangeLines, CorrectionLinesStopAtTheirFrequenciesAndFollowTheAxisKind) {
  ViewState.ShowCorrHandles = {1, 1};
  plot->RedrawPlot();
  h->SetFocusCorrMagn();
  auto& l = h->UCLabelCorrMagn;
  ASSERT_TRUE(l[0]->isVisibleTo(plot->Pic));
  EXPECT_EQ(Centre(l[0]), FreqToPlotX(Axis(), 300));
  EXPECT_EQ(Centre(l[1]), FreqToPlotX(Axis(), 8000));
  rec.Take();
  Drag(l[1], Knob(l[1]), 3000, 0);
  EXPECT_EQ(Centre(l[1]), FreqToPlotX(Axis(), 20000));
  Release(l[1], Knob(l[1]));
  Drag(l[0], Knob(l[0]), -3000, 0);
  EXPECT_EQ(Centre(l[0]), FreqToPlotX(Axis(), 20));
  Release(l[0], Knob(l[0]));
  const QStringList log = rec.Take();
  // Two drags give two value events and no more: for the magnitude lines the release adds no focus
  // event, unlike the phase lines below.
  ASSERT_EQ(log.size(), 2);
  for (const QString& e : log) {
    const QStringList a = e.mid(16).chopped(1).split(QStringLiteral(", "));
    EXPECT_EQ(a[0], QStringLiteral("0"));
    EXPECT_GE(a[1].toDouble(), 20);
    EXPECT_LE(a[2].toDouble(), 20000);
    EXPECT_LE(a[1].toDouble(), a[2].toDouble());
  }
  // Phase lines: kind 1, and the release raises SendFocusToCorrPhase(0).
  plot->MenuPlotType(3);
  auto& p = h->UCLabelCorrPhase;
  ASSERT_TRUE(p[0]->isVisibleTo(plot->Pic));
  Drag(p[0], Knob(p[0]), 5, 0);
  Release(p[0], Knob(p[0]));
  const QStringList phase = rec.Take();
  ASSERT_EQ(phase.size(), 2);
  EXPECT_TRUE(phase[0].startsWith(QStringLiteral("SendCorrPhaseVal(1, ")));
  EXPECT_EQ(phase[1], QStringLiteral("SendFocusToCorrPhase(0)"));
  // The lin/log switch re-places the shown pair at its boxes' values.
  plot->ClickLinLog(1);
  // The drag moved the start by 5 pixels, but nothing wrote the new value into the boxes, so the
  // switch brings the line back to 200 Hz.
  EXPECT_EQ(Centre(p[0]), FreqToPlotX(Axis(), 200));
  EXPECT_EQ(Centre(p[1]), FreqToPlotX(Axis(), 5000));
  EXPECT_EQ(Axis().Kind, 1);
}

// Band handles of the correction curve, with the band's frequency across and its percent up. Row 1
// is on and gets a handle, row 4 is off and must not.
class CorrectionHandles : public HandlesFixture {
 protected:
  void SetUp() override {
    HandlesFixture::SetUp();
    CorrMagnBands.Rows[1] = Row("1000", "0.33", "50");
    CorrMagnBands.Rows[4] = Row("3000", "0.33", "20", false);
    ViewState.ShowCorrHandles = {1, 0};
    plot->RedrawPlot();
    h->ShowCursorAeqCorrCur();
    c = h->UCLabelCorrCur[1];
  }
  UCCursor* c = nullptr;
};

TEST_F(CorrectionHandles, PlacedAtBandAndPercentDraggedWithinTheScale) {
  const double H = plot->Pic->height();
  ASSERT_TRUE(c->isVisibleTo(plot->Pic));
  EXPECT_FALSE(h->UCLabelCorrCur[4]->isVisibleTo(plot->Pic));
  EXPECT_EQ(Centre(c), FreqToPlotX(Axis(), 1000) + 0.5);  // a 9-pixel handle, centre 4 from its edge
  EXPECT_DOUBLE_EQ(h->Top(c) + 4, PercentToPlotY(H, 50));
  const struct {
    double dx, dy;
    // A percent of -1 means that the drag goes sideways and the percent is not checked.
    double percent;
  } drags[] = {{0, -1000, 100}, {0, 1000, 0}, {3000, 0, -1}, {-3000, 0, -1}};
  for (const auto& d : drags) {
    h->ShowCursorAeqCorrCur();
    rec.Take();
    Drag(c, QPointF(4, 4), d.dx, d.dy);
    EXPECT_TRUE(lab::params::CorrDragActive[0]);
    const QStringList log = rec.Take();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("SendAeqCorrCurSelected(1)"));
    const QStringList a = log[1].mid(18).chopped(1).split(QStringLiteral(", "));
    ASSERT_EQ(a.size(), 3) << log[1].toStdString();
    if (d.percent >= 0) {
      EXPECT_EQ(a[2].toDouble(), d.percent);
    }
    EXPECT_GE(a[1].toDouble(), 20);
    EXPECT_LE(a[1].toDouble(), 20000);
    EXPECT_EQ(Readout(), a[1] + QStringLiteral("Hz; ") + a[2] + QStringLiteral("%"));
    Release(c, QPointF(4, 4));
    EXPECT_EQ(rec.Take(), QStringList{QStringLiteral("SendFocusToAeqCorrCur(1)")});
    EXPECT_FALSE(lab::params::CorrDragActive[0]);
  }
}

TEST_F(CorrectionHandles, AClickResnapsToTheBandWithoutAValue) {
  const double H = plot->Pic->height();
  // Moves the handle to 80 % while the row still says 50; the press has to put it back to the
  // row's value, or a drag would start from a stale place.
  h->SetCursorAeqCorrCur(1, 1000, 80);
  Press(c, QPointF(4, 4));
  EXPECT_DOUBLE_EQ(h->Top(c) + 4, PercentToPlotY(H, 50));
  EXPECT_EQ(c->Look(), 1);
  Release(c, QPointF(4, 4));
  EXPECT_EQ(rec.Take(), (QStringList{QStringLiteral("SendAeqCorrCurSelected(1)"), QStringLiteral("SendFocusToAeqCorrCur(1)")}));
  // Losing the focus clears its fill and tells the band's grid.
  QString lost;
  h->CorrCurLostFocus = [&](int side, int i) { lost = QStringLiteral("%1/%2").arg(side).arg(i); };
  QFocusEvent out(QEvent::FocusOut);
  // Sent directly, so the check does not depend on whether the test's window holds the real
  // keyboard focus.
  QApplication::sendEvent(c, &out);
  EXPECT_EQ(c->Look(), 0);
  EXPECT_EQ(lost, QStringLiteral("0/1"));
  // Other views and a switched-off display hide them.
  plot->MenuPlotType(2);
  EXPECT_FALSE(c->isVisibleTo(plot->Pic));
}

// The two lines that bound the cut window on the time view, with times in seconds. The window
// lives in the globals IrCutWinStart and IrCutWinStop, which a drag writes directly.
class CutWindow : public HandlesFixture {
 protected:
  void SetUp() override {
    HandlesFixture::SetUp();
    lab::IrCutWinStart = -0.0015;
    lab::IrCutWinStop = 0.12025;
    lab::IrTimeFirst = -0.2;
    lab::IrTimeLast = 1;
    lab::params::IrRefTime = 0;
    plot->setUcPlotType(0);
    plot->AddCurve(2, 0, 0x00FFFF);
  }
  UCverticalLine* L(int i) { return h->UCLabelDragWindow[std::size_t(i)]; }
};

TEST_F(CutWindow, AClickReportsTheWindowOnceWithTheReadout) {
  ASSERT_TRUE(L(0)->isVisibleTo(plot->Pic));
  // The decimal sign affects the read-out alone: the event must keep its point under both
  // settings. The flag is global and has to be reset after the loop.
  for (bool comma : {false, true}) {
    ::DecimalComma = comma;
    Press(L(0), Knob(L(0)));
    QString text = QStringLiteral("x0=-1.5ms; x1=120.25ms; Lenght=121.75ms");
    EXPECT_EQ(Readout(), comma ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text);
    Release(L(0), Knob(L(0)));
    EXPECT_EQ(rec.Take(), QStringList{QStringLiteral("UpdateIrCutWindow(-0.0015, 0.12025)")});
  }
  ::DecimalComma = false;
}

TEST_F(CutWindow, LinesStopAroundTheReferenceAndAtTheViewEdges) {
  // The expected values follow from a view of -0.05 to 0.25 s with the reference at 0. A shift of
  // 10 ms moves the left edge to -0.06; a shift of -300 ms moves the right edge to 0.55, past the
  // stop line's limit, so 0.5 wins.
  const struct {
    int line;
    double dx, offsetMs;
    double value;
  } drags[] = {
      {0, 3000, 0, -0.002}, {1, -3000, 0, 0.002},   // 2 ms either side of the reference
      {0, -3000, 0, -0.05}, {1, 3000, 0, 0.25},      // the view's edges
      {0, 3000, 10, -0.002}, {0, -3000, 10, -0.06},  // shifted: the same times, the edge moved
      {1, 3000, -300, 0.5},                          // the stop line's own limit
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << d.line << " " << d.dx << " " << d.offsetMs);
    lab::IrCutWinStart = -0.0015;
    lab::IrCutWinStop = 0.12025;
    plot->Model.ShiftTimeMs = d.offsetMs;
    plot->RedrawPlot();
    rec.Take();
    Drag(L(d.line), Knob(L(d.line)), d.dx, 0);
    EXPECT_DOUBLE_EQ(d.line == 0 ? lab::IrCutWinStart : lab::IrCutWinStop, d.value);
    Release(L(d.line), Knob(L(d.line)));
    const QString pair = d.line == 0 ? Arg(float(d.value)) + QStringLiteral(", 0.12025")
                                     : QStringLiteral("-0.0015, ") + Arg(float(d.value));
    const QString e = QStringLiteral("UpdateIrCutWindow(") + pair + QLatin1Char(')');
    // The same text twice: once from the drag step and once from the release, which reports the
    // window even for a click.
    EXPECT_EQ(rec.Take(), (QStringList{e, e}));
  }
}

// The handles' lines stand in for the plot's own: a redraw neither shows nor hides
// those, and the handles' follow whether the window's trace is shown.
TEST_F(CutWindow, RedrawsLeaveThePlotsOwnLinesHidden) {
  struct Flips : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Show || e->type() == QEvent::Hide;
      return false;
    }
  } flips;
  for (QFrame* m : plot->UCLabelDragWindow) {
    EXPECT_FALSE(m->isVisibleTo(plot->Pic));
    m->installEventFilter(&flips);
  }
  for (int i = 0; i < 3; ++i) plot->RedrawPlot();
  EXPECT_TRUE(L(0)->isVisibleTo(plot->Pic) && L(1)->isVisibleTo(plot->Pic));
  plot->Model.TraceTable[0][2].Shown = 0;
  plot->RedrawPlot();
  EXPECT_FALSE(L(0)->isVisibleTo(plot->Pic) || L(1)->isVisibleTo(plot->Pic));
  EXPECT_EQ(flips.n, 0);
}

TEST_F(CutWindow, AZeroWidthRangeStartsNothing) {
  // With XMax equal to XMin no pixel can be turned into a time. The press must therefore start no
  // drag, and the release must stay silent too, where it would otherwise report the window.
  lab::CalcPlotRangeTime[0].XMax = lab::CalcPlotRangeTime[0].XMin;
  Press(L(1), Knob(L(1)));
  Move(L(1), Knob(L(1)) + QPointF(20, 0));
  Tick();
  Release(L(1), Knob(L(1)));
  EXPECT_TRUE(rec.Take().isEmpty());
  EXPECT_FALSE(h->MouseDragging);
}

// A host that shows a modal box inside a drag step takes the release with it.
TEST_F(CorrectionHandles, AReleaseLostToAModalBoxEndsTheDrag) {
  struct Family {
    QWidget* w;
    QPointF at;
    QString value, release;
  };
  TargetEqBands.Rows[2] = Row("1000", "0", "1", true, true);
  TargetPeqFilters[2].Freq = 1000;
  plot->setUcShowCursor(true);
  for (const Family& f : {Family{h->LabelTarget[2], QPointF(4, 4), "SendPEQ(", "SendFocusToTargetPEQ(2)"},
                          Family{c, QPointF(4, 4), "SendAeqCorrCurVal(", "SendFocusToAeqCorrCur(1)"}}) {
    SCOPED_TRACE(f.release.toStdString());
    bool shown = false;
    rec.answer = [&](const QString& e) {
      if (!e.startsWith(f.value) || shown) return;
      shown = true;
      QDialog box;
      box.setModal(true);
      QTimer::singleShot(10, &box, &QDialog::accept);
      // exec runs its own event loop, so the drag step is still on the stack while the box is
      // open; the timer closes it after 10 ms.
      box.exec();
    };
    Drag(f.w, f.at, 10, 0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(h->MouseDragging);
    EXPECT_FALSE(lab::params::CorrDragActive[0]);
    EXPECT_TRUE(Readout().isEmpty());
    // A move with no button afterwards does nothing more; the plot's read-out works again.
    Move(f.w, f.at + QPointF(20, 0), Qt::NoButton);
    Tick();
    Release(f.w, f.at);
    // Covers both the lost release and the late one sent just above: together they give one focus
    // event.
    EXPECT_EQ(rec.Take().filter(f.release).size(), 1);
    // The answer holds references to the loop's locals, so it must go before they do.
    rec.answer = nullptr;
    Move(plot->Pic, QPointF(300, 100), Qt::NoButton);
    EXPECT_FALSE(Readout().isEmpty());
    plot->hideLabelShowAxis();
  }
}

TEST_F(RangeLines, AMoveWithNoButtonOrTheHiddenPlotEndsALineDrag) {
  h->SetFocusSmoothMagn(0);
  auto& l = h->UCLabelSmooth;
  Press(l[1], Knob(l[1]));
  // A move without a button means the release went elsewhere; it ends the drag as a release would,
  // and its 5 pixels are not reported.
  Move(l[1], Knob(l[1]) + QPointF(5, 0), Qt::NoButton);
  EXPECT_FALSE(lab::params::SmoothMagnDragActive);
  EXPECT_FALSE(h->MouseDragging);
  Press(l[1], Knob(l[1]));
  plot->hide();
  EXPECT_FALSE(lab::params::SmoothMagnDragActive);
  // One focus event for each of the two drags and no value, as no tick came between press and end.
  EXPECT_EQ(rec.Take(), (QStringList{QStringLiteral("SendFocusToGridSmoothMagn(0)"), QStringLiteral("SendFocusToGridSmoothMagn(0)")}));
}
