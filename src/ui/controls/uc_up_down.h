#pragma once
// Pair of flat arrow buttons that step an integer up or down by one within a range; the
// first step comes on the press, then one every 200 ms while the arrow is held.

#include <cstdint>

#include "ui/controls/arrow_stepper.h"

class UCUpDown : public ui::controls::ArrowStepper {
  Q_OBJECT
 public:
  explicit UCUpDown(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tUpDownMin, std::int16_t tUpDownMax, std::int16_t tUpDownVal,
                  bool tEnabled, float tWidth, float tHeight);
  void Enabled(bool tEnabled);
  void SetValues(std::int16_t tUpDownVal);
  void SetRange(std::int16_t tUpDownMin, std::int16_t tUpDownMax, std::int16_t tUpDownVal);

  bool LayoutPending = false;

  // The arrow buttons in pixels: 0 decrement (left), 1 increment (right).
  QRect ArrowRect(int i) const override;
  // Whether arrow i shows its held (lit) look.
  bool ArrowLit(int i) const { return lit_[i]; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void ShowHeld(int i, bool held) override;

 private:
  void CheckLayout();
  void ArrangeParts();

  QRectF shapes_[2];  // twips
  bool lit_[2] = {false, false};
};
