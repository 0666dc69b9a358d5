#pragma once
// Common ground of the drag handles: they only report the mouse on the handle to their
// host (which moves them), with the button, shift state and position in twips.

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

 private:
  bool dragging_ = false;
};

}  // namespace ui::controls
