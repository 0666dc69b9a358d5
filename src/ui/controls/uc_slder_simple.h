#pragma once
// Fader with a value box, a pre-drawn track of 39 x 190 pixels and an LED.

#include "ui/controls/picture_fader.h"

class UCSlderSimple : public ui::controls::PictureFader {
  Q_OBJECT
 public:
  explicit UCSlderSimple(QWidget* parent = nullptr);

  void LedVisible(bool tvisible);
  void LedColor(std::int16_t nled);

  bool LedShown() const { return ledVisible_; }
  const QImage& LedImage() const { return led_; }
};
