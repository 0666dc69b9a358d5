#pragma once
// Fader with a value box, a pre-drawn track of 39 x 190 pixels and an LED.

#include "ui/controls/picture_fader.h"

class UCSlderSimple : public ui::controls::PictureFader {
  Q_OBJECT
 public:
  explicit UCSlderSimple(QWidget* parent = nullptr);

  using PictureFader::LedColor;
  using PictureFader::LedImage;
  using PictureFader::LedShown;
  using PictureFader::LedVisible;
};
