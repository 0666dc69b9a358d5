#pragma once
// Drop-down field without the arrow; its caption sits 15 twips above the middle.

#include <cstdint>

#include "ui/controls/click_face.h"

class UCComboLabel : public ui::controls::ClickFace {
  Q_OBJECT
 public:
  explicit UCComboLabel(QWidget* parent = nullptr);

  void Initialize(const QString& tCaption, std::int16_t tFontSize, const QString& ttoolTip,
                  std::int32_t tBackColor, std::int32_t tForeColor, bool tEnable, float tHeight,
                  float tWidth);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void ArrangeParts();
};
