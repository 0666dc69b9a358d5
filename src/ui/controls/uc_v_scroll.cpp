/*
 * Draws and runs a vertical scroll bar whose geometry is kept in twips and turned into pixels for
 * hit tests and painting. Arrow presses and timer ticks go through Step, which moves the value by
 * one and emits ValueChanged; dragging computes the value from the thumb position and emits
 * ValueScrollChanged. Both then call PlaceThumb, which derives the thumb from value, maximum and
 * track. Values set by the host move the thumb without a signal, so a host can write back from a
 * handler without a loop.
 */
#include "ui/controls/uc_v_scroll.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

namespace {
constexpr double kButtonHeight = 255;  // twips
}

UCvScroll::UCvScroll(QWidget* parent) : QWidget(parent), timer1_(new QTimer(this)) {
  // Qt does not clear the background for this widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(400);
  connect(timer1_, &QTimer::timeout, this, &UCvScroll::Tick);
  setCursor(PointerCursor(99));
  resize(TwPxInt(165), TwPxInt(1500));
  // Created with its host's values: placed at once, no repeat until InitUCvScroll.
  initialised_ = true;
  // A hidden widget gets its resize event only when it is shown, so the track is measured here for
  // callers that ask earlier.
  Layout();
}

void UCvScroll::ucmMax(std::int32_t v) {
  max_ = v;
  PlaceThumb();
}
void UCvScroll::ucmMin(std::int32_t v) {
  min_ = v;
  PlaceThumb();
}
void UCvScroll::ucmValue(std::int32_t v) {
  value_ = v;
  PlaceThumb();
}

void UCvScroll::InitUCvScroll(std::int32_t tMax, std::int32_t tMin, std::int32_t tValue,
                              bool tEnabled, std::int32_t tTimerStep) {
  // The fields are set directly, not through the setters, so the thumb is placed once from a
  // complete set of values.
  max_ = tMax;
  min_ = tMin;
  value_ = tValue;
  enabled_ = tEnabled;
  repeat_ = tTimerStep;
  initialised_ = true;
  trackTop_ = kButtonHeight;
  trackBottom_ = PxTw(height()) - kButtonHeight;
  PlaceThumb();
}

void UCvScroll::resizeEvent(QResizeEvent*) { Layout(); }

void UCvScroll::Layout() {
  trackTop_ = kButtonHeight;
  trackBottom_ = PxTw(height()) - kButtonHeight;
  if (initialised_) PlaceThumb();
  update();
}

void UCvScroll::PlaceThumb() {
  if (max_ == 0) return;  // the thumb stays where it is
  // The track is split into max_ + 1 equal steps: a track of 1000 twips with max_ 4 gives a thumb
  // of 200, and value 3 puts its top 600 below trackTop_.
  thumbHeight_ = (trackBottom_ - trackTop_) / (max_ + 1);
  thumbTop_ = thumbHeight_ * value_ + trackTop_;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires, when the widget is too short for a track.
  thumbTop_ = std::clamp(thumbTop_, trackTop_, std::max(trackTop_, trackBottom_ - thumbHeight_));
  update();
}

QRect UCvScroll::ButtonRect(int i) const {
  const int h = TwPxInt(kButtonHeight);
  return i == 1 ? QRect(0, 0, width(), h) : QRect(0, height() - h, width(), h);
}

QRect UCvScroll::ThumbRect() const {
  return QRect(TwPxInt(30), int(TwPx(thumbTop_)), width() - TwPxInt(60),
               std::max(1, int(std::lround(TwPx(thumbHeight_)))));
}

bool UCvScroll::Step() {
  if (stepDown_) {
    if (value_ > min_) {
      --value_;
      PlaceThumb();
      emit ValueChanged(value_);
    }
    // Read after the signal, so a handler that changes the value or the limit also decides whether
    // the repeat goes on.
    return value_ > min_;
  }
  if (value_ < max_) {
    ++value_;
    PlaceThumb();
    emit ValueChanged(value_);
  }
  return value_ < max_;
}

void UCvScroll::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  pressedButton_ = -1;
  for (int i : {1, 0})
    if (ButtonRect(i).contains(at)) pressedButton_ = i;
  if (pressedButton_ >= 0) {
    if (!enabled_) return;
    arrowPressed_[pressedButton_] = true;
    update();
    stepDown_ = pressedButton_ == 1;
    if (!Step()) {
      timer1_->stop();
      return;
    }
    // Tick leaves the shorter repeat interval in the timer, so each new press has to restore the
    // first delay.
    timer1_->setInterval(400);
    timer1_->start();
    return;
  }
  if (ThumbRect().contains(at) && enabled_) {
    dragging_ = true;
    // Keeps the distance from the thumb's top to the pointer, so the thumb does not jump when the
    // drag starts.
    grabY_ = PxTw(e->position().y()) - thumbTop_;
    thumbColour_ = QColor(96, 96, 96);
    update();
  }
}

void UCvScroll::Tick() {
  if (!enabled_) return;
  if (!Step()) timer1_->stop();
  // The first repeat comes after 400 ms, the next ones every repeat interval; with no
  // interval the repeat ends here.
  if (repeat_ <= 0)
    timer1_->stop();
  else
    timer1_->setInterval(repeat_);
}

void UCvScroll::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const double span = trackBottom_ - trackTop_;
  thumbTop_ = std::clamp(PxTw(e->position().y()) - grabY_, trackTop_,
                         std::max(trackTop_, trackBottom_ - thumbHeight_));
  update();
  if (span <= 0) return;
  // The inverse of PlaceThumb: 430 twips down a track of 1000 with max_ 4 gives 2.15, so value 2.
  const float share = float((thumbTop_ - trackTop_) / span * (max_ + 1));
  const auto v = std::int32_t(RoundEven(share));
  if (v != value_) {
    value_ = v;
    // Snaps the thumb to the new step; between steps it follows the pointer freely.
    PlaceThumb();
    emit ValueScrollChanged();
  }
}

void UCvScroll::mouseReleaseEvent(QMouseEvent*) {
  if (pressedButton_ >= 0) {
    // Also while disabled: the arrow looks normal again.
    timer1_->stop();
    arrowPressed_[pressedButton_] = false;
    pressedButton_ = -1;
    update();
  }
  if (dragging_) {
    dragging_ = false;
    thumbColour_ = QColor(80, 80, 80);
    update();
  }
}

void UCvScroll::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(32, 32, 32));
  const QColor outline(128, 128, 128);
  DrawRoundedBox(p, rect(), QColor(32, 32, 32), outline);
  for (int i : {1, 0}) {
    const QRect b = ButtonRect(i);
    DrawRoundedBox(p, b, QColor(32, 32, 32), outline);
    const QImage& arrow = i == 1 ? frmImages.ScrollArrowUp(arrowPressed_[1] ? 1 : 0)
                                 : frmImages.ScrollArrowDown(arrowPressed_[0] ? 1 : 0);
    p.drawImage(QPoint(b.center().x() - arrow.width() / 2 + 1, b.top() + TwPxInt(90)), arrow);
  }
  if (initialised_ && thumbHeight_ > 0) p.fillRect(ThumbRect(), thumbColour_);
  DimIfDisabled(p, *this, enabled_);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_v_scroll.cpp"
