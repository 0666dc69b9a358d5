#pragma once
// Time a piece of work takes, as the processor time of the whole test process (the
// emulator's threads included) beside the time on the wall. Bounds on work use the first:
// it does not grow when other programs keep the machine busy, the wall time does.

#include <time.h>

namespace testing_support {

class WorkClock {
 public:
  WorkClock() { Restart(); }
  void Restart() {
    cpu0_ = Now(CLOCK_PROCESS_CPUTIME_ID);
    wall0_ = Now(CLOCK_MONOTONIC);
  }
  double CpuMs() const { return Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0_; }
  double WallMs() const { return Now(CLOCK_MONOTONIC) - wall0_; }

 private:
  static double Now(clockid_t c) {
    timespec t{};
    clock_gettime(c, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  }
  double cpu0_ = 0, wall0_ = 0;
};

}  // namespace testing_support
