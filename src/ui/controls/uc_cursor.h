#pragma once
// A small square drag handle; it reports the mouse, the host moves it. Pressed, it stays
// highlighted until the host calls FillColor.

#include "ui/controls/drag_handle.h"

class UCCursor : public ui::controls::DragHandle {
  Q_OBJECT
 public:
  explicit UCCursor(QWidget* parent = nullptr);

  // Shows handle picture 0 (normal) or 1 (highlighted); the size stays 135 x 135 twips.
  void FillColor(std::int16_t indexColor);
  int Look() const { return look_; }
  QRect HandleRect() const override { return rect(); }

 protected:
  void Pressed() override;
  void paintEvent(QPaintEvent*) override;

 private:
  int look_ = 0;
};
