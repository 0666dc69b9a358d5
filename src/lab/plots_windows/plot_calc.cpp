/*
 * Implements the calculation plot and registers up to three of them with the lab's hooks. View 0
 * shows the impulse response over time, view 1 the magnitude curves, and views 2 to 4 use the
 * phase side of the ranges and correction handles. Painting adds the correction curve or
 * cut-window lines over the traces; after the redraw the scale frames are updated and the handles
 * follow. The widget itself holds no handle logic: it forwards view, scale and drag changes to the
 * PlotHandles object it owns. Trace order and visibility live in Model, and the installed hooks
 * load and save them for the plots that exist.
 */
#include "lab/plots_windows/plot_calc.h"

#include <QPainter>
#include <cmath>

#include "lab/params/state.h"
#include "lab/plots/handle_math.h"
#include "lab/plots/layout_files.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "ui/common/hook.h"
#include "ui/common/state.h"

namespace lab::plots::windows {

using namespace plotui;

namespace {

// The same orange appears in PaintOver as 0x1CA0FA, where red is in the low byte instead of the
// high one.
constexpr QRgb kOrange = qRgb(0xFA, 0xA0, 0x1C);

// A scale frame: three labels and tick lines at fixed fractions of its height.
class ScaleFrame : public QWidget {
 public:
  // `texts` must hold three entries, top to bottom, because paintEvent reads indexes 0 to 2.
  ScaleFrame(QWidget* parent, QStringList texts, QRgb colour)
      : QWidget(parent), texts_(std::move(texts)), colour_(colour) {}
  void SetColour(QRgb c) {
    // ShowScaleFrames sets the colour on redraws, so an unchanged colour must not cause another
    // repaint.
    if (c == colour_) return;
    colour_ = c;
    update();
  }
  QRgb Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(rect(), QColor(0x20, 0x20, 0x20, 200));
    const double T = height();
    g.setPen(QColor(colour_));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    g.setFont(f);
    // For a height of 240 the labels are centred at 30, 120 and 210.
    const double rows[3] = {T * 1.5 / 12, T * 0.5, T * 10.5 / 12};
    for (int i = 0; i < 3; ++i)
      g.drawText(QRectF(0, rows[i] - 6, width() - 8, 12), Qt::AlignRight | Qt::AlignVCenter, texts_[i]);
    g.drawLine(QPointF(width() - 4, rows[0] - 6), QPointF(width() - 4, rows[2] + 6));
    // Between the labels, at height 240, the ticks fall at 60, 90, 150 and 180. With labels +15, 0
    // and -15 they stand for +10, +5, -5 and -10.
    for (double k : {3.0, 4.5, 7.5, 9.0}) g.drawLine(QPointF(width() - 7, T * k / 12), QPointF(width() - 1, T * k / 12));
  }

 private:
  QStringList texts_;
  QRgb colour_;
};

}  // namespace

// ---- Control ------------------------------------------------------------------------

UCPlotCalcolate::UCPlotCalcolate(QWidget* parent)
    : LabPlotWidget(CalcPlotVariant(), parent), handles_(std::make_unique<PlotHandles>()) {
  for (auto& line : UCLabelDragWindow) {
    line = new QFrame(Pic);
    line->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    line->resize(3, Pic->height());
    line->hide();
  }
  // Both frames are later cast back to ScaleFrame without a check, so they must stay ScaleFrame
  // objects.
  FrameScaleInternal = new ScaleFrame(Pic, {"+15", "0", "-15"}, kOrange);
  FrameScaleAEQ = new ScaleFrame(Pic, {"100", "50", "0"}, kOrange);
  FrameScaleInternal->hide();
  FrameScaleAEQ->hide();

  UCSelTrace1 = new UCSelTrace(Pic);
  // The order is applied to the view the model shows at that moment; the selector's first argument
  // is ignored.
  UCSelTrace1->UpdateTraceList = [this](std::int16_t, std::int16_t tsel) { UpdateTraceOrder(Model.ucPlotType, tsel); };
  UCSelTrace1->hide();
  Selector = UCSelTrace1;
}

void UCPlotCalcolate::SetHandles(std::unique_ptr<PlotHandles> h) {
  // A null argument installs a plain PlotHandles, so handles_ is never null and callers need no
  // check. The previous handles are destroyed here.
  handles_ = h ? std::move(h) : std::make_unique<PlotHandles>();
}

// ---- Properties and set-up ----------------------------------------------------------

void UCPlotCalcolate::OnViewShown(int view, bool fromMenu) {
  // When the view changes other than from the menu, only the two filter handle families are
  // brought into line, and they show in view 1 alone.
  if (!fromMenu) {
    handles_->ShowCursor(view == 1 && ucShowCursor);
    handles_->ShowCursorPost(view == 1 && ucShowCursorPost);
    return;
  }
  if (view == 1) {
    handles_->ShowCursor(ucShowCursor);
    handles_->ShowCursorPost(ucShowCursorPost);
    handles_->ShowCursorSmooth(ucShowCursorSmooth, 0);
    handles_->SetFocusCorrMagn();
  } else {
    handles_->ShowCursor(false);
    handles_->ShowCursorPost(false);
    // View 0 passes kind 255 with show off; views 2 to 4 pass kind 1, the phase ranges. View 3
    // with ucShowCursorSmooth set therefore calls ShowCursorSmooth(true, 1).
    handles_->ShowCursorSmooth(view == 0 ? false : ucShowCursorSmooth, view == 0 ? 255 : 1);
    if (view != 0) handles_->SetFocusCorrPhase();
  }
  handles_->ShowCursorAeqCorrCur();
  handles_->ShowCursorAeqCorrCurPhase();
}

void UCPlotCalcolate::setUcShowCursor(bool on) {
  ucShowCursor = on;
  handles_->ShowCursor(on);
}
void UCPlotCalcolate::setUcShowCursorPost(bool on) {
  ucShowCursorPost = on;
  handles_->ShowCursorPost(on);
}
void UCPlotCalcolate::setUcShowCursorSmooth(bool on) {
  ucShowCursorSmooth = on;
  // Indexed by view: 255 for view 0, magnitude for view 1, phase for views 2 to 4. The model's
  // view must be within 0 to 4 here.
  static const std::int16_t kinds[5] = {255, 0, 1, 1, 1};
  handles_->ShowCursorSmooth(on, kinds[Model.ucPlotType]);
}

void UCPlotCalcolate::OnInitPlot() { FrameScaleAEQ->hide(); }

void UCPlotCalcolate::InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  // The stored positions are read through a temporary model holding the new trace limits, so Model
  // is untouched until its own InitCurve receives both. ucPlotIdx must already be set, as it
  // selects what is read.
  PlotModel probe;
  probe.TraceUpper = {t, m, p, u, g};
  Model.InitCurve({t, m, p, u, g}, lab::plots::LoaPlotPosTraces(probe, Model.ucPlotIdx));
}

void UCPlotCalcolate::RefreshColorCurve() {
  Model.RefreshColors();
  // Gives the filter scale the target colour; ShowScaleFrames changes it again if the post-EQ
  // filters own the scale.
  static_cast<ScaleFrame*>(FrameScaleInternal)->SetColour(RgbToQRgb(TraceColorTarget));
  SelectView();
}

void UCPlotCalcolate::UpdateTraceOrder(std::int16_t tplotType, std::int16_t) {
  Model.UpdateTraceOrder(tplotType, SelTraceRecords, SelTraceOrder);
  RedrawPlot();
  // A later page switch reads the shown file again: what changed here must be in it.
  hook::Need(lab::Hooks.SavePlotTraceLayouts)();
}

void UCPlotCalcolate::OnLinLog() {
  // The time view has neither the range lines nor the correction-curve handles, so there is
  // nothing to place again.
  if (Model.ucPlotType == 0) return;
  if (ViewState.ShowCorrHandles[0] && Model.ucPlotType == 1) {
    handles_->SetFocusCorrMagn();
    handles_->ShowCursorAeqCorrCur();
  } else if (ViewState.ShowCorrHandles[1]) {
    handles_->SetFocusCorrPhase();
    handles_->ShowCursorAeqCorrCurPhase();
  }
}

// Passes on the latest pointer position, not each mouse move. The two zeros fill parameters that
// CalcHandles leaves unnamed and does not use.
void UCPlotCalcolate::HandleDragStep() { handles_->DragStep(DragKind, 0, 0, PendingX, PendingY); }

// ---- Trace tables and files -----------------------------------------------------------

void UCPlotCalcolate::FillSelector() {
  // The tables are loaded first because the selector is given only the plot index and the view,
  // not the data.
  Model.LoadTraceSelectorTables();
  UCSelTrace1->InizializeTraceSelector(Model.ucPlotIdx, Model.ucPlotType);
}

// The lab::plots:: prefix is required: inside this class the bare name would find the member
// itself.
bool UCPlotCalcolate::SavePlotPosTraces(int i) { return lab::plots::SavePlotPosTraces(Model, i); }
bool UCPlotCalcolate::SavePlotTraces(int i) { return lab::plots::SavePlotTraces(Model, i); }

bool UCPlotCalcolate::LoaPlotTraces(int i) {
  const bool read = lab::plots::LoaPlotTraces(Model, i);
  const int v = Model.ucPlotType;
  // The tick boxes are set from the model whether or not the file could be read, so they agree
  // with the table either way. The caller must redraw, as the load hook does.
  if (v >= 0 && v <= 4) {
    std::vector<bool> flags;
    for (const auto& r : Model.TraceTable[std::size_t(v)]) flags.push_back(r.Shown != 0);
    UCSelTrace1->setCheckbox(flags);
  }
  return read;
}

void UCPlotCalcolate::ReInitPosTrace(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  // Restores the default order and visibility in memory only; writing them to file is left to the
  // caller.
  Model.SetDefaultTraceOrder({t, m, p, u, g});
  Model.SetDefaultTraceShown();
  SelectView();
}

// ---- Layout and redraw ----------------------------------------------------------------

void UCPlotCalcolate::OnLayout(int, int ph) {
  pixPerTwipX_ = double(width()) / (width() * 15.0);
  pixPerTwipY_ = double(height()) / (height() * 15.0);
  // The frames take 8/12 of the picture height and are centred. For ph = 360, fh is 240 and the
  // top is 180 - 120 = 60.
  const int fh = ph * 8 / 12;
  for (QWidget* f : {FrameScaleInternal, FrameScaleAEQ}) {
    const QRect r(f == FrameScaleInternal ? 2 : Px(540), ph / 2 - fh / 2, Px(390), fh);
    // The geometry is set only when it differs, which spares needless move and resize events.
    if (f->geometry() != r) f->setGeometry(r);
  }
}

std::span<const double> UCPlotCalcolate::DrawnY(int trace, std::span<const double> y, std::vector<double>& scratch) {
  // All other traces are returned as they came, without a copy. For the cut window the result
  // points into `scratch`, so it holds only until the caller changes that vector.
  if (Model.ucPlotType != 0 || trace != 2) return y;
  // The cut window is 0..1: in dB, on the linear scale in hundredths as the other traces.
  scratch.resize(y.size());
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    if (Model.XLinear[0] == 0) {
      const double a = std::fabs(y[i]);
      // The logarithm of 0 is minus infinity, so a zero sample is drawn at -200 dB. A value of 1
      // gives 0 dB and 0.5 about -6 dB; on the linear scale 0.5 becomes 50.
      scratch[i] = a == 0 ? -200 : 20 * std::log10(a);
    } else {
      scratch[i] = y[i] * 100;
    }
  }
  return scratch;
}

void UCPlotCalcolate::PaintTrace(QImage& img, int trace, std::span<const double> y, std::span<const double> x,
                                 Rgb colour, TracePen pen) {
  // 255 is not a table trace but the number PaintOver uses for the correction curve, which is
  // drawn wide whatever pen is passed.
  LabPlotWidget::PaintTrace(img, trace, y, x, colour, trace == 255 ? TracePen::Wide : pen);
}

void UCPlotCalcolate::PaintOver(QImage& img) {
  const int v = Model.ucPlotType;
  if (v < 0 || v > 4) return;
  const bool lin = Model.XLinear[std::size_t(v)] == 1;
  const int H = Pic->height();
  // The cut window's lines follow the time axis while "IR-C Win" is shown.
  const bool cutLines = v == 0 && Model.CurveSlots[0].size() > 2 && Model.CurveSlots[0][2].Added &&
                        Model.TraceTable[0][2].Shown && Model.TraceScaleFor(2).has_value();
  // Recorded even when the handles draw the lines themselves, so it tells whether the window is
  // visible, not who draws it.
  CutWindowShown = cutLines;
  // Shown here and hidden by the handles after every picture, each line would appear and
  // go again with every redraw.
  const bool own = cutLines && !handles_->DrawsCutWindow();
  for (int i = 0; i < 2; ++i) {
    QFrame* line = UCLabelDragWindow[std::size_t(i)];
    if (own) {
      // The scale can be dereferenced because `own` requires cutLines, which has checked that it
      // exists.
      const auto s = *Model.TraceScaleFor(2);
      const double t = i == 0 ? IrCutWinStart : IrCutWinStop;
      // Converts time to pixels and centres the line on it. With origin and shift 0, 2 pixels per
      // unit and a width of 3, t = 20 gives 40 - 1.5 = 38.5, cut to 38.
      const int left = int((t - s.XOrigin + s.XShift) * s.XPx - line->width() / 2.0);
      line->setGeometry(left, 0, line->width(), H);
    }
    SetVisible(line, own);
  }
  // Side 0 of the correction handles is magnitude and belongs to view 1; side 1 is phase and
  // belongs to the views from 2 up. The frequency table must match the axis scale in use.
  if (v == 1 && ViewState.ShowCorrHandles[0])
    PaintTrace(img, 255, AeqCorrCurveMagn, lin ? AeqFreqLin : AeqFreqLog, 0x1CA0FA, TracePen::Wide);
  if (v >= 2 && ViewState.ShowCorrHandles[1])
    PaintTrace(img, 255, AeqCorrCurvePhase, lin ? AeqFreqLin : AeqFreqLog, 0x1CA0FA, TracePen::Wide);
}

void UCPlotCalcolate::ShowScaleFrames() {
  const auto& table = Model.TraceTable[1];
  const auto side = [&table](std::size_t trace, const GridRowList& rows, std::int16_t last, bool selected) {
    // A family counts as active by its first row alone; an empty list is inactive.
    const bool active = !rows.Rows.empty() && rows.Rows[0].RowEnabled != 0;
    return FilterScaleSide{table.size() > trace && table[trace].Shown != 0, last, active, selected};
  };
  // Both filter families share one scale frame, so FilterScaleFor chooses an owner from
  // visibility, last use, activity and selection. In view 1, trace 4 stands for the target EQ and
  // trace 7 for the post EQ.
  const FilterScaleOwner owner =
      FilterScaleFor(side(4, TargetEqBands, TargetEqLast, handles_->IsTargetPeqSelected()),
                     side(7, PostEqBands, PostEqLast, handles_->IsPostPeqSelected()));
  const bool target = owner == FilterScaleOwner::Target, post = owner == FilterScaleOwner::PostEq;
  auto* frame = static_cast<ScaleFrame*>(FrameScaleInternal);
  if (target) frame->SetColour(RgbToQRgb(TraceColorTarget));
  else if (post) frame->SetColour(RgbToQRgb(TraceColorPostEq));
  SetVisible(FrameScaleInternal, target || post);
  const bool corr = ViewState.ShowCorrHandles[0] != 0;
  // The correction scale stands beside the filter scale when that is shown, and otherwise takes
  // its place at the left edge.
  const int left = (target || post) ? Px(540) : 2;
  if (FrameScaleAEQ->x() != left) FrameScaleAEQ->move(left, FrameScaleAEQ->y());
  SetVisible(FrameScaleAEQ, corr);
}

void UCPlotCalcolate::OnRedrawn() {
  if (Model.ucPlotType == 1) ShowScaleFrames();
  else {
    SetVisible(FrameScaleInternal, false);
    // Outside view 1 the filter scale is hidden, and the correction scale shows only in the phase
    // views while the phase handles are on.
    SetVisible(FrameScaleAEQ, Model.ucPlotType >= 2 && ViewState.ShowCorrHandles[1] != 0);
  }
  handles_->Redrawn();
}

// ---- Factory ------------------------------------------------------------------------

std::array<QPointer<UCPlotCalcolate>, 3> CalcPlots;

void InstallCalcPlots() {
  InstallPlotMaker(PlotFamily::Calc, [](int index, QWidget* parent) -> LabPlotWidget* {
    // The names double as the sign that the tables are filled, so they are set up only for the
    // first plot made.
    if (CalcTraceNames[0].isEmpty()) InitPlotTables();
    // The parameter editor's set-up order: index, traces, view 3, InitPlot, then the view.
    auto* plot = new UCPlotCalcolate(parent);
    // The index comes before InitCurve, which uses it to read the stored positions.
    plot->setUcPlotIdx(std::int16_t(index));
    plot->InitCurve(4, 9, 6, 6, 6);
    plot->Model.ucPlotType = 3;
    plot->InitPlot(std::int16_t(index), 0, false);
    // The plot ends on the view with its own number: plot 0 on view 0, plot 1 on view 1, plot 2 on
    // view 2.
    plot->setUcPlotType(std::int16_t(index));
    // Registered last, so the save, load and recolour hooks do not reach a plot still being set
    // up. The entry is a QPointer and becomes null when the widget is deleted, hence the checks in
    // the loops.
    CalcPlots[std::size_t(index)] = plot;
    return plot;
  });
  // This hook and the save and load hooks keep the earlier function and call it after their own
  // work, so other plot families stay served. Installing twice would run this family's part twice.
  auto prevInit = lab::Hooks.InitPlotTables;
  lab::Hooks.InitPlotTables = [prevInit] {
    InitPlotTables();
    if (prevInit) prevInit();
  };
  auto prevSave = lab::Hooks.SavePlotTraceLayouts;
  lab::Hooks.SavePlotTraceLayouts = [prevSave] {
    for (int i = 0; i < 3; ++i)
      if (CalcPlots[std::size_t(i)]) CalcPlots[std::size_t(i)]->SavePlotTraces(i);
    for (int i = 0; i < 3; ++i)
      if (CalcPlots[std::size_t(i)]) CalcPlots[std::size_t(i)]->SavePlotPosTraces(i);
    if (prevSave) prevSave();
  };
  auto prevLoad = lab::Hooks.LoadPlotTraceLayouts;
  lab::Hooks.LoadPlotTraceLayouts = [prevLoad] {
    for (int i = 0; i < 3; ++i)
      if (CalcPlots[std::size_t(i)]) {
        CalcPlots[std::size_t(i)]->LoaPlotTraces(i);
        // The picture follows the flags the selector now shows.
        CalcPlots[std::size_t(i)]->RedrawPlot();
      }
    if (prevLoad) prevLoad();
  };
  InstallResultPlotFamily(kCalcPlots, [](int i) -> LabPlotWidget* { return CalcPlots[std::size_t(i)].data(); });
  // Unlike the hooks above, this one replaces whatever was set before.
  RecolourHooks.RefreshCalcPlots = [] {
    for (auto& p : CalcPlots)
      if (p) p->RefreshColorCurve();
  };
}

}  // namespace lab::plots::windows
