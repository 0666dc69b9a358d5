#pragma once
// How long an edit takes from its input event to the end of the paint that first shows
// the engine's results for it, or for a later edit (a target-handle drag step, a Max
// Boost click). With LUMBREX_TIMING set each answer is printed on stderr with its stages;
// benchmarks read it by OnAnswered.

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
// An edit sent to the engine, dated from the input scope's event, else from now; `change`
// is the engine's number of the change call it makes. Edits of one input event (one scope,
// or one pass of the event loop) wait as one, for the last of them.
void Requested(const char* what, int change);
// Results of the engine were taken in: of a run that had taken in the engine's changes up
// to `change`, its last results when `complete`. The engine's end of processing reached
// the window's thread: every change asked so far is in the results taken (the end can
// come after the last results were drawn).
void ResultsTaken(int change, bool complete);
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
  double Engine = 0;   // its results reached the window's thread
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
