#pragma once
// Common ground of the vertical faders on a pre-drawn track picture with a value box on
// top. Their size, track and thumb travel are fixed by the picture.

#include "ui/controls/fader_base.h"

class UCShapeText;

namespace ui::controls {

class PictureFader : public FaderBase {
  Q_OBJECT
 public:
  void Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                  std::int16_t tFontSize, const QString& tText, bool tDecimal,
                  bool ftDoubleClick, std::int16_t tValDoubleClick);
  void Enabled(bool tEnable);
  void Text(const QString& tText);
  void Value(std::int16_t fValue, const QString& tText);

  QString valueText;

  UCShapeText* ValueBox() const { return box_; }

 signals:
  void TextKeyPress(const QString& Value);

 protected:
  PictureFader(const QImage& track, int thumbTopMax, bool hasLed, QWidget* parent);
  void PaintTrack(QPainter& p) override;

  const QImage& track_;
  const int thumbTopMax_;
  const bool hasLed_;
  UCShapeText* box_;
  QImage led_;
  bool ledVisible_ = false;
};

}  // namespace ui::controls
