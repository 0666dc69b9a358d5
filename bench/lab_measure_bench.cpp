// The lab's result path: the intake of a full engine snapshot (IR spectra of 32769 points,
// the cut and correction grids of 8193, 65536-sample time traces), the plot refresh tick
// over the three calculation plots shown and the three measurement plots hidden (1900 x 330
// each), and the verify computation of a 57600-sample raw IR with the engine's own
// computation. Goals: intake 5 ms, tick 16 ms, verify 50 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>

#include "../tests/lab/lab_hook_fakes.h"
#include "../tests/lab/measure/null_engine.h"
#include "lab/files/listen_read.h"
#include "lab/measure/intake.h"
#include "lab/measure/refresh.h"
#include "lab/measure/verify.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_misure.h"
#include "lab/results/results.h"
#include "platform/audio/aeq_results.h"

namespace {

// Both ends are included: the divisor n - 1 puts v[0] at `from` and the last element at `to`, so n
// must not be 1, which would divide 0 by 0. Ramp(32769, 0, 24000) steps by 24000 / 32768, about
// 0.73.
audio::Vec Ramp(std::size_t n, double from, double to) {
  audio::Vec v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = from + (to - from) * double(i) / double(n - 1);
  return v;
}
// The phase grows 0.01 rad per element, one period in about 628 elements, so a grid of 8193
// carries about 13 periods.
audio::Vec Wave(std::size_t n, double amplitude) {
  audio::Vec v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = amplitude * std::sin(double(i) * 0.01);
  return v;
}

audio::AeqResults FullSnapshot() {
  audio::AeqResults r;
  r.IrReady = r.IrCutReady = r.IrCutSmoothReady = r.TargetReady = r.PostEqReady = r.TargetPostEqReady = true;
  r.CorrectionReady = r.CorrCurveMagnReady = r.CorrCurvePhaseReady = true;
  constexpr std::size_t kIr = 32769, kGrid = 8193, kTime = 65536;
  // 1.365 s over 65535 steps is about 20.83 us a step, the spacing of 48 kHz samples, starting 0.1
  // s before zero.
  for (audio::ResultSpan* t : {&r.IrTime, &r.IrCutTime, &r.AeqTime, &r.IrCutEqTime}) *t = Ramp(kTime, -0.1, 1.265);
  for (audio::ResultVec* v : {&r.IrLin, &r.IrDb, &r.IrCutLin, &r.IrCutDb, &r.AeqLin, &r.AeqDb, &r.IrCutEqLin, &r.IrCutEqDb})
    *v = Wave(kTime, 50);
  r.IrFreqLin = r.IrFreqLog = Ramp(kIr, 0, 24000);
  for (audio::ResultVec* v : {&r.IrMagn, &r.IrPhase, &r.IrPhaseUnwrap, &r.IrGroupDly}) *v = Wave(kIr, 3);
  // The same 0 to 24000 span on a quarter of the intervals: 24000 / 8192 is about 2.93 per step.
  r.IrCutFreqLin = r.IrCutFreqLog = r.AeqFreqLin = r.AeqFreqLog = Ramp(kGrid, 0, 24000);
  for (audio::ResultVec* v :
       {&r.IrCutMagn, &r.IrCutPhase, &r.IrCutPhaseUnwrap, &r.IrCutGroupDly, &r.IrCutSmoothMagn, &r.IrCutSmoothPhase,
        &r.IrCutSmoothPhaseUnwrap, &r.IrCutSmoothGroupDly, &r.TargetMagn, &r.PostEqMagn, &r.TargetPostEqMagn,
        &r.AeqMagn, &r.AeqPhase, &r.AeqPhaseUnwrap, &r.AeqGroupDly, &r.IrCutEqMagn, &r.IrCutEqPhase,
        &r.IrCutEqPhaseUnwrap, &r.IrCutEqGroupDly, &r.IrCutSmoothEqMagn, &r.IrCutSmoothEqPhase,
        &r.IrCutSmoothEqPhaseUnwrap, &r.IrCutSmoothEqGroupDly, &r.AeqCorrCurveMagn, &r.AeqCorrCurvePhase})
    *v = Wave(kGrid, 3);
  r.AeqFirTaps = Wave(512, 0.5);
  r.AeqIirFreq.assign(10, 1000);
  r.AeqIirGainCode.assign(10, 30);
  r.AeqIirQCode.assign(10, 20);
  // 4800 steps of 20.83 us make 0.1 s, so this index falls at about time zero on the ramps above.
  r.IrRefSample = 4800;
  return r;
}

// The measurement logic alone: the window's plots and panels it tells are stand-ins.
void LogicHooks() {
  lab_testing::RecordMeasureViews();
  lab_testing::RecordParamViews();
  lab_testing::RecordFileViews();
}

// The snapshot is built once before the loop, so only the intake is timed, and each pass takes in
// the same data again.
void Intake(benchmark::State& state) {
  LogicHooks();
  lab::ResetLabResults();
  AeqSettings.CorrectionKind = 2;
  const audio::AeqResults r = FullSnapshot();
  for (auto _ : state) lab::measure::DataAvailable(r);
  // The last intake may leave work pending; it is dropped here so that it does not reach a
  // benchmark run later in this process.
  lab::measure::ClearPendingFlags();
}
BENCHMARK(Intake)->Unit(benchmark::kMillisecond);

using lab::plots::windows::LabPlotWidget;

void TimerPlotTick(benchmark::State& state) {
  LogicHooks();
  lab::ResetLabResults();
  lab::plots::InitPlotTables();
  AeqSettings.CorrectionKind = 2;
  lab::measure::DataAvailable(FullSnapshot());
  std::array<std::unique_ptr<LabPlotWidget>, 6> plots;
  // Indices 0 to 2 are the calculation plots and 3 to 5 the measurement plots; i % 3 gives each
  // family the view types 0, 1 and 2.
  for (int i = 0; i < 6; ++i) {
    const bool calc = i < 3;
    if (calc)
      plots[std::size_t(i)] = std::make_unique<lab::plots::windows::UCPlotCalcolate>();
    else
      plots[std::size_t(i)] = std::make_unique<lab::plots::windows::UCPlotMisure>();
    LabPlotWidget& p = *plots[std::size_t(i)];
    if (calc)
      p.InitCurve(4, 9, 6, 6, 6);
    else
      p.InitCurve(0, 0, 0, 0, 0);
    p.InitPlot(std::int16_t(i % 3), 0, true);
    p.setUcPlotType(std::int16_t(i % 3));
    p.resize(1900, 330);
    if (calc) p.show();
  }
  lab::ResultPlots = {};
  lab::plots::windows::InstallResultPlotFamily(lab::kCalcPlots, [&](int p) { return plots[std::size_t(p)].get(); });
  // The family counts its plots from 0, so its plot 1 is plots[4].
  lab::plots::windows::InstallResultPlotFamily(lab::kMisPlots, [&](int p) { return plots[std::size_t(p + 3)].get(); });
  // The show and resize events are handled here, before the timing starts.
  QApplication::processEvents();
  for (auto _ : state) {
    using namespace lab::measure;
    // Raised again on each pass, so that every tick starts from the same full set of pending
    // results, whatever the tick before did to the flags.
    PendingIr = PendingIrCut = PendingIrCutSmooth = PendingIrCutWin = PendingTarget = PendingPostEq =
        PendingTargetPostEq = PendingAeq = PendingIirGrid = true;
    // The qualified name is needed: despite the using directive, the plain name finds this
    // benchmark function first.
    lab::measure::TimerPlotTick();
    // Paints queued by the tick run here, inside the timed pass.
    QApplication::processEvents();
  }
  // The registered plots belong to the local array, so they are unregistered before it destroys
  // them.
  lab::ResultPlots = {};
}
BENCHMARK(TimerPlotTick)->Unit(benchmark::kMillisecond);

void ComputeVerify(benchmark::State& state) {
  LogicHooks();
  NullEngine engine;
  lab::params::gAeq = &engine;
  lab::VerifyRawIr.assign(57600, 0.0);
  // Silence up to sample 4800, then a cosine whose envelope falls by a factor e every 2000
  // samples: 1 at the onset, about 3e-12 at the last sample.
  for (std::size_t i = 4800; i < 57600; ++i) lab::VerifyRawIr[i] = std::exp(-double(i - 4800) / 2000.0) * std::cos(double(i));
  ListenIrWindowParams.AutoWindow = false;
  lab::ListenAeqMode = 0;
  lab::ListenCorrKind = 0;
  // 0.12 s over 5760 steps is exactly 1/48000 s a step.
  lab::ListenIrCutTime = Ramp(5761, -0.02, 0.1);
  lab::ListenIrCutEqTime = lab::ListenIrCutTime;
  bool ok = true;
  // The call stands left of &&, so it still runs after an earlier failure, and one failure keeps
  // `ok` false to the end.
  for (auto _ : state) ok = lab::measure::ComputeVerify() && ok;
  if (!ok) state.SkipWithError("verify failed");
  // The engine is a local, so the global pointer must not outlast this function.
  lab::params::gAeq = nullptr;
}
BENCHMARK(ComputeVerify)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Applies only when the variable is unset or empty, so a platform chosen by the caller wins. It
  // has to come before QApplication, which reads it when constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
