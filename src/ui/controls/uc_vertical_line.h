#pragma once
// A vertical marker line with a drag handle; it reports the mouse, the host moves it.

#include "ui/controls/drag_handle.h"

class UCverticalLine : public ui::controls::DragHandle {
  Q_OBJECT
 public:
  explicit UCverticalLine(QWidget* parent = nullptr);
  QRect HandleRect() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};
