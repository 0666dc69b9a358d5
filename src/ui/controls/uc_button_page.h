/*
 * Declares a ClickFace whose status picks one colour, used for both outline and caption.
 */
#pragma once
// Page tab: outline and caption orange for status 1, grey otherwise.

#include <cstdint>

#include "ui/controls/click_face.h"

class UCButtonPage : public ui::controls::ClickFace {
  Q_OBJECT
 public:
  explicit UCButtonPage(QWidget* parent = nullptr);

  void Initialize(const QString& tCaption, std::int16_t tFontSize, const QString& ttoolTip,
                  std::int16_t tStatus, std::int32_t tBackColor, std::int32_t tForeColor,
                  bool tEnable, float tHeight, float tWidth);
  void eStatus(std::int16_t tStatus, const QString& tCaption);

  // Written by eStatus together with the colour; painting uses the colour, so assigning this
  // directly does not change the look.
  std::int16_t myStatus = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
};
