// The FIR plug-in window's hot paths: a 1536-tap design with its codes and curves (two
// 32768-point responses' worth, merge, unwrap and wrap of 13,655 points), and a kind-0
// store (head, 1536 coefficients, apply) to an emulated processor on loopback TCP and on
// a USB pseudo-terminal, with the exchanges of one store.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "apps/firplugin/app_fir.h"
#include "emulator/emulator.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "platform/firdesign/fir_designer.h"
#include "platform/gui/scripted_gui.h"
#include "tables/grids.h"

#include "emulator_slots.h"

namespace {

emulator::Emulator* gEmu = nullptr;

apps::AppFirDesign LowPass1536() {
  apps::AppFirDesign d;
  d.Type = fir::kLowPass;
  d.HighHz = 1000;
  d.TapsIndex = 40;
  d.Window = 1;
  d.AttIndex = 59;
  return d;
}

void BM_DesignAndCurves1536(benchmark::State& state) {
  FirDesigner designer;
  designer.SetSampleRate(apps::kAppFirRate);
  for (auto _ : state) {
    const auto taps = apps::DesignAppFir(designer, LowPass1536());
    const auto codes = apps::PrepareAppFirCoe(*taps, 1536, 1536);
    apps::AppFirCurves c = apps::ComputeFirCurves(codes);
    benchmark::DoNotOptimize(c);
  }
  state.counters["taps"] = 1536;
  state.counters["points"] = apps::kAppFirPoints;
}

void BM_StoreKind0(benchmark::State& state, std::int16_t slot) {
  FirDesigner designer;
  designer.SetSampleRate(apps::kAppFirRate);
  const auto codes = apps::PrepareAppFirCoe(*apps::DesignAppFir(designer, LowPass1536()), 1536, 1536);
  const apps::AppFirTarget t = apps::OpenAppFir(slot);
  std::array<std::int16_t, 5> settings{};
  const std::size_t from = gEmu->FrameCount();
  std::int64_t runs = 0;
  for (auto _ : state) {
    if (!apps::StoreAppFir(t, QStringLiteral("Low Pass"), codes, 1536, LowPass1536(), settings)) {
      state.SkipWithError("the store failed");
      break;
    }
    ++runs;
  }
  state.counters["exchanges_per_store"] = runs ? double(gEmu->FrameCount() - from) / double(runs) : 0;
}

BENCHMARK(BM_DesignAndCurves1536)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreKind0, tcp, bench::kTcpSlot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoreKind0, usb_pty, bench::kUsbSlot)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  emulator::Emulator emu;
  if (!bench::ConnectEmulatorSlots(emu)) return 1;
  for (std::int16_t s : {bench::kTcpSlot, bench::kUsbSlot}) {
    DeviceTable[std::size_t(s)].ModelType = 9;
    SetProgramDefaults(s, 0, 9);
    SetPluginDefaults(s);
  }
  gEmu = &emu;
  return bench::RunAndStop(argc, argv, emu);
}
