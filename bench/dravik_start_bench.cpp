// Dravik's start as the user sees it: the program started on an empty user folder
// (offscreen), each start-up step as the program reports it (DRAVIK_TIMING), and the first
// paint of the main window beside the splash's 2 s, both measured in the same run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "timing_lines.h"

namespace {

constexpr double kSplashMs = 2000;
double g_painted = 0, g_tick = 0, g_load = 0;

void BM_DravikStart(benchmark::State& state) {
  const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Dravik");
  bench::StepSums sums;
  int runs = 0;
  for (auto _ : state) {
    QTemporaryDir work;
    QProcess dravik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DRAVIK_TIMING"), QStringLiteral("1"));
    env.insert(QStringLiteral("DRAVIK_SERIAL_PORTS"), QString());  // none of the machine's ports
    env.insert(QStringLiteral("DRAVIK_ANNOUNCE_PORT"), QStringLiteral("3097"));
    env.insert(QStringLiteral("DRAVIK_HOME"), work.path());  // a first start, never the user's folder
    dravik.setProcessEnvironment(env);
    dravik.setWorkingDirectory(work.path());
    dravik.start(exe, {});
    if (!dravik.waitForStarted(5000)) {
      state.SkipWithError("no Dravik program");
      return;
    }
    QString err;
    QElapsedTimer t;
    t.start();
    while (!err.contains(QStringLiteral("main window painted")) && t.elapsed() < 20000) {
      dravik.waitForReadyRead(50);
      err += QString::fromLocal8Bit(dravik.readAllStandardError());
    }
    dravik.kill();
    dravik.waitForFinished(5000);
    if (!err.contains(QStringLiteral("main window painted"))) {
      state.SkipWithError("the main window was not painted");
      return;
    }
    ++runs;
    bench::AddTimingLines(QStringLiteral("Dravik"), err, sums);
  }
  if (runs == 0) return;
  bench::SetStepCounters(state, sums, runs);
  g_painted = sums["main window painted"] / runs;
  g_tick = sums["splash tick"] / runs;
  g_load = sums["splash load"] / runs;
}
BENCHMARK(BM_DravikStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_painted > 0) {
    const double ratio = g_painted / kSplashMs;
    std::printf("\n  %-36s %8.0f ms  splash %6.0f ms (its tick at %.0f ms)  = %4.2f x (goal <= 1.0 x) %s\n",
                "main window painted", g_painted, kSplashMs, g_tick, ratio, ratio <= 1.0 ? "met" : "NOT MET");
    // The splash's timer counts its 2 s from the splash's load: what lies beyond them.
    std::printf("  %-36s %8.0f ms  = start to the splash's load %.0f + the tick's lateness %.0f + the main window's "
                "load and first paint %.0f\n",
                "beyond the splash's 2 s", g_painted - kSplashMs, g_load, g_tick - g_load - kSplashMs,
                g_painted - g_tick);
  }
  benchmark::Shutdown();
  return 0;
}
