// Connecting 8 emulated TCP processors one after the other (connect all, read all), as the
// main window's connect-all does: the exchanges of one run and its time.

#include <QApplication>
#include <QByteArray>
#include <QTcpServer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "devices/connect.h"
#include "devices/device_slots.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "emulator/emulator.h"
#include "link/image/fir_record.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/scripted_gui.h"

namespace {

constexpr int kDevices = 8;
emulator::Emulator* gEmu = nullptr;

void MakeSlots() {
  for (std::int16_t s = 1; s <= kDevices; ++s) {
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    d = DeviceRecord{};
    d.InUse = -1;
    d.LinkKind = LinkKindTcp;
    d.ModelType = 9;
    d.LinkText = QStringLiteral("127.0.0.%1").arg(s + 1);
    InitDeviceDefaults(s, 9);
  }
}

void BM_ConnectAllReadAll(benchmark::State& state) {
  std::size_t frames = 0;
  for (auto _ : state) {
    // Dropping the old links and refilling the table stay off the clock; the frame count is read
    // after them, so their traffic is not counted either.
    state.PauseTiming();
    for (std::int16_t s = 1; s <= kDevices; ++s) DisconnectDevice(s);
    MakeSlots();
    const std::size_t from = gEmu->FrameCount();
    state.ResumeTiming();
    ConnectSingleMode = 0;
    ConnectReadMode = true;
    RunConnect();
    state.PauseTiming();
    // Overwritten on each pass, so the counters below describe the last run, not a sum: they need
    // no division by the iterations.
    frames = gEmu->FrameCount() - from;
    for (std::int16_t s = 1; s <= kDevices; ++s)
      if (DeviceTable[std::size_t(s)].Connected != -1) state.SkipWithError("a device did not connect");
    state.ResumeTiming();
  }
  state.counters["devices"] = kDevices;
  state.counters["exchanges"] = double(frames);
  state.counters["exchanges_per_device"] = double(frames) / kDevices;
}
BENCHMARK(BM_ConnectAllReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected; none would wait for a click
  gui::Install(&scripted);
  // Port 0 lets the system pick a free port; the block's end closes the probe, releasing the port
  // before the emulator listens on it.
  std::uint16_t port = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
  emulator::Emulator emu;
  for (int k = 0; k < kDevices; ++k) emu.AddTcp("127.0.0." + std::to_string(k + 2), port);
  std::string error;
  if (!emu.Start(&error)) {
    std::fprintf(stderr, "emulator: %s\n", error.c_str());
    return 1;
  }
  gEmu = &emu;
  qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(port));
  ResetTransportState();
  ResetDeviceTable();
  ResetDevicesState();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The last pass leaves its devices connected, so they are disconnected while the emulator still
  // runs.
  for (std::int16_t s = 1; s <= kDevices; ++s) DisconnectDevice(s);
  ResetTransportState();
  emu.Stop();
  // The installed pointer refers to a local of main, so it is cleared before that object goes.
  gui::Install(nullptr);
  return 0;
}
