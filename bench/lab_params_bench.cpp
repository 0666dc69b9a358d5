// Parameter editor, from handler to engine call with an engine that only copies: a
// filter-handle drag step, a 31-band smoothing commit, a 40-segment commit, the cut
// window over 600 ms (28,802 points) at taper 100, and the editor's start-up without and
// with the window's panels.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "../tests/lab/lab_hook_fakes.h"
#include "lab/files/install.h"
#include "lab/files_windows/install_windows.h"
#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/params_windows/install.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab_start.h"
#include "platform/gui/scripted_gui.h"

namespace {

using namespace lab::params;

// SetParameters replaces the whole set and every other call just its own part, so the engine side
// costs no more than a copy. The benchmarks read their band and segment counts back from `set`,
// which shows what reached the engine.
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
};

// Static, so gAeq may keep pointing here between benchmarks. Fresh does not clear its `set`, which
// holds the last values sent.
CopyEngine g_engine;

// Each benchmark calls this first and makes its own settings afterwards, since the resets would
// undo them. The recorded hook calls are cleared too, so they do not pile up from one run to the
// next.
void Fresh() {
  ResetParamsState();
  lab::ResetLabResults();
  Views = {};
  // The parameter logic alone: the window's plots, grids and panels are stand-ins.
  testing_support::RecordedHookCalls().clear();
  lab_testing::RecordParamViews();
  lab_testing::RecordWindowHooks();
  gAeq = &g_engine;
  windows::InstallRowProcedures();
}

void FilterDragStep(benchmark::State& state) {
  Fresh();
  OnTargetEqCurveChanged(0, "1000", "0", "1");
  int i = 0;
  for (auto _ : state) {
    ++i;
    // The third argument runs through 1000 to 1049 and the fourth through -5 to 4.5 in steps of
    // 0.5; step 1 sends 1001 and -4.5. Two steps in a row never send the same values.
    OnSendPEQ(1, 0, 1000 + (i % 50), (i % 20) * 0.5 - 5);
  }
}
BENCHMARK(FilterDragStep)->Unit(benchmark::kMicrosecond);

void SmoothingCommit31(benchmark::State& state) {
  Fresh();
  for (std::int16_t r = 0; r < 31; ++r) {
    // The bands overlap: row 0 is 0 to 500, row 1 is 100 to 600, row 30 is 3000 to 3500.
    SmoothMagnBands.Rows[std::size_t(r)] = {QString::number(100 * r), QString::number(100 * r + 500), "1/3", -1, -1, 0};
    // LastRow is an index, not a count: it ends at 30 for 31 rows.
    SmoothMagnBands.LastRow = r;
  }
  int i = 0;
  // The start cycles through 3000 to 3006, so each commit to the last row differs from the one
  // before.
  for (auto _ : state) OnSmoothCurveChanged(0, 30, QString::number(3000 + (++i % 7)), "3500", "1/6");
  state.counters["bands"] = double(g_engine.set.SmoothMagn.BandStarts.size());
}
BENCHMARK(SmoothingCommit31)->Unit(benchmark::kMicrosecond);

void SegmentCommit40(benchmark::State& state) {
  Fresh();
  for (std::int16_t r = 0; r < 40; ++r) {
    // Segments of 40 with gaps of 10: row 0 is 20 to 60, row 1 is 70 to 110, row 39 is 1970 to
    // 2010.
    TargetSegments.Rows[std::size_t(r)] = {QString::number(50 * r + 20), QString::number(50 * r + 60), "-1.5", -1, -1, 0};
    TargetSegments.LastRow = r;
  }
  int i = 0;
  // The new start, 2000 to 2006, stays above the end of row 38 at 1960, so the edited segment
  // overlaps no other.
  for (auto _ : state) OnSegCurveChanged(39, QString::number(2000 + (++i % 7)), "2100", "3");
  state.counters["segments"] = double(g_engine.set.Target.SegStarts.size());
}
BENCHMARK(SegmentCommit40)->Unit(benchmark::kMicrosecond);

void CutWindow600ms(benchmark::State& state) {
  Fresh();
  // At 48 kHz 4800 samples are 0.1 s, which matches the window's start at -0.1 s.
  IrRefSample = 4800;
  Panel.TextTaper = "100";
  for (auto _ : state) ApplyIrCutWindow(-0.1f, 0.5f);
  state.counters["points"] = double(lab::IrCutWin.size());
}
BENCHMARK(CutWindow600ms)->Unit(benchmark::kMicrosecond);

void StartUpLogic(benchmark::State& state) {
  gui::ScriptedGui gui;
  gui::Install(&gui);
  for (auto _ : state) {
    // The reset is inside the loop, so that each start-up begins from the same state; its cost is
    // part of the figure.
    Fresh();
    CreateAeqParameters();
  }
  // The scripted GUI is a local, so it is uninstalled before it goes out of scope.
  gui::Install(nullptr);
}
BENCHMARK(StartUpLogic)->Unit(benchmark::kMicrosecond);

void StartUpWithPanels(benchmark::State& state) {
  Fresh();
  bench::StartedLab lab;
  if (!lab.window) return state.SkipWithError("the lab did not start");
  // Set again after the lab's start, so that the loop runs on the copying engine whatever the
  // start left in the pointer.
  gAeq = &g_engine;
  for (auto _ : state) lab::Hooks.CreateAeqParameters();
}
BENCHMARK(StartUpWithPanels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // StartUpWithPanels creates widgets, so the application object must exist before the benchmarks
  // run and outlive them.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
