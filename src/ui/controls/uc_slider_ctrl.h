#pragma once
// The full vertical fader: a value box on top, a track drawn at run time through the
// shared 8-bit surface, a thumb and a small LED. The host gives the range and the text and
// answers every user change (SliderValueChanged) and every typed value (TextKeyPress).

#include "ui/controls/boxed_fader.h"

class UCSliderCtrl : public ui::controls::BoxedFader {
  Q_OBJECT
 public:
  explicit UCSliderCtrl(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                  float tHeight, float tWidth, std::int16_t tFontSize, const QString& tText,
                  bool tDecimal, bool ftDoubleClick, std::int16_t tValDoubleClick);

  using BoxedFader::LedColor;
  using BoxedFader::LedImage;
  using BoxedFader::LedShown;
  using BoxedFader::LedVisible;

  // The drawn track and where it sits.
  const ui::controls::DrawnTrack& Track() const { return track_; }

 protected:
  void PaintTrack(QPainter& p) override;
  void DrawFader() override;

 private:
  ui::controls::DrawnTrack track_;
};
