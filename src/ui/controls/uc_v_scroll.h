#pragma once
// Vertical scroll bar: an arrow button at each end with auto-repeat (400 ms, then the
// repeat interval) and a thumb that covers one step of the track. Laid out in twips.

#include <QWidget>
#include <cstdint>

class QTimer;

class UCvScroll : public QWidget {
  Q_OBJECT
 public:
  explicit UCvScroll(QWidget* parent = nullptr);

  std::int32_t ucmMax() const { return max_; }
  void ucmMax(std::int32_t v);
  std::int32_t ucmMin() const { return min_; }
  void ucmMin(std::int32_t v);
  std::int32_t ucmValue() const { return value_; }
  void ucmValue(std::int32_t v);
  bool ucmEnabled() const { return enabled_; }
  void ucmEnabled(bool v) {
    enabled_ = v;
    update();
  }

  void InitUCvScroll(std::int32_t tMax, std::int32_t tMin, std::int32_t tValue, bool tEnabled,
                     std::int32_t tTimerStep);

  // Parts in pixels: the top (1) and bottom (0) button, the thumb; twips of the track.
  QRect ButtonRect(int i) const;
  QRect ThumbRect() const;
  double TrackTop() const { return trackTop_; }
  double TrackBottom() const { return trackBottom_; }
  double ThumbTopTwips() const { return thumbTop_; }
  double ThumbHeightTwips() const { return thumbHeight_; }
  bool ArrowPressed(int i) const { return arrowPressed_[i]; }

 signals:
  void ValueChanged(std::int32_t Value);
  void ValueScrollChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void Layout();
  void PlaceThumb();
  bool Step();  // one step in the remembered direction; false at the limit
  void Tick();

  std::int32_t max_ = 100, min_ = 0, value_ = 0;
  bool enabled_ = true;
  std::int32_t repeat_ = 0;
  bool stepDown_ = false;  // towards ucmMin
  bool dragging_ = false;
  double grabY_ = 0;
  double trackTop_ = 255, trackBottom_ = 0;
  double thumbTop_ = 0, thumbHeight_ = 0;
  bool initialised_ = false;
  bool arrowPressed_[2] = {false, false};
  int pressedButton_ = -1;
  QColor thumbColour_{96, 96, 96};
  QTimer* timer1_;
};
