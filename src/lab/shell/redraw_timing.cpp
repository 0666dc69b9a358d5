#include "lab/shell/redraw_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <deque>

namespace lab::timing {

std::function<void(const Reading&)> OnAnswered;

namespace {

// An input the user still waits for: answered once a paint shows results that hold the
// engine's change `Change` (or a later one).
struct Wait {
  const char* What = "";
  qint64 Input = 0, Request = 0;
  int Change = 0;
};

struct State {
  std::deque<Wait> waits;  // oldest first
  int lastChange = 0;      // of the last edit asked
  // The changes held by the results taken (not yet drawn), drawn by the last refresh and
  // shown by its paint; 0 for none.
  int taken = 0, drawn = 0, painted = 0;
  bool paintDue = false;  // a refresh drew results that no paint has shown yet
  bool finishQueued = false;
  bool passOpen = false;  // an edit without a scope was asked in this pass of the loop
  qint64 takenAt = 0, drawnEngine = 0, refreshStart = 0, drawnRefresh = 0, drawnAt = 0, paintAt = 0;
  qint64 paintedEngine = 0, paintedRefresh = 0, paintedDrawn = 0;
};
State st;
const char* scopeWhat = nullptr;
qint64 scopeInput = 0;

double Ms(qint64 from, qint64 to) { return double(to - from) * 1e-6; }

void Finish() {
  st.finishQueued = false;
  // One reading for the waits the paint answered, from the first of them.
  std::size_t n = 0;
  while (n < st.waits.size() && st.waits[n].Change <= st.painted) ++n;
  if (n == 0) return;
  const Wait w = st.waits.front();
  st.waits.erase(st.waits.begin(), st.waits.begin() + std::ptrdiff_t(n));
  const Reading r{w.What,
                  Ms(w.Input, w.Request),
                  Ms(w.Input, std::max(st.paintedEngine, w.Request)),
                  Ms(w.Input, std::max(st.paintedRefresh, w.Request)),
                  Ms(w.Input, std::max(st.paintedDrawn, w.Request)),
                  Ms(w.Input, std::max(st.paintAt, w.Request))};
  if (OnAnswered) OnAnswered(r);
}

// The plots paint in one pass; the answer is read once the pass is over.
void FinishSoon() {
  if (st.finishQueued || st.waits.empty() || st.waits.front().Change > st.painted) return;
  if (!QCoreApplication::instance()) return;
  st.finishQueued = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] { Finish(); });
}

}  // namespace

qint64 Now() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.nsecsElapsed();
}

InputScope::InputScope(const char* what, qint64 inputNs) {
  scopeWhat = what;
  scopeInput = inputNs;
}
InputScope::~InputScope() { scopeWhat = nullptr; }

void Requested(const char* what, int change) {
  const qint64 now = Now();
  st.lastChange = std::max(st.lastChange, change);
  const qint64 input = scopeWhat ? scopeInput : now;
  const bool sameInput = !st.waits.empty() && (scopeWhat ? st.waits.back().Input == input : st.passOpen);
  if (!scopeWhat && !st.passOpen && QCoreApplication::instance()) {
    st.passOpen = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { st.passOpen = false; });
  }
  if (sameInput) {
    st.waits.back().Change = std::max(st.waits.back().Change, change);
    st.waits.back().Request = now;
    return;
  }
  st.waits.push_back({scopeWhat ? scopeWhat : what, input, now, change});
}

void ResultsTaken(int change, bool complete) {
  if (!complete || change <= st.taken) return;
  st.taken = change;
  st.takenAt = Now();
}

void EngineEnded() {
  const qint64 now = Now();
  // Under load the end can come after the refresh and the paint of the last results:
  // those answer then.
  const bool shown = st.taken == st.drawn && st.drawn == st.painted && !st.paintDue;
  if (st.lastChange > st.taken) {
    st.taken = st.lastChange;
    st.takenAt = now;
  }
  if (shown && st.painted < st.taken) {
    st.drawn = st.painted = st.taken;
    st.paintedEngine = now;
    FinishSoon();
  }
}

void RefreshBegan() { st.refreshStart = Now(); }

void RefreshEnded() {
  if (st.taken <= st.drawn) return;
  st.drawn = st.taken;
  st.drawnEngine = st.takenAt;
  st.drawnRefresh = st.refreshStart;
  st.drawnAt = Now();
  st.paintDue = true;
}

void Painted() {
  if (!st.paintDue && !st.finishQueued) return;
  if (st.paintDue) {
    st.paintDue = false;
    st.painted = st.drawn;
    st.paintedEngine = st.drawnEngine;
    st.paintedRefresh = st.drawnRefresh;
    st.paintedDrawn = st.drawnAt;
  }
  st.paintAt = Now();
  FinishSoon();
}

void Reset() {
  const bool queued = st.finishQueued, pass = st.passOpen;
  st = {};
  st.finishQueued = queued;
  st.passOpen = pass;
}

void PrintAnswer(const Reading& r) {
  static const bool on = qEnvironmentVariableIsSet("LUMBREX_TIMING");
  if (on)
    std::fprintf(stderr,
                 "Lumbrex timing: redraw %s %.1f ms (engine asked %.1f, its results seen %.1f, refresh %.1f to %.1f)\n",
                 r.What, r.Total, r.Request, r.Engine, r.Refresh, r.Drawn);
}

}  // namespace lab::timing
