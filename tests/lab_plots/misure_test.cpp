// The measurement plot: its own ranges on the shared axis, box, zoom and history rules, its
// one curve per view, the toolbar, the mouse through real events, and its pictures.

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include "fixture.h"
#include "lab/plots/number_text.h"
#include "lab/plots_windows/plot_misure.h"
#include "lab/shell/texts.h"
#include "support/support.h"
#include "synthetic.h"
#include "ui/language/state.h"

using namespace lab;
using namespace lab::plots;
using lab::plots::windows::UCPlotMisure;

namespace {

// A hidden label is written as "_" instead of being left out, so a gap inside the axis still shows
// in a comparison. Visibility is asked relative to the parent, so the result does not depend on
// the window being on screen. The unused labels at the tail are cut off, which lets a test list
// only the labels up to the last visible one.
QStringList Labels(const std::array<QLabel*, 21>& xs) {
  QStringList out;
  for (QLabel* l : xs) out << (l->isVisibleTo(l->parentWidget()) ? l->text() : QStringLiteral("_"));
  while (!out.isEmpty() && out.back() == QLatin1String("_")) out.pop_back();
  return out;
}

// The same notation for a computed grid, so that model and control label lists read alike: 20,
// hidden 100, 1K becomes "20", "_", "1K".
QStringList Labels(const GridModel& g, bool x) {
  QStringList out;
  auto add = [&](const AxisLabel& l) { out << (l.Visible ? l.Text : QStringLiteral("_")); };
  if (x) for (const auto& l : g.X) add(l);
  else for (const auto& l : g.Y) add(l);
  while (!out.isEmpty() && out.back() == QLatin1String("_")) out.pop_back();
  return out;
}

// Model-level cases on the measurement records; the calculation records hold other values
// so that a rule reading the wrong family shows.
class MisModel : public PlotFixture {
 protected:
  // All three plots get measurement ranges. In these records the first two values are the x limits
  // and the fifth and sixth the y limits, so the magnitude runs from 10 Hz to 22 kHz and -15 to 15
  // dB. Time limits are in seconds.
  void SetUp() override {
    PlotFixture::SetUp();
    for (int i = 0; i < 3; ++i) {
      MisPlotRangeTime[i].XMin = 0;
      MisPlotRangeTime[i].XMax = 0.2;
      MisPlotRangeMagn[i] = {10, 22000, 0, 0, -15, 15, 0};
      MisPlotRangeUnwrap[i] = {0, 0, -540, 180, -540, 180, 0};
      MisPlotRangeGroupDly[i] = {0, 0, -10, 10, -10, 10, 0};
      CalcPlotRangeTime[i].XMin = -3;
      CalcPlotRangeTime[i].XMax = 7;
      CalcPlotRangeMagn[i] = {100, 200, 0, 0, -90, 90, 0};
    }
    mis.InitCurve({0, 0, 0, 0, 0}, std::nullopt);
    mis.ucPlotEnabled = true;
  }
  // Gives the live record, not a copy, so writing through it changes what the model reads next.
  // View 2 has no record of its own here and would fall through to group delay, so callers pass 0,
  // 1, 3 or 4.
  PlotRange& R(int view, int idx = 0) {
    return view == 0 ? MisPlotRangeTime[idx] : view == 1 ? MisPlotRangeMagn[idx]
         : view == 3 ? MisPlotRangeUnwrap[idx] : MisPlotRangeGroupDly[idx];
  }
  PlotModel mis{MeasurePlotVariant()};
};

}  // namespace

TEST_F(MisModel, GridAndLabelsOnTheMeasurementRanges) {
  struct Case {
    const char* what;
    int view;
    double lo, hi, shift;
    int linear;
    bool x;
    QStringList expect;
  };
  // A step is the span divided by six on the magnitude axis: 20 dB gives 3.33, hence 10, 6.7, 3.3,
  // while 19.9 dB gives 3.317 and a second decimal, hence 6.68, 3.37, 0.05. An offset is
  // subtracted from the label, so a stored 15 with offset 3 reads 12.
  const std::vector<Case> cases = {
      {"20 ms: 1 ms step", 0, 0, 0.02, 0, 0, true,
       {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}},
      {"20.5 ms: 5 ms step", 0, 0, 0.0205, 0, 0, true, {"0", "5", "10", "15", "20"}},
      {"-10..200 ms: 25 ms step, -25 hidden", 0, -0.01, 0.2, 0, 0, true,
       {"0", "25", "50", "75", "100", "125", "150", "175", "200"}},
      {"IR in dB: -120..0", 0, 0, 0.2, 0, 0, false, {"0", "-20", "-40", "-60", "-80", "-100", "-120"}},
      {"S = 20 dB: one decimal", 1, -10, 10, 0, 0, false, {"10", "6.7", "3.3", "0", "-3.3", "-6.7", "-10"}},
      {"S = 19.9 dB: two decimals", 1, -9.9, 10, 0, 0, false,
       {"10", "6.68", "3.37", "0.05", "-3.27", "-6.58", "-9.9"}},
      {"offset 3 on +-15: -18..12", 1, -15, 15, 3, 0, false, {"12", "7", "2", "-3", "-8", "-13", "-18"}},
      {"linear axis hides 100", 1, -15, 15, 0, 1, true, {"20", "_", "1K", "10K", "20K"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mis.ucPlotType = std::int16_t(c.view);
    mis.XLinear[std::size_t(c.view)] = std::int16_t(c.linear);
    // The case limits go to x in the time view and to y in the others. The references point into
    // the shared record, so the assignments below must come before ComputeGrid.
    double& lo = c.view == 0 ? R(0).XMin : R(c.view).YMin;
    double& hi = c.view == 0 ? R(0).XMax : R(c.view).YMax;
    lo = c.lo;
    hi = c.hi;
    mis.ShiftMagnDb = c.shift;
    EXPECT_EQ(Labels(mis.ComputeGrid(1000, 600), c.x), c.expect);
    // The model is shared by all cases, so a linear flag left set would leak into the next one.
    // The offset needs no reset because each case writes it.
    mis.XLinear.fill(0);
  }
  // 10 Hz..22 kHz on 1024 columns: the labelled lines of both axis kinds.
  mis.ucPlotType = 1;
  // The five labels stand for 20, 100, 1K, 10K and 20K. On the logarithmic axis 100 Hz is one
  // decade out of 3.34 from the left, near column 306 of 1024. On the linear axis 10 kHz is
  // 9990/21990 of the way, near column 465, and 20 and 100 Hz are only four pixels apart, too
  // close for both labels.
  for (int lin : {0, 1}) {
    mis.XLinear[1] = std::int16_t(lin);
    const GridModel g = mis.ComputeGrid(1024, 400);
    std::vector<double> cols;
    for (int k : {0, 1, 2, 3, 4}) cols.push_back(g.X[std::size_t(k)].Pos);
    EXPECT_EQ(g.Cols.size(), lin ? 21u : 28u);
    EXPECT_EQ(cols, lin ? (std::vector<double>{0, 4, 46, 465, 930}) : (std::vector<double>{92, 306, 613, 919, 1010}));
  }
}

// In dB the full height covers 1/0.0083 = 120.48 dB, which is why the bottom row reads slightly
// below the last label of -120. In the time view the XLinear flag switches the amplitude scale and
// not the time axis: with it set, the middle row reads 0 and column 500 of 1000 reads half of 200
// ms.
TEST_F(MisModel, IrDbScaleHoverAndZeroSpans) {
  mis.ucPlotType = 0;
  mis.ComputeGrid(1000, 600);
  EXPECT_EQ(*mis.HoverText(0, 600), QStringLiteral("y:-120.48dB; x:0ms"));
  mis.XLinear[0] = 1;
  mis.ComputeGrid(1000, 600);
  EXPECT_EQ(*mis.HoverText(500, 300), QStringLiteral("y:0; x:100ms"));
  // Views with no positive span: no scale, no read-out (views 3 and 4 included).
  for (int view : {0, 1, 3, 4}) {
    SCOPED_TRACE(view);
    mis.ucPlotType = std::int16_t(view);
    // Equal limits make the span zero, which a scale would have to divide by. The read-out, the
    // trace scale and the start of a drag must each refuse.
    if (view == 0) R(0).XMax = R(0).XMin;
    else R(view).YMax = R(view).YMin;
    mis.ComputeGrid(1000, 600);
    EXPECT_FALSE(mis.HoverText(10, 10));
    EXPECT_FALSE(mis.TraceScaleFor(0));
    EXPECT_FALSE(mis.MouseDown(10, 10, nullptr));
  }
}

// Zooming in halves both limits about 0, so 15 goes to 7.5, 3.75 and 1.875. These values are exact
// in single precision, which is why they can be compared without a tolerance after a trip through
// the history.
TEST_F(MisModel, HistoryPerViewAndPlotInSinglePrecision) {
  mis.ucPlotType = 1;
  // Makes the current range the base of the history. Without it the number of undo steps before
  // the refusal would not be known.
  mis.ReInitUndo();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(mis.StepZoom(true));
  EXPECT_EQ(R(1).YMax, 1.875);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(mis.Undo());
  EXPECT_FALSE(mis.Undo());
  EXPECT_EQ(R(1).YMin, -15);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(mis.Redo());
  EXPECT_FALSE(mis.Redo());
  EXPECT_EQ(R(1).YMax, 1.875);
  // Plot 1 keeps its own range and history.
  EXPECT_EQ(R(1, 1).YMax, 15);
  // A second model on index 1 starts its own history, so the three steps made on plot 0 must not
  // be undoable from here.
  PlotModel other{MeasurePlotVariant()};
  other.ucPlotIdx = 1;
  other.ucPlotType = 1;
  other.ReInitUndo();
  EXPECT_FALSE(other.Undo());
  // A time range comes back as the nearest single.
  mis.ucPlotType = 0;
  // This value has no exact single, so the undone limit differs from the typed one in the far
  // decimals and shows the precision of the history.
  R(0).XMin = 0.0123456789;
  mis.ReInitUndo();
  ASSERT_TRUE(mis.StepZoom(false));
  ASSERT_TRUE(mis.Undo());
  EXPECT_EQ(R(0).XMin, double(float(0.0123456789)));
  EXPECT_EQ(CalcPlotRangeTime[0].XMin, -3);
}

TEST_F(MisModel, BoxesZoomAndZoomAllOnTheMeasurementRecords) {
  struct Box {
    const char* what;
    int view;
    double lo, hi, shift;
    int box;
    const char* text;
    double storedLo, storedHi;
    bool warned;
  };
  // Box 0 is the lower limit and box 1 the upper. A lower limit of 20 above an upper of 15 is
  // pulled to 15 - 1 = 14, and an upper limit is capped at 500. Time is typed in milliseconds and
  // stored in seconds, so 5 becomes 0.005. With offset 5 a stored -15 is shown as -20; typing -18
  // as upper is compared with the stored -15 and becomes -14.
  const Box boxes[] = {
      {"lower 20 on +-15 gives 14", 1, -15, 15, 0, 0, "20", 14, 15, false},
      {"upper 750 gives 500", 1, -15, 15, 0, 1, "750", -15, 500, false},
      {"time upper 5 ms stored as typed", 0, 0, 0.2, 0, 1, "5", 0, 0.005, false},
      {"time lower 1.23 ms stays unrounded", 0, 0, 0.2, 0, 0, "1.23", 0.00123, 0.2, false},
      {"offset 5, lower unchanged -20", 1, -15, 15, 5, 0, "-20", -20, 15, false},
      {"offset 5, upper -18 checks the stored lower", 1, -15, 15, 5, 1, "-18", -15, -14, false},
      {"a lone minus", 1, -15, 15, 0, 0, "-", -15, 15, true},
  };
  for (const Box& c : boxes) {
    SCOPED_TRACE(c.what);
    gui_.Reset();
    mis.ucPlotType = std::int16_t(c.view);
    double& lo = c.view == 0 ? R(0).XMin : R(c.view).YMin;
    double& hi = c.view == 0 ? R(0).XMax : R(c.view).YMax;
    lo = c.lo;
    hi = c.hi;
    mis.ShiftMagnDb = c.shift;
    // Each case starts from an empty history, so the top index of 1 checked below means exactly
    // one recorded change.
    mis.ReInitUndo();
    // The answer has to be queued before the entry, because the message box opens inside
    // EnterLimit.
    if (c.warned) gui_.Expect(gui::Answer::Ok);
    EXPECT_EQ(mis.EnterLimit(c.box, QString::fromLatin1(c.text)) == LimitOutcome::Refused, c.warned);
    EXPECT_NEAR(lo, c.storedLo, 1e-12);
    EXPECT_NEAR(hi, c.storedHi, 1e-12);
    if (c.warned) {
      ASSERT_EQ(gui_.Boxes().size(), 1u);
      EXPECT_EQ(gui_.Boxes()[0].icon, gui::Icon::Exclamation);  // the language texts, with the icon
    } else {
      // An accepted limit clears the offset, so from then on the labels show the stored values
      // again. A refused one leaves the range as it was.
      EXPECT_EQ(mis.ShiftMagnDb, 0);
      EXPECT_EQ((c.view == 0 ? mis.UndoTime : mis.UndoMagn).Top(), 1);
    }
  }

  // Zoom about 0 until the span leaves the bounds.
  mis.ucPlotType = 1;
  R(1).YMin = -15;
  R(1).YMax = 15;
  // Eight halvings bring 30 dB down to 30/256 = 0.1171875 dB. The ninth would give about 0.059 dB
  // and is refused.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(mis.StepZoom(true)) << i;
  EXPECT_EQ(R(1).YMax - R(1).YMin, 0.1171875);
  EXPECT_FALSE(mis.StepZoom(true));
  mis.ucPlotType = 0;
  R(0).XMin = 0;
  R(0).XMax = 6;
  EXPECT_FALSE(mis.StepZoom(false));  // 12 s is above 10 s

  // Zoom all: the measurement's own IR times, the lab's magnitude extremes.
  MisIrTimeFirst = -0.05;
  MisIrTimeLast = 0.3;
  // A decoy: the calculation's own start time. If Adapt read it, the lower limit would come out as
  // -9 instead of -0.05.
  IrTimeFirst = -9;
  mis.ShiftTimeMs = 4;
  ASSERT_TRUE(mis.Adapt());
  EXPECT_EQ(R(0).XMin, -0.05);
  EXPECT_EQ(R(0).XMax, 0.3);
  EXPECT_EQ(mis.ShiftTimeMs, 0);
  // Disturbs the range so that ToOriginal has something to bring back; the 0.3 comes from the
  // Adapt above.
  R(0).XMax = 1;
  ASSERT_TRUE(mis.ToOriginal());
  EXPECT_EQ(R(0).XMax, 0.3);
  MagnTraceMax[0] = 12.3;
  MagnTraceMin[0] = -27.6;
  mis.ucPlotType = 1;
  ASSERT_TRUE(mis.Adapt());
  // The limits are whole numbers outside the extremes: -27.6 goes to -29 and 12.3 to 13.
  EXPECT_EQ(R(1).YMin, -29);
  EXPECT_EQ(R(1).YMax, 13);
  // The eight zoom steps made above are gone, since Adapt starts the history afresh.
  EXPECT_EQ(mis.UndoMagn.Top(), 0);
}

// With 300 rows for 30 dB, row 150 is 0 dB and row 100 is 15 - 100 * 0.1 = 5 dB. The unit follows
// the view: dB, ms or Deg. Each view change is followed by ComputeGrid, so that the rows are read
// on the scale of the new view.
TEST_F(MisModel, AreaCaptionsCarryTheUnit) {
  mis.ucPlotType = 1;
  mis.YZoomMode = true;
  mis.ComputeGrid(500, 300);
  QString readout;
  ASSERT_TRUE(mis.MouseDown(0, 150, &readout));
  EXPECT_EQ(readout, QStringLiteral("y0=0dB; y1=0dB"));
  EXPECT_EQ(*mis.DragStep(0, 100, nullptr), QStringLiteral("y0=5dB; y1=0dB"));
  mis.MouseUp();
  mis.ucPlotType = 4;
  mis.ComputeGrid(500, 300);
  ASSERT_TRUE(mis.MouseDown(0, 150, &readout));
  EXPECT_EQ(readout, QStringLiteral("y0=0ms; y1=0ms"));
  mis.ucPlotType = 3;
  mis.MouseUp();
  mis.ComputeGrid(500, 300);
  ASSERT_TRUE(mis.MouseDown(0, 0, &readout));
  EXPECT_EQ(readout, QStringLiteral("y0=180Deg; y1=180Deg"));
  mis.MouseUp();
}

// ---- The control ------------------------------------------------------------------------

namespace {

// Puts the real control on the measurement ranges of MisModel. It starts in the magnitude view and
// disabled, so a test decides when the first drawing happens.
class MisWidget : public MisModel {
 protected:
  void SetUp() override {
    MisModel::SetUp();
    LanguageIndex = 0;
    PlotViewCaptions = {"IR", "MAGNITUDE", "PHASE", "PHASE UNWRAPPED", "GROUP DELAY", "-"};
    plot = std::make_unique<UCPlotMisure>();
    plot->setUcPlotIdx(0);
    plot->InitCurve(0, 0, 0, 0, 0);
    plot->InitPlot(0, 0, false);
    plot->setUcPlotType(1);
    plot->resize(1084, 341);
    plot->show();
  }
  void TearDown() override {
    // The control goes first, while the fixture state it works on is still in place.
    plot.reset();
    MisModel::TearDown();
  }
  // The lab window's result refresh: disabled, every view's curve, enabled.
  void Register() {
    // Adding curves to an enabled plot redraws it when they belong to the shown view. Disabling it
    // around the loop leaves one redraw for the whole set.
    plot->setUcPlotEnabled(false);
    for (int v : {0, 1, 2, 4, 3}) plot->AddCurve(0, std::int16_t(v), TraceColorIr);
    plot->setUcPlotEnabled(true);
  }
  // Reads the picture the control keeps, so no screen capture is involved.
  QRgb At(int x, int y) const { return plot->Pic->Surface.Kept().pixel(x, y); }
  // The caller states which buttons are held, so the same helper makes hover moves and drag moves.
  // The event is delivered before the call returns, but the drag step it causes may come later, so
  // tests wait on DragSteps.
  void Move(double x, double y, Qt::MouseButtons b) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), plot->Pic->mapToGlobal(QPointF(x, y)), Qt::NoButton, b,
                  Qt::NoModifier);
    QApplication::sendEvent(plot->Pic, &e);
  }
  std::unique_ptr<UCPlotMisure> plot;
};

}  // namespace

TEST_F(MisWidget, OneRedrawWhenEnabledAndNoneForAnotherView) {
  synthetic::FillResults(2001, 4800);
  const int before = plot->Pic->Refreshes;
  plot->AddCurve(0, 1, TraceColorIr);  // disabled: nothing drawn
  EXPECT_EQ(plot->Pic->Refreshes, before);
  EXPECT_FALSE(plot->LabelX[0]->isVisibleTo(plot.get()));
  plot->setUcPlotEnabled(true);
  EXPECT_EQ(plot->Pic->Refreshes, before + 1);
  plot->AddCurve(0, 3, TraceColorIr);  // not the view shown
  EXPECT_EQ(plot->Pic->Refreshes, before + 1);
  plot->AddCurve(0, 1, TraceColorIr);
  EXPECT_EQ(plot->Pic->Refreshes, before + 2);
  // The state under its own names is the core's.
  plot->LinFlag[3] = 1;
  EXPECT_EQ(plot->Model.XLinear[3], 1);
  // Adding curve 0 of view 1 repeatedly replaces its entry and does not append another.
  EXPECT_EQ(plot->CurveTable[1].size(), 1u);
  EXPECT_EQ(plot->Selector, nullptr);
}

// Enabling and adding while hidden only leave the plot due for drawing. Showing it pays that off
// with one redraw, not one for each call.
TEST_F(MisWidget, AHiddenPlotDrawsWhenShown) {
  plot->hide();
  const int before = plot->Pic->Refreshes;
  plot->setUcPlotEnabled(true);
  plot->AddCurve(0, 1, TraceColorIr);
  EXPECT_EQ(plot->Pic->Refreshes, before);
  plot->show();
  EXPECT_EQ(plot->Pic->Refreshes, before + 1);
  EXPECT_EQ(plot->LabelY[0]->text(), QStringLiteral("15"));
  plot->RedrawPlot();
  EXPECT_EQ(plot->Pic->Refreshes, before + 2);
}

TEST_F(MisWidget, ADisabledPlotGrownShowsItsBackColour) {
  plot->resize(1500, 500);
  QApplication::processEvents();
  // Rendered over a marker colour without any background: what the picture leaves
  // unpainted stays red.
  QImage shot(plot->Pic->size(), QImage::Format_RGB32);
  shot.fill(Qt::red);
  // DrawChildren alone leaves out the widget's own background, which would otherwise cover the red
  // marker and hide an unpainted area.
  plot->Pic->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
  for (const QPoint p : {QPoint(0, 0), QPoint(shot.width() - 1, shot.height() - 1), QPoint(shot.width() / 2, 7)})
    EXPECT_EQ(shot.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
}

// The times reach past both ends of the 0 to 200 ms range, so the flat line crosses the whole
// picture and any column can be sampled.
TEST_F(MisWidget, TheIrCurveInBothYModesOnePixelInItsColour) {
  // A flat IR: -60 dB, or 0.5 (50 hundredths) on the linear scale.
  IrTime = {-0.1, 0.5};
  IrDb = {-60, -60};
  IrLin = {50, 50};
  // The colour is stored with red in the lowest byte, so 0x00FFFF has red and green full and is
  // read back as qRgb(255, 255, 0).
  TraceColorIr = 0x00FFFF;  // yellow
  plot->setUcPlotType(0);
  Register();
  // The middle column is the 100 ms grid line; three pixels to the side the curve is sampled clear
  // of it.
  const int H = plot->Pic->height(), x = plot->Pic->width() / 2 + 3;
  auto rows = [&] {
    std::vector<int> out;
    for (int y = 0; y < H; ++y)
      if (At(x, y) == qRgb(255, 255, 0)) out.push_back(y);
    return out;
  };
  // Exactly one row may carry the colour. For a height of 300, -60 dB lies at 60 * 0.0083 * 300 =
  // 149.4, so row 149; on the linear scale 50 lies at 150 - 75 = row 75.
  EXPECT_EQ(rows(), (std::vector<int>{int(std::lround(60 * 0.0083 * H))}));
  plot->ClickLinLog(1);
  EXPECT_EQ(rows(), (std::vector<int>{int(std::lround(H * 0.5 - 50 * 0.005 * H))}));
  // Empty and unequal arrays draw what pairs up, and never fail.
  IrLin = {50};
  // One value pairs only with the first time, -0.1 s, which is left of the visible range, so the
  // sampled column stays empty.
  plot->RedrawPlot();
  EXPECT_TRUE(rows().empty());
  IrTime.clear();
  IrLin.clear();
  plot->RedrawPlot();
  EXPECT_TRUE(rows().empty());
}

// Positions given in twips are divided by 15 to get pixels: 690 / 15 = 46.
TEST_F(MisWidget, ToolbarPlacesTipsAndModesByView) {
  EXPECT_EQ(plot->ImageLinLog[0]->x(), 46);  // 690 twips
  EXPECT_EQ(plot->ImageShift->x(), 368);     // 5520 twips
  EXPECT_EQ(plot->Text1[1]->x(), 247);       // 3705 twips
  for (int view : {0, 1, 3, 4}) {
    plot->setUcPlotType(std::int16_t(view));
    EXPECT_EQ(plot->ImageLinLog[0]->toolTip(), QStringLiteral("Y Log")) << view;
    EXPECT_EQ(plot->ImageLinLog[1]->toolTip(), QStringLiteral("Y Lin")) << view;
    EXPECT_EQ(plot->Text1[0]->toolTip(), view == 0 ? QStringLiteral("X Min [ms]") : QStringLiteral("Y Min [dB]"));
  }
  plot->setUcPlotType(1);
  plot->ClickZoomTool();
  // View 2 has no limits to edit, so its zoom button and boxes go away, but the chosen zoom mode
  // survives the visit and is back with view 1.
  plot->setUcPlotType(2);
  EXPECT_FALSE(plot->ImageZoom->isEnabled());
  EXPECT_FALSE(plot->Text1[0]->isVisibleTo(plot.get()));
  EXPECT_EQ(plot->ImageZoom->toolTip(), QStringLiteral("Y Zoom"));  // kept from the view before
  plot->setUcPlotType(1);
  EXPECT_TRUE(plot->Model.YZoomMode);
  // Changing the index alone does not rewrite the tips; the next view change does. The Log and Lin
  // tips are the same in every language tried here.
  LanguageIndex = 2;
  plot->setUcPlotType(3);
  EXPECT_EQ(plot->ImageToOriginal->toolTip(), QString::fromUtf8("T 到原始"));
  EXPECT_EQ(plot->Text1[1]->toolTip(), QString::fromUtf8("最大 Y [dB]"));
  EXPECT_EQ(plot->ImageLinLog[0]->toolTip(), QStringLiteral("Y Log"));
}

// On -15 to 15 dB a quarter of the height is 7.5 dB and half of it is 0 dB, so the drag selects
// that band. The tolerances allow for whole pixel rows.
TEST_F(MisWidget, AreaZoomAndShiftWithRealEvents) {
  synthetic::FillResults(2001, 4800);
  Register();
  plot->ReInitUndo();
  plot->ClickZoomTool();
  const int H = plot->Pic->height();
  QTest::mousePress(plot->Pic, Qt::LeftButton, Qt::NoModifier, QPoint(100, H / 4));
  Move(100, H / 2, Qt::LeftButton);
  // Runs the event loop until a drag step has been worked off; the caption and the release are
  // checked only after that.
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > 0; }, 2000));
  EXPECT_TRUE(plot->LabelShowAxis->text().endsWith(QStringLiteral("dB")));
  QTest::mouseRelease(plot->Pic, Qt::LeftButton, Qt::NoModifier, QPoint(100, H / 2));
  EXPECT_NEAR(MisPlotRangeMagn[0].YMax, 7.5, 0.2);
  EXPECT_NEAR(MisPlotRangeMagn[0].YMin, 0, 0.2);
  EXPECT_EQ(plot->HistMagn.Top(), 1);
  EXPECT_EQ(CalcPlotRangeMagn[0].YMax, 15);  // as the synthetic results left it

  // Shift on the time view: the read-out shows the running total.
  plot->setUcPlotType(0);
  plot->ClickShiftTool();
  const double W = plot->Pic->width();
  QTest::mousePress(plot->Pic, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
  Move(200 + W / 10, 50, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > 1; }, 2000));
  const double total = plot->TimeOffset;
  EXPECT_NEAR(total, 20, 0.5);  // a tenth of 200 ms
  EXPECT_EQ(plot->LabelShowAxis->text(), NumberText(total, 3) + QStringLiteral("ms"));
  // A modal box takes the release: the blocked window ends the drag, hover works again.
  QEvent blocked(QEvent::WindowBlocked);
  QApplication::sendEvent(plot->Pic, &blocked);
  EXPECT_FALSE(plot->MouseDragging);
  Move(300, 60, Qt::NoButton);
  EXPECT_TRUE(plot->LabelShowAxis->text().startsWith(QStringLiteral("y:")));
}

TEST_F(MisWidget, PicturesOfEveryView) {
  synthetic::FillResults(6001, 9600);
  for (int i = 0; i < 3; ++i) {
    MisPlotRangeTime[i].XMin = -0.01;
    MisPlotRangeTime[i].XMax = 0.09;
    MisPlotRangeUnwrap[i] = {0, 0, -540, 180, -540, 180, 0};
  }
  plot->resize(1900 / 2 + 200, 420);
  Register();
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  // Pending events are handled before the grab, so that the saved picture shows the view just
  // chosen. The assertion leaves only this lambda, so one failed picture does not stop the others.
  auto save = [&](const QString& name) {
    QApplication::processEvents();
    const QPixmap shot = plot->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/misplot_") + name + QStringLiteral(".png")));
  };
  const char* names[5] = {"ir", "magnitude", "phase", "unwrapped", "groupdelay"};
  for (int v = 0; v < 5; ++v) {
    plot->setUcPlotType(std::int16_t(v));
    save(QString::fromLatin1(names[v]) + (v == 0 ? "_db" : "_log"));
    plot->ClickLinLog(1);
    save(QString::fromLatin1(names[v]) + (v == 0 ? "_linear" : "_lin"));
    // Back to the first mode, so that the picture after the loop is logarithmic.
    plot->ClickLinLog(0);
  }
  EXPECT_EQ(Labels(plot->LabelX).size(), 5);
  plot->setUcPlotType(1);
  plot->ClickZoomTool();
  QTest::mousePress(plot->Pic, Qt::LeftButton, Qt::NoModifier, QPoint(300, 80));
  Move(300, 200, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > 0; }, 2000));
  // Saved while the button is still down, because the selection exists only during the drag.
  save("magnitude_selection");
  QTest::mouseRelease(plot->Pic, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  // A second click switches the zoom tool off again, so the move that follows produces the plain
  // read-out.
  plot->ClickZoomTool();
  Move(400, 120, Qt::NoButton);
  save("magnitude_readout");
}
