/*
 * Keeps three views of one setting in step: SlVal for the host, a hidden track bar value, and the
 * thumb position. Dragging goes from position to hidden value to SlVal, while keys and the wheel
 * step the hidden value and then place the thumb. A vertical fader inverts the hidden value, so
 * its smallest one lies at the top. The range has to be set before a value is converted, and the
 * travel limits before the thumb is placed. DrawTrackSurface renders a track on the shared 8-bit
 * surface and returns it with its geometry.
 */
#include "ui/controls/fader_base.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/state.h"

namespace ui::controls {

FaderBase::FaderBase(bool horizontal, QWidget* parent) : QWidget(parent), horizontal_(horizontal) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // for the thumb's hand pointer
}

const QImage& FaderBase::ThumbImage() const {
  return horizontal_ ? frmImages.ImageThumbH(thumbPicture_) : frmImages.ImageThumb_0(thumbPicture_);
}

QRect FaderBase::ThumbRect() const {
  const QImage& img = ThumbImage();
  if (horizontal_)
    return QRect(int(TwPx(thumbPos_)), int(TwPx(thumbCross_)), img.width(), img.height());
  return QRect(int(thumbCross_), int(thumbPos_), img.width(), img.height());
}

void FaderBase::SetHiddenRange(int tSlMin, int tSlMax) {
  // Keeps min <= max on the way, as the track bar needs.
  if (hsMax_ < tSlMin + 1) {
    hsMax_ = tSlMax + 1;
    hsMin_ = tSlMin + 1;
  } else {
    hsMin_ = tSlMin + 1;
    hsMax_ = tSlMax + 1;
  }
  // std::clamp needs its upper bound not below the lower one; the max() ensures that even for a
  // reversed range.
  hsValue_ = std::clamp(hsValue_, hsMin_, std::max(hsMin_, hsMax_));
}

void FaderBase::ApplySettings(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal,
                              bool tEnabled, bool ftDoubleClick, std::int16_t tValDoubleClick) {
  eEnabled = tEnabled;
  SetHiddenRange(tSlMin, tSlMax);
  SlVal = tSlVal;
  // Comes after SetHiddenRange because the vertical conversion uses hsMax_.
  hsValue_ = HiddenFromValue(SlVal);
  DblClickEnabled = ftDoubleClick;
  DblClickValue = tValDoubleClick;
}

// For a range of 0 to 100 the hidden range is 1 to 101. Value 100 becomes hidden 1 on a vertical
// fader and 101 on a horizontal one.
int FaderBase::HiddenFromValue(std::int16_t v) const { return horizontal_ ? v + 1 : hsMax_ - v; }

std::int16_t FaderBase::ValueFromHidden() const {
  return std::int16_t(horizontal_ ? hsValue_ - 1 : hsMax_ - hsValue_);
}

void FaderBase::SetValueQuiet(std::int16_t v) {
  SlVal = v;
  hsValue_ = std::clamp(HiddenFromValue(v), hsMin_, std::max(hsMin_, hsMax_));
  PlaceThumb();
}

void FaderBase::PlaceThumb() {
  const double M = hsMax_;
  // A single-step range would divide by zero, so the thumb stays where it is.
  if (M - 1 == 0) return;
  // With hsMax_ 101, hidden value 26 and travel 10 to 210, the thumb goes to 10 + 25 / 100 * 200 =
  // 60.
  thumbPos_ = float(posMin_ + (hsValue_ - 1) / (M - 1) * (posMax_ - posMin_));
  update();
}

void FaderBase::SetThumbPicture(int index) {
  if (thumbPicture_ == index) return;
  thumbPicture_ = index;
  update();
}

void FaderBase::EnableFader(bool tEnable) {
  eEnabled = tEnable;
  setEnabled(tEnable);
  // Chosen after setEnabled, since disabling a focused widget takes its focus and focusOutEvent
  // sets a picture too.
  SetThumbPicture(tEnable ? 0 : 5);
}

void FaderBase::SizeTrack(float tWidth, float tHeight) {
  // The lock keeps a resizeEvent sent from inside resize() from drawing. The explicit CheckLayout
  // then draws even if the size did not change and no event came.
  ResizeLocked = true;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  ResizeLocked = false;
  LayoutPending = true;
  CheckLayout();
  // Placed after the drawing, so that travel limits set by a DrawFader override are used.
  PlaceThumb();
}

void FaderBase::resizeEvent(QResizeEvent*) {
  if (ResizeLocked) return;
  LayoutPending = true;
  CheckLayout();
}

void FaderBase::CheckLayout() {
  // An empty size leaves LayoutPending set, so the drawing is still due.
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawFader();
  LayoutPending = false;
}

void FaderBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintTrack(p);
  p.drawImage(ThumbRect().topLeft(), ThumbImage());
  DimIfDisabled(p, *this);
}

void FaderBase::mousePressEvent(QMouseEvent* e) {
  if (!ThumbRect().contains(e->position().toPoint())) return;
  Dragging = true;
  // Where the thumb was grabbed, measured on the thumb.
  Grab = horizontal_ ? PxTw(e->position().x()) - thumbPos_ : e->position().y() - thumbPos_;
  setFocus(Qt::MouseFocusReason);
}

void FaderBase::mouseMoveEvent(QMouseEvent* e) {
  if (!Dragging) {
    setCursor(ThumbRect().contains(e->position().toPoint()) ? Qt::PointingHandCursor
                                                            : Qt::ArrowCursor);
    return;
  }
  const double pointer = horizontal_ ? PxTw(e->position().x()) : e->position().y();
  // Subtracting Grab keeps the thumb from jumping to the pointer: a vertical thumb at 40 grabbed
  // at 46 has Grab 6, and a pointer at 60 moves it to 54.
  double pos = std::clamp(pointer - Grab, posMin_, posMax_);
  // The thumb stays where the pointer put it; only the value snaps to a step.
  thumbPos_ = horizontal_ ? pos : float(pos);
  const double M = hsMax_;
  // Rounds down, so the last step is reached only at the end of the travel. With hsMax_ 101,
  // travel 0 to 200 and position 55, 27.5 becomes 27 and the hidden value 28, which is SlVal 73
  // when vertical. The travel must not be empty.
  const int v = int(std::floor(double(float(M - 1)) * (pos - posMin_) / (posMax_ - posMin_))) + 1;
  hsValue_ = std::clamp(v, hsMin_, std::max(hsMin_, hsMax_));
  SlVal = ValueFromHidden();
  update();
  // Raised for each move of a drag, even if the value is the same as before.
  emit SliderValueChanged(SlVal);
}

void FaderBase::mouseReleaseEvent(QMouseEvent*) { Dragging = false; }

void FaderBase::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!ThumbRect().contains(e->position().toPoint())) return;
  // Qt sends this event in place of the second press, so the second click starts no drag.
  Dragging = false;
  if (!DblClickEnabled) return;
  SetValueQuiet(DblClickValue);
  emit SliderValueChanged(SlVal);
}

void FaderBase::MoveHidden(int to) {
  to = std::clamp(to, hsMin_, std::max(hsMin_, hsMax_));
  if (to == hsValue_) return;  // at an end: nothing moved, nothing to report
  hsValue_ = to;
  SlVal = ValueFromHidden();
  PlaceThumb();
  emit SliderValueChanged(SlVal);
}

void FaderBase::keyPressEvent(QKeyEvent* e) {
  // The steps of a track bar, on the hidden value (which runs top-down when vertical).
  switch (e->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      // From hidden 51 of 1 to 101, this gives 52: SlVal 49 on a vertical fader, 51 on a
      // horizontal one.
      MoveHidden(hsValue_ + 1);
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      MoveHidden(hsValue_ - 1);
      break;
    case Qt::Key_PageDown:
      MoveHidden(hsValue_ + 5);
      break;
    case Qt::Key_PageUp:
      MoveHidden(hsValue_ - 5);
      break;
    case Qt::Key_Home:
      MoveHidden(hsMin_);
      break;
    case Qt::Key_End:
      MoveHidden(hsMax_);
      break;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  e->accept();
}

void FaderBase::wheelEvent(QWheelEvent* e) {
  // A focused fader takes the wheel: one notch is one step, up is the larger value.
  if (!hasFocus() || e->angleDelta().y() == 0) {
    // An ignored wheel event goes on to the parent, so a scrolling area around the fader still
    // scrolls.
    e->ignore();
    return;
  }
  // A delta of 240 is two steps; one below 120 still counts as one.
  const int notches = std::max(1, std::abs(e->angleDelta().y()) / 120);
  const int up = e->angleDelta().y() > 0 ? notches : -notches;
  MoveHidden(horizontal_ ? hsValue_ + up : hsValue_ - up);
  e->accept();
}

void FaderBase::focusInEvent(QFocusEvent*) { SetThumbPicture(isEnabled() ? 4 : 5); }

void FaderBase::focusOutEvent(QFocusEvent*) { SetThumbPicture(isEnabled() ? 0 : 5); }

DrawnTrack DrawTrackSurface(int W, int H, double surfaceTop, int th, int tw) {
  DrawnTrack t;
  t.SurfaceTop = surfaceTop;
  // Rounded down to an even height, and the width to one less than a multiple of 4, as the surface
  // rows need. W 42, H 205 and surfaceTop 4 give 39 x 200 with SurfaceLeft 1.5.
  t.SurfaceHeight = 2 * int(std::floor((H - surfaceTop) / 2));
  t.SurfaceWidth = 4 * (W / 4) - 1;
  t.SurfaceLeft = W / 2.0 - t.SurfaceWidth / 2.0;
  // The image stays null here, which PaintDrawnTrack tests before drawing.
  if (t.SurfaceHeight <= 0 || t.SurfaceWidth <= 0) return t;
  InitDibInfo(t.SurfaceWidth, t.SurfaceHeight);
  dib::ResetPixels(t.SurfaceWidth, t.SurfaceHeight);
  const int SH = t.SurfaceHeight;
  const int c = int(RoundEven(t.SurfaceWidth / 2.0 - 2));
  dib::SetPixel(c + 1, SH - 3, dib::kBlack);
  dib::SetPixel(c + 1, 3, dib::kBlack);
  for (int y = 4; y <= SH - 4; ++y)
    for (int x = c; x <= c + 2; ++x) dib::SetPixel(x, y, dib::kBlack);
  t.f = int(RoundEven(th / 2.0));
  // Spacing of the ticks in whole rows: for SH 200 and th 20, f is 10 and g is (190 - 10) / 10 =
  // 18.
  const int g = int(std::floor((RoundEven(SH - th / 2.0) - t.f) / 10.0));
  const int L = int(RoundEven(t.SurfaceWidth / 2.0 - tw / 2.0 - 7));
  const int R = int(RoundEven(t.SurfaceWidth / 2.0 + tw / 2.0 + 3));
  for (int i = 0; i <= 10; ++i) {
    // Row 0 is the bottom one, so counting down from SH starts at the top tick. With SH 200, f 10
    // and g 18 the ticks run from row 189 to row 9.
    const int row = SH - (t.f + 1 + i * g);
    for (int x = 3; x <= 3 + L; ++x) dib::SetPixel(x, row, dib::kTick);
    for (int x = R; x <= R + L; ++x) dib::SetPixel(x, row, dib::kTick);
  }
  t.image = dib::ToImage();
  return t;
}

void PaintDrawnTrack(QPainter& p, const QRect& ground, const DrawnTrack& t) {
  p.fillRect(ground, QColor(20, 20, 20));
  if (!t.image.isNull())
    p.drawImage(QPointF(RoundEven(t.SurfaceLeft), RoundEven(t.SurfaceTop)), t.image);
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_fader_base.cpp"
