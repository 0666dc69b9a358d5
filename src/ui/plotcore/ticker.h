#pragma once
// The repeat timer of held plot buttons, behind an interface so that tests run it on a
// clock of their own.

#include <QTimer>
#include <functional>
#include <memory>

namespace plotcore {

class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual void SetInterval(int intervalMs) = 0;
  virtual bool Active() const = 0;
  virtual int Interval() const = 0;
  std::function<void()> onTick;
};

class QtTicker : public Ticker {
 public:
  QtTicker();
  void Start(int intervalMs) override;
  void Stop() override;
  void SetInterval(int intervalMs) override;
  bool Active() const override { return timer_.isActive(); }
  int Interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

// Ticks when a test advances its clock past the interval.
class ManualTicker : public Ticker {
 public:
  void Start(int intervalMs) override;
  void Stop() override { active_ = false; }
  void SetInterval(int intervalMs) override { interval_ = intervalMs; }
  bool Active() const override { return active_; }
  int Interval() const override { return interval_; }
  // Moves the clock on by ms, ticking at every interval that ends on the way.
  void Advance(int ms);

 private:
  bool active_ = false;
  int interval_ = 0;
  int sinceTick_ = 0;
};

}  // namespace plotcore
