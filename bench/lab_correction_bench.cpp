// Correction editor, from handler to the last engine call with an engine that only copies:
// a band-handle drag step, a kind change, a typed tap count (each with and without the
// window's ZOV panel shown after it), the load of a full staged ZOV, and the page
// start-up layout on the window (both halves).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "../tests/lab/lab_hook_fakes.h"
#include "lab/files/install.h"
#include "lab/files_windows/install_windows.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/engine.h"
#include "lab/params/load_edit.h"
#include "lab/params/startup_layout.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/params_windows/corr_panel.h"
#include "lab/params_windows/install.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab_start.h"
#include "platform/gui/scripted_gui.h"

namespace {

using namespace lab::params;

// Each override only stores its argument in `set`, so a timing covers the handlers' way to the
// engine and none of the engine's computation. KindChange reads `set.CorrectionKind` back to see
// whether a click got through.
class CopyEngine : public ParamEngine {
 public:
  audio::AeqParamSet set;
  void SetParameters(const audio::AeqParamSet& p) override { set = p; }
  void IrWindowChanged(const audio::AeqParamIrWindow& w) override { set.IrWindow = w; }
  void SmoothMagnChanged(const audio::AeqParamSmoothing& s) override { set.SmoothMagn = s; }
  void SmoothPhaseChanged(const audio::AeqParamSmoothing& s) override { set.SmoothPhase = s; }
  void TargetChanged(const audio::AeqParamTarget& t) override { set.Target = t; }
  void PostEqChanged(const audio::AeqParamPostEq& p) override { set.PostEq = p; }
  void CorrMagnChanged(const audio::AeqParamCorrection& c) override { set.CorrMagn = c; }
  void CorrPhaseChanged(const audio::AeqParamCorrection& c) override { set.CorrPhase = c; }
  void FirChanged(const audio::AeqParamFir& f) override { set.Fir = f; }
  void IirChanged(const audio::AeqParamIir& i) override { set.Iir = i; }
  void SetCorrectionKind(std::int32_t k) override { set.CorrectionKind = k; }
};

// One instance with static storage, so `gAeq` stays valid after a benchmark returns. Fresh does
// not clear its `set`, so values carry over from one benchmark to the next.
CopyEngine g_engine;

// Brings the shared globals to one starting point, so the result does not depend on which
// benchmark ran before. The state is cleared first and the engine, device, channel and row data
// are set afterwards, on the cleared state.
void Fresh() {
  ResetParamsState();
  Views = {};
  Bands = {};
  CorrPlots = {};
  // The parameter logic alone: the window's plots, grids and panels are stand-ins.
  testing_support::RecordedHookCalls().clear();
  lab_testing::RecordParamViews();
  lab_testing::RecordWindowHooks();
  gAeq = &g_engine;
  // WithPanel passes the same 5, 6 and mode 3 to StartedLab. Keep both places alike, or the times
  // with and without the panel no longer compare.
  LabDevice.ModelType = 6;
  LabChannel = 5;
  LabProgram.OutXoverMode(1) = 3;
  windows::InstallRowProcedures();
  FillCorrectionGrids();
}

void BandDragStep(benchmark::State& state) {
  Fresh();
  int i = 0;
  // The dragged value runs 1001 to 1049 and then 1000, so each step differs from the one before
  // it.
  for (auto _ : state) OnCorrHandleDragged(1, 0, 0, 1000 + (++i % 50), 50);
}
BENCHMARK(BandDragStep)->Unit(benchmark::kMicrosecond);

void KindChange(benchmark::State& state) {
  Fresh();
  gui::ScriptedGui gui;
  gui::Install(&gui);
  int i = 0, changes = 0;
  for (auto _ : state) {
    // The kinds go 1, 2, 0, 1 and so on, so each click asks for a different kind than the last.
    LabelSelCorr_Click(std::int16_t(++i % 3));
    // Adds one when the engine holds the kind just clicked; if each click gets through, "changes"
    // equals the number of iterations.
    changes += g_engine.set.CorrectionKind == i % 3;
  }
  state.counters["refused"] = double(gui.Boxes().size());
  state.counters["changes"] = changes;
  // The installed pointer refers to a local object, so it is cleared before that object goes out
  // of scope.
  gui::Install(nullptr);
}
BENCHMARK(KindChange)->Unit(benchmark::kMicrosecond);

void TypedTaps(benchmark::State& state) {
  Fresh();
  int i = 0;
  for (auto _ : state) {
    // Taps run 257 to 511 and then 256, so the count stays within 256 to 511 and changes each
    // time. It is passed as text in the panel's field, as if typed.
    CorrPanel.TextTaps = QString::number(256 + (++i % 256));
    OnTapsEnter();
  }
}
BENCHMARK(TypedTaps)->Unit(benchmark::kMicrosecond);

void LoadEditFull(benchmark::State& state) {
  Fresh();
  RECORD_HOOK(LoadEditHooks, AEQModeItemSelected);
  gui::ScriptedGui gui;
  gui::Install(&gui);
  StoredSmoothMagnStart.assign(31, 100), StoredSmoothMagnStop.assign(31, 200), StoredSmoothMagnValue.assign(31, 0.5);
  // LastRow is the index of the last row, one less than the list size: 31 bands give 30, 40
  // segments give 39.
  StoredSmoothMagnBands.LastRow = 30;
  StoredTargetSegStart.assign(40, 100), StoredTargetSegStop.assign(40, 200), StoredTargetSegSlope.assign(40, -1);
  StoredTargetSegments.LastRow = 39;
  StoredSmoothPhaseStart = {0}, StoredSmoothPhaseStop = {24000}, StoredSmoothPhaseValue = {0};
  StoredTargetEqBands.LastRow = StoredPostEqBands.LastRow = 9;
  // An error raised before the loop makes the loop below run zero times, so control still reaches
  // the line that uninstalls the scripted GUI.
  if (!StoredStateFits()) state.SkipWithError("staged state does not fit");
  for (auto _ : state) LoadEdit(1, 5);
  state.counters["boxes"] = double(gui.Boxes().size());
  gui::Install(nullptr);
}
BENCHMARK(LoadEditFull)->Unit(benchmark::kMicrosecond);

// The same three steps with the window's ZOV panel shown after each.
void WithPanel(benchmark::State& state) {
  bench::StartedLab lab(5, 6, [](ProgramRecord& p) { p.OutXoverMode(1) = 3; });
  FrmWizPellix* w = lab.window;
  if (!w) return state.SkipWithError("the lab did not start");
  // Set after the lab has started, so that it replaces any engine set during the start.
  gAeq = &g_engine;
  int i = 0;
  for (auto _ : state) {
    // The benchmark argument picks the step: 0 drag, 1 kind, otherwise taps. The values move as in
    // the three benchmarks without the panel.
    switch (state.range(0)) {
      case 0: OnCorrHandleDragged(1, 0, 0, 1000 + (++i % 50), 50); break;
      case 1: LabelSelCorr_Click(std::int16_t(++i % 3)); break;
      default: CorrPanel.TextTaps = QString::number(256 + (++i % 256)), OnTapsEnter(); break;
    }
    windows::ShowCorrPanel();
  }
}
BENCHMARK(WithPanel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Both halves of the page start-up layout on a loaded window (goal: under 50 ms).
void PageStartLayout(benchmark::State& state) {
  bench::StartedLab lab(5, 6, [](ProgramRecord& p) { p.OutXoverMode(1) = 3; });
  FrmWizPellix* w = lab.window;
  if (!w) return state.SkipWithError("the lab did not start");
  w->ShowWizardPage(2);
  // Read after the page is shown, so writes made by the page switch stay out of the count.
  const std::int64_t before = w->Writes();
  for (auto _ : state) {
    PageSetupFirstHalf();
    PageSetupSecondHalf();
  }
  // kAvgIterations divides the total by the iterations, so the counter shows property writes per
  // layout.
  state.counters["writes"] = benchmark::Counter(double(w->Writes() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PageStartLayout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must run before QApplication is built, since that is when Qt picks its platform plugin. A
  // value already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
