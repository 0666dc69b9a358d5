#pragma once
// Common ground of the drag handles: they only report the mouse on the handle to their
// host (which moves them), with the button, shift state and position in twips.
//
// A release can be lost (a modal box opened by the host mid-drag takes it): the pressed
// state then ends on a move with no button, when a modal box blocks the window or when
// the handle hides, and mMouseUp is raised once at the last position.

#include <QWidget>
#include <cstdint>

namespace ui::controls {

class DragHandle : public QWidget {
  Q_OBJECT
 public:
  bool Dragging() const { return dragging_; }

 signals:
  void mMouseDown(std::int16_t mButton, std::int16_t mShift, float mX, float mY);
  void mMouseMove(std::int16_t mButton, std::int16_t mShift, float mX, float mY);
  void mMouseUp(std::int16_t mButton, std::int16_t mShift, float mX, float mY);

 protected:
  explicit DragHandle(QWidget* parent);
  // The handle's area in pixels; the mouse counts only there.
  virtual QRect HandleRect() const = 0;
  virtual void Pressed() {}

  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool event(QEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void EndPress(std::int16_t button, std::int16_t shift);

  bool dragging_ = false;
  QPointF last_;
  QObject* watched_ = nullptr;
};

}  // namespace ui::controls
