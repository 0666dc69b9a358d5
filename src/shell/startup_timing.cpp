#include "shell/startup_timing.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>

namespace shell {

namespace {

// Started with the program's static objects, before main.
const QElapsedTimer& Clock() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}
[[maybe_unused]] const QElapsedTimer& startedAtLoad = Clock();

}  // namespace

void MarkStartupStep(const char* step) {
  static const bool on = qEnvironmentVariableIsSet("DRAVIK_TIMING");
  if (on) std::fprintf(stderr, "Dravik timing: %s %lld ms\n", step, static_cast<long long>(Clock().elapsed()));
}

}  // namespace shell
