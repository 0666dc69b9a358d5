#pragma once
// The drawn vertical fader without value box and LED.

#include "ui/controls/fader_base.h"

class UCSlider : public ui::controls::FaderBase {
  Q_OBJECT
 public:
  explicit UCSlider(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                  float tHeight, float tWidth, bool ftDoubleClick, std::int16_t tValDoubleClick);
  // This fader has no LED: both change nothing.
  void LedVisible(bool tvisible);
  void LedColor(std::int16_t nled);
  void Enabled(bool tEnable);
  void Value(std::int16_t fValue);

  const ui::controls::DrawnTrack& Track() const { return track_; }

 protected:
  void PaintTrack(QPainter& p) override;
  void DrawFader() override;

 private:
  ui::controls::DrawnTrack track_;
};
