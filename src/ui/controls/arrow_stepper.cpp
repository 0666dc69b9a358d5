/*
 * Steps a bounded integer while the mouse holds one of two arrows. A press picks the arrow, makes
 * the first step and starts the timer; Tick then repeats in the direction kept in IncrementHeld
 * until the release stops it. Derived classes supply the arrow areas and the held look.
 */
#include "ui/controls/arrow_stepper.h"

#include <QMouseEvent>
#include <QTimer>

namespace ui::controls {

ArrowStepper::ArrowStepper(QWidget* parent) : QWidget(parent), timer1_(new QTimer(this)) {
  timer1_->setObjectName("Timer1");
  connect(timer1_, &QTimer::timeout, this, &ArrowStepper::Tick);
}

void ArrowStepper::SetEnabledState(bool tEnabled) {
  // A release while disabled returns before stopping the timer, so without this the old repeat
  // would resume on enabling.
  if (tEnabled && !EnabledState && ButtonHeld) {
    timer1_->stop();
    ButtonHeld = false;
    IncrementHeld = 0;
    ShowHeld(-1, false);
  }
  EnabledState = tEnabled;
}

void ArrowStepper::mousePressEvent(QMouseEvent* e) {
  pressedArrow_ = -1;
  for (int i = 0; i < 2; ++i)
    if (ArrowRect(i).contains(e->position().toPoint())) pressedArrow_ = i;
  if (pressedArrow_ < 0 || !EnabledState) return;
  const int i = pressedArrow_;
  ButtonHeld = true;
  std::int16_t step;
  if (i == 1) {
    // At the limit the press ends before the timer starts, so nothing is emitted and no held look
    // appears.
    if (UpDownVal >= UpDownMax) return;
    IncrementHeld = 1;
    step = 1;
  } else {
    if (UpDownVal <= UpDownMin) return;
    IncrementHeld = 0;
    step = -1;
  }
  ShowHeld(i, true);
  // Updated before the signal, so a handler reading UpDownVal sees the new value.
  UpDownVal = std::int16_t(UpDownVal + step);
  emit UpDownClick(std::int16_t(i), UpDownVal);
  timer1_->setInterval(200);
  timer1_->start();
}

void ArrowStepper::Tick() {
  if (!EnabledState || !ButtonHeld) return;
  // At the limit the timer keeps firing, but no further signal is sent.
  if (IncrementHeld == 1 && UpDownVal < UpDownMax) {
    ++UpDownVal;
    emit UpDownClick(1, UpDownVal);
  } else if (IncrementHeld == 0 && UpDownVal > UpDownMin) {
    --UpDownVal;
    emit UpDownClick(0, UpDownVal);
  }
}

void ArrowStepper::mouseReleaseEvent(QMouseEvent*) {
  const int i = pressedArrow_;
  pressedArrow_ = -1;
  if (i < 0 || !EnabledState) return;
  timer1_->stop();
  ButtonHeld = false;
  IncrementHeld = 0;
  ShowHeld(i, false);
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_arrow_stepper.cpp"
