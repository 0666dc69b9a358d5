// One step of a PEQ band drag on an input linked with the three others, as the editor's
// handler runs it: the band recomputed and sent, copied to the linked inputs (each
// recomputed, summed and sent), the edited channel summed. Against an emulated processor
// on loopback TCP, and with the sends suppressed (the response work alone).

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "blocks/eq_blocks.h"
#include "blocks/install.h"
#include "emulator/emulator.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/scripted_gui.h"
#include "tables/grids.h"

namespace {

emulator::Emulator* gEmu = nullptr;
constexpr std::int16_t kSlot = 1;

void DragStep(std::uint8_t gain) {
  ProgramTable[kSlot].InpPeqGain(0, 10) = gain;
  CalcBandResponse(kSlot, 0, 10);
  blocks::LoadInpPeq(kSlot, 0, 10);
  blocks::LinkLoadInpPeq(kSlot, 0, 10);
  RefreshChannelResponse(kSlot, 0);
}

void Run(benchmark::State& state, bool suppressed) {
  SuppressSend = suppressed ? -1 : 0;
  std::uint8_t gain = 10;
  const std::size_t from = gEmu->FrameCount();
  std::size_t steps = 0;
  for (auto _ : state) {
    DragStep(gain);
    gain = std::uint8_t(gain == 50 ? 10 : gain + 1);
    ++steps;
  }
  SuppressSend = 0;
  if (LastLinkResult != 0) state.SkipWithError("a send failed");
  state.counters["linked_inputs"] = 4;
  state.counters["exchanges_per_step"] = steps ? double(gEmu->FrameCount() - from) / double(steps) : 0;
}

void BM_LinkedBandDragStep(benchmark::State& state) { Run(state, false); }
void BM_LinkedBandDragStepSuppressed(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_LinkedBandDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkedBandDragStepSuppressed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  emulator::Emulator emu;
  const int ep = emu.AddTcp();
  std::string error;
  if (!emu.Start(&error)) {
    std::fprintf(stderr, "emulator: %s\n", error.c_str());
    return 1;
  }
  gEmu = &emu;
  TcpLink.Init(33);
  DeviceRecord& d = DeviceTable[kSlot];
  d.InUse = -1;
  d.Connected = -1;
  d.LinkKind = LinkKindTcp;
  d.ModelType = 9;
  d.LinkText = QStringLiteral("127.0.0.1");
  InitDeviceDefaults(kSlot, 9);
  SetProgramDefaults(kSlot, 0, 9);
  if (TcpLink.Connect(kSlot, "127.0.0.1", emu.TcpPort(ep), 1000) != 0) {
    std::fprintf(stderr, "no link to the emulator\n");
    return 1;
  }
  blocks::InstallBlockHooks();
  for (int ch = 0; ch < 4; ++ch) FirTable[kSlot].LinkFlags[std::size_t(ch)] = 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  emu.Stop();
  return 0;
}
