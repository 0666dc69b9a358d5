#pragma once
// One cell of the routing matrix: an on/off switch and a mix gain of -30..0 dB in whole
// dB, changed by clicking, dragging the gain up or down, or typing it.

#include <QWidget>
#include <cstdint>

namespace ui::controls {
class NumberBox;
}

// The step 0..30 of the mix-gain grid k - 30 dB nearest to `dB` (half-way goes to the
// lower step). Callers pass a level within -30..0.
std::int16_t NearestMixGainIndex(double dB);

class UCRout : public QWidget {
  Q_OBJECT
 public:
  explicit UCRout(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tucValue, std::int16_t tucStatus);
  void SetValues(std::int16_t tucValue, std::int16_t tucStatus);

  // Mix gain step (gain = ucValue - 30 dB) and route state (1 on).
  std::int16_t ucValue = 0;
  std::int16_t ucStatus = 0;

  ui::controls::NumberBox* Text1() const { return text1_; }
  QRect ImageRect() const;

 signals:
  void Click(std::int16_t Value);
  void Changed(std::int16_t Value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void ShowGain();
  void OnEnter();
  void LabWrongValue();

  ui::controls::NumberBox* text1_;
  bool Dragging = false;
  double LastY = 0;
  bool imagePressed_ = false;
};
