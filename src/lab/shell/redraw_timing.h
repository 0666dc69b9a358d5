#pragma once
// How long an edit takes from its input event to the end of the paint that shows the
// engine's last results for it (a target-handle drag step, a Max Boost click). With LUMBREX_TIMING
// set each answer is printed on stderr with its stages; benchmarks read it by OnAnswered.

#include <QtGlobal>
#include <functional>

namespace lab::timing {

// Monotonic nanoseconds.
qint64 Now();

// The input event being handled when it arrived before its handler ran (a drag step runs
// on the drag timer): edits requested inside the scope date from it and take its name.
class InputScope {
 public:
  InputScope(const char* what, qint64 inputNs);
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;
};
// An edit sent to the engine, dated from the input scope's event, else from now. While an
// earlier edit is still unanswered its time stays: the user still waits for it.
void Requested(const char* what);
// Results of the engine were taken in; the engine's end of processing reached the window's
// thread (the end can come after the last results were drawn).
void ResultsTaken();
void EngineEnded();
// The plot refresh tick began and finished.
void RefreshBegan();
void RefreshEnded();
// A plot picture finished its paint.
void Painted();

// One answered edit, milliseconds from its input event.
struct Reading {
  const char* What = "";
  double Request = 0;  // the engine was asked
  double Engine = 0;   // its end reached the window's thread
  double Refresh = 0;  // the refresh tick began
  double Drawn = 0;    // the tick had drawn the plots
  double Total = 0;    // the last plot picture was painted
};
// Called for every answer: the program's start-up installs PrintAnswer, benchmarks their
// own reader.
extern std::function<void(const Reading&)> OnAnswered;
// The answer on stderr when LUMBREX_TIMING is set ("Lumbrex timing: redraw <edit> <n> ms").
void PrintAnswer(const Reading& r);
// Drops an open edit (tests, benchmarks between runs).
void Reset();

}  // namespace lab::timing
