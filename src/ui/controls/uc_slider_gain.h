#pragma once
// Fader with a value box and a pre-drawn track of 39 x 176 pixels: the channel, group and
// generator gains.

#include "ui/controls/picture_fader.h"

class UCSliderGain : public ui::controls::PictureFader {
  Q_OBJECT
 public:
  explicit UCSliderGain(QWidget* parent = nullptr);
};
