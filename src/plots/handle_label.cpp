/*
 * Draws a handle and turns mouse events into pressed, moved, hovered and released signals. The
 * press sets down_ and only EndDrag clears it; the release, a move without buttons and a lost grab
 * all go through there.
 */
#include "plots/handle_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/plotcore/drag.h"

namespace plots {

HandleLabel::HandleLabel(QWidget* picture, int index) : QWidget(picture), index_(index) {
  setMouseTracking(true);
  resize(8, 8);
}

void HandleLabel::SetPos(double left, double top) {
  left_ = left;
  top_ = top;
  // Only the widget's place is rounded: 10.6 shows at 11, while Left() still returns 10.6.
  const QPoint p(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
  if (pos() != p) move(p);
}

void HandleLabel::SetSide(int side) {
  if (width() != side || height() != side) resize(side, side);
}

void HandleLabel::SetLook(const QString& caption, QColor back, QColor fore, int fontPx, bool opaque) {
  caption_ = caption;
  back_ = back;
  fore_ = fore;
  fontPx_ = fontPx;
  opaque_ = opaque;
  update();
}

void HandleLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (opaque_) p.fillRect(rect(), back_);
  if (caption_.isEmpty()) return;
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(std::max(fontPx_, 4));
  f.setBold(true);
  p.setFont(f);
  p.setPen(fore_);
  p.drawText(rect(), Qt::AlignCenter, caption_);
}

void HandleLabel::mousePressEvent(QMouseEvent* e) {
  down_ = true;
  emit pressed(index_, ToPicture(e->position()));
}

void HandleLabel::mouseMoveEvent(QMouseEvent* e) {
  if (!down_) {
    emit hovered(index_);
    return;
  }
  if (plotcore::IsLostRelease(down_, e->buttons())) {
    EndDrag(ToPicture(e->position()));
    return;
  }
  emit moved(index_, ToPicture(e->position()));
}

void HandleLabel::mouseReleaseEvent(QMouseEvent* e) {
  if (!down_) return;
  EndDrag(ToPicture(e->position()));
}

bool HandleLabel::event(QEvent* e) {
  // These events carry no pointer position, so released reports the handle's stored top-left
  // corner.
  if (down_ && plotcore::IsGrabLost(e->type())) EndDrag(QPointF(left_, top_));
  return QWidget::event(e);
}

void HandleLabel::EndDrag(QPointF pos) {
  if (!down_) return;
  // Cleared before the signal, so a slot that causes another release or grab loss finds the drag
  // over and released is not emitted twice.
  down_ = false;
  emit released(index_, pos);
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_handle_label.cpp"
