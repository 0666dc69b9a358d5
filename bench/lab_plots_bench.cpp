// Lab calculation plot: a full redraw at 1900 x 1000 of every view with all traces of 6001
// and of 16384 points and the IR at full length (magnitude with the correction curve), a
// shift-drag step to the repainted plot, and the point mapper on 16384 points.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "../tests/lab_plots/synthetic.h"
#include "lab/plots/map_curve.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/state.h"

namespace {

using lab::plots::windows::UCPlotCalcolate;

std::unique_ptr<UCPlotCalcolate> MakePlot(int points) {
  synthetic::FillResults(points, 65536);
  ViewState.ShowCorrHandles = {1, 0};
  lab::plots::InitPlotTables();
  auto plot = std::make_unique<UCPlotCalcolate>();
  plot->InitCurve(4, 9, 6, 6, 6);
  plot->InitPlot(0, 1, true);
  plot->resize(1900 + 60, 1000 + 60);
  plot->show();
  QApplication::processEvents();
  for (int v = 0; v < 5; ++v)
    for (int t = 0; t <= plot->Model.TraceUpper[std::size_t(v)]; ++t) {
      plot->AddCurve(std::int16_t(t), std::int16_t(v), lab::plots::CalcTraceColors(v)[std::size_t(t)]);
      plot->Model.TraceTable[std::size_t(v)][std::size_t(t)].Shown = -1;  // all traces drawn
    }
  plot->ReInitUndo();
  return plot;
}

void Redraw(benchmark::State& state) {
  const int points = int(state.range(0));
  const int view = int(state.range(1));
  auto plot = MakePlot(points);
  plot->setUcPlotType(std::int16_t(view));
  for (auto _ : state) plot->RedrawPlot();
  state.counters["px"] = plot->Pic->width();
}
BENCHMARK(Redraw)->ArgsProduct({{6001, 16384}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

void ShiftDragStep(benchmark::State& state) {
  auto plot = MakePlot(16384);
  plot->setUcPlotType(1);
  plot->ClickShiftTool();
  plot->PicMouseDown(100, 300);
  int y = 300;
  for (auto _ : state) {
    plot->PicMouseMove(100, ++y, true);
    plot->DragTick();
    QApplication::processEvents();
  }
  plot->PicMouseUp();
}
BENCHMARK(ShiftDragStep)->Unit(benchmark::kMillisecond);

void MapCurve(benchmark::State& state) {
  synthetic::FillResults(16384, 4800);
  for (auto _ : state) {
    auto pts = lab::plots::MapCurveToPoints(1, 0, lab::IrFreqLog, 1900 / 3.34, 1, 0, 1900, lab::IrMagn, 33.3, 500, 0);
    benchmark::DoNotOptimize(pts.data());
  }
}
BENCHMARK(MapCurve)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
