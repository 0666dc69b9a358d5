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
#include "lab_start.h"

namespace {

// The window as the lab's start-up makes it.
std::unique_ptr<bench::StartedLab> LoadedWindow() {
  auto lab = std::make_unique<bench::StartedLab>();
  PlotsReady = true;
  return lab;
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
    auto started = LoadedWindow();
    benchmark::DoNotOptimize(started->window);
  }
}
BENCHMARK(BM_ConstructLoadFirstLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdempotentPlotResize(benchmark::State& state) {
  auto started = LoadedWindow();
  FrmWizPellix& w = *started->window;
  OverflowingZovPage(w);
  plotResize(w);
  const std::int64_t before = w.Writes();
  std::int64_t calls = 0;
  for (auto _ : state) {
    plotResize(w);
    ++calls;
  }
  // Beyond the seven writes every call makes (tool bar group and Image3).
  state.counters["extra_writes_per_call"] = double(w.Writes() - before) / double(calls) - 7;
}
BENCHMARK(BM_IdempotentPlotResize)->Unit(benchmark::kMicrosecond);

void BM_ZovWheelStep(benchmark::State& state) {
  auto started = LoadedWindow();
  FrmWizPellix& w = *started->window;
  OverflowingZovPage(w);
  int rotation = -120;
  for (auto _ : state) {
    const std::int32_t v = w.ScrollValue({"UCvScroll1"});
    if (v >= w.ScrollMax({"UCvScroll1"})) rotation = 120;
    if (v <= 0) rotation = -120;
    w.MouseWheel(0, rotation, 0, 0);
  }
  state.counters["scroll_max"] = w.ScrollMax({"UCvScroll1"});
}
BENCHMARK(BM_ZovWheelStep)->Unit(benchmark::kMicrosecond);

void BM_SwitchPages1And2WithRepaint(benchmark::State& state) {
  auto started = LoadedWindow();
  FrmWizPellix& w = *started->window;
  std::int16_t page = 1;
  for (auto _ : state) {
    w.PageButtonClicked(page);
    w.repaint();
    page = page == 1 ? 2 : 1;
  }
}
BENCHMARK(BM_SwitchPages1And2WithRepaint)->Unit(benchmark::kMillisecond);

void BM_IdleHoverTick(benchmark::State& state) {
  auto started = LoadedWindow();
  FrmWizPellix& w = *started->window;
  OverflowingZovPage(w);
  const lab::RectTw r = w.ScreenRect({"FrameParamFix"});
  MouseDisplayTick(w, std::int32_t(r.left + 200), std::int32_t(r.top + 200));
  const std::int64_t before = w.Writes();
  for (auto _ : state) MouseDisplayTick(w, std::int32_t(r.left + 200), std::int32_t(r.top + 200));
  state.counters["writes"] = double(w.Writes() - before);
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
