// Lab calculation plot: a full redraw at 1900 x 1000 of every view with all traces of 6001
// and of 16384 points and the IR at full length (magnitude with the correction curve), a
// shift-drag step to the repainted plot, and the point mapper on 16384 points. The
// measurement plot: a redraw of a 65536-sample IR (dB and linear) and of 6001- and
// 32769-point spectra on every frequency view, and a shift-drag step. Goal: 16 ms each.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "../tests/lab_plots/synthetic.h"
#include "lab/plots/map_curve.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_misure.h"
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

using lab::plots::windows::UCPlotMisure;

std::unique_ptr<UCPlotMisure> MakeMisPlot(int points) {
  synthetic::FillResults(points, 65536);
  for (int k = 0; k < 3; ++k) {
    lab::MisPlotRangeTime[std::size_t(k)].XMin = lab::IrTime.front();
    lab::MisPlotRangeTime[std::size_t(k)].XMax = lab::IrTime.back();
    lab::MisPlotRangeMagn[std::size_t(k)] = {10, 22000, 0, 0, -15, 15, 0};
    lab::MisPlotRangeUnwrap[std::size_t(k)] = {0, 0, -540, 180, -540, 180, 0};
    lab::MisPlotRangeGroupDly[std::size_t(k)] = {0, 0, -10, 10, -10, 10, 0};
  }
  auto plot = std::make_unique<UCPlotMisure>();
  plot->InitCurve(0, 0, 0, 0, 0);
  plot->InitPlot(0, 0, false);
  plot->resize(1900 + 60, 1000 + 60);
  plot->show();
  QApplication::processEvents();
  for (int v : {0, 1, 2, 4, 3}) plot->AddCurve(0, std::int16_t(v), lab::plots::TraceColorIr);
  plot->setUcPlotEnabled(true);
  plot->ReInitUndo();
  return plot;
}

// Arguments: spectrum points, view, lin flag of the view (on view 0: linear amplitude).
void MisRedraw(benchmark::State& state) {
  auto plot = MakeMisPlot(int(state.range(0)));
  plot->setUcPlotType(std::int16_t(state.range(1)));
  plot->ClickLinLog(int(state.range(2)));
  for (auto _ : state) plot->RedrawPlot();
  state.counters["px"] = plot->Pic->width();
}
BENCHMARK(MisRedraw)
    ->Args({6001, 0, 0})
    ->Args({6001, 0, 1})
    ->ArgsProduct({{6001, 32769}, {1, 2, 3, 4}, {0}})
    ->Args({32769, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Arguments: view.
void MisShiftDragStep(benchmark::State& state) {
  auto plot = MakeMisPlot(32769);
  plot->setUcPlotType(std::int16_t(state.range(0)));
  plot->ClickShiftTool();
  plot->PicMouseDown(300, 300);
  int d = 300;
  for (auto _ : state) {
    ++d;
    plot->PicMouseMove(state.range(0) == 0 ? d : 300, state.range(0) == 0 ? 300 : d, true);
    plot->DragTick();
    QApplication::processEvents();
  }
  plot->PicMouseUp();
}
BENCHMARK(MisShiftDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
