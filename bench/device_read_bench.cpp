// Reading a whole device from the emulator, as connecting does: the header, the current
// program, the 32 stored-program names and the 12 channel FIRs (1 + 3 + 32 + 24 = 60 block
// reads of at most 768 bytes), over loopback TCP, a USB pseudo-terminal and an RS-485 bus
// pseudo-terminal. Reports the exchanges and bytes of one read and its time.

#include "emulator/emulator.h"
#include "link/device_memory.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "emulator_slots.h"

namespace {

using bench::kBusSlot, bench::kTcpSlot, bench::kUsbSlot;
emulator::Emulator* Emu = nullptr;

bool ReadWholeDevice(std::int16_t slot) {
  bool ok = ReadDeviceHeader(slot, 0);
  ok = ReadCurrentProgram(slot, 0) && ok;
  for (std::int16_t n = 0; n < 32; ++n) ok = ReadStoredProgramName(slot, n) && ok;
  for (std::int16_t ch = 0; ch < 12; ++ch) ok = ReadChannelFir(slot, ch) && ok;
  return ok;
}

void WholeDeviceRead(benchmark::State& state, int slot) {
  Emu->ClearLog();
  for (auto _ : state) {
    if (!ReadWholeDevice(std::int16_t(slot))) {
      state.SkipWithError("a read did not count");
      break;
    }
    benchmark::DoNotOptimize(FirTable[std::size_t(slot)].Taps[11][511]);
  }
  // Bytes on the wire both ways: each request as received, and its reply of N + 5 bytes.
  std::int64_t exchanges = 0, bytes = 0;
  for (const emulator::FrameRecord& f : Emu->Frames()) {
    ++exchanges;
    bytes += std::int64_t(f.bytes.size()) + f.Frame()[7] * 256 + f.Frame()[8] + 5;
  }
  const double reads = double(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["exchanges"] = double(exchanges) / reads;
  state.counters["bytes_moved"] = double(bytes) / reads;
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(exchanges);
}

}  // namespace

BENCHMARK_CAPTURE(WholeDeviceRead, tcp, kTcpSlot)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeDeviceRead, usb_pty, kUsbSlot)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeDeviceRead, rs485_pty, kBusSlot)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  emulator::Emulator emu;
  Emu = &emu;
  ResetImageState();
  if (!bench::ConnectEmulatorSlots(emu)) return 1;
  return bench::RunAndStop(argc, argv, emu);
}
