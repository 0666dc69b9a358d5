/*
 * Puts draggable marks over a calculation plot (vertical lines, curve cursors, filter circles and
 * boxes, a two-point segment) and turns mouse drags into values in Hz, dB, percent or seconds. A
 * press records the grab point and sets Active; moves go through Arm, which stores just the latest
 * one in PendingDrag and starts the plot's timer. DragStep then hands that record to the family's
 * move method, which limits the position, places the mark, updates the read-out and reports
 * through Events. The release runs End, which clears Active and MouseDragging. The families share
 * PressX, DragPosX, DragValue1, DragValue2 and PendingDrag, so a single drag can be under way at a
 * time. Redrawn brings the marks back in line with the model.
 */
#include "lab/plots_windows/calc_handles.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <vector>

#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/plots/number_text.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/point_handle.h"
#include "lab/results/results.h"
#include "lab/shell/redraw_timing.h"
#include "lab/shell/state.h"
#include "ui/controls/uc_cursor.h"
#include "ui/controls/uc_vertical_line.h"

namespace lab::plots::windows {

namespace {

// The mouse reaches a handle in its own twips; the picture works in pixels.
constexpr double kPixelsPerTwip = 1.0 / 15;
// Distance in pixels from the top left corner of a correction-curve cursor to the point it marks,
// the same on both axes. Conversions to and from plot coordinates must add or take away this same
// value.
constexpr double kCorrCurHalf = 4;

// Drag kinds of the families.
enum Kind : int {
  // The numbers travel as plain integers in PendingDrag.Kind and the plot's DragKind, and DragStep
  // switches on them. End leaves -1 in Active for no drag, so no kind may be negative.
  kWindow = 0,
  kTarget = 1,
  kPost = 3,
  kSmoothMagn = 4,
  kSmoothPhase = 5,
  kCorrMagn = 6,
  kCorrPhase = 7,
  kCorrCur = 8,
  kCorrCurPhase = 9,
  kSeg = 10
};

bool IsSet(std::int16_t flag) { return flag != 0; }

// Null for a negative index or one past the end. Callers loop over ten handles however many rows
// the list holds, and count on null for the rest.
const GridRow* RowOf(const GridRowList& l, int i) {
  return i >= 0 && std::size_t(i) < l.Rows.size() ? &l.Rows[std::size_t(i)] : nullptr;
}

// Text that does not parse counts as 0, so callers that divide by the result must deal with 0
// themselves.
double Num(const QString& t) { return ParseNumber(t).value_or(0); }

// The general number form of the read-outs: no fixed decimals, the run's separator.
QString General(double v) {
  // Negative zero compares equal to zero, so this drops its sign before the number becomes text.
  if (v == 0) v = 0;
  return NumberText(v, 12);
}

template <typename T>
void Show(T* w, bool on) {
  // isVisibleTo asks whether the widget would show if its parent did, so the test also holds while
  // the plot itself is hidden, where isVisible would be false for every mark. Skipping equal
  // states spares needless show and hide work.
  if (w->isVisibleTo(w->parentWidget()) != on) w->setVisible(on);
}

// Over the plot's other marks but under its trace list: a mark lifted over the list has
// the list raised over it again at the next picture, and the whole list painted anew.
void Lift(QWidget* w, QWidget* list) {
  // stackUnder works between siblings, hence the parent test. With no list, a hidden one or one
  // under another parent, the mark simply goes to the top.
  if (list && list != w && list->parentWidget() == w->parentWidget() && !list->isHidden()) w->stackUnder(list);
  else w->raise();
}

// Runs `lost` when the watched widget loses the focus.
class FocusOutWatch : public QObject {
 public:
  // The watch is a child of the widget it filters, so it is destroyed with it and needs no owner
  // of its own.
  FocusOutWatch(QWidget* w, std::function<void()> lost) : QObject(w), lost_(std::move(lost)) { w->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusOut) lost_();
    // False passes the event on, so the widget still does its own focus handling.
    return false;
  }

 private:
  std::function<void()> lost_;
};

}  // namespace

// Builds every handle once, hidden, and wires its three mouse signals; later calls move, show and
// hide these same widgets. The lambdas capture the kind and index, so one press, move or release
// method can serve a whole family. Events is the context object of the connections, which end when
// it is destroyed.
CalcHandles::CalcHandles(UCPlotCalcolate* plot) : plot_(plot) {
  QWidget* pic = plot->Pic;
  auto line = [&](int kind, int i) {
    auto* l = new UCverticalLine(pic);
    l->resize(l->width(), pic->height());
    l->move(0, 1);
    l->hide();
    QObject::connect(l, &UCverticalLine::mMouseDown, &Events, [this, kind, i](std::int16_t, std::int16_t, float x, float) {
      if (kind == kWindow) PressWindow(i, x);
      else PressPair(kind, i, x);
    });
    // A move never shifts the line here. It goes to Arm, so that many queued moves collapse into
    // one step.
    QObject::connect(l, &UCverticalLine::mMouseMove, &Events,
                     [this, kind, i](std::int16_t b, std::int16_t s, float x, float y) { Arm(std::int16_t(kind), i, b, s, x, y); });
    QObject::connect(l, &UCverticalLine::mMouseUp, &Events, [this, kind](std::int16_t, std::int16_t, float, float) {
      if (kind == kWindow) ReleaseWindow();
      else ReleasePair(kind);
    });
    return l;
  };
  for (int i = 0; i < 2; ++i) {
    UCLabelSmooth[std::size_t(i)] = line(kSmoothMagn, i);
    UCLabelSmoothPhase[std::size_t(i)] = line(kSmoothPhase, i);
    UCLabelCorrMagn[std::size_t(i)] = line(kCorrMagn, i);
    UCLabelCorrPhase[std::size_t(i)] = line(kCorrPhase, i);
    UCLabelDragWindow[std::size_t(i)] = line(kWindow, i);
  }
  // Side 0 is the magnitude set and side 1 the phase set. The same number indexes CorrDragActive
  // and ViewState.ShowCorrHandles, so the order must stay.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 10; ++i) {
      auto* c = new UCCursor(pic);
      c->FillColor(0);
      c->hide();
      // A pressed handle takes the focus; losing it clears the fill and the band row's.
      c->setFocusPolicy(Qt::ClickFocus);
      new FocusOutWatch(c, [this, c, side, i] {
        c->FillColor(0);
        if (CorrCurLostFocus) CorrCurLostFocus(side, i);
      });
      (side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase)[std::size_t(i)] = c;
      const int kind = side == 0 ? kCorrCur : kCorrCurPhase;
      QObject::connect(c, &UCCursor::mMouseDown, &Events,
                       [this, side, i](std::int16_t, std::int16_t, float x, float y) { PressCorrCur(side, i, x, y); });
      QObject::connect(c, &UCCursor::mMouseMove, &Events,
                       [this, kind, i](std::int16_t b, std::int16_t s, float x, float y) { Arm(std::int16_t(kind), i, b, s, x, y); });
      QObject::connect(c, &UCCursor::mMouseUp, &Events,
                       [this, side, i](std::int16_t, std::int16_t, float, float) { ReleaseCorrCur(side, i); });
    }
  // Qt puts later children above earlier ones, so making the joining line before the point handles
  // starts it beneath them.
  LineSeg = new JoinLine(pic);
  LineSeg->hide();
  for (int post = 0; post < 2; ++post)
    for (int i = 0; i < 10; ++i) {
      auto* h = new PointHandle(post ? PointHandle::Shape::RoundedRect : PointHandle::Shape::Circle, pic);
      h->hide();
      (post ? LabelTargetPost : LabelTarget)[std::size_t(i)] = h;
      const int kind = post ? kPost : kTarget;
      QObject::connect(h, &PointHandle::mMouseDown, &Events,
                       [this, post, i](std::int16_t, std::int16_t, float x, float y) { PressPeq(post != 0, i, x, y); });
      QObject::connect(h, &PointHandle::mMouseMove, &Events,
                       [this, kind, i](std::int16_t b, std::int16_t s, float x, float y) { Arm(std::int16_t(kind), i, b, s, x, y); });
      QObject::connect(h, &PointHandle::mMouseUp, &Events,
                       [this, post, i](std::int16_t, std::int16_t, float, float) { ReleasePeq(post != 0, i); });
    }
  for (int i = 0; i < 2; ++i) {
    auto* h = new PointHandle(PointHandle::Shape::Circle, pic);
    h->SetFill(qRgb(255, 255, 0));
    h->hide();
    LabelSeg[std::size_t(i)] = h;
    // The press needs no index: it prepares limits and scales common to both ends. Which end moves
    // is known from the index that Arm records.
    QObject::connect(h, &PointHandle::mMouseDown, &Events, [this](std::int16_t, std::int16_t, float x, float y) { PressSeg(x, y); });
    QObject::connect(h, &PointHandle::mMouseMove, &Events,
                     [this, i](std::int16_t b, std::int16_t s, float x, float y) { Arm(kSeg, i, b, s, x, y); });
    QObject::connect(h, &PointHandle::mMouseUp, &Events, [this](std::int16_t, std::int16_t, float, float) { ReleaseSeg(); });
  }
}

CalcHandles::~CalcHandles() {
  // The plot destroys its handle set before its children: they go with the set.
  std::vector<QWidget*> children{LineSeg};
  for (auto* g : {&LabelTarget, &LabelTargetPost}) children.insert(children.end(), g->begin(), g->end());
  for (auto* g : {&UCLabelSmooth, &UCLabelSmoothPhase, &UCLabelCorrMagn, &UCLabelCorrPhase, &UCLabelDragWindow})
    children.insert(children.end(), g->begin(), g->end());
  for (auto* g : {&UCLabelCorrCur, &UCLabelCorrCurPhase}) children.insert(children.end(), g->begin(), g->end());
  children.insert(children.end(), LabelSeg.begin(), LabelSeg.end());
  // Deleting a child takes it out of the picture's child list, so the picture will not delete it a
  // second time.
  for (QWidget* w : children) delete w;
  // A pressed family leaves its flags clear.
  if (Active == kSeg) lab::params::SegDragActive = false;
  // These flags live in lab::params and outlast this object, so a drag cut short by destruction
  // has to be cleared here; no release will come to do it.
  if (Active == kSmoothMagn) lab::params::SmoothMagnDragActive = false;
  if (Active == kSmoothPhase) lab::params::SmoothPhaseDragActive = false;
  if (Active == kCorrCur || Active == kCorrCurPhase) lab::params::CorrDragActive[Active == kCorrCur ? 0 : 1] = false;
}

// ---- Shared ---------------------------------------------------------------------------

double CalcHandles::Left(const QWidget* w) const {
  // Positions are kept as fractions in pos_, because a widget only holds whole pixels. A line
  // placed at 100.4 sits at 100, yet Left still returns 100.4, so repeated small steps and
  // conversions to Hz do not lose the fraction. A widget that was never placed falls back to its
  // own position.
  const auto it = pos_.find(w);
  return it == pos_.end() ? w->x() : it->second.left;
}
double CalcHandles::Top(const QWidget* w) const {
  const auto it = pos_.find(w);
  return it == pos_.end() ? w->y() : it->second.top;
}

// The one way to move a handle after construction: calling move on the widget directly would leave
// pos_ with the old place, and the next drag step would start from there. The widget itself moves
// only when the rounded pixel changes, so 100.4 to 100.45 causes no repaint.
void CalcHandles::Place(QWidget* w, double left, double top) {
  pos_[w] = {left, top};
  const QPoint at(int(std::nearbyint(left)), int(std::nearbyint(top)));
  if (w->pos() != at) w->move(at);
}

// A positive width in the model wins over the widget's own. The height, in contrast, is taken from
// the widget each time.
double CalcHandles::PicW() const {
  return plot_->Model.PlotWidthPx > 0 ? plot_->Model.PlotWidthPx : plot_->Pic->width();
}
double CalcHandles::PicH() const { return plot_->Pic->height(); }

// Built afresh on each call, so a changed frequency range in the model takes effect at the next
// conversion with nothing to invalidate.
FreqAxis CalcHandles::Axis() const {
  const auto& m = plot_->Model;
  FreqAxis a;
  const int v = m.ucPlotType;
  // XLinear is indexed by view, 0 to 4. Any other view gets -1 rather than a read past the table.
  a.Kind = v >= 0 && v <= 4 ? m.XLinear[std::size_t(v)] : -1;
  a.Width = PicW();
  a.FreqMin = m.FreqMin;
  a.FreqSpanInv = m.FreqLinScale;
  a.FreqLogMin = m.FreqLogMin;
  a.FreqLogSpanInv = m.FreqLogScale;
  return a;
}

float CalcHandles::X(double f) const { return FreqToPlotX(Axis(), f); }

// Takes the pixel of the line's centre, not its left edge, and gives 0 when that pixel has no
// frequency.
double CalcHandles::LineFreq(double centre) const { return RoundHalfEven(PlotXToFreq(Axis(), centre).value_or(0), 1); }

// Linear, with YMax at the top since pixels grow downwards. With a range of -50 to 50 and a height
// of 400, a value of 25 lies at (1 - 75/100) * 400 = 100.
double CalcHandles::MagnY(double v) const {
  const PlotRange& r = CalcPlotRangeMagn[std::size_t(plot_->Model.ucPlotIdx)];
  const double span = r.YMax - r.YMin;
  // Written as a negation so that a NaN span is caught along with an empty or reversed one; all of
  // them give the middle of the picture instead of a division by zero.
  if (!(span > 0)) return PicH() / 2;
  return (1 - (v - r.YMin) / span) * PicH();
}

void CalcHandles::Readout(const QString& text) {
  QLabel* l = plot_->LabelShowAxis;
  if (l->text() != text) l->setText(text);
  // The size has to follow the new text before the position is worked out, because the label is
  // held against the right edge of the picture. With the picture at x 40 and 600 wide, a label 120
  // wide goes to 520.
  l->adjustSize();
  const QPoint at(plot_->Pic->x() + plot_->Pic->width() - l->width(), l->y());
  if (l->pos() != at) l->move(at);
  Show(l, true);
}

void CalcHandles::HideReadout() { Show(plot_->LabelShowAxis, false); }

void CalcHandles::Arm(std::int16_t kind, int index, std::int16_t button, std::int16_t shift, float x, float y) {
  // Moves count only between a completed press and its release, so a press that was refused leaves
  // its later moves without effect.
  if (!MouseDragging) return;
  // Keeps the time of the first move not yet handled while newer moves overwrite the rest of the
  // record. DragStep zeroes it, so the measured delay covers the whole wait of a step.
  const qint64 since = PendingDrag.InputNs ? PendingDrag.InputNs : timing::Now();
  PendingDrag = {std::int16_t(index), button, shift, x, y, kind, since};
  plot_->DragKind = kind;
  plot_->PendingX = x;
  plot_->PendingY = y;
  // Armed only when idle: a stream of moves must not keep postponing the step. The step
  // runs once the moves already queued are read, not 10 ms later: the engine and the
  // redraw follow it, and the wait was the longest part of a step on an idle machine.
  if (!plot_->Timer1.isActive()) plot_->Timer1.start(0);
}

// Leaves MouseDragging alone on purpose of order: the press methods raise it last, once grab
// point, limits and scales are in place, so no step can run on half-prepared state.
bool CalcHandles::Begin(int kind) {
  Active = kind;
  return true;
}

// False when this family is not the active one, which makes a release without an accepted press do
// nothing and a second release harmless. Clearing MouseDragging also drops a move still waiting
// for its step.
bool CalcHandles::End(int kind) {
  if (Active != kind) return false;
  Active = -1;
  MouseDragging = false;
  return true;
}

void CalcHandles::DragStep(std::int16_t kind, int, int, double, double) {
  // Works on a copy, since the move methods emit signals and the record could change under them.
  // Index and position come from this record; of the arguments only the kind is used.
  const PendingDragRecord d = PendingDrag;
  if (d.Kind != kind || !MouseDragging) return;
  ++plot_->DragSteps;
  switch (kind) {
    case kWindow: MoveDragWindow(d.Index, d.X); break;
    case kTarget: MoveCursor(false, d.Index, d.X, d.Y); break;
    case kPost: MoveCursor(true, d.Index, d.X, d.Y); break;
    case kSmoothMagn: case kSmoothPhase: case kCorrMagn: case kCorrPhase: MovePair(kind, d.Index, d.X); break;
    case kCorrCur: MoveCorrCur(0, d.Index, d.X, d.Y); break;
    case kCorrCurPhase: MoveCorrCur(1, d.Index, d.X, d.Y); break;
    case kSeg: MoveCursorSeg(d.Index, d.X, d.Y); break;
    default: break;
  }
  PendingDrag.InputNs = 0;
}

// Brings heights, positions and visibility in line with the model. View 0 shows the cut window,
// view 1 magnitude, and views from 2 on phase; handles of the other views are hidden.
void CalcHandles::Redrawn() {
  const int v = plot_->Model.ucPlotType;
  const int H = int(PicH());
  for (auto* group : {&UCLabelSmooth, &UCLabelSmoothPhase, &UCLabelCorrMagn, &UCLabelCorrPhase, &UCLabelDragWindow})
    for (UCverticalLine* l : *group)
      if (l->height() != H) l->resize(l->width(), H);
  // The cut window is drawn with our lines, the ones to drag, in place of the plot's own.
  for (int i = 0; i < 2; ++i) {
    QFrame* mark = plot_->UCLabelDragWindow[std::size_t(i)];
    UCverticalLine* l = UCLabelDragWindow[std::size_t(i)];
    const bool on = v == 0 && plot_->CutWindowShown;
    // During a drag of the window the line keeps the place MoveDragWindow gave it; setting it here
    // as well would have two owners for one position.
    if (on && !(MouseDragging && Active == kWindow)) {
      const PlotRange& r = CalcPlotRangeTime[std::size_t(plot_->Model.ucPlotIdx)];
      if (r.XMax > r.XMin) {
        // The scale is pixels per second: 500 pixels over a range of 0 to 0.1 give 5000.
        // PressWindow computes it the same way, and the two must agree or the line would jump when
        // grabbed.
        const TimeAxis a{r.XMin, plot_->Model.ShiftTimeMs, PicW() / (r.XMax - r.XMin)};
        Place(l, TimeToPlotX(a, i == 0 ? IrCutWinStart : IrCutWinStop) - l->width() / 2.0, 0);
      }
    }
    Show(mark, false);
    Show(l, on);
    if (on) Lift(l, plot_->Selector);
  }
  const bool corrMagn = v == 1 && IsSet(ViewState.ShowCorrHandles[0]);
  const bool corrPhase = v >= 2 && IsSet(ViewState.ShowCorrHandles[1]);
  for (int i = 0; i < 2; ++i) {
    Show(UCLabelCorrMagn[std::size_t(i)], corrMagn);
    Show(UCLabelCorrPhase[std::size_t(i)], corrPhase);
  }
  for (int i = 0; i < 10; ++i) {
    // This switches visibility alone. The places and fills of the curve cursors are set by
    // ShowCorrCur.
    if (corrMagn) ShowCorrCurHandle(0, i);
    else HideCorrCurHandle(0, i);
    if (corrPhase) ShowCorrCurHandle(1, i);
    else HideCorrCurHandle(1, i);
  }
  ShowPeq(false, v == 1 && plot_->ucShowCursor);
  ShowPeq(true, v == 1 && plot_->ucShowCursorPost);
}

// ---- Target-EQ and post-EQ filter handles ----------------------------------------------

bool CalcHandles::IsTargetPeqSelected() const {
  for (int i = 0; i < 10; ++i)
    if (const GridRow* r = RowOf(TargetEqBands, i); r && IsSet(r->RowSelected)) return true;
  return false;
}

bool CalcHandles::IsPostPeqSelected() const {
  for (int i = 0; i < 10; ++i)
    if (const GridRow* r = RowOf(PostEqBands, i); r && IsSet(r->RowSelected)) return true;
  return false;
}

namespace {
// Looks in the trace table of view 1, and a trace number past its end counts as not shown. The
// callers pass 4 for the target trace and 7 for the post-EQ trace.
bool TraceShown(const PlotModel& m, int trace) {
  const auto& t = m.TraceTable[1];
  return std::size_t(trace) < t.size() && t[std::size_t(trace)].Shown != 0;
}
}  // namespace

// A family shows in view 1 only, with its trace shown and at least one of its rows selected.
// Within it a handle also needs fmode and a row that is both added and enabled. With fmode false
// the handles are hidden but their fills are still brought up to date from the rows.
void CalcHandles::ShowPeq(bool post, bool fmode) {
  auto& handles = post ? LabelTargetPost : LabelTarget;
  auto hideAll = [&] {
    for (PointHandle* h : handles) Show(h, false);
  };
  // Other views leave the scale frames untouched, unlike the next exit, which refreshes them.
  if (plot_->Model.ucPlotType != 1) return hideAll();
  if (!TraceShown(plot_->Model, post ? 7 : 4) || !(post ? IsPostPeqSelected() : IsTargetPeqSelected())) {
    hideAll();
    plot_->ShowScaleFrames();
    return;
  }
  plot_->ShowScaleFrames();
  const GridRowList& rows = post ? PostEqBands : TargetEqBands;
  const auto& filters = post ? PostPeqFilters : TargetPeqFilters;
  const QRgb colour = RgbToQRgb(post ? TraceColorPostEq : TraceColorTarget);
  for (int i = 0; i < 10; ++i) {
    const GridRow* r = RowOf(rows, i);
    PointHandle* h = handles[std::size_t(i)];
    if (fmode && r && IsSet(r->RowAdded) && IsSet(r->RowEnabled)) {
      SetPeq(post, std::int16_t(i), filters[std::size_t(i)].Freq, filters[std::size_t(i)].Gain);
      if (!h->isVisibleTo(plot_->Pic)) {
        h->show();
        Lift(h, plot_->Selector);
      }
    } else {
      Show(h, false);
    }
    h->SetFill(r && IsSet(r->RowSelected) ? colour : 0);
  }
}

// The middle of the picture and the step of a 600th of its height must match those in MoveCursor,
// which converts back with them; otherwise a handle would change its gain as soon as it is
// dragged. An index outside 0 to 9 is ignored.
void CalcHandles::SetPeq(bool post, std::int16_t n, double freq, double gain) {
  if (n < 0 || n > 9) return;
  PointHandle* h = (post ? LabelTargetPost : LabelTarget)[std::size_t(n)];
  const double half = h->width() / 2.0;
  Place(h, X(freq) - half, GainToPlotY(PicH() / 2, PicH() / 600, gain) - half);
  Lift(h, plot_->Selector);
}

// An n outside 0 to 9 clears all fills. When ShowPeq reaches its loop it sets the fills again from
// RowSelected, so for visible handles the rows have the last word and must be updated before this
// call.
void CalcHandles::FocusPeq(bool post, std::int16_t n) {
  auto& handles = post ? LabelTargetPost : LabelTarget;
  const QRgb colour = RgbToQRgb(post ? TraceColorPostEq : TraceColorTarget);
  for (int i = 0; i < 10; ++i) handles[std::size_t(i)]->SetFill(i == n ? colour : 0);
  const bool fmode = post ? plot_->ucShowCursorPost : plot_->ucShowCursor;
  ShowPeq(post, TraceShown(plot_->Model, post ? 7 : 4) && fmode);
}

void CalcHandles::LostPeq(bool post) {
  for (PointHandle* h : post ? LabelTargetPost : LabelTarget) h->SetFill(0);
  if (TraceShown(plot_->Model, post ? 7 : 4)) ShowPeq(post, post ? plot_->ucShowCursorPost : plot_->ucShowCursor);
}

// Active is set before the selection signal goes out, so a release that arrives while the signal
// is handled finds its family and ends it. The handle is filled after LostPeq, which would
// otherwise clear it or refill from the rows.
void CalcHandles::PressPeq(bool post, int i, float x, float y) {
  const int kind = post ? kPost : kTarget;
  Begin(kind);
  PendingDrag.Index = std::int16_t(i);
  PressX = x;
  PressY = y;
  Show(plot_->LabelShowAxis, true);
  LostPeq(post);
  PointHandle* h = (post ? LabelTargetPost : LabelTarget)[std::size_t(i)];
  h->SetFill(RgbToQRgb(post ? TraceColorPostEq : TraceColorTarget));
  if (post) emit Events.SendPEQSelectedPost(std::int16_t(i));
  else emit Events.SendPEQSelected(std::int16_t(i));
  // A box the host showed may have taken the release already.
  if (Active == kind && h->Dragging()) MouseDragging = true;
}

void CalcHandles::ReleasePeq(bool post, int i) {
  if (!End(post ? kPost : kTarget)) return;
  HideReadout();
  if (post) emit Events.SendFocusToTargetPEQPost(std::int16_t(i));
  else emit Events.SendFocusToTargetPEQ(std::int16_t(i));
}

// The mouse position is relative to the handle, which follows the mouse, so the distance from the
// grab point is what is still left to move. A grab at x 60 and a move at 90 give 30 twips, or 2
// pixels to the right.
void CalcHandles::MoveCursor(bool post, int i, float x, float y) {
  if (!MouseDragging || i < 0 || i > 9) return;
  PointHandle* h = (post ? LabelTargetPost : LabelTarget)[std::size_t(i)];
  const double half = h->width() / 2.0;
  const double mid = PicH() / 2, step = PicH() / 600;
  double left = Left(h) + (x - PressX) * kPixelsPerTwip;
  // The limits apply to the centre of the handle, 20 to 20000 Hz, so half its width is added for
  // the test and taken off for the result.
  if (left + half >= X(20000)) left = X(20000) - half;
  if (left + half <= X(20)) left = X(20) - half;
  double top = Top(h) + (y - PressY) * kPixelsPerTwip;
  // Pixels grow downwards, so +15 dB is the smaller y and bounds the top, while -15 dB bounds the
  // bottom.
  if (GainToPlotY(mid, step, 15) > top + half) top = GainToPlotY(mid, step, 15) - half;
  if (top + half > GainToPlotY(mid, step, -15)) top = GainToPlotY(mid, step, -15) - half;
  Place(h, left, top);
  const auto f0 = PlotXToFreq(Axis(), left + half);
  // The handle has moved already; without a frequency for its place there is nothing to report, so
  // read-out and signal are skipped.
  if (!f0) return;
  const double f = RoundHalfEven(*f0, 1);
  const double g = RoundHalfEven(PlotYToGain(mid, step, top + half), 1);
  Readout(NumberText(f, 0) + QStringLiteral("Hz; ") + NumberText(g, 1) + QStringLiteral("dB"));
  // Lives until the method returns, so the signal emitted below falls within its scope.
  const timing::InputScope input(post ? "post-EQ drag" : "target drag",
                                 PendingDrag.InputNs ? PendingDrag.InputNs : timing::Now());
  if (post) emit Events.SendPEQPost(std::int16_t(i), f, g);
  else emit Events.SendPEQ(std::int16_t(i), f, g);
}

// ---- Target segment handles ------------------------------------------------------------

void CalcHandles::HideCursorSeg() {
  for (PointHandle* h : LabelSeg) Show(h, false);
  Show(LineSeg, false);
  lab::params::SegDragActive = false;
}

// Joins the centres of the two handles. MeasureSeg reads the ends of this line and not the
// handles, so call this after every change of a handle's position and before measuring.
void CalcHandles::PlaceSegLine() {
  const double half = LabelSeg[0]->width() / 2.0;
  LineSeg->SetPoints(QPointF(Left(LabelSeg[0]) + half, Top(LabelSeg[0]) + half),
                     QPointF(Left(LabelSeg[1]) + half, Top(LabelSeg[1]) + half));
}

// Places both ends from a row holding start, stop and slope. The start sits at the level offset,
// the stop at the offset plus slope times octaves: 1000 to 4000 Hz at -3 dB per octave is 2
// octaves, so 6 dB lower. A missing row reads as zeros.
void CalcHandles::SetCursorSeg(std::int16_t indexSeg) {
  SegIndex = indexSeg;
  const GridRow* row = RowOf(TargetSegments, indexSeg);
  SegStartFreq = row ? Num(row->Col1) : 0;
  SegStopFreq = row ? Num(row->Col2) : 0;
  // Keeps the ratio below from dividing by zero.
  if (SegStartFreq == 0) SegStartFreq = 0.1;
  SegOctaves = PlotLog2(SegStopFreq / SegStartFreq);
  YZeroPixel = MagnY(0);
  const double half = LabelSeg[0]->width() / 2.0;
  const double offset = plot_->Model.ShiftMagnDb;
  Place(LabelSeg[0], X(SegStartFreq) - half, MagnY(offset) - half);
  const double slope = row ? Num(row->Col3) : 0;
  SegLevelDelta = slope != 0 && SegOctaves != 0 ? RoundHalfEven(slope * SegOctaves, 1) : 0;
  Place(LabelSeg[1], X(SegStopFreq) - half, MagnY(offset + SegLevelDelta) - half);
  PlaceSegLine();
  // The positions are set in every view, but the segment is made visible in view 1 only.
  if (plot_->Model.ucPlotType == 1) {
    Show(LineSeg, true);
    for (PointHandle* h : LabelSeg) {
      Show(h, true);
      Lift(h, plot_->Selector);
    }
  }
  lab::params::SegDragActive = false;
}

// Reads the segment back from the pixels of the joining line. It needs YZeroPixel and YPixelScale
// from PressSeg, and it overwrites SegOctaves as a side effect that MoveCursorSeg relies on.
CalcHandles::SegMeasure CalcHandles::MeasureSeg() {
  SegMeasure m;
  const double offset = plot_->Model.ShiftMagnDb;
  m.l1 = RoundHalfEven(PlotYToLevel(YZeroPixel, YPixelScale, offset, LineSeg->P1().y()), 2);
  m.l2 = RoundHalfEven(PlotYToLevel(YZeroPixel, YPixelScale, offset, LineSeg->P2().y()), 2);
  m.start = RoundHalfEven(PlotXToFreq(Axis(), LineSeg->P1().x()).value_or(0), 0);
  m.stop = RoundHalfEven(PlotXToFreq(Axis(), LineSeg->P2().x()).value_or(0), 0);
  // A frequency that rounds to 0 Hz becomes 0.1, since the octave count needs a ratio of two
  // positive numbers.
  if (m.start == 0) m.start = 0.1;
  if (m.stop == 0) m.stop = 0.1;
  SegOctaves = PlotLog2(m.stop / m.start);
  // Levels of 0 and -6 dB at 1000 and 4000 Hz give -6 / 2 = -3 dB per octave. Equal frequencies
  // have no slope and give 0.
  m.slope = SegOctaves != 0 ? RoundHalfEven((m.l2 - m.l1) / SegOctaves, 1) : 0;
  return m;
}

void CalcHandles::PressSeg(float x, float y) {
  Begin(kSeg);
  PressX = x;
  PressY = y;
  Show(plot_->LabelShowAxis, true);
  const PlotRange& r = CalcPlotRangeMagn[std::size_t(plot_->Model.ucPlotIdx)];
  // Pixels per dB, with 1 standing in for an empty range so that MeasureSeg has a usable scale.
  YPixelScale = r.YMax > r.YMin ? PicH() / (r.YMax - r.YMin) : 1;
  YZeroPixel = MagnY(0);
  SegTopLimitY = MagnY(100);
  SegBottomLimitY = MagnY(-100);
  lab::params::SegDragActive = true;
  // Raised directly, with no check that the handle is still held, because this press emits no
  // signal during which a release could arrive.
  MouseDragging = true;
}

void CalcHandles::ReleaseSeg() {
  if (!End(kSeg)) return;
  lab::params::SegDragActive = false;
  HideReadout();
  emit Events.SendFocusToGridSeg(SegIndex);
}

// The start handle moves sideways only, the stop handle both ways, and neither passes the other.
// After each placement the line is rejoined and measured, and a slope beyond 100 dB per octave is
// brought back by moving the dragged end.
void CalcHandles::MoveCursorSeg(int i, float x, float y) {
  if (!MouseDragging) return;
  const double half = LabelSeg[0]->width() / 2.0;
  const double offset = plot_->Model.ShiftMagnDb;
  PointHandle* h = LabelSeg[std::size_t(i == 0 ? 0 : 1)];
  double left = Left(h) + (x - PressX) * kPixelsPerTwip;
  if (left + half >= X(22000)) left = X(22000) - half;
  if (left + half <= X(10)) left = X(10) - half;
  SegMeasure m;
  if (i == 0) {
    if (left > Left(LabelSeg[1])) left = Left(LabelSeg[1]);
    SetLeft(h, left);
    PlaceSegLine();
    m = MeasureSeg();
    if (std::fabs(m.slope) > 100) {
      m.slope = m.slope > 0 ? 100 : -100;
      // Solves the slope formula for the start. With the stop at 1189 Hz and 50 dB between the
      // ends, 100 dB per octave needs half an octave: 1189 / 1.414 is 840.7, so 840. Rounding down
      // widens the span and keeps the slope within the limit.
      m.start = std::floor(m.stop / std::pow(2.0, (m.l2 - m.l1) / m.slope));
      Place(h, X(m.start) - half, MagnY(offset) - half);
      PlaceSegLine();
    }
  } else {
    if (left < Left(LabelSeg[0])) left = Left(LabelSeg[0]);
    double top = Top(h) + (y - PressY) * kPixelsPerTwip;
    if (SegTopLimitY > top + half) top = SegTopLimitY - half;
    if (top + half > SegBottomLimitY) top = SegBottomLimitY - half;
    // The limits of 100 and -100 dB can lie outside the visible range, so the picture's own edges
    // bound the handle as well.
    if (top + half < 0) top = 0;
    if (top + half > PicH() - 4) top = PicH() - 4;
    Place(h, left, top);
    PlaceSegLine();
    m = MeasureSeg();
    // Both ends at one frequency have no slope, so the stop handle goes back to the level of the
    // start.
    if (SegOctaves == 0) {
      m.slope = 0;
      SetTop(h, MagnY(offset) - half);
      PlaceSegLine();
    }
    if (std::fabs(m.slope) > 100) {
      m.slope = m.slope > 0 ? 100 : -100;
      m.stop = std::floor(std::pow(2.0, (m.l2 - m.l1) / m.slope) * m.start);
      SegOctaves = PlotLog2(m.stop / m.start);
      // Rounding the stop down narrows the span a little, so the level is cut to a whole dB to
      // match. From 1000 Hz with 50 dB at the limit, the stop is 1414 Hz, the span 0.4998 octaves
      // and the level 49 dB.
      SegLevelDelta = std::trunc(m.slope * SegOctaves);
      Place(h, X(m.stop) - half, MagnY(SegLevelDelta + offset) - half);
      PlaceSegLine();
    }
  }
  // Measured again because the limits may have moved an end since; read-out and signal must
  // describe the segment as it now lies.
  m = MeasureSeg();
  const QString start = NumberText(m.start, 1), stop = NumberText(m.stop, 1), slope = NumberText(m.slope, 1);
  Readout(QStringLiteral("Start:") + start + QStringLiteral("Hz; Stop:") + stop + QStringLiteral("Hz; ") + slope +
          QStringLiteral("dB/Oct"));
  const GridRow* row = RowOf(TargetSegments, SegIndex);
  const float rowSlope = float(row ? Num(row->Col3) : 0);
  // Compares the rounded values, so moves too small to change them send no signal. The slope is
  // compared as float on both sides, as the row's value was narrowed to float.
  if (m.start == SegStartFreq && m.stop == SegStopFreq && float(m.slope) == rowSlope) return;
  SegStopFreq = m.stop;
  SegStartFreq = m.start;
  emit Events.CursorSegChanged(SegIndex, start, stop, slope);
}

// ---- Smoothing and correction range lines -----------------------------------------------

namespace {
bool Smoothing(int kind) { return kind == kSmoothMagn || kind == kSmoothPhase; }
}  // namespace

// Clamps the outer ends first and then their order, so a start above the stop falls back to it.
// For smoothing, 30000 and 25000 become 24000 and 24000. Smoothing allows 0 to 24000 Hz,
// correction 20 to 20000 Hz.
void CalcHandles::LimitPair(bool smoothing) {
  const double hi = smoothing ? 24000 : 20000, lo = smoothing ? 0 : 20;
  if (DragValue2 > hi) DragValue2 = hi;
  if (DragValue1 < lo) DragValue1 = lo;
  if (DragValue1 > DragValue2) DragValue1 = DragValue2;
  if (DragValue2 < DragValue1) DragValue2 = DragValue1;
}

void CalcHandles::PairReadout() {
  Readout(NumberText(DragValue1, 0) + QStringLiteral("Hz; ") + NumberText(DragValue2, 0) + QStringLiteral("Hz"));
}

// In view 0 only the line heights are adjusted and visibility is left as it is. Elsewhere a pair
// shows when the kind fits the view and its grid has a selected row; otherwise the same call hides
// it.
void CalcHandles::ShowCursorSmooth(bool show, std::int16_t kind) {
  const int v = plot_->Model.ucPlotType;
  if (v == 0) {
    for (auto* group : {&UCLabelSmooth, &UCLabelSmoothPhase})
      for (UCverticalLine* l : *group)
        if (l->height() != int(PicH())) l->resize(l->width(), int(PicH()));
    return;
  }
  const bool magn = v == 1 && show && kind == 0 && SmoothMagnBands.SelectedRow >= 0;
  const bool phase = v != 1 && show && kind == 1 && SmoothPhaseBands.SelectedRow >= 0;
  for (int i = 0; i < 2; ++i) {
    Show(UCLabelSmooth[std::size_t(i)], magn);
    Show(UCLabelSmoothPhase[std::size_t(i)], phase);
  }
}

// Does nothing when the kind does not fit the view: 0 belongs to view 1, and 1 to views 2 to 4.
// The lines are centred on their frequencies, and their visibility is not touched.
void CalcHandles::SetCursorSmooth(std::int16_t kind, double start, double stop) {
  const int v = plot_->Model.ucPlotType;
  auto* lines = v == 1 && kind == 0 ? &UCLabelSmooth : v >= 2 && v <= 4 && kind == 1 ? &UCLabelSmoothPhase : nullptr;
  if (!lines) return;
  const double half = (*lines)[0]->width() / 2.0;
  SetLeft((*lines)[0], X(start) - half);
  SetLeft((*lines)[1], X(stop) - half);
}

void CalcHandles::SetCursorCorr(std::int16_t kind, double start, double stop) {
  const int v = plot_->Model.ucPlotType;
  auto* lines = v == 1 && kind == 0 ? &UCLabelCorrMagn : v >= 2 && v <= 4 && kind == 1 ? &UCLabelCorrPhase : nullptr;
  if (!lines) return;
  const double half = (*lines)[0]->width() / 2.0;
  SetLeft((*lines)[0], X(start) - half);
  SetLeft((*lines)[1], X(stop) - half);
}

// Shows the pair only for a row that is added, enabled and selected, in view 1. Any other case
// returns without hiding lines already shown; LostFocusSmoothMagn does that.
void CalcHandles::SetFocusSmoothMagn(std::int16_t index) {
  const GridRow* r = RowOf(SmoothMagnBands, index);
  if (plot_->Model.ucPlotType != 1 || !r || !IsSet(r->RowAdded) || !IsSet(r->RowEnabled) || !IsSet(r->RowSelected)) return;
  for (UCverticalLine* l : UCLabelSmooth) {
    Show(l, true);
    Lift(l, plot_->Selector);
  }
  SetCursorSmooth(0, Num(r->Col1), Num(r->Col2));
}

void CalcHandles::LostFocusSmoothMagn() {
  for (UCverticalLine* l : UCLabelSmooth) Show(l, false);
}

void CalcHandles::SetFocusSmoothPhase(std::int16_t index) {
  const int v = plot_->Model.ucPlotType;
  const GridRow* r = RowOf(SmoothPhaseBands, index);
  if (v < 2 || v > 4 || !r || !IsSet(r->RowAdded) || !IsSet(r->RowEnabled) || !IsSet(r->RowSelected)) return;
  for (UCverticalLine* l : UCLabelSmoothPhase) {
    Show(l, true);
    Lift(l, plot_->Selector);
  }
  SetCursorSmooth(1, Num(r->Col1), Num(r->Col2));
}

void CalcHandles::LostFocusSmoothPhase() {
  for (UCverticalLine* l : UCLabelSmoothPhase) Show(l, false);
}

// Both texts must parse before either line moves, so a half-typed number leaves the pair where it
// was. Entries 0 and 1 are the magnitude limits, 2 and 3 the phase limits.
void CalcHandles::SetFocusCorrMagn() {
  if (plot_->Model.ucPlotType != 1) return;
  const auto lo = ParseNumber(lab::params::CorrPanel.TextFreqMinMax[0]);
  const auto hi = ParseNumber(lab::params::CorrPanel.TextFreqMinMax[1]);
  if (lo && hi) SetCursorCorr(0, *lo, *hi);
}

void CalcHandles::SetFocusCorrPhase() {
  const int v = plot_->Model.ucPlotType;
  if (v < 2 || v > 4) return;
  const auto lo = ParseNumber(lab::params::CorrPanel.TextFreqMinMax[2]);
  const auto hi = ParseNumber(lab::params::CorrPanel.TextFreqMinMax[3]);
  if (lo && hi) SetCursorCorr(1, *lo, *hi);
}

namespace {
// For the four pair kinds only: any other value falls through to the phase correction lines.
std::array<UCverticalLine*, 2>& PairOf(CalcHandles& h, int kind) {
  switch (kind) {
    case kSmoothMagn: return h.UCLabelSmooth;
    case kSmoothPhase: return h.UCLabelSmoothPhase;
    case kCorrMagn: return h.UCLabelCorrMagn;
    default: return h.UCLabelCorrPhase;
  }
}
}  // namespace

// Reads both ends back from the lines, so the end that is not dragged also has a current value for
// the read-out and the signals.
void CalcHandles::PressPair(int kind, int i, float x) {
  auto& lines = PairOf(*this, kind);
  const double half = lines[0]->width() / 2.0;
  Begin(kind);
  PendingDrag.Index = std::int16_t(i);
  PressX = LastDragX = x;
  if (kind == kSmoothMagn) lab::params::SmoothMagnDragActive = true;
  if (kind == kSmoothPhase) lab::params::SmoothPhaseDragActive = true;
  // Correction lines are dragged through this running position, which MovePair limits before use;
  // smoothing lines start from their stored position at each step.
  if (!Smoothing(kind)) DragPosX = Left(lines[std::size_t(i)]);
  DragValue1 = LineFreq(Left(lines[0]) + half);
  DragValue2 = LineFreq(Left(lines[1]) + half);
  LimitPair(Smoothing(kind));
  PairReadout();
  MouseDragging = true;
}

void CalcHandles::ReleasePair(int kind) {
  if (!End(kind)) return;
  HideReadout();
  switch (kind) {
    case kSmoothMagn:
      lab::params::SmoothMagnDragActive = false;
      emit Events.SendFocusToGridSmoothMagn(SmoothMagnBands.SelectedRow);
      break;
    case kSmoothPhase:
      lab::params::SmoothPhaseDragActive = false;
      emit Events.SendFocusToGridSmoothPhase(SmoothPhaseBands.SelectedRow);
      break;
    // Here the phase correction pair alone reports its release; for kCorrMagn the switch has no
    // signal to send.
    case kCorrPhase: emit Events.SendFocusToCorrPhase(0); break;
    default: break;
  }
}

void CalcHandles::MovePair(int kind, int i, float x) {
  // Only the horizontal position matters, so a purely vertical move ends here.
  if (!MouseDragging || x == LastDragX) return;
  LastDragX = x;
  auto& lines = PairOf(*this, kind);
  const double half = lines[0]->width() / 2.0;
  QWidget* moved = lines[std::size_t(i == 0 ? 0 : 1)];
  if (Smoothing(kind)) {
    // Smoothing lines are held back by each other but not by the frequency limits. LimitPair
    // bounds the values instead, before they are sent.
    SetLeft(moved, Left(moved) + (x - PressX) * kPixelsPerTwip);
    if (i == 1 && Left(lines[0]) > Left(lines[1])) SetLeft(lines[1], Left(lines[0]));
    if (i == 0 && Left(lines[1]) < Left(lines[0])) SetLeft(lines[0], Left(lines[1]));
  } else {
    DragPosX += (x - PressX) * kPixelsPerTwip;
    if (i == 1) {
      // The other line is tested first and the end of the range second, so the range wins if the
      // two disagree.
      if (Left(lines[0]) > DragPosX) DragPosX = Left(lines[0]);
      if (DragPosX > X(20000) - half) DragPosX = X(20000) - half;
    } else {
      if (Left(lines[1]) < DragPosX) DragPosX = Left(lines[1]);
      if (DragPosX < X(20) - half) DragPosX = X(20) - half;
    }
    SetLeft(moved, DragPosX);
  }
  (i == 1 ? DragValue2 : DragValue1) = LineFreq(Left(moved) + half);
  if (kind == kSmoothPhase) {
    LimitPair(true);
    PairReadout();
  } else {
    PairReadout();
    LimitPair(Smoothing(kind));
  }
  const double a = RoundHalfEven(DragValue1, 0), b = RoundHalfEven(DragValue2, 0);
  switch (kind) {
    case kSmoothMagn: emit Events.SendSmoothVal(0, a, b); break;
    case kSmoothPhase: emit Events.SendSmoothPhaseVal(0, a, b); break;
    case kCorrMagn: emit Events.SendCorrMagnVal(0, a, b); break;
    default: emit Events.SendCorrPhaseVal(1, a, b); break;
  }
}

// ---- Correction-curve handles ----------------------------------------------------------

namespace {
// Automatic and manual bands are separate lists with the same row numbering. Handles must read
// their row through here, or they would show the list that is not in use.
const GridRowList& BandsInUse(int side) {
  const bool automatic = side == 0 ? ::MagnCorrParams.AutoBands : ::PhaseCorrParams.AutoBands;
  if (side == 0) return automatic ? CorrMagnAutoBands : CorrMagnBands;
  return automatic ? CorrPhaseAutoBands : CorrPhaseBands;
}
}  // namespace

void CalcHandles::ShowCorrCurHandle(int side, int i) {
  const GridRow* r = RowOf(BandsInUse(side), i);
  Show((side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase)[std::size_t(i)], r && IsSet(r->RowAdded) && IsSet(r->RowEnabled));
}

void CalcHandles::HideCorrCurHandle(int side, int i) {
  Show((side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase)[std::size_t(i)], false);
}

// Places and fills the cursors for the rows in use, but does not show hidden ones;
// ShowCorrCurHandle does that. In an unfitting view, or with the handles switched off, it hides
// them all.
void CalcHandles::ShowCorrCur(int side) {
  const int v = plot_->Model.ucPlotType;
  const bool view = side == 0 ? v == 1 : v >= 2 && v <= 4;
  if (!view || !IsSet(ViewState.ShowCorrHandles[std::size_t(side)])) {
    for (int i = 0; i < 10; ++i) HideCorrCurHandle(side, i);
    return;
  }
  const GridRowList& rows = BandsInUse(side);
  auto& handles = side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase;
  for (int i = 0; i < 10; ++i) {
    const GridRow* r = RowOf(rows, i);
    if (r && IsSet(r->RowAdded) && IsSet(r->RowEnabled)) SetCorrCur(side, i, Num(r->Col1), Num(r->Col3));
    else HideCorrCurHandle(side, i);
    handles[std::size_t(i)]->FillColor(r && IsSet(r->RowSelected) ? 1 : 0);
  }
}

void CalcHandles::FocusCorrCur(int side, int index) {
  auto& handles = side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase;
  for (int i = 0; i < 10; ++i) handles[std::size_t(i)]->FillColor(i == index ? 1 : 0);
}

// Takes the frequency in Hz and the height in percent, and marks that point with the cursor's
// centre.
void CalcHandles::SetCorrCur(int side, int i, double f, double p) {
  if (i < 0 || i > 9) return;
  UCCursor* c = (side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase)[std::size_t(i)];
  Place(c, X(f) - kCorrCurHalf, PercentToPlotY(PicH(), p) - kCorrCurHalf);
}

void CalcHandles::PressCorrCur(int side, int i, float x, float y) {
  const int kind = side == 0 ? kCorrCur : kCorrCurPhase;
  UCCursor* c = (side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase)[std::size_t(i)];
  Begin(kind);
  PendingDrag.Index = std::int16_t(i);
  lab::params::CorrDragActive[std::size_t(side)] = true;
  PressX = x;
  PressY = y;
  // Starts the drag from the height the row states. It must come before DragPosY is read below,
  // which carries the vertical position from then on.
  if (const GridRow* r = RowOf(BandsInUse(side), i)) SetTop(c, PercentToPlotY(PicH(), Num(r->Col3)) - kCorrCurHalf);
  DragPosY = Top(c);
  DragPosX = Left(c);
  Show(plot_->LabelShowAxis, true);
  FocusCorrCur(side, i);
  if (side == 0) emit Events.SendAeqCorrCurSelected(std::int16_t(i));
  else emit Events.SendAeqCorrCurPhaseSelected(std::int16_t(i));
  // The selection signal may have led to a release in the meantime, so the drag starts only if the
  // family is still active and the cursor still held.
  if (Active == kind && c->Dragging()) MouseDragging = true;
}

void CalcHandles::ReleaseCorrCur(int side, int i) {
  if (!End(side == 0 ? kCorrCur : kCorrCurPhase)) return;
  lab::params::CorrDragActive[std::size_t(side)] = false;
  HideReadout();
  if (side == 0) emit Events.SendFocusToAeqCorrCur(std::int16_t(i));
  else emit Events.SendFocusToAeqCorrCurPhase(std::int16_t(i));
}

// Works like MoveCursor, but carries the position in DragPosX and DragPosY, both limited at each
// step. Here DragValue1 is a frequency and DragValue2 a percentage, unlike the two ends of a range
// that the line pairs keep there.
void CalcHandles::MoveCorrCur(int side, int i, float x, float y) {
  if (!MouseDragging || i < 0 || i > 9) return;
  UCCursor* c = (side == 0 ? UCLabelCorrCur : UCLabelCorrCurPhase)[std::size_t(i)];
  const double H = PicH();
  DragPosX += (x - PressX) * kPixelsPerTwip;
  if (DragPosX < X(20) - kCorrCurHalf) DragPosX = X(20) - kCorrCurHalf;
  if (DragPosX > X(20000) - kCorrCurHalf) DragPosX = X(20000) - kCorrCurHalf;
  DragPosY += (y - PressY) * kPixelsPerTwip;
  if (DragPosY < PercentToPlotY(H, 100) - kCorrCurHalf) DragPosY = PercentToPlotY(H, 100) - kCorrCurHalf;
  if (DragPosY > PercentToPlotY(H, 0) - kCorrCurHalf) DragPosY = PercentToPlotY(H, 0) - kCorrCurHalf;
  Place(c, DragPosX, DragPosY);
  // The position is limited already, but converting to pixels and back and then rounding could
  // land just outside, so the frequency is limited again. A place without a frequency counts as 20
  // Hz.
  DragValue1 = std::clamp(RoundHalfEven(PlotXToFreq(Axis(), DragPosX + kCorrCurHalf).value_or(20), 0), 20.0, 20000.0);
  DragValue2 = PlotYToPercent(H, DragPosY + kCorrCurHalf);
  Readout(NumberText(DragValue1, 0) + QStringLiteral("Hz; ") + NumberText(DragValue2, 0) + QStringLiteral("%"));
  const double p = RoundHalfEven(DragValue2, 0);
  if (side == 0) emit Events.SendAeqCorrCurVal(std::int16_t(i), DragValue1, p);
  else emit Events.SendAeqCorrCurPhaseVal(std::int16_t(i), DragValue1, p);
}

// ---- IR cut-window lines ---------------------------------------------------------------

void CalcHandles::WindowReadout() {
  // The values are in seconds and shown in milliseconds: 0.002 and 0.0125 read as 2 and 12.5, with
  // a length of 10.5.
  Readout(QStringLiteral("x0=") + General(DragValue1 * 1000) + QStringLiteral("ms; x1=") + General(DragValue2 * 1000) +
          QStringLiteral("ms; Lenght=") + General((DragValue2 - DragValue1) * 1000) + QStringLiteral("ms"));
}

// Both early exits come before Begin, so a refused press leaves Active as it was and the moves and
// release that follow have no effect.
void CalcHandles::PressWindow(int i, float x) {
  if (plot_->Model.ucPlotType != 0) return;
  const PlotRange& r = CalcPlotRangeTime[std::size_t(plot_->Model.ucPlotIdx)];
  // A time range of zero width has no pixel scale: nothing to drag.
  if (!(r.XMax > r.XMin)) return;
  Begin(kWindow);
  PendingDrag.Index = std::int16_t(i);
  TimePixelScale = PicW() / (r.XMax - r.XMin);
  const TimeAxis a{r.XMin, plot_->Model.ShiftTimeMs, TimePixelScale};
  PressX = LastDragX = x;
  UCverticalLine* l = UCLabelDragWindow[std::size_t(i)];
  const double half = l->width() / 2.0;
  const double ref = lab::params::IrRefTime;
  if (i == 0) {
    DragValue1 = RoundHalfEven(PlotXToTime(a, Left(l) + half), 6);
    DragValue2 = RoundHalfEven(IrCutWinStop, 6);
    // Each line stays 2 ms clear of the reference time, the start before it and the stop after it.
    // With the reference at 0.010 s the start may go up to 0.008 and the stop down to 0.012. The
    // outer limits are the ends of the data, but no further than -0.1 and 0.5 s.
    WindowDragMinX = TimeToPlotX(a, std::max(IrTimeFirst, -0.1));
    WindowDragMaxX = TimeToPlotX(a, ref - 0.002);
  } else {
    DragValue2 = RoundHalfEven(PlotXToTime(a, Left(l) + half), 6);
    DragValue1 = RoundHalfEven(IrCutWinStart, 6);
    WindowDragMinX = TimeToPlotX(a, ref + 0.002);
    WindowDragMaxX = TimeToPlotX(a, std::min(IrTimeLast, 0.5));
  }
  // Holds the centre of the line here, whereas the pair and cursor drags keep the left edge in the
  // same field.
  DragPosX = Left(l) + half;
  WindowReadout();
  MouseDragging = true;
}

// Sends the window once more on release, even when the line was not moved.
void CalcHandles::ReleaseWindow() {
  if (!End(kWindow)) return;
  HideReadout();
  emit Events.UpdateIrCutWindow(float(DragValue1), float(DragValue2));
}

void CalcHandles::MoveDragWindow(int i, float x) {
  if (!MouseDragging || x == LastDragX) return;
  LastDragX = x;
  const PlotRange& r = CalcPlotRangeTime[std::size_t(plot_->Model.ucPlotIdx)];
  // Uses the pixel scale fixed at the press, the one the drag limits were computed with.
  const TimeAxis a{r.XMin, plot_->Model.ShiftTimeMs, TimePixelScale};
  UCverticalLine* l = UCLabelDragWindow[std::size_t(i)];
  const double half = l->width() / 2.0;
  DragPosX += (x - PressX) * kPixelsPerTwip;
  // The inner limit is tested first and the outer one second, so the end of the data wins if the
  // two conflict.
  if (i == 0) {
    if (DragPosX > WindowDragMaxX) DragPosX = WindowDragMaxX;
    if (DragPosX < WindowDragMinX) DragPosX = WindowDragMinX;
  } else {
    if (DragPosX < WindowDragMinX) DragPosX = WindowDragMinX;
    if (DragPosX > WindowDragMaxX) DragPosX = WindowDragMaxX;
  }
  double value = RoundHalfEven(PlotXToTime(a, DragPosX), 6);
  if (i == 0) {
    // Also keeps the line inside the visible range. The range includes the display shift, so the
    // shift is taken off: a range starting at 0 with a shift of 2 ms allows a start no earlier
    // than -0.002 s.
    value = std::max(value, r.XMin - a.OffsetMs / 1000);
    DragValue1 = IrCutWinStart = value;
  } else {
    value = std::min(value, r.XMax - a.OffsetMs / 1000);
    DragValue2 = IrCutWinStop = value;
  }
  // Takes the position back from the rounded and limited value, so the line stands exactly where
  // the stored time says and the next step goes on from there.
  DragPosX = TimeToPlotX(a, value);
  SetLeft(l, DragPosX - half);
  WindowReadout();
  emit Events.UpdateIrCutWindow(float(DragValue1), float(DragValue2));
}

}  // namespace lab::plots::windows

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_calc_handles.cpp"
