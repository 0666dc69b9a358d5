// The lab window offscreen: construction with load and first layout, an idempotent page
// layout, a wheel step on the ZOV page, a switch between pages 1 and 2 with its repaint,
// and an idle hover tick. Each reports the property writes it made.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <memory>

#include "lab/shell/hooks.h"
#include "lab/shell/hover.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"

namespace {

std::unique_ptr<FrmWizPellix> LoadedWindow() {
  ResetLabShellState();
  InstallFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
  AeqFolder = QDir::tempPath() + QStringLiteral("/lab_window_bench");
  lab::Hooks.EndProgram = [] {};
  auto w = std::make_unique<FrmWizPellix>();
  w->resize(1920, 1080);
  w->Load();
  w->show();
  PlotsReady = true;
  return w;
}

// A ZOV page whose panel column overflows, the cursor over the column.
void OverflowingZovPage(FrmWizPellix& w) {
  w.PageButtonClicked(2);
  ParamPanels[3].State = ParamPanels[4].State = ParamPanels[5].State = 1;
  LayoutParamPanels(w);
  const lab::RectTw r = w.ScreenRect({"FrameParamFix"});
  TrackMouseHover(w, std::int32_t(r.left + 200), std::int32_t(r.top + 200));
}

void BM_ConstructLoadFirstLayout(benchmark::State& state) {
  for (auto _ : state) {
    auto w = LoadedWindow();
    benchmark::DoNotOptimize(w.get());
  }
}
BENCHMARK(BM_ConstructLoadFirstLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdempotentPlotResize(benchmark::State& state) {
  auto w = LoadedWindow();
  OverflowingZovPage(*w);
  plotResize(*w);
  const std::int64_t before = w->Writes();
  std::int64_t calls = 0;
  for (auto _ : state) {
    plotResize(*w);
    ++calls;
  }
  // Beyond the seven writes every call makes (tool bar group and Image3).
  state.counters["extra_writes_per_call"] = double(w->Writes() - before) / double(calls) - 7;
}
BENCHMARK(BM_IdempotentPlotResize)->Unit(benchmark::kMicrosecond);

void BM_ZovWheelStep(benchmark::State& state) {
  auto w = LoadedWindow();
  OverflowingZovPage(*w);
  int rotation = -120;
  for (auto _ : state) {
    const std::int32_t v = w->ScrollValue({"UCvScroll1"});
    if (v >= w->ScrollMax({"UCvScroll1"})) rotation = 120;
    if (v <= 0) rotation = -120;
    w->MouseWheel(0, rotation, 0, 0);
  }
  state.counters["scroll_max"] = w->ScrollMax({"UCvScroll1"});
}
BENCHMARK(BM_ZovWheelStep)->Unit(benchmark::kMicrosecond);

void BM_SwitchPages1And2WithRepaint(benchmark::State& state) {
  auto w = LoadedWindow();
  std::int16_t page = 1;
  for (auto _ : state) {
    w->PageButtonClicked(page);
    w->repaint();
    page = page == 1 ? 2 : 1;
  }
}
BENCHMARK(BM_SwitchPages1And2WithRepaint)->Unit(benchmark::kMillisecond);

void BM_IdleHoverTick(benchmark::State& state) {
  auto w = LoadedWindow();
  OverflowingZovPage(*w);
  const lab::RectTw r = w->ScreenRect({"FrameParamFix"});
  MouseDisplayTick(*w, std::int32_t(r.left + 200), std::int32_t(r.top + 200));
  const std::int64_t before = w->Writes();
  for (auto _ : state) MouseDisplayTick(*w, std::int32_t(r.left + 200), std::int32_t(r.top + 200));
  state.counters["writes"] = double(w->Writes() - before);
}
BENCHMARK(BM_IdleHoverTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
