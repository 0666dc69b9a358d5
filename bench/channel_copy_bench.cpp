// A full channel copy (every parameter group) between two inputs in EQ mode 2 (bands,
// sections, FIR name, counts, latencies and taps) and between two outputs in mode 3
// (bands, every crossover and FIR block, taps), against an emulated processor on
// loopback TCP; exchanges per copy reported.

#include <QApplication>
#include <benchmark/benchmark.h>

#include "blocks/channel_copy.h"
#include "blocks/install.h"
#include "emulator/emulator.h"
#include "emulator_slots.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/state.h"
#include "platform/gui/scripted_gui.h"
#include "tables/grids.h"

namespace {

emulator::Emulator* gEmu = nullptr;
constexpr std::int16_t kSlot = 1;

void Run(benchmark::State& state, std::int16_t source, std::int16_t target) {
  const blocks::CopyGroups all{1, 1, 1, 1, 1, 1, 1, 1};
  const std::size_t from = gEmu->FrameCount();
  std::size_t copies = 0;
  for (auto _ : state) {
    blocks::CopyChannelSettings(kSlot, source, target, all);
    ++copies;
  }
  if (LastLinkResult != 0) state.SkipWithError("a send failed");
  state.counters["exchanges_per_copy"] = copies ? double(gEmu->FrameCount() - from) / double(copies) : 0;
}

void BM_CopyInputMode2(benchmark::State& state) { Run(state, 0, 1); }
void BM_CopyOutputMode3(benchmark::State& state) { Run(state, 4, 5); }
BENCHMARK(BM_CopyInputMode2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyOutputMode3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  emulator::Emulator emu;
  if (!bench::ConnectModelSlot(emu, kSlot, 9)) return 1;
  gEmu = &emu;
  blocks::InstallBlockHooks();
  ProgramRecord& p = ProgramTable[kSlot];
  p.InpEqMode(0) = 2, p.InpEqMode(1) = 2;
  p.OutXoverMode(0) = 3, p.OutXoverMode(1) = 3;
  for (int k = 0; k < 512; ++k) FirTable[kSlot].Taps[0][std::size_t(k)] = FirTable[kSlot].Taps[4][std::size_t(k)] = k;
  return bench::RunAndStop(argc, argv, emu);
}
