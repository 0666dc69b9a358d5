// The View All window's hot paths on a 4-input, 8-output device: a click with all twelve
// channels shown, every output fed by an input and summed with all the others, with the
// plot's redraw; and the window's opening with every channel stale (outputs in the IIR
// crossover mode), against an emulated processor on loopback TCP.

#include <QApplication>
#include <benchmark/benchmark.h>

#include "blocks/install.h"
#include "emulator/emulator.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "platform/gui/scripted_gui.h"
#include "plots/state.h"
#include "plots/uc_plot_view_all.h"
#include "tables/grids.h"
#include "tools/windows/frm_view_all.h"

#include "emulator_slots.h"

namespace {

constexpr std::int16_t kSlot = 1;

void AllShownFedAndSummed() {
  ViewAllSelection& r = ViewAllTable[kSlot];
  r.fill(0);
  for (int c = 0; c < 12; ++c) r[std::size_t(c)] = 1;
  for (int o = 0; o < 8; ++o) {
    r[std::size_t(12 + (o % 4) * 8 + o)] = 1;
    for (int j = 0; j < 8; ++j)
      if (j != o) r[std::size_t(44 + j * 8 + o)] = 1;
  }
}

void BM_ClickAllSummedWithRedraw(benchmark::State& state) {
  FirTable[kSlot].ResponseStale.fill(0);
  AllShownFedAndSummed();
  FrmViewAll w(kSlot);
  w.show();
  QApplication::processEvents();
  for (auto _ : state) {
    w.Model().ClickSum(1, 0);  // toggles one of output 1's sums: 6 or 7 added outputs
    w.UCPlotView()->repaint();
  }
  state.counters["points"] = GridPoints;
}

void BM_OpenAllStaleIir(benchmark::State& state) {
  for (int o = 0; o < 8; ++o) ProgramTable[kSlot].OutXoverMode(o) = 0;
  AllShownFedAndSummed();
  for (auto _ : state) {
    FirTable[kSlot].ResponseStale.fill(-1);
    FrmViewAll w(kSlot);
    w.show();
    w.UCPlotView()->repaint();
  }
}

BENCHMARK(BM_ClickAllSummedWithRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAllStaleIir)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  ResetPlotsState();
  emulator::Emulator emu;
  if (!bench::ConnectModelSlot(emu, kSlot, 9)) return 1;
  blocks::InstallBlockHooks();
  return bench::RunAndStop(argc, argv, emu);
}
