#include "shell/startup_timing.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>

namespace shell {

void MarkStartupStep(const char* step) {
  static const bool on = qEnvironmentVariableIsSet("DRAVIK_TIMING");
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  if (on) std::fprintf(stderr, "Dravik timing: %s %lld ms\n", step, static_cast<long long>(clock.elapsed()));
}

}  // namespace shell
