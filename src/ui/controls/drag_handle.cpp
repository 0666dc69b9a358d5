/*
 * Turns mouse input on the handle into down, move and up signals with positions relative to the
 * handle. A press sets dragging_ and watches the window; moves report only while it is set. A
 * normal release and the lost-release cases all end in EndPress, which clears the state.
 */
#include "ui/controls/drag_handle.h"

#include <QMouseEvent>

#include "ui/controls/flat_paint.h"

namespace ui::controls {

namespace {
// Position within the handle, in twips.
QPointF OnHandle(const QMouseEvent* e, const QRect& handle) {
  // A pointer at x 14 on a handle whose left is 10 gives 4 pixels, or 60 twips.
  return QPointF(PxTw(e->position().x() - handle.left()), PxTw(e->position().y() - handle.top()));
}
}  // namespace

DragHandle::DragHandle(QWidget* parent) : QWidget(parent) {
  // Moves without a button must arrive: they tell that a release was lost.
  setMouseTracking(true);
}

void DragHandle::EndPress(std::int16_t button, std::int16_t shift) {
  // Cleared before mMouseUp, so a host that hides the handle or opens a modal box in its slot does
  // not end the press twice.
  dragging_ = false;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = nullptr;
  emit mMouseUp(button, shift, float(last_.x()), float(last_.y()));
}

bool DragHandle::event(QEvent* e) {
  if (dragging_ && (e->type() == QEvent::Hide || e->type() == QEvent::UngrabMouse)) EndPress(0, 0);
  return QWidget::event(e);
}

bool DragHandle::eventFilter(QObject* o, QEvent* e) {
  if (o == watched_ && dragging_ && e->type() == QEvent::WindowBlocked) EndPress(0, 0);
  // Only observes: the window still gets its event.
  return false;
}

void DragHandle::mousePressEvent(QMouseEvent* e) {
  const QRect h = HandleRect();
  if (!h.contains(e->position().toPoint())) return;
  dragging_ = true;
  Pressed();
  const QPointF at = OnHandle(e, h);
  last_ = at;
  // A handle that is itself the window needs no filter. The watch is in place before mMouseDown,
  // because the host's slot may already open a modal box.
  if (QWidget* w = window(); w != this) {
    watched_ = w;
    w->installEventFilter(this);
  }
  emit mMouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(at.x()),
                  float(at.y()));
}

void DragHandle::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  if (e->buttons() == Qt::NoButton) {
    EndPress(0, ShiftCode(e->modifiers()));
    return;
  }
  const QPointF at = OnHandle(e, HandleRect());
  last_ = at;
  emit mMouseMove(ButtonCode(e->buttons()), ShiftCode(e->modifiers()), float(at.x()),
                  float(at.y()));
}

void DragHandle::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_) return;
  last_ = OnHandle(e, HandleRect());
  EndPress(ButtonCode(e->button()), ShiftCode(e->modifiers()));
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_drag_handle.cpp"
