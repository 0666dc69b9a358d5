#pragma once
// Number box with an arrow pair painted under it through the shared 8-bit surface: the
// arrows step an integer with auto-repeat, the box takes typed entry and reports Enter.

#include <QImage>
#include <cstdint>

#include "ui/controls/arrow_stepper.h"

namespace ui::controls {
class NumberBox;
}

class UCUpDownTextCtrl : public ui::controls::ArrowStepper {
  Q_OBJECT
 public:
  explicit UCUpDownTextCtrl(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tFontSize, double tText, bool tDecimal, float tHeight,
                  float tWidth, std::int16_t tUpDownMin, std::int16_t tUpDownMax,
                  std::int16_t tUpDownVal, bool tEnabled);
  // Throws std::invalid_argument when the text is no number (the box is left as it was).
  void Text(const QString& tText);
  void Enabled(bool tEnabled);
  void SetValues(std::int16_t tUpDownVal, const QString& tText);

  double valText = 0;
  std::int16_t DecrementHeld = 0;
  std::int16_t FontSize = 8;
  bool DecimalAllowed = false;
  bool LayoutPending = false;
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;

  ui::controls::NumberBox* Text1() const { return text1_; }
  const QImage& Surface() const { return surface_; }
  // The click areas of the arrows in pixels: 0 decrement, 1 increment.
  QRect ArrowRect(int i) const override { return labels_[i]; }

 signals:
  void KeyPress(const QString& Value);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void ShowHeld(int i, bool held) override;

 private:
  void CheckLayout();
  void DrawSurface();
  void DrawArrowButtons(double boxTop, int boxH);
  void ShowValue();
  void OnEnter();

  ui::controls::NumberBox* text1_;
  QImage surface_;
  QRect labels_[2];
};
