#pragma once
// What a long device job (backup, restore) asks of the window that runs it: its progress
// bar and the fixed points where window events are processed and an abort is asked.

#include <functional>

namespace programs {

struct DeviceJob {
  std::function<void(int maximum)> Start;  // progress value 0 of `maximum`, shown
  std::function<void()> Step;              // progress + 1
  // Pending window events processed (the job's fixed points).
  std::function<void()> ProcessEvents;
  // After ProcessEvents: true when Abort was clicked and the user confirmed it.
  std::function<bool()> AbortConfirmed;
  std::function<void()> Finish;            // progress bar hidden

  void DoStart(int maximum) const { if (Start) Start(maximum); }
  void DoStep() const { if (Step) Step(); }
  void Events() const { if (ProcessEvents) ProcessEvents(); }
  bool Abort() const {
    Events();
    return AbortConfirmed && AbortConfirmed();
  }
  void DoFinish() const { if (Finish) Finish(); }
};

}  // namespace programs
