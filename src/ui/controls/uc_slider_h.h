#pragma once
// Horizontal fader on a pre-drawn track picture, the largest value at the right. Laid out
// in twips.

#include "ui/controls/fader_base.h"

class UCSliderH : public ui::controls::FaderBase {
  Q_OBJECT
 public:
  explicit UCSliderH(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                  float tHeight, float tWidth, bool ftDoubleClick, std::int16_t tValDoubleClick);
  void Enabled(bool tEnable);
  void Value(std::int16_t fValue);

 protected:
  void PaintTrack(QPainter& p) override;
};
