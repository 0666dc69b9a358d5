#pragma once
// Common ground of the vertical faders on a pre-drawn track picture with a value box on
// top. Their size, track and thumb travel are fixed by the picture.

#include "ui/controls/boxed_fader.h"

namespace ui::controls {

class PictureFader : public BoxedFader {
  Q_OBJECT
 public:
  void Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                  std::int16_t tFontSize, const QString& tText, bool tDecimal,
                  bool ftDoubleClick, std::int16_t tValDoubleClick);

 protected:
  PictureFader(const QImage& track, int thumbTopMax, bool hasLed, QWidget* parent);
  void PaintTrack(QPainter& p) override;

  const QImage& track_;
  const int thumbTopMax_;
  const bool hasLed_;
};

}  // namespace ui::controls
