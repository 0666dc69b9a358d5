#include "lab/shell/redraw_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

namespace lab::timing {

std::function<void(const Reading&)> OnAnswered;

namespace {

struct Open {
  bool Active = false;
  bool EngineDone = false;
  bool ResultsPending = false;  // taken since the last refresh
  bool Drawn = false;           // a refresh drew the last results taken
  bool PaintDone = false;       // and a paint showed them
  bool FinishQueued = false;
  const char* What = "";
  qint64 Input = 0, Request = 0, Engine = 0, RefreshStart = 0, Refresh = 0, DrawnAt = 0, Paint = 0;
};
Open open;
const char* scopeWhat = nullptr;
qint64 scopeInput = 0;

double Ms(qint64 from, qint64 to) { return double(to - from) * 1e-6; }

bool Answered() { return open.Active && open.EngineDone && open.Drawn && open.PaintDone; }

void Finish() {
  open.FinishQueued = false;
  // A later edit reopened the wait: its own results answer it.
  if (!Answered()) return;
  const Open o = open;
  open = {};
  const Reading r{o.What, Ms(o.Input, o.Request), Ms(o.Input, o.Engine), Ms(o.Input, o.Refresh),
                  Ms(o.Input, o.DrawnAt), Ms(o.Input, o.Paint)};
  if (OnAnswered) OnAnswered(r);
}

// The plots paint in one pass; the answer is read once the pass is over.
void FinishSoon() {
  if (!Answered() || open.FinishQueued || !QCoreApplication::instance()) return;
  open.FinishQueued = true;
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

void Requested(const char* what) {
  const qint64 now = Now();
  if (!open.Active) {
    const bool finishQueued = open.FinishQueued;
    open = {};
    open.FinishQueued = finishQueued;
    open.Active = true;
    open.What = scopeWhat ? scopeWhat : what;
    open.Input = scopeWhat ? scopeInput : now;
  }
  // Results computed before this edit do not answer it.
  open.EngineDone = open.ResultsPending = open.Drawn = open.PaintDone = false;
  open.Request = now;
}

void ResultsTaken() {
  if (!open.Active) return;
  open.ResultsPending = true;
  open.Drawn = open.PaintDone = false;
}

void EngineEnded() {
  if (!open.Active) return;
  open.EngineDone = true;
  open.Engine = Now();
  // Under load the end can come after the refresh and the paint of the last results.
  FinishSoon();
}

void RefreshBegan() {
  if (open.Active) open.RefreshStart = Now();
}

void RefreshEnded() {
  if (!open.Active || !open.ResultsPending) return;
  open.ResultsPending = false;
  open.Drawn = true;
  open.PaintDone = false;
  open.Refresh = open.RefreshStart;
  open.DrawnAt = Now();
}

void Painted() {
  if (!open.Active || !open.Drawn) return;
  open.PaintDone = true;
  open.Paint = Now();
  FinishSoon();
}

void Reset() { open = {}; }

void PrintAnswer(const Reading& r) {
  static const bool on = qEnvironmentVariableIsSet("LUMBREX_TIMING");
  if (on)
    std::fprintf(stderr,
                 "Lumbrex timing: redraw %s %.1f ms (engine asked %.1f, its end seen %.1f, refresh %.1f to %.1f)\n",
                 r.What, r.Total, r.Request, r.Engine, r.Refresh, r.Drawn);
}

}  // namespace lab::timing
