#pragma once
// Pair of flat arrow buttons that step an integer up or down by one within a range; the
// first step comes on the press, then one every 200 ms while the arrow is held.

#include <QWidget>
#include <cstdint>

class QTimer;

class UCUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit UCUpDown(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tUpDownMin, std::int16_t tUpDownMax, std::int16_t tUpDownVal,
                  bool tEnabled, float tWidth, float tHeight);
  void Enabled(bool tEnabled);
  void SetValues(std::int16_t tUpDownVal);
  void SetRange(std::int16_t tUpDownMin, std::int16_t tUpDownMax, std::int16_t tUpDownVal);

  std::int16_t UpDownVal = 0;
  std::int16_t UpDownMin = 0;
  std::int16_t UpDownMax = 0;
  bool EnabledState = true;
  bool ButtonHeld = false;
  std::int16_t IncrementHeld = 0;
  bool LayoutPending = false;

  // The arrow buttons in pixels: 0 decrement (left), 1 increment (right).
  QRect ArrowRect(int i) const;
  // Whether arrow i shows its held (lit) look.
  bool ArrowLit(int i) const { return lit_[i]; }

 signals:
  void UpDownClick(std::int16_t DecrIncr, std::int16_t UpDownValue);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void CheckLayout();
  void ArrangeParts();
  void Tick();

  QTimer* timer1_;
  QRectF shapes_[2];  // twips
  bool lit_[2] = {false, false};
  int pressedArrow_ = -1;
};
