// Lab verify plot at 1900 x 1000: a full redraw of every view with all six (three) traces
// of 16384 points and 65536-sample impulse responses, a selector tick toggled to the
// repainted plot, and a shift-drag step. Goal: 16 ms each.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "../tests/lab_plots/verify_synthetic.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/plot_verify.h"

namespace {

using lab::plots::windows::UCPlotVerify;

std::unique_ptr<UCPlotVerify> MakePlot() {
  synthetic::FillVerify(16384, 65536);
  lab::plots::InitPlotTables();
  auto plot = std::make_unique<UCPlotVerify>();
  plot->InitCurve(2, 5, 5, 5, 5);
  plot->InitPlot(0, 1, false);
  plot->resize(1900 + 60, 1000 + 60);
  plot->show();
  QApplication::processEvents();
  for (int v : {0, 1, 2, 4, 3})
    for (int t = 0; t <= (v == 0 ? 2 : 5); ++t) plot->AddCurve_Verify(std::int16_t(t), std::int16_t(v));
  plot->setUcPlotEnabled(true);
  plot->ReInitUndo();
  return plot;
}

// Arguments: view, lin flag of the view (on view 0: the linear IR).
void VerifyRedraw(benchmark::State& state) {
  auto plot = MakePlot();
  plot->setUcPlotType(std::int16_t(state.range(0)));
  plot->ClickLinLog(int(state.range(1)));
  for (auto _ : state) plot->RedrawPlot();
  state.counters["px"] = plot->Pic->width();
}
BENCHMARK(VerifyRedraw)->ArgsProduct({{0, 1, 2, 3, 4}, {0}})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

void VerifyTickToggled(benchmark::State& state) {
  auto plot = MakePlot();
  plot->setUcPlotType(1);
  for (auto _ : state) {
    plot->UCSelTraceVerify1->ClickCheck(2);
    QApplication::processEvents();
  }
}
BENCHMARK(VerifyTickToggled)->Unit(benchmark::kMillisecond);

// Arguments: view.
void VerifyShiftDragStep(benchmark::State& state) {
  auto plot = MakePlot();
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
BENCHMARK(VerifyShiftDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
