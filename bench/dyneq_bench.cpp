// The dynamic-EQ window offscreen, off line: a live meter tick (decoding, five live band
// curves in Q mode 1, their sum, the plot redrawn), a demo-mode tick (the same with the
// five gains from the static curves), and showing a unit (ten band curves, the sums, the
// selected band's graph, the plot redrawn), and a handle-drag event without its exchange.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "apps/dyneq/meters.h"
#include "apps/dyneq/demo.h"
#include "apps/dyneq/windows/comp_graph_control.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "plots/state.h"
#include "plots/uc_plot_dyn_eq.h"
#include "tables/grids.h"
#include "ui/controls/state.h"

namespace {

using namespace apps::dyneq;

constexpr std::int16_t kSlot = 1;

// Both units with five active bands, the peaking ones in variable Q low to high.
void SetUnits() {
  SetDynEqDefaults(kSlot);
  AppImage& a = AppTable[kSlot];
  a.DeqBypass = 0;
  for (std::size_t u = 0; u < 2; ++u)
    for (std::size_t b = 0; b < 5; ++b) {
      a.DeqMode[u][b] = std::uint8_t(b % 6);
      a.DeqThreshold[u][b] = std::uint8_t(120 + 10 * b);
      a.DeqMaxGain[u][b] = 20;
      a.DeqMaxAtt[u][b] = 18;
      a.DeqBoostRatio[u][b] = 30;
      a.DeqCutRatio[u][b] = 40;
      a.DeqQMode[u][b] = b >= 1 && b <= 3 ? 1 : 0;
      a.DeqBoostMaxQ[u][b] = 40;
      a.DeqBoostMinQ[u][b] = 16;
      a.DeqCutMaxQ[u][b] = 30;
    }
}

FrmDynEq& Window() {
  static FrmDynEq* w = [] {
    ProgramTable[kSlot].AppKind() = AppKindDynEq;
    SetUnits();
    DynEqDevice = kSlot;
    DynEqInput = 0;
    FrmDynEq* f = FrmDynEq::ShowWindow();
    DynEqOpen[kSlot] = -1;
    QApplication::processEvents();
    return f;
  }();
  return *w;
}

void Redraw(FrmDynEq& w) { w.UCPlotDyn()->Pic()->repaint(); }

void BM_LiveMeterTick(benchmark::State& state) {
  FrmDynEq& w = Window();
  DynEqDemo.Mode = 0;
  MeterMessage m = IdleMeterMessage();
  int k = 0;
  for (auto _ : state) {
    m[0] = std::uint8_t(60 + k % 60);
    for (std::size_t b = 1; b <= 5; ++b) m[b] = std::uint8_t(88 + (k * 7 + int(b) * 5) % 40);
    w.Parts().PrintDynEqMeters(m);
    Redraw(w);
    ++k;
  }
}
BENCHMARK(BM_LiveMeterTick)->Unit(benchmark::kMillisecond);

void BM_DemoMeterTick(benchmark::State& state) {
  FrmDynEq& w = Window();
  DynEqDemo.Mode = 1;
  DynEqDemo.Auto = 1;
  for (auto _ : state) {
    w.Parts().PrintDynEqMeters(IdleMeterMessage());
    Redraw(w);
  }
  DynEqDemo.Mode = 0;
}
BENCHMARK(BM_DemoMeterTick)->Unit(benchmark::kMillisecond);

void BM_ShowUnit(benchmark::State& state) {
  FrmDynEq& w = Window();
  std::int16_t unit = 0;
  for (auto _ : state) {
    unit = std::int16_t(1 - unit);
    w.ShownUnit = unit;
    w.ShowDynEqUnit(kSlot, unit);
    Redraw(w);
    w.Parts().PicCmp()->repaint();
  }
}
BENCHMARK(BM_ShowUnit)->Unit(benchmark::kMillisecond);

// One handle-drag event of band 2's boost handle, the slot off line so no exchange
// happens: the band stored, its two curves and the sums recomputed, the plot redrawn.
void BM_HandleDragEvent(benchmark::State& state) {
  FrmDynEq& w = Window();
  w.ShownUnit = 0;
  w.ShowDynEqUnit(kSlot, 0);
  int k = 0;
  for (auto _ : state) {
    const bool odd = (k++ % 2) != 0;
    w.ReceiveDEQFromPlot(4, std::int16_t(odd ? 1200 : 1000), std::int16_t(odd ? 14 : 12), false);
    Redraw(w);
  }
}
BENCHMARK(BM_HandleDragEvent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BuildDisplayGrids();
  ResetPlotsState();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
