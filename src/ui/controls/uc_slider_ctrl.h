#pragma once
// The full vertical fader: a value box on top, a track drawn at run time through the
// shared 8-bit surface, a thumb and a small LED. The host gives the range and the text and
// answers every user change (SliderValueChanged) and every typed value (TextKeyPress).

#include "ui/controls/fader_base.h"

class UCShapeText;

class UCSliderCtrl : public ui::controls::FaderBase {
  Q_OBJECT
 public:
  explicit UCSliderCtrl(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                  float tHeight, float tWidth, std::int16_t tFontSize, const QString& tText,
                  bool tDecimal, bool ftDoubleClick, std::int16_t tValDoubleClick);
  void LedVisible(bool tvisible);
  void LedColor(std::int16_t nled);
  void Enabled(bool tEnable);
  void Text(const QString& tText);
  void Value(std::int16_t fValue, const QString& tText);

  QString valueText;

  UCShapeText* ValueBox() const { return box_; }
  bool LedShown() const { return ledVisible_; }
  const QImage& LedImage() const { return led_; }
  // The drawn track and where it sits.
  const ui::controls::DrawnTrack& Track() const { return track_; }

 signals:
  void TextKeyPress(const QString& Value);

 protected:
  void PaintTrack(QPainter& p) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void CheckLayout();
  void DrawFader();

  UCShapeText* box_;
  ui::controls::DrawnTrack track_;
  QImage led_;
  bool ledVisible_ = false;
  bool LayoutPending = false;
  bool ResizeLocked = false;
};
