/*
 * Draws the curves of one dynamic-EQ unit and turns drags of its band and Q handles into signals
 * that carry coded values. Handle i belongs to band i / 2, even for the boost point and odd for
 * the cut point, and handles_, markers_ and shown_ share that index. Placement reads the stored
 * bytes in AppTable, while a drag moves the labels and posts steps, so stored values change only
 * if a receiver of the signals writes them. Inizialize creates the ten handles; before it runs,
 * the placement methods skip the null entries. slot_ and deqSel_ select the unit that drawing and
 * dragging work on.
 */
#include "plots/uc_plot_dyn_eq.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "link/plugin/deq_band_setting.h"
#include "link/plugin/state.h"
#include "plots/state.h"
#include "plots/uc_plot96.h"
#include "tables/grids.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/common/numbers.h"
#include "ui/controls/frm_images.h"
#include "ui/language/language.h"
#include "ui/plotcore/thinning.h"

namespace plots {

// The traces strip at the top right of the picture: OVERALL and FILL AREA with their
// tick pictures. A click on a row is reported; the ticks follow DynEqTraceFlags.
class TraceStrip : public QWidget {
 public:
  TraceStrip(QWidget* parent, std::function<void(int)> click) : QWidget(parent), click_(std::move(click)) {
    resize(159, 17);
  }
  // Painting, hit testing and TraceRowRect all use these rectangles, so a change here moves the
  // three together. Row 0 covers x 0 to 73 and row 1 covers x 80 to 157; a click in the gap
  // between them reports nothing.
  static QRect Row(int r) { return r == 0 ? QRect(0, 1, 74, 15) : QRect(80, 1, 78, 15); }
  void SetTicks(int a, int b) {
    ticks_[0] = a;
    ticks_[1] = b;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    const char* captions[2] = {"OVERALL", "FILL AREA"};
    for (int r = 0; r < 2; ++r) {
      const QRect row = Row(r);
      p.fillRect(row, QColor(32, 32, 32));
      p.setPen(QColor(255, 128, 0));
      p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(captions[r]));
      // QRect::right() is the last column inside the row, so row 0 gets its picture at x = 73 - 14
      // = 59.
      p.drawImage(row.right() - 14, row.top() + 1, frmImages.ImgCheckBox(ticks_[r]));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    for (int r = 0; r < 2; ++r)
      if (Row(r).contains(e->position().toPoint())) click_(r);
  }

 private:
  std::function<void(int)> click_;
  int ticks_[2] = {0, 0};
};

namespace {
const QColor kMarkerBorder(255, 128, 0);
}

// A function-local static makes one range object for all plots of this class, built on the first
// call. The constructor hands its address to the base.
YRange& UCPl0tDynEq::ClassRange() {
  static YRange r;
  return r;
}

// Both coalescer callbacks emit with fSendDevice false, so a receiver can tell these steps from a
// request to send.
UCPl0tDynEq::UCPl0tDynEq(QWidget* parent)
    : PlotWidget(DynEqVariant(), &ClassRange(), parent),
      raiseBand_([this](const BandStep& s) { emit ReceiveDEQFromPlot(s.index, s.fr, s.gn, false); }),
      raiseQ_([this](const QStep& s) { emit ReceiveDEQFromPlotQ(s.index, s.q, false); }) {
  // This writes the global itself, so the fall back to 0 is seen by everything that reads
  // LanguageIndex, not just by this plot.
  if (LanguageIndex > 1) LanguageIndex = 0;
  qRight_ = new HandleLabel(pic_, 0);
  qLeft_ = new HandleLabel(pic_, 1);
  // The numbers 0 and 1 given to the two labels come back as the side argument: 0 is the right
  // handle, 1 the left.
  for (HandleLabel* q : {qRight_, qLeft_}) {
    q->SetSide(7);
    q->hide();
    connect(q, &HandleLabel::pressed, this, [this](int side, QPointF p) { QPressed(side, p); });
    connect(q, &HandleLabel::moved, this, [this](int side, QPointF p) { QMoved(side, p); });
    connect(q, &HandleLabel::released, this, [this](int side, QPointF) { QReleased(side); });
  }
  traces_ = new TraceStrip(pic_, [this](int row) {
    ResetCursorBig();
    emit ClickTrakes(static_cast<std::int16_t>(row));
  });
  traces_->hide();
  // Marker squares, Q lines and the vertical line are no widgets; they exist only as values
  // painted here. Code that changes markers_ or lines_ must therefore call pic_->update(), or the
  // old shapes stay on screen.
  pic_->overlay = [this](QPainter& p) {
    for (std::size_t i = 0; i < 10; ++i) {
      if (!handles_[i] || !shown_[i] || !handles_[i]->isVisible()) continue;
      p.setPen(markerBorderOrange_[i] ? kMarkerBorder : BandColour(static_cast<int>(i / 2)));
      p.setBrush(Qt::NoBrush);
      const QRectF m = markers_[i];
      // A one-pixel pen makes drawRect cover one pixel more than the size it gets, so 11 is passed
      // for a marker of 12.
      p.drawRect(QRectF(std::round(m.left()), std::round(m.top()), m.width() - 1, m.height() - 1));
    }
    // The two Q handles are shown and hidden together, so the right one answers for both lines.
    if (qRight_->isVisible()) {
      p.setPen(BandColour(dragHandle_ / 2));
      p.drawLine(QPointF(lines_.rightX1, lines_.y), QPointF(lines_.rightX2, lines_.y));
      p.drawLine(QPointF(lines_.leftX1, lines_.y), QPointF(lines_.leftX2, lines_.y));
    }
    if (lineVisible_) {
      p.setPen(lineColour_);
      p.drawLine(QPointF(lineX_, 0), QPointF(lineX_, pic_->height()));
    }
  };
  sizer_.size = [this](int i, bool big) { SizeHandle(i, big); };
  sizer_.hideQ = [this] { HideQHandles(); };
}

UCPl0tDynEq::~UCPl0tDynEq() = default;

QRect UCPl0tDynEq::TraceRowRect(int row) const {
  return TraceStrip::Row(row).translated(traces_->pos());
}

// Indices 0 to 4 are the bands and 5 is the colour of the sum view; other values are clamped into
// that range.
QColor UCPl0tDynEq::BandColour(int band) const {
  return ui::ColorFromBgr(DynEqBandColors[static_cast<std::size_t>(std::clamp(band, 0, 5))]);
}

// DeqBypass holds one bit for each unit: with deqSel_ 2 the mask is 4. A slot out of range counts
// as not bypassed.
bool UCPl0tDynEq::UnitBypassed(std::int16_t slot) const {
  return SlotOk(slot) && ((AppTable[static_cast<std::size_t>(slot)].DeqBypass >> (deqSel_ & 3)) & 1);
}

// The top bit of the band's release byte is its bypass flag, so code that reads the release value
// has to mask it off.
bool UCPl0tDynEq::BandBypassed(std::int16_t slot, int band) const {
  return SlotOk(slot) && (AppTable[static_cast<std::size_t>(slot)]
                              .DeqRelease[static_cast<std::size_t>(deqSel_ & 3)][static_cast<std::size_t>(band)] &
                          0x80);
}

// A slot out of range gives -1, which matches no case in SetBandFlags and leaves the flags there
// as they were.
int UCPl0tDynEq::BandMode(std::int16_t slot, int band) const {
  if (!SlotOk(slot)) return -1;
  return AppTable[static_cast<std::size_t>(slot)].DeqMode[static_cast<std::size_t>(deqSel_ & 3)][static_cast<std::size_t>(band)];
}

// The frequency is stored in Hz as two bytes: high 3 and low 232 give 3 * 256 + 232 = 1000. The
// same 1000 is returned for a slot out of range.
double UCPl0tDynEq::StoredFreq(std::int16_t slot, int band) const {
  if (!SlotOk(slot)) return 1000;
  const AppImage& a = AppTable[static_cast<std::size_t>(slot)];
  const auto u = static_cast<std::size_t>(deqSel_ & 3), b = static_cast<std::size_t>(band);
  return a.DeqFreqHigh[u][b] * 256 + a.DeqFreqLow[u][b];
}

// Gains are stored as magnitudes in half-dB steps, and the handle's parity supplies the sign: a
// stored 13 gives 6.5 for an even handle and -6.5 for an odd one.
double UCPl0tDynEq::StoredGain(std::int16_t slot, int handle) const {
  if (!SlotOk(slot)) return 0;
  const AppImage& a = AppTable[static_cast<std::size_t>(slot)];
  const auto u = static_cast<std::size_t>(deqSel_ & 3), b = static_cast<std::size_t>(handle / 2);
  return handle % 2 == 0 ? a.DeqMaxGain[u][b] / 2.0 : -a.DeqMaxAtt[u][b] / 2.0;
}

// Carries the wish in shown_ over to the widget, so callers set the flag first. The repaint is
// needed even without a change, because the marker follows the handle.
void UCPl0tDynEq::SetLabelVisible(int index) {
  HandleLabel* h = handles_[static_cast<std::size_t>(index)];
  if (!h) return;
  const bool show = shown_[static_cast<std::size_t>(index)];
  if (h->isVisible() != show) h->setVisible(show);
  pic_->update();
}

void UCPl0tDynEq::SetLabelCursor(std::int16_t value) {
  cursorOn_ = value != 0;
  update();
}

// Reads the handle's present place and size, so it must run after SetPos and SetSide. For a handle
// of 8 at (100, 100) and a marker of 12, the marker lands at left 100 + 4 - 6 + 1 = 99 and top 100
// + 4 - 6 - 1 = 97.
void UCPl0tDynEq::CentreMarker(int i) {
  const HandleLabel* h = handles_[static_cast<std::size_t>(i)];
  QRectF& m = markers_[static_cast<std::size_t>(i)];
  m.moveTop(h->Top() + h->height() / 2.0 - m.height() / 2 - 1);
  m.moveLeft(h->Left() + h->width() / 2.0 - m.width() / 2 + 1);
}

// Puts the centre of the handle on the point, hence the half width taken off on both axes; the
// handle is square.
void UCPl0tDynEq::PlaceHandle(int i, double gain, double freq) {
  HandleLabel* h = handles_[static_cast<std::size_t>(i)];
  if (!h) return;
  const double w = h->width();
  h->SetPos(engine_.FrequencyToX(freq) - w / 2, engine_.ValueToY(engine_.yShift + gain) - w / 2);
  CentreMarker(i);
  pic_->update();
}

// Only moves handles and leaves their visibility alone. With the unit bypassed they all go to the
// 0 dB row but keep their stored frequencies.
void UCPl0tDynEq::PlaceAllHandles() {
  const bool bypassed = UnitBypassed(slot_);
  for (int b = 0; b < 5; ++b)
    for (int i : {2 * b, 2 * b + 1})
      PlaceHandle(i, bypassed ? 0 : StoredGain(slot_, i), StoredFreq(slot_, b));
}

// SetPos takes the top left corner, so a new size needs a new position to keep the centre on the
// stored point. Growing from 8 to 16 moves the corner by 4 pixels up and left.
void UCPl0tDynEq::SizeHandle(int i, bool big) {
  HandleLabel* h = handles_[static_cast<std::size_t>(i)];
  if (!h) return;
  const int side = big ? 16 : 8, marker = big ? 18 : 12;
  h->SetSide(side);
  h->SetLook(h->Caption(), Qt::transparent, BandColour(i / 2), big ? 13 : 6, false);
  markers_[static_cast<std::size_t>(i)].setSize(QSizeF(marker, marker));
  h->SetPos(engine_.FrequencyToX(StoredFreq(slot_, i / 2)) - side / 2.0,
            engine_.ValueToY(StoredGain(slot_, i) + engine_.yShift) - side / 2.0);
  CentreMarker(i);
  pic_->update();
}

void UCPl0tDynEq::HideQHandles() {
  if (!qRight_->isVisible()) return;
  qRight_->hide();
  qLeft_->hide();
  pic_->update();
}

void UCPl0tDynEq::ResetCursorBig() { sizer_.ResetBig(); }

// Decides which of a band's two points may be seen. Modes 0 and 2 have only the boost point, 1 and
// 3 only the cut point, 4 and 5 both. The band must also be in view: with DynEqPlotBand 2, band 1
// in mode 4 shows neither.
void UCPl0tDynEq::SetBandFlags(std::int16_t slot, int b) {
  auto& boost = shown_[static_cast<std::size_t>(2 * b)];
  auto& cut = shown_[static_cast<std::size_t>(2 * b + 1)];
  if (DynEqCursorOn[static_cast<std::size_t>(deqSel_ & 3)] == 0 || BandBypassed(slot, b)) {
    boost = cut = false;
    return;
  }
  const bool may = MayShow(b);
  switch (BandMode(slot, b)) {
    case 0:
    case 2: boost = may, cut = false; break;
    case 1:
    case 3: cut = may, boost = false; break;
    case 4:
    case 5: boost = cut = may; break;
    default: break;  // an unknown mode leaves the flags
  }
}

// Does nothing while holdPlacement is set, so a host that stores a dragged value and places the
// handle again can't pull it from under the mouse. slot_ is put back at the end, so a call for
// another slot does not switch the plot to it.
void UCPl0tDynEq::SetPosCursor(std::int16_t idx, std::int16_t index) {
  if (drag_.holdPlacement || !SlotOk(idx) || index < 0 || index > 4) return;
  const int b = index;
  const std::int16_t keep = slot_;
  slot_ = idx;
  if (UnitBypassed(idx)) {
    PlaceHandle(2 * b, 0, StoredFreq(idx, b));
    PlaceHandle(2 * b + 1, 0, StoredFreq(idx, b));
    shown_[static_cast<std::size_t>(2 * b)] = shown_[static_cast<std::size_t>(2 * b + 1)] = false;
  } else {
    PlaceHandle(2 * b, StoredGain(idx, 2 * b), StoredFreq(idx, b));
    PlaceHandle(2 * b + 1, StoredGain(idx, 2 * b + 1), StoredFreq(idx, b));
    SetBandFlags(idx, b);
  }
  SetLabelVisible(2 * b);
  SetLabelVisible(2 * b + 1);
  slot_ = keep;
}

void UCPl0tDynEq::SetAllPosCursor(std::int16_t idx) {
  if (!SlotOk(idx)) return;
  markerBorderOrange_.fill(true);
  const std::int16_t keep = slot_;
  slot_ = idx;
  if (DynEqCursorOn[static_cast<std::size_t>(deqSel_ & 3)] == 0 || UnitBypassed(idx)) {
    shown_.fill(false);
    for (int i = 0; i < 10; ++i) SetLabelVisible(i);
    slot_ = keep;
    return;
  }
  // Each handle is raised in turn and the last one raised ends on top. Counting down leaves the
  // first band in front where handles overlap, and within a band the cut point lies above the
  // boost point.
  for (int b = 4; b >= 0; --b) {
    for (int i : {2 * b, 2 * b + 1})
      if (handles_[static_cast<std::size_t>(i)]) handles_[static_cast<std::size_t>(i)]->setEnabled(true);
    SetBandFlags(idx, b);
    for (int i : {2 * b, 2 * b + 1}) {
      // A handle that stays hidden is not moved and keeps its last position.
      if (shown_[static_cast<std::size_t>(i)]) PlaceHandle(i, StoredGain(idx, i), StoredFreq(idx, b));
      SetLabelVisible(i);
      if (handles_[static_cast<std::size_t>(i)]) handles_[static_cast<std::size_t>(i)]->raise();
    }
  }
  slot_ = keep;
}

void UCPl0tDynEq::Inizialize(std::int16_t tidx) {
  engine_.ready = false;
  slot_ = tidx;
  deqSel_ = 0;
  fillArea_ = false;
  for (int i = 0; i < 10; ++i) {
    auto& h = handles_[static_cast<std::size_t>(i)];
    // Creation and connection happen together and only once, so a second set-up reuses the labels
    // without connecting their signals again. The look, size and flags below are reset on each
    // call.
    if (!h) {
      h = new HandleLabel(pic_, i);
      connect(h, &HandleLabel::pressed, this, &UCPl0tDynEq::HandlePressed);
      connect(h, &HandleLabel::moved, this, &UCPl0tDynEq::HandleMoved);
      connect(h, &HandleLabel::released, this, [this](int k, QPointF) { HandleReleased(k); });
      connect(h, &HandleLabel::hovered, this, &UCPl0tDynEq::HandleHovered);
    }
    h->SetSide(8);
    h->SetLook(QString::number(i / 2 + 1), Qt::transparent, BandColour(i / 2), 6, false);
    markers_[static_cast<std::size_t>(i)] = QRectF(0, 0, 12, 12);
    markerBorderOrange_[static_cast<std::size_t>(i)] = true;
    shown_[static_cast<std::size_t>(i)] = true;
    h->show();
    h->raise();
  }
  qRight_->hide();
  qLeft_->hide();
  SetLine(false, 0, lineColour_);
  HideReadout();
  engine_.Setup();
  ArrangePlot();
  PlaceHandle(0, 10, 1000);
  RefreshZoomButtons();
  traces_->show();
  traces_->raise();
  RefreshTrakes();
  sizer_.Start(3000);
}

void UCPl0tDynEq::RefreshPlot(std::int16_t tidx, std::int16_t deqSel) {
  slot_ = tidx;
  // The mask keeps the unit within 0 to 3, the range of the per-unit arrays; 5 becomes 1.
  deqSel_ = static_cast<std::int16_t>(deqSel & 3);
  const QString c = GetLangText(QStringLiteral("StrCURSOR"));
  // An empty translation leaves the previous caption in place, so the switch is not left without
  // text.
  if (!c.isEmpty() && c != cursorCaption_) cursorCaption_ = c;
  RefreshToolTips();
  RedrawPlot();
}

// In a picture 600 wide, the strip of 159 goes to x = 600 - 159 - 2 = 439.
void UCPl0tDynEq::AfterLayout() {
  // The traces strip stays in the top right corner inside the plot.
  const QPoint at(engine_.picWidth - traces_->width() - 2, 2);
  if (traces_->pos() != at) traces_->move(at);
}

// The strip holds copies of the flags, so this has to run after a change of DynEqTraceFlags for
// the ticks to match.
void UCPl0tDynEq::RefreshTrakes() { traces_->SetTicks(DynEqTraceFlags[0] ? 1 : 0, DynEqTraceFlags[1] ? 1 : 0); }

// Any axis change moves the points, so all handles are placed again. Kind 2 also works out anew
// which of them are shown.
void UCPl0tDynEq::AxisChanged(int kind) {
  PlaceAllHandles();
  if (kind == 2) SetAllPosCursor(slot_);
}

void UCPl0tDynEq::PaintExtras(QPainter& p) {
  PaintCursorSwitch(p, CursorRect(), cursorOn_, cursorCaption_);
  const int left = buttons_[4]->x() + buttons_[4]->width() + 1;
  p.drawImage(left, 0, frmImages.ImageMgnEnCn(LanguageIndex == 1 ? 1 : 0));
}

void UCPl0tDynEq::mousePressEvent(QMouseEvent* e) {
  if (CursorRect().contains(e->position().toPoint())) {
    ResetCursorBig();
    cursorOn_ = !cursorOn_;
    SetLabelCursor(cursorOn_ ? 1 : 0);
    // The setting is kept for each unit, and it must be stored before SetAllPosCursor, which reads
    // this array and not cursorOn_. Within this class cursorOn_ only decides how the switch is
    // painted.
    DynEqCursorOn[static_cast<std::size_t>(deqSel_ & 3)] = cursorOn_ ? 1 : 0;
    SetAllPosCursor(slot_);
    return;
  }
  PlotWidget::mousePressEvent(e);
}

// ---- drawing ----

void UCPl0tDynEq::DrawMaximumCurve(const std::vector<float>& curve, QColor colour) {
  // Paints one limit curve as an outline or, with fillArea_ set, as a solid area closed along the
  // shifted base line. A curve that gives no points, or a base that gives no pixel, draws nothing.
  std::vector<QPoint> pts, out;
  if (LogFreqGrid.empty() || !engine_.TracePoints(LogFreqGrid, curve, false, pts) || pts.empty()) return;
  QImage& kept = pic_->Surface().Kept();
  if (!fillArea_) {
    plotcore::ThinTracePoints(pts, true, out);
    DrawPolyline(kept, out, colour, 1);
    return;
  }
  const auto base = plotcore::ToPixel(engine_.ShiftedBase());
  if (!base) return;
  plotcore::ThinAreaPoints(pts, true, *base, out);
  QPainter p(&kept);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
  p.drawPolygon(out.data(), static_cast<int>(out.size()));
}

// Stays a white outline in fill mode too, so it can be seen on top of the coloured areas.
void UCPl0tDynEq::DrawLiveCurve(const std::vector<float>& curve) {
  std::vector<QPoint> pts, out;
  if (LogFreqGrid.empty() || !engine_.TracePoints(LogFreqGrid, curve, false, pts)) return;
  plotcore::ThinTracePoints(pts, true, out);
  DrawPolyline(pic_->Surface().Kept(), out, Qt::white, 1);
}

// Draws the grid into the kept image again after the areas have been painted over it; DrawContent
// calls it only in fill mode.
void UCPl0tDynEq::DrawGridLines() {
  QPainter p(&pic_->Surface().Kept());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(64, 64, 64), 1));
  const int W = engine_.picWidth, H = engine_.picHeight;
  for (int i = 0; i <= 12; ++i) {
    // Thirteen rows share the height evenly, the first on row 0 and the last on H - 1. With H =
    // 241 they are 20 pixels apart.
    const int y = static_cast<int>(std::nearbyint(i / 12.0 * (H - 1)));
    p.drawLine(W, y, 0, y);
  }
  const auto& g = engine_.Variant().gridFreqs;
  for (std::size_t i = 0; i < g.size(); ++i) {
    // The last frequency is set on the last column directly, so rounding can't push its line out
    // of the picture. The others are scaled by decades: with logMin 1 and 200 pixels per decade,
    // 100 Hz falls on x = 200.
    const int x = i + 1 == g.size() ? W - 1
                                    : static_cast<int>(std::nearbyint(
                                          (plotcore::AxisLog10(g[i]) - engine_.axis.logMin) * engine_.pxPerDecade));
    p.drawLine(x, H, x, 0);
  }
}

// The order of painting matters: limit curves first, then the grid that the areas would cover,
// then the live curve on top. View 5 shows the sums, views 0 to 4 a single band.
void UCPl0tDynEq::DrawContent() {
  if (!SlotOk(slot_)) return;
  const std::size_t u = static_cast<std::size_t>(deqSel_ & 3);
  const int view = DynEqPlotBand;
  if (view < 0 || view > 5) return;
  const QColor colour = BandColour(view);
  // Each curve is drawn on its own: one that cannot be drawn hides no other.
  if (view == 5) {
    DrawMaximumCurve(DynEqBoostSum[u], colour);
    DrawMaximumCurve(DynEqCutSum[u], colour);
    if (fillArea_) DrawGridLines();
    if (!UnitBypassed(slot_)) DrawLiveCurve(DynEqLiveSum);
    return;
  }
  const int m = BandMode(slot_, view);
  const std::size_t b = static_cast<std::size_t>(view);
  // Each band has two curves, boost at 2 * b and cut at 2 * b + 1. Band 2 in mode 3 draws curve 5;
  // in mode 4 it draws curve 4 and then, by the next line, curve 5.
  DrawMaximumCurve(DynEqBandCurves[u][(m == 1 || m == 3) ? 2 * b + 1 : 2 * b], colour);
  if (m == 4 || m == 5) DrawMaximumCurve(DynEqBandCurves[u][2 * b + 1], colour);
  if (fillArea_) DrawGridLines();
  // A bypass of the unit or the band removes only the live curve; the limit curves stay.
  if (!UnitBypassed(slot_) && !BandBypassed(slot_, view)) DrawLiveCurve(DynEqLiveCurves[b]);
}

// ---- band handles ----

QString UCPl0tDynEq::QText(int index, int code) const {
  // The first and last band show no Q value. For the others the code is an index into PeqQTable,
  // so it is clamped to 0 to 100 before the lookup.
  const int band = index / 2;
  if (band == 0 || band == 4) return QStringLiteral("--");
  return NumberText(PeqQTable[static_cast<std::size_t>(std::clamp(code, 0, 100))]);
}

QString UCPl0tDynEq::HandleText(int index, double freq, double gain, int code) const {
  QString t = QStringLiteral("Freq=") + NumberText(freq) + QStringLiteral("Hz; Gain=") + NumberText(gain) +
              QStringLiteral("dB");
  const int band = index / 2;
  if (band >= 1 && band <= 3) t += QStringLiteral("; Q=") + QText(index, code);
  return t;
}

void UCPl0tDynEq::HandleHovered(int i) {
  // Hovering is ignored during either kind of drag, so passing over another handle doesn't change
  // sizes in mid-drag.
  if (drag_.dragging || qDrag_.dragging) return;
  sizer_.Hover(i, dragHandle_);
}

void UCPl0tDynEq::PlaceQHandles(int index) {
  // Codes from the device image can exceed the table; the display keeps to 0..100.
  dragQCode_ = static_cast<std::int16_t>(std::clamp<int>(
      GetDeqBandSetting(slot_, deqSel_, static_cast<std::int16_t>(index / 2), static_cast<std::int16_t>(index & 1)), 0, 100));
  // The lines start from the marker's edges, so the marker must already be centred on the handle's
  // new position.
  lines_ = PlaceQLines(markers_[static_cast<std::size_t>(index)], dragQCode_);
  const double top = lines_.y - std::floor(qRight_->height() / 2.0);
  // The right handle touches the outer end of its line with its left edge, the left handle with
  // its right edge, hence the width taken off.
  qRight_->SetPos(lines_.rightX2, top);
  qLeft_->SetPos(lines_.leftX1 - qLeft_->width(), top);
  pic_->update();
}

void UCPl0tDynEq::HandlePressed(int i, QPointF pos) {
  // Only the three middle bands, shape 2, get Q handles; a press on the first or last band hides
  // those left from an earlier press.
  bandShape_ = i / 2 == 0 ? 0 : i / 2 == 4 ? 1 : 2;
  sizer_.Press(i);
  dragHandle_ = static_cast<std::int16_t>(i);
  PlaceQHandles(i);
  if (bandShape_ == 2) {
    for (HandleLabel* q : {qRight_, qLeft_}) {
      q->SetLook(QString(), BandColour(i / 2), Qt::white, 6, true);
      q->show();
      q->raise();
    }
  } else {
    HideQHandles();
  }
  HandleLabel* h = handles_[static_cast<std::size_t>(i)];
  tracking_ = true;
  // Taken after sizer_.Press, because the sizer's size hook can change the width.
  halfHandle_ = h->width() / 2.0;
  yPlus12_ = engine_.ValueToY(engine_.yShift + 12);
  yZero_ = engine_.ValueToY(engine_.yShift);
  yMinus12_ = engine_.ValueToY(engine_.yShift - 12);
  drag_.Press(h->Left(), h->Top(), pos);
  readoutFreq_ = ui::RoundHalfEven(engine_.XToFrequency(drag_.left + halfHandle_), 0);
  // The gain is floored to half-dB steps: 6.4 becomes 12.8, then 12, then 6.0, while -6.4 becomes
  // -12.8, then -13, then -6.5.
  readoutGain_ = ui::RoundHalfEven(std::floor(engine_.YToValue(drag_.top + halfHandle_) * 2) * 0.5, 1);
  ShowReadout(HandleText(i, readoutFreq_, readoutGain_, dragQCode_));
  emit ClickOnCursor(static_cast<std::int16_t>(i));
}

// The gain is sent as a magnitude in half dB, so -6.5 becomes 13; the parity of the index tells
// boost from cut.
UCPl0tDynEq::BandStep UCPl0tDynEq::Step() const {
  return {dragHandle_, static_cast<std::int16_t>(std::nearbyint(readoutFreq_)),
          static_cast<std::int16_t>(std::nearbyint(std::fabs(readoutGain_ * 2)))};
}

void UCPl0tDynEq::HandleMoved(int i, QPointF pos) {
  if (!drag_.dragging || i != dragHandle_) return;
  const double h = halfHandle_;
  drag_.Follow(pos);
  // These are references, so the limits below also correct the position kept in drag_.
  double& top = drag_.top;
  double& left = drag_.left;
  if (top < -h) top = -h;
  if (top > engine_.picHeight - h) top = engine_.picHeight - h;
  // Rows grow downwards, so +12 dB has the smallest top. A boost handle is held between the +12
  // and 0 dB rows, a cut handle between 0 and -12.
  if (i % 2 == 0) {
    if (top < yPlus12_ - h) top = yPlus12_ - h;
    if (top > yZero_ - h) top = yZero_ - h;
  } else {
    if (top < yZero_ - h) top = yZero_ - h;
    if (top > yMinus12_ - h) top = yMinus12_ - h;
  }
  if (left < -h) left = -h;
  if (left > engine_.picWidth - h) left = engine_.picWidth - h;
  if (left < engine_.FrequencyToX(30) - h) left = engine_.FrequencyToX(30) - h;
  if (left > engine_.FrequencyToX(20000) - h) left = engine_.FrequencyToX(20000) - h;
  handles_[static_cast<std::size_t>(i)]->SetPos(left, top);
  CentreMarker(i);
  PlaceQHandles(i);
  readoutFreq_ = ui::RoundHalfEven(engine_.XToFrequency(left + h), 0);
  // The clamp comes after the rounding because flooring can step past the limit: -12.02 becomes
  // -12.5 and is brought back to -12.
  readoutGain_ = std::clamp(ui::RoundHalfEven(std::floor(engine_.YToValue(top + h) * 2) * 0.5, 1), -12.0, 12.0);
  const int other = i % 2 == 0 ? i + 1 : i - 1;
  // Both points of a band share one frequency, so the partner follows sideways and keeps its
  // stored gain.
  PlaceHandle(other, StoredGain(slot_, other), readoutFreq_);
  ShowReadout(HandleText(i, readoutFreq_, readoutGain_, dragQCode_));
  repaint();
  // Set before the step is posted, so a host that answers with SetPosCursor finds the placement
  // already held.
  drag_.holdPlacement = true;
  drag_.moved = true;
  raiseBand_.Post(Step());
}

void UCPl0tDynEq::HandleReleased(int) {
  if (!drag_.dragging) return;
  tracking_ = false;
  HideReadout();
  // Posts the last position once more when Release asks for it, so the drag ends on its final
  // values.
  if (drag_.Release()) raiseBand_.Post(Step());
  sizer_.Release();
}

// ---- Q handles ----

int UCPl0tDynEq::QCodeFromLine(int side) const {
  return QCodeOfLength(side == 0 ? lines_.rightX2 - lines_.rightX1 : lines_.leftX2 - lines_.leftX1);
}

void UCPl0tDynEq::QPressed(int side, QPointF pos) {
  // The sizer owns the hook that hides the Q handles, so its timer is stopped before a Q drag
  // begins. Frequency and gain are read once here and stay fixed in the readout during the drag.
  sizer_.Timer().Stop();
  qFreq_ = StoredFreq(slot_, dragHandle_ / 2);
  qGain_ = StoredGain(slot_, dragHandle_);
  ShowReadout(HandleText(dragHandle_, qFreq_, qGain_, dragQCode_));
  const HandleLabel* q = side == 0 ? qRight_ : qLeft_;
  qDrag_.Press(q->Left(), q->Top(), pos);
}

void UCPl0tDynEq::QMoved(int side, QPointF pos) {
  if (!qDrag_.dragging) return;
  qDrag_.Follow(pos);
  const QRectF marker = markers_[static_cast<std::size_t>(dragHandle_)];
  int code;
  if (side == 0) {
    // Only the horizontal position is used, and the limits keep the line between kQLineMin and
    // kQLineMax long.
    const double left = std::clamp(qDrag_.left, lines_.rightX1 + kQLineMin, lines_.rightX1 + kQLineMax);
    qRight_->SetPos(left, qRight_->Top());
    lines_.rightX2 = left;
    code = QCodeFromLine(0);
    lines_.leftX2 = marker.left();
    // The dragged line keeps its length in pixels, while the opposite one is rebuilt from the
    // code: code 40 makes it 40 pixels shorter than kQLineBase.
    lines_.leftX1 = lines_.leftX2 - (kQLineBase - code);
    qLeft_->SetPos(lines_.leftX1 - qLeft_->width(), qLeft_->Top());
  } else {
    const double w = qLeft_->width();
    // The left handle sits outside its line, so its width is part of both limits; the longest line
    // gives the smallest left.
    const double left = std::clamp(qDrag_.left, lines_.leftX2 - kQLineMax - w, lines_.leftX2 - kQLineMin - w);
    qLeft_->SetPos(left, qLeft_->Top());
    lines_.leftX1 = left + w;
    code = QCodeFromLine(1);
    lines_.rightX1 = marker.left() + marker.width();
    lines_.rightX2 = lines_.rightX1 + (kQLineBase - code);
    qRight_->SetPos(lines_.rightX2, qRight_->Top());
  }
  pic_->update();
  raiseQ_.Post({dragHandle_, static_cast<std::int16_t>(code)});
  ShowReadout(HandleText(dragHandle_, qFreq_, qGain_, code));
}

void UCPl0tDynEq::QReleased(int side) {
  if (!qDrag_.dragging) return;
  qDrag_.dragging = false;
  HideReadout();
  // The final code is posted even if the handle was pressed without being moved.
  raiseQ_.Post({dragHandle_, static_cast<std::int16_t>(QCodeFromLine(side))});
  sizer_.Release();
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_plot_dyn_eq.cpp"
