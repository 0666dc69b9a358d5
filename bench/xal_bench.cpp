// Switching an output to the crossover kind XAL as the editor's mode handler does: the
// page laid out, the XAL FIR designed, its response computed and the FIR uploaded to an
// emulated processor on loopback TCP (latency, mask, low-pass frequencies, 256 taps), then
// the mode frame. Also the design alone and the response alone.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "blocks/install.h"
#include "blocks/xover.h"
#include "emulator/emulator.h"
#include "fir/fir_response.h"
#include "fir/state.h"
#include "fir/xal.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/scripted_gui.h"
#include "tables/grids.h"

#include "emulator_slots.h"

namespace {

emulator::Emulator* gEmu = nullptr;
constexpr std::int16_t kSlot = 1;
constexpr std::int16_t kChannel = 6;

void SetXal() {
  ProgramRecord& p = ProgramTable[kSlot];
  const int o = kChannel - 4;
  p.OutHpSlopeXal(o) = 7;  // -24 dB/oct LR at 1 kHz
  p.OutHpFreqHigh(o) = 0x03;
  p.OutHpFreqLow(o) = 0xE8;
  p.OutLpSlopeXal(o) = 12;  // -48 dB/oct LR at 8 kHz
  p.OutLpFreqHigh(o) = 0x1F;
  p.OutLpFreqLow(o) = 0x40;
}

void BM_SwitchOutputToXal(benchmark::State& state) {
  SetXal();
  const std::size_t from = gEmu->FrameCount();
  std::size_t runs = 0;
  for (auto _ : state) {
    ProgramTable[kSlot].OutXoverMode(kChannel - 4) = 0;
    blocks::ApplyXoverMode(kSlot, kChannel, 1);
    LastLinkResult = SendDeviceCommand(kSlot, CmdSetEqMode, 1, kChannel - 4, 1);
    ++runs;
  }
  if (LastLinkResult != 0) state.SkipWithError("a send failed");
  state.counters["exchanges_per_switch"] = runs ? double(gEmu->FrameCount() - from) / double(runs) : 0;
  state.counters["taps"] = fir::kXalTaps;
}

void BM_XalDesignAlone(benchmark::State& state) {
  for (auto _ : state) {
    const std::int32_t latency = XalDesignEngine.DesignXal(256, 7, 1000, 1.0, 12, 8000, 1.0, 0, 48000);
    benchmark::DoNotOptimize(latency);
  }
  state.counters["taps"] = 256;
}

void BM_ChannelFirResponse512Taps(benchmark::State& state) {
  for (auto _ : state) CalcFirResponse(kSlot, kChannel);
  state.counters["taps"] = 512;
  state.counters["points"] = GridPoints;
}

BENCHMARK(BM_SwitchOutputToXal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XalDesignAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelFirResponse512Taps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  XalDesignEngine.SetSampleRate(48000);
  emulator::Emulator emu;
  if (!bench::ConnectModelSlot(emu, kSlot, 9)) return 1;
  gEmu = &emu;
  blocks::InstallBlockHooks();
  return bench::RunAndStop(argc, argv, emu);
}
