#pragma once
// Drop-down field: the caption is the current choice, a grey arrow at the right end. The
// host answers Click with its menu and writes the pick back with cCaption.

#include <cstdint>

#include "ui/controls/click_face.h"

class UCCombo : public ui::controls::ClickFace {
  Q_OBJECT
 public:
  explicit UCCombo(QWidget* parent = nullptr);

  void Initialize(const QString& tCaption, std::int16_t tFontSize, const QString& ttoolTip,
                  std::int32_t tBackColor, std::int32_t tForeColor, bool tEnable, float tHeight,
                  float tWidth);
  // Raises the caption by tCenter x 15 twips above the middle.
  void Center(std::int16_t tCenter);
  void MousePointer(std::int16_t mpointer);

  std::int16_t CaptionRaise = 0;

  // Where the arrow sits, in pixels.
  QRectF ArrowRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void ArrangeParts();
};
