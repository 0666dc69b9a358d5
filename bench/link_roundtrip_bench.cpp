// Round trips per second of the transport against the emulator, over loopback TCP, a USB
// pseudo-terminal and an RS-485 bus pseudo-terminal: a block read of 768 bytes (13-byte
// frame, 773-byte reply) and an acknowledged setter (13-byte frame, 5-byte reply).

#include "emulator/emulator.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "emulator_slots.h"

namespace {

using bench::kBusSlot, bench::kTcpSlot, bench::kUsbSlot;

void RoundTrip(benchmark::State& state, int slot, bool blockRead) {
  const std::uint8_t command = blockRead ? CmdBlockRead : CmdSetMute;
  const int n = blockRead ? 768 : 0;
  const int frame = 13 + (slot == kBusSlot ? 2 : 0);
  const int reply = blockRead ? n + 5 : 5;
  for (auto _ : state) {
    const std::int16_t r = blockRead
                               ? SendDeviceCommand(std::int16_t(slot), command, 0, 0x01, 0x00, n >> 8, n & 0xFF)
                               : SendDeviceCommand(std::int16_t(slot), command, 1, 0, 1);
    if (r != 0 || !LastExchangeReplied) {
      state.SkipWithError("exchange failed");
      break;
    }
    benchmark::DoNotOptimize(ReplyBuffer[4]);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * (frame + reply));
  state.counters["frame_bytes"] = frame;
  state.counters["reply_bytes"] = reply;
}

}  // namespace

BENCHMARK_CAPTURE(RoundTrip, tcp_block_read_768, kTcpSlot, true)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, tcp_ack_5, kTcpSlot, false)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, usb_pty_block_read_768, kUsbSlot, true)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, usb_pty_ack_5, kUsbSlot, false)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, rs485_pty_block_read_768, kBusSlot, true)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, rs485_pty_ack_5, kBusSlot, false)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  emulator::Emulator emu;
  if (!bench::ConnectEmulatorSlots(emu)) return 1;
  return bench::RunAndStop(argc, argv, emu);
}
