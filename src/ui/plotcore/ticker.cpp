/*
 * Both tickers call onTick if it is set at that moment, one from Qt's event loop, the other from
 * inside Advance.
 */
#include "ui/plotcore/ticker.h"

namespace plotcore {

QtTicker::QtTicker() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTick) onTick();
  });
}
void QtTicker::Start(int intervalMs) { timer_.start(intervalMs); }
void QtTicker::Stop() { timer_.stop(); }
void QtTicker::SetInterval(int intervalMs) { timer_.setInterval(intervalMs); }

void ManualTicker::Start(int intervalMs) {
  active_ = true;
  interval_ = intervalMs;
  sinceTick_ = 0;
}

void ManualTicker::Advance(int ms) {
  // With interval 100 and 30 ms gone, Advance(250) ticks after 70 and 170 and keeps 80.
  while (active_ && interval_ > 0 && sinceTick_ + ms >= interval_) {
    ms -= interval_ - sinceTick_;
    sinceTick_ = 0;
    if (onTick) onTick();
  }
  sinceTick_ += ms;
}

}  // namespace plotcore
