#pragma once
// Common ground of the vertical faders with a value box on top and a small LED: the box
// shows the host's text and reports typed values (TextKeyPress).

#include "ui/controls/fader_base.h"

class UCShapeText;

namespace ui::controls {

class BoxedFader : public FaderBase {
  Q_OBJECT
 public:
  void Enabled(bool tEnable);
  void Text(const QString& tText);
  void Value(std::int16_t fValue, const QString& tText);

  QString valueText;

  UCShapeText* ValueBox() const { return box_; }

 signals:
  void TextKeyPress(const QString& Value);

 protected:
  // The box starts `boxWidth` twips wide.
  BoxedFader(float boxWidth, QWidget* parent);
  // The end of every Inizialize: box and input follow eEnabled, the LED goes out. The
  // thumb keeps its picture until Enabled is called.
  void FinishSetUp();

  // Only the faders that show the LED make these public.
  void LedVisible(bool tvisible);
  void LedColor(std::int16_t nled);
  bool LedShown() const { return ledVisible_; }
  const QImage& LedImage() const { return led_; }

  UCShapeText* box_;
  QImage led_;
  bool ledVisible_ = false;
};

}  // namespace ui::controls
