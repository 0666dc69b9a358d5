/*
 * Paints the editor's small controls and turns mouse presses into signals. Setters store colours,
 * twips or picture numbers and ask for a repaint; the paint handlers read that state later,
 * converting twips to pixels with kTw and colours with C(). Labels and text boxes share
 * ShrinkToFit for text that is too wide. Labels and images report a click when a left press and
 * its release both land on the widget, while shapes and lines let the mouse through. A frame with
 * a negative back colour masks itself down to its shown children.
 */
#include "editor/windows/editor_widgets.h"

#include <QChildEvent>
#include <QFontMetricsF>
#include <QRegion>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "editor/windows/window_parts.h"
#include "ui/common/display.h"

namespace editor {

namespace {
// Colours are 0xBBGGRR, so 0x0000FF is red and 0x00FFFF yellow. A negative "transparent" value
// must be caught before this, as EdFrame does.
QColor C(std::int32_t bgr) { return ui::ColorFromBgr(std::uint32_t(bgr)); }
bool Inside(const QWidget* w, const QMouseEvent* e) { return w->rect().contains(e->position().toPoint()); }
// Half a point at a time down to 5.5 points, until the text fits the room.
void ShrinkToFit(QFont& f, const QString& text, double room) {
  constexpr double kSmallest = 5.5;
  // From 8 points this tries 7.5, 7, 6.5, 6 and 5.5 and then gives up, so the text can still be
  // too wide on return. A font sized in pixels reports -1 points and is left alone.
  while (f.pointSizeF() > kSmallest && QFontMetricsF(f).horizontalAdvance(text) > room)
    f.setPointSizeF(std::max(kSmallest, f.pointSizeF() - 0.5));
}
}  // namespace

EdLabel::EdLabel(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  QFont f = font();
  f.setPointSizeF(8);
  setFont(f);
  SetForeColour(fore_);
}

void EdLabel::SetForeColour(std::int32_t bgr) {
  fore_ = bgr;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, C(bgr));
  setPalette(p);
}

void EdLabel::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  QLabel::mousePressEvent(e);
}

void EdLabel::mouseReleaseEvent(QMouseEvent* e) {
  // Worked out before pressed_ is cleared: a press dragged off the label and let go outside gives
  // no click. The signal goes out last, after QLabel has handled the release.
  const bool click = pressed_ && e->button() == Qt::LeftButton && Inside(this, e);
  pressed_ = false;
  QLabel::mouseReleaseEvent(e);
  if (click && isEnabled()) emit Clicked();
}

void EdLabel::paintEvent(QPaintEvent* e) {
  const QString t = text();
  QFont f = font();
  // QLabel paints what fits or may span several lines; the measuring below holds for a single
  // line.
  if (t.isEmpty() || wordWrap() || t.contains('\n') || QFontMetricsF(f).horizontalAdvance(t) <= width()) {
    QLabel::paintEvent(e);
    return;
  }
  ShrinkToFit(f, t, width());
  QPainter p(this);
  p.setFont(f);
  p.setPen(palette().color(foregroundRole()));
  const Qt::Alignment a = alignment();
  // Centred when it still does not fit, so both ends lose the same.
  const bool fits = QFontMetricsF(f).horizontalAdvance(t) <= width();
  p.drawText(rect(), int(fits ? a : (a & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter) | Qt::TextSingleLine, t);
}

EdText::EdText(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QStringLiteral("background:#141414;color:#C0C0C0"));
  connect(this, &QLineEdit::textChanged, this, [this] { Fit(); });
  Fit();
}

void EdText::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  Fit();
}

void EdText::Fit() {
  QFont f = font();
  // Starts again from 8 points on each call, so a box that shrank for a long number grows back
  // once the text gets shorter.
  f.setPointSizeF(8);
  // The line edit keeps two pixels each side for its cursor.
  ShrinkToFit(f, text(), width() - 6);
  const double size = f.pointSizeF();
  if (size != fitted_) {
    fitted_ = size;
    setFont(f);
  }
  // A value the program wrote shows from its first digit; typing keeps its cursor.
  if (!isModified()) setCursorPosition(0);
}

EdShape::EdShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void EdShape::SetColours(std::int32_t border, std::int32_t fill) {
  if (border == border_ && fill == fill_) return;
  border_ = border;
  fill_ = fill;
  update();
}

void EdShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(C(border_), 1));
  p.setBrush(C(fill_));
  // The half pixel inset puts the one pixel pen on pixel centres and keeps the border inside the
  // widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

EdLine::EdLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void EdLine::SetEnds(double x1, double y1, double x2, double y2) {
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  // Rounds outward so the box holds both ends: x from 2.5 to 4 pixels gives l = 2, r = 4 and a
  // width of 3. A vertical line on a whole pixel has r equal to l and still gets one pixel.
  const int l = int(std::floor(std::min(x1, x2) / kTw)), t = int(std::floor(std::min(y1, y2) / kTw));
  const int r = int(std::ceil(std::max(x1, x2) / kTw)), b = int(std::ceil(std::max(y1, y2) / kTw));
  setGeometry(l, t, std::max(1, r - l + 1), std::max(1, b - t + 1));
  update();
}

void EdLine::SetColour(std::int32_t bgr) {
  colour_ = bgr;
  update();
}

void EdLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(C(colour_), 1));
  // The ends are in the container's twips, so the widget's own corner is taken off: with the box
  // at pixel 2, an end at 2.5 pixels is drawn at 0.5.
  const QPointF o(x() * kTw, y() * kTw);
  p.drawLine(QPointF((x1_ - o.x()) / kTw, (y1_ - o.y()) / kTw), QPointF((x2_ - o.x()) / kTw, (y2_ - o.y()) / kTw));
}

EdFrame::EdFrame(QWidget* parent, std::int32_t back) : QWidget(parent), back_(back) {}

void EdFrame::SetBack(std::int32_t bgr) {
  back_ = bgr;
  update();
}

void EdFrame::paintEvent(QPaintEvent*) {
  if (back_ < 0) return;  // transparent
  QPainter p(this);
  p.fillRect(rect(), C(back_));
}

bool EdFrame::event(QEvent* e) {
  // An opaque frame needs no mask. A widget added to a transparent one gets the frame as its event
  // filter, which is how later moves, resizes and show or hide changes reach FitMask.
  if (back_ < 0 && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved)) {
    auto* ce = static_cast<QChildEvent*>(e);
    if (ce->child()->isWidgetType()) {
      if (e->type() == QEvent::ChildAdded) ce->child()->installEventFilter(this);
      FitMask();
    }
  }
  return QWidget::event(e);
}

bool EdFrame::eventFilter(QObject* child, QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      // The filter stays on a child that was given another parent, and its geometry then no longer
      // concerns this mask.
      if (child->parent() == this) FitMask();
      break;
    default:
      break;
  }
  return false;
}

void EdFrame::FitMask() {
  if (back_ >= 0) return;
  QRegion shown;
  // isHidden looks at the child's own flag and not at its parents', so the region can be worked
  // out while the frame itself is not on screen.
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) shown += w->geometry();
  // An empty mask would mean "no mask": one pixel outside the frame stands for nothing.
  setMask(shown.isEmpty() ? QRegion(-1, -1, 1, 1) : shown);
}

EdImage::EdImage(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  if (kind_ == Kind::Icon) setCursor(Qt::PointingHandCursor);
}

void EdImage::SetPicture(int picture) {
  if (picture == picture_) return;
  picture_ = picture;
  update();
}

void EdImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  switch (kind_) {
    case Kind::Icon: {
      p.setPen(QPen(pressed_ ? C(0x1CA0FA) : C(0x808080), 1.2));
      p.setBrush(C(0x303030));
      p.drawRoundedRect(r, 5, 5);
      QFont f = font();
      f.setBold(true);
      // A widget 32 pixels high leaves r 30 high, and 30 * 0.42 = 12.6 is cut to a 12 pixel glyph;
      // low icons stop at 8.
      f.setPixelSize(std::max(8, int(r.height() * 0.42)));
      p.setFont(f);
      p.setPen(isEnabled() ? C(0xE0E0E0) : C(0x707070));
      p.drawText(r, Qt::AlignCenter, glyph_);
      break;
    }
    case Kind::Led: {
      const QColor on = picture_ == 3 ? C(0x0000FF) : picture_ == 4 ? C(0x00FFFF) : C(0x404040);
      p.setPen(QPen(C(0x808080), 1));
      p.setBrush(on);
      p.drawEllipse(r);
      break;
    }
    case Kind::Handle: {
      const QColor c = picture_ == 4 ? C(0x1CA0FA) : picture_ == 5 ? C(0x505050) : C(0xC0C0C0);
      p.setPen(QPen(C(0x202020), 1));
      p.setBrush(c);
      p.drawRoundedRect(r, 2, 2);
      break;
    }
    case Kind::Updown: {
      p.setPen(Qt::NoPen);
      p.setBrush(C(0x646464));
      p.drawRoundedRect(r, 2, 2);
      p.setBrush(C(0xE0E0E0));
      const double cx = r.center().x(), h = r.height();
      QPolygonF up({{cx - 4, r.top() + h * 0.42}, {cx + 4, r.top() + h * 0.42}, {cx, r.top() + h * 0.12}});
      QPolygonF dn({{cx - 4, r.top() + h * 0.58}, {cx + 4, r.top() + h * 0.58}, {cx, r.top() + h * 0.88}});
      p.drawPolygon(up);
      p.drawPolygon(dn);
      break;
    }
    case Kind::Logo: {
      p.setPen(C(0x1CA0FA));
      p.drawText(r, Qt::AlignCenter, glyph_);
      break;
    }
  }
}

void EdImage::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
  emit Pressed();
}

void EdImage::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  update();
  emit Released();
  // The order is Pressed, Released, Clicked. Released also comes when the mouse was let go
  // outside, so a held action can end. The inside test runs after its handlers, which must
  // therefore not delete the image.
  if (Inside(this, e)) emit Clicked();
}

EdPicture::EdPicture(QWidget* parent) : QWidget(parent) {}

void EdPicture::Clear() {
  lines_.clear();
  update();
}

void EdPicture::AddLine(std::int32_t bgr, double x1, double y1, double x2, double y2) {
  // The list is replayed at each repaint and grows until Clear, so a redraw has to clear first or
  // the old lines stay. Later lines cover earlier ones.
  lines_.push_back({bgr, x1, y1, x2, y2});
  update();
}

void EdPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), C(0x141414));
  p.setRenderHint(QPainter::Antialiasing);
  for (const Line& l : lines_) {
    p.setPen(QPen(C(l.colour), 1.5));
    p.drawLine(QPointF(l.x1 / kTw, l.y1 / kTw), QPointF(l.x2 / kTw, l.y2 / kTw));
  }
}

}  // namespace editor

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_editor_widgets.cpp"
