#pragma once
// A point handle of the calculation plot: hit area and marker in one self-drawn widget
// (a circle or a rounded rectangle with a yellow border and its fill colour), and the
// dotted line that joins the two segment handles.

#include <QWidget>

#include "ui/controls/drag_handle.h"

namespace lab::plots::windows {

class PointHandle : public ui::controls::DragHandle {
 public:
  enum class Shape { Circle, RoundedRect };
  PointHandle(Shape shape, QWidget* parent);
  // The marker's fill (RGB); repainted only when it changes.
  void SetFill(QRgb fill);
  QRgb Fill() const { return fill_; }

 protected:
  QRect HandleRect() const override { return rect(); }
  void paintEvent(QPaintEvent*) override;

 private:
  Shape shape_;
  QRgb fill_ = 0;
};

// A dotted line between two points of the picture; it takes no mouse.
class JoinLine : public QWidget {
 public:
  explicit JoinLine(QWidget* parent);
  void SetPoints(QPointF a, QPointF b);
  QPointF P1() const { return a_; }
  QPointF P2() const { return b_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointF a_, b_;
};

}  // namespace lab::plots::windows
