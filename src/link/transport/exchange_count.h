#pragma once
// Counts the exchanges SendDeviceCommand makes while it lives: those asked for and those
// the device answered (a skipped exchange is asked for and not answered). Counts may nest;
// each sees every exchange made in its life.

class ExchangeCount {
 public:
  ExchangeCount();
  ~ExchangeCount();
  ExchangeCount(const ExchangeCount&) = delete;
  ExchangeCount& operator=(const ExchangeCount&) = delete;

  int Asked() const { return asked_; }
  int Answered() const { return answered_; }
  // Something was sent and the device answered every frame of it.
  bool AllAnswered() const { return asked_ > 0 && answered_ == asked_; }

  // One exchange made, answered or not: every live count takes it.
  static void Note(bool answered);

 private:
  ExchangeCount* outer_;
  int asked_ = 0;
  int answered_ = 0;
};
