#pragma once
// Flat push button: lit (status 1, orange) or dark (any other status).

#include <cstdint>

#include "ui/controls/click_face.h"

class UCButton : public ui::controls::ClickFace {
  Q_OBJECT
 public:
  explicit UCButton(QWidget* parent = nullptr);

  void Initialize(const QString& tCaption, std::int16_t tFontSize, const QString& ttoolTip,
                  std::int16_t tStatus, std::int32_t tBackColor, std::int32_t tForeColor,
                  bool tEnable, float tHeight, float tWidth);
  // Pointer code over the click area (0 arrow, 11 hourglass, 99 hand); two names.
  void myWait(std::int16_t tMousePointer);
  void MousePointer(std::int16_t mpointer);
  void eStatus(std::int16_t tStatus, const QString& tCaption);

  std::int16_t myStatus = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
};
