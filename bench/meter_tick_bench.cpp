// One 100 ms meter tick: 32 connected emulated TCP processors, and 8 on one RS-485
// pseudo-terminal, with the time the same exchanges would take on a 115200 baud wire.

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "emulator/emulator.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/scripted_gui.h"
#include "shell/meter.h"

namespace {

// Request 13 bytes + reply 69 bytes + the RS-485 prefix, at 10 bits a byte.
constexpr double kStatusExchangeBytes = 84;
// Counts 13 + 69 + 2 = 84 bytes, so 840 bits at 115200 baud take about 7.29 ms; eight devices
// polled one after another would fill about 58 ms of wire time.
constexpr double kWireMsPerExchange = kStatusExchangeBytes * 10 / 115200 * 1000;

// The table is checked once, after the timed loop, so the check costs the ticks nothing. Slots run
// from 1 to `devices`, and a slot counts as online only while Connected is -1; a single lost
// device turns the run into an error instead of a fast but meaningless time.
void Tick(benchmark::State& state, int devices) {
  for (auto _ : state) shell::MeterTick();
  int online = 0;
  for (int s = 1; s <= devices; ++s) online += DeviceTable[std::size_t(s)].Connected == -1;
  if (online != devices) state.SkipWithError("a device dropped out");
  state.counters["devices"] = devices;
  state.counters["wire_ms_115200"] = devices * kWireMsPerExchange;
  // The inverted rate gives elapsed time / (iterations x 0.1 s), the mean tick as a fraction of
  // its 100 ms period: a 5 ms tick reads 0.05.
  state.counters["share_of_100ms"] = benchmark::Counter(
      double(state.iterations()) * 100e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Resets the table first, so slots filled by an earlier benchmark do not carry over. The slots are
// marked connected before a link is open, so the caller must open the links before it ticks.
void Slots(int devices, std::int16_t kind) {
  ResetDeviceTable();
  for (int s = 1; s <= devices; ++s) {
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    d.InUse = -1;
    d.Connected = -1;
    d.LinkKind = kind;
    d.ModelType = 9;
  }
}

// Borrowed from main, which sets it after the emulator has started and keeps the emulator alive
// until the benchmarks are done.
emulator::Emulator* gEmu = nullptr;
std::vector<int> gTcp;

void BM_MeterTick32Tcp(benchmark::State& state) {
  Slots(32, LinkKindTcp);
  for (int s = 1; s <= 32; ++s) {
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    d.LinkText = QString::fromStdString(gEmu->TcpAddress(gTcp[std::size_t(s - 1)]));
    // Device slots count from 1 and gTcp from 0, so slot 32 uses gTcp[31]. After a failure the
    // remaining slots are still tried, but the timed loop then runs no iterations.
    if (TcpLink.Connect(s, d.LinkText, gEmu->TcpPort(gTcp[std::size_t(s - 1)]), 1000) != 0)
      state.SkipWithError("connect failed");
  }
  Tick(state, 32);
  for (int s = 1; s <= 32; ++s) TcpLink.Disconnect(s);
}
BENCHMARK(BM_MeterTick32Tcp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeterTick8Rs485(benchmark::State& state) {
  Slots(8, LinkKindRs485);
  for (int s = 1; s <= 8; ++s) {
    // The bus ids 1 to 8 match those main gives the emulated bus; all eight slots share port 1 and
    // differ only by this id.
    DeviceTable[std::size_t(s)].BusId = std::int16_t(s);
    DeviceTable[std::size_t(s)].ComPort = 1;
  }
  if (SerialLinks[1].Connect(QStringLiteral("COM1"), 115200) != 0) state.SkipWithError("bus port");
  Tick(state, 8);
  SerialLinks[1].Disconnect();
}
BENCHMARK(BM_MeterTick8Rs485)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Qt chooses its platform plug-in when the application object is constructed, so this has to
  // come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;
  gui::Install(&scripted);
  emulator::Emulator emu;
  gTcp = emu.AddTcpRange("127.0.0.2", 32);
  const int bus = emu.AddRs485({1, 2, 3, 4, 5, 6, 7, 8});
  std::string error;
  if (!emu.Start(&error)) {
    std::fprintf(stderr, "emulator: %s\n", error.c_str());
    return 1;
  }
  gEmu = &emu;
  // The path is read after Start and published before a benchmark opens the serial port.
  qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(emu.PtyPath(bus)));
  ResetTransportState();
  std::printf("wire time of one status exchange at 115200 baud: %.2f ms\n", kWireMsPerExchange);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ResetTransportState();
  emu.Stop();
  // Clears the pointer to `scripted`, a local that ends with main.
  gui::Install(nullptr);
  return 0;
}
