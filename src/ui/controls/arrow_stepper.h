#pragma once
// Common ground of the up/down controls: two arrows (0 decrement, 1 increment) step an
// integer by one within a range; the first step comes on the press, then one every 200 ms
// while the arrow is held.

#include <QWidget>
#include <cstdint>

class QTimer;

namespace ui::controls {

class ArrowStepper : public QWidget {
  Q_OBJECT
 public:
  std::int16_t UpDownVal = 0;
  std::int16_t UpDownMin = 0;
  std::int16_t UpDownMax = 0;
  bool EnabledState = true;
  bool ButtonHeld = false;
  std::int16_t IncrementHeld = 0;

  // The click area of arrow i in pixels.
  virtual QRect ArrowRect(int i) const = 0;

 signals:
  void UpDownClick(std::int16_t DecrIncr, std::int16_t UpDownValue);

 protected:
  explicit ArrowStepper(QWidget* parent);
  // EnabledState; a repeat left running while disabled lost its release: enabling again
  // ends it.
  void SetEnabledState(bool tEnabled);
  // Arrow i (-1 both) took or lost its held look.
  virtual void ShowHeld(int i, bool held) = 0;

  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void Tick();

  QTimer* timer1_;
  int pressedArrow_ = -1;
};

}  // namespace ui::controls
