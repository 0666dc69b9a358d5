/*
 * Reports how long after program start each start-up step is reached, from one monotonic clock, on
 * standard error.
 */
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
// Without this reference the first mark would start the clock and print about 0 ms.
[[maybe_unused]] const QElapsedTimer& startedAtLoad = Clock();

}  // namespace

void MarkStartupStep(const char* step) { MarkStartupStep(step, QString()); }

void MarkStartupStep(const char* step, const QString& detail) {
  // Read once, at the first mark.
  static const bool on = qEnvironmentVariableIsSet("DRAVIK_TIMING");
  if (on)
    std::fprintf(stderr, "Dravik timing: %s %lld ms%s%s\n", step, static_cast<long long>(Clock().elapsed()),
                 detail.isEmpty() ? "" : " ", detail.toUtf8().constData());
}

}  // namespace shell
