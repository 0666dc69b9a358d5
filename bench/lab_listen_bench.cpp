// Lab listen plot at 1900 x 1000: a full redraw of every view with every trace shown
// (16384-point spectra, 65536-sample time traces), a tick toggled in the selector to the
// repainted plot, and the save of the twelve layout files. Goals: 16 ms, 16 ms, 20 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "../tests/lab_plots/synthetic.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_listen.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"

namespace {

using lab::plots::windows::UCPlotListen;

std::unique_ptr<UCPlotListen> MakePlot() {
  synthetic::FillListen(16384, 65536);
  for (auto& r : lab::ListenPlotRangeTime) r.XMin = -0.1, r.XMax = 1.3;
  lab::plots::InitPlotTables();
  auto plot = std::make_unique<UCPlotListen>();
  plot->InitCurve(2, 7, 4, 4, 4);
  plot->InitPlot(0, 1, false);
  plot->resize(1900 + 60, 1000 + 60);
  plot->show();
  QApplication::processEvents();
  for (int v : {0, 1, 2, 4, 3})
    for (int t = 0; t <= plot->Model.TraceUpper[std::size_t(v)]; ++t)
      plot->AddCurve_Listen(std::int16_t(t), std::int16_t(v));
  plot->setUcPlotEnabled(true);
  plot->ReInitUndo();
  return plot;
}

void ListenRedraw(benchmark::State& state) {
  auto plot = MakePlot();
  plot->setUcPlotType(std::int16_t(state.range(0)));
  for (auto _ : state) plot->RedrawPlot();
  state.counters["px"] = plot->Pic->width();
}
BENCHMARK(ListenRedraw)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A tick in the selector to the repainted plot (the save follows in the next turn).
void ListenTickToggle(benchmark::State& state) {
  auto plot = MakePlot();
  lab::Hooks.SavePlotTraceLayouts = [] {};
  for (auto _ : state) {
    plot->UCSelTraceListen1->ClickCheck(3);
    QApplication::processEvents();
  }
  lab::Hooks = {};
}
BENCHMARK(ListenTickToggle)->Unit(benchmark::kMillisecond);

// Both files of three calculation and three listen plots.
void LayoutSave(benchmark::State& state) {
  QTemporaryDir dir;
  AeqFolder = dir.path();
  auto plot = MakePlot();
  std::array<std::unique_ptr<UCPlotListen>, 3> listen;
  std::array<std::unique_ptr<lab::plots::windows::UCPlotCalcolate>, 3> calc;
  for (int i = 0; i < 3; ++i) {
    listen[std::size_t(i)] = std::make_unique<UCPlotListen>();
    listen[std::size_t(i)]->InitCurve(2, 7, 4, 4, 4);
    calc[std::size_t(i)] = std::make_unique<lab::plots::windows::UCPlotCalcolate>();
    calc[std::size_t(i)]->InitCurve(4, 9, 6, 6, 6);
  }
  for (auto _ : state)
    for (int i = 0; i < 3; ++i) {
      calc[std::size_t(i)]->SavePlotTraces(i);
      calc[std::size_t(i)]->SavePlotPosTraces(i);
      listen[std::size_t(i)]->SavePlotTraces(i);
      listen[std::size_t(i)]->SavePlotPosTraces(i);
    }
}
BENCHMARK(LayoutSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
