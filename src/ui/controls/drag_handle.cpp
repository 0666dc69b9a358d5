#include "ui/controls/drag_handle.h"

#include <QMouseEvent>

#include "ui/controls/flat_paint.h"

namespace ui::controls {

namespace {
// Position within the handle, in twips.
QPointF OnHandle(const QMouseEvent* e, const QRect& handle) {
  return QPointF(PxTw(e->position().x() - handle.left()), PxTw(e->position().y() - handle.top()));
}
}  // namespace

DragHandle::DragHandle(QWidget* parent) : QWidget(parent) {}

void DragHandle::mousePressEvent(QMouseEvent* e) {
  const QRect h = HandleRect();
  if (!h.contains(e->position().toPoint())) return;
  dragging_ = true;
  Pressed();
  const QPointF at = OnHandle(e, h);
  emit mMouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(at.x()),
                  float(at.y()));
}

void DragHandle::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const QPointF at = OnHandle(e, HandleRect());
  emit mMouseMove(ButtonCode(e->buttons()), ShiftCode(e->modifiers()), float(at.x()),
                  float(at.y()));
}

void DragHandle::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_) return;
  dragging_ = false;
  const QPointF at = OnHandle(e, HandleRect());
  emit mMouseUp(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(at.x()),
                float(at.y()));
}

}  // namespace ui::controls
