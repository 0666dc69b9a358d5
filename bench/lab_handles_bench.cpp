// Calculation-plot handle drag at 1900 x 1000: one step of a target-EQ handle (the tick,
// the step and its event) with a host that answers as the lab window does: the filter
// and its row written, the handles of the two other plots re-placed and the dragged plot
// redrawn with a new Target trace of 16384 points (the engine itself not counted).
// Goal: under 16 ms a step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <array>
#include <cmath>
#include <memory>

#include "../tests/lab_plots/synthetic.h"
#include "lab/params/state.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/calc_handles.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/point_handle.h"
#include "lab/shell/state.h"

namespace {

using lab::plots::windows::CalcHandles;
using lab::plots::windows::UCPlotCalcolate;

void Send(QWidget* w, QEvent::Type t, QPointF at, Qt::MouseButtons held) {
  QMouseEvent e(t, at, w->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void TargetHandleDragStep(benchmark::State& state) {
  synthetic::FillResults(16384, 65536);
  lab::plots::InitPlotTables();
  ::ResetParamsState();
  for (int i = 0; i < 3; ++i) lab::CalcPlotRangeMagn[std::size_t(i)] = {10, 22000, 0, 0, -15, 15, 0};
  for (int i = 0; i < 10; ++i) {
    TargetEqBands.Rows[std::size_t(i)] = GridRow{"", "", "", -1, -1, std::int16_t(i == 3 ? -1 : 0)};
    TargetPeqFilters[std::size_t(i)].Freq = 50.0 * std::pow(1.8, i);
    TargetPeqFilters[std::size_t(i)].Gain = i % 2 ? 4 : -4;
  }
  std::array<std::unique_ptr<UCPlotCalcolate>, 3> plots;
  std::array<CalcHandles*, 3> sets{};
  for (int i = 0; i < 3; ++i) {
    auto p = std::make_unique<UCPlotCalcolate>();
    p->setUcPlotIdx(std::int16_t(i));
    p->InitCurve(4, 9, 6, 6, 6);
    p->InitPlot(std::int16_t(i), 1, true);
    p->resize(1900 + 60, 1000 + 60);
    p->show();
    auto set = std::make_unique<CalcHandles>(p.get());
    sets[std::size_t(i)] = set.get();
    p->SetHandles(std::move(set));
    for (int t = 0; t <= 9; ++t) p->AddCurve(std::int16_t(t), 1, lab::plots::CalcTraceColors(1)[std::size_t(t)]);
    p->setUcShowCursor(true);
    plots[std::size_t(i)] = std::move(p);
  }
  QApplication::processEvents();
  int redraws = 0;
  // The host: filter and row written, the other plots re-placed, a new Target trace drawn.
  QObject::connect(&sets[0]->Events, &lab::plots::windows::CalcPlotEvents::SendPEQ, &sets[0]->Events,
                   [&](std::int16_t n, double f, double g) {
                     TargetPeqFilters[std::size_t(n)].Freq = f;
                     TargetPeqFilters[std::size_t(n)].Gain = g;
                     TargetEqBands.Rows[std::size_t(n)].Col1 = QString::number(f);
                     TargetEqBands.Rows[std::size_t(n)].Col2 = QString::number(g);
                     for (int i = 1; i < 3; ++i) sets[std::size_t(i)]->ShowCursor(true);
                     for (std::size_t k = 0; k < lab::TargetMagn.size(); ++k)
                       lab::TargetMagn[k] = g * std::exp(-std::pow((lab::AeqFreqLog[k] - std::log10(f)) * 4, 2));
                     plots[0]->AddCurve(4, 1, lab::plots::CalcTraceColors(1)[4]);
                     ++redraws;
                   });
  QWidget* handle = sets[0]->LabelTarget[3];
  const QPointF mid(4, 4);
  Send(handle, QEvent::MouseButtonPress, mid, Qt::LeftButton);
  int dx = 1;
  for (auto _ : state) {
    dx = -dx;  // back and forth, so the handle stays inside its limits
    Send(handle, QEvent::MouseMove, mid + QPointF(dx * 3, dx), Qt::LeftButton);
    plots[0]->DragTick();
    QApplication::processEvents();
  }
  Send(handle, QEvent::MouseButtonRelease, mid, Qt::NoButton);
  state.counters["px"] = plots[0]->Pic->width();
  state.counters["redraws"] = redraws;
}
BENCHMARK(TargetHandleDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
