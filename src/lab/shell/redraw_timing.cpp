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
  bool AwaitPaint = false;
  bool FinishQueued = false;
  const char* What = "";
  qint64 Input = 0, Request = 0, Engine = 0, Refresh = 0, Drawn = 0, Paint = 0;
};
Open open;
const char* scopeWhat = nullptr;
qint64 scopeInput = 0;

double Ms(qint64 from, qint64 to) { return double(to - from) * 1e-6; }

void Finish() {
  open.FinishQueued = false;
  // A later edit reopened the wait: its own results answer it.
  if (!open.Active || !open.AwaitPaint) return;
  const Open o = open;
  open = {};
  const Reading r{o.What, Ms(o.Input, o.Request), Ms(o.Input, o.Engine), Ms(o.Input, o.Refresh),
                  Ms(o.Input, o.Drawn), Ms(o.Input, o.Paint)};
  if (OnAnswered) OnAnswered(r);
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
  open.EngineDone = open.AwaitPaint = false;
  open.Request = now;
}

void EngineEnded() {
  if (!open.Active) return;
  open.EngineDone = true;
  open.Engine = Now();
}

void RefreshBegan() {
  if (open.Active && open.EngineDone) open.Refresh = Now();
}

void RefreshEnded() {
  if (!open.Active || !open.EngineDone) return;
  open.AwaitPaint = true;
  open.Drawn = Now();
}

void Painted() {
  if (!open.Active || !open.AwaitPaint) return;
  open.Paint = Now();
  // The plots paint in one pass; the answer is read once the pass is over.
  if (open.FinishQueued || !QCoreApplication::instance()) return;
  open.FinishQueued = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] { Finish(); });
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
