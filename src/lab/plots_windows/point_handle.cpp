/*
 * Paints the round or rounded-square marker and the dotted line between two points. Setters store
 * the new state and ask for a repaint only when it differs; the paint events read it back.
 */
#include "lab/plots_windows/point_handle.h"

#include <QPainter>
#include <cmath>

namespace lab::plots::windows {

PointHandle::PointHandle(Shape shape, QWidget* parent) : DragHandle(parent), shape_(shape) {
  resize(8, 8);  // 120 x 120 twips
  setCursor(Qt::SizeAllCursor);
}

void PointHandle::SetFill(QRgb fill) {
  if (fill == fill_) return;
  fill_ = fill;
  update();
}

void PointHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(255, 255, 0), 1));
  p.setBrush(QColor(fill_));
  // Half a pixel inwards on each side keeps the 1-pixel border inside the widget: 8 pixels give
  // 0.5 to 7.5.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (shape_ == Shape::Circle) p.drawEllipse(r);
  else p.drawRoundedRect(r, 2, 2);
}

JoinLine::JoinLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void JoinLine::SetPoints(QPointF a, QPointF b) {
  if (a == a_ && b == b_) return;
  a_ = a;
  b_ = b;
  // Only the box of the line repaints.
  const QRect box = QRectF(a, b).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
  // The 2-pixel margin gives even a level line a box with height.
  if (geometry() != box) setGeometry(box);
  update();
}

void JoinLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen pen(QColor(255, 255, 0), 1, Qt::DotLine);
  p.setPen(pen);
  const QPointF o = pos();
  // The points are in parent coordinates, so the widget's own position comes off.
  p.drawLine(a_ - o, b_ - o);
}

}  // namespace lab::plots::windows
