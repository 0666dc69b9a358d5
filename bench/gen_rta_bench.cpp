// The generator and analyser windows offscreen: a generator EQ band edit without its
// exchange (image, the band's curve, the sum of twelve, the plot redrawn), an analyser
// reading at 64 averages with 61 bars repainted, and the 100 ms analyser poll on TCP
// against the emulator for a minute, counting late ticks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "emulator/emulator.h"
#include "emulator_slots.h"
#include "link/image/device_header.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "plots/state.h"
#include "tables/grids.h"
#include "tools/windows/frm_noise_generator.h"
#include "tools/windows/frm_rta.h"
#include "ui/controls/state.h"

namespace {

constexpr std::int16_t kSlot = 1;

void SetUpSlot() {
  DeviceRecord& d = DeviceTable[kSlot];
  d.InUse = -1;
  d.EditorOpen = -1;
  d.ModelType = 9;
  SetHeaderDefaults(kSlot, 0, 9);
  SetProgramDefaults(kSlot, 0, 9);
  ProgramTable[kSlot].AppKind() = AppKindRta60;
  SetRta60Defaults(kSlot);
}

void BM_GenEqBandEdit(benchmark::State& state) {
  SetUpSlot();
  DeviceTable[kSlot].Connected = 0;
  HeaderTable[kSlot][94] = 1;
  HeaderTable[kSlot][65] = 2;
  GeneratorDevice = kSlot;
  GeneratorOpen[kSlot] = -1;
  tools::FrmNoiseGenerator w;
  w.show();
  QApplication::processEvents();
  int k = 0;
  for (auto _ : state) {
    w.GainSliderValue(5, 11 + (k++ % 40));
    w.UCPlotNGen->repaint();
  }
}
BENCHMARK(BM_GenEqBandEdit)->Unit(benchmark::kMillisecond);

void BM_RtaReading64(benchmark::State& state) {
  SetUpSlot();
  DeviceTable[kSlot].Connected = 0;
  AppTable[kSlot].RtaAverages = 6;
  RtaDevice = kSlot;
  tools::FrmRTA w;
  w.TimerRTA.stop();
  w.show();
  QApplication::processEvents();
  std::array<std::uint8_t, 62> r{};
  int k = 0;
  for (auto _ : state) {
    r[0] = std::uint8_t(60 + k % 40);
    for (std::size_t b = 1; b < 62; ++b) r[b] = std::uint8_t(80 + (k * 3 + int(b) * 7) % 60);
    w.PrintMeterRTA(r);
    w.UCPlotRTAdBfs->repaint();
    ++k;
  }
}
BENCHMARK(BM_RtaReading64)->Unit(benchmark::kMillisecond);

// The window's own 100 ms timer polling the emulator; a tick counts as late when it
// comes more than 50 ms after the one before was due.
void BM_RtaPollMinute(benchmark::State& state) {
  emulator::Emulator emu;
  if (!bench::ConnectEmulatorSlots(emu)) {
    state.SkipWithError("no emulator");
    return;
  }
  SetUpSlot();
  DeviceTable[kSlot].Connected = -1;
  AppTable[kSlot].RtaAverages = 3;
  for (auto _ : state) {
    RtaDevice = kSlot;
    tools::FrmRTA w;
    RtaOpen[kSlot] = -1;
    w.show();
    int ticks = 0, late = 0;
    qint64 last = -1, worst = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&w.TimerRTA, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      if (last >= 0) {
        worst = std::max(worst, now - last);
        if (now - last > 150) ++late;
      }
      last = now;
      ++ticks;
    });
    QEventLoop loop;
    QTimer::singleShot(int(state.range(0)) * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["ticks"] = ticks;
    state.counters["late"] = late;
    state.counters["worst_ms"] = double(worst);
    state.counters["exchanges"] = double(emu.Frames().size());
    w.close();
  }
}
BENCHMARK(BM_RtaPollMinute)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BuildDisplayGrids();
  ResetPlotsState();
  tools::InstallGeneratorWindow();
  tools::InstallRtaWindow();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
