// Round trips per second of the transport against the emulator, over loopback TCP, a USB
// pseudo-terminal and an RS-485 bus pseudo-terminal: a block read of 768 bytes (13-byte
// frame, 773-byte reply) and an acknowledged setter (13-byte frame, 5-byte reply).

#include "emulator/emulator.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kTcpSlot = 1, kUsbSlot = 2, kBusSlot = 3;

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
  const int tcp = emu.AddTcp();
  const int usb = emu.AddUsb();
  const int bus = emu.AddRs485({3});
  std::string error;
  if (!emu.Start(&error)) {
    fprintf(stderr, "emulator: %s\n", error.c_str());
    return 1;
  }
  qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(emu.PtyPath(usb) + ":" + emu.PtyPath(bus)));
  ResetTransportState();
  ResetDeviceTable();
  for (int s : {kTcpSlot, kUsbSlot, kBusSlot}) {
    DeviceTable[std::size_t(s)].InUse = -1;
    DeviceTable[std::size_t(s)].Connected = -1;
  }
  DeviceTable[kTcpSlot].LinkKind = LinkKindTcp;
  DeviceTable[kUsbSlot].LinkKind = LinkKindUsb;
  DeviceTable[kUsbSlot].ComPort = 1;
  DeviceTable[kBusSlot].LinkKind = LinkKindRs485;
  DeviceTable[kBusSlot].BusId = 3;
  DeviceTable[kBusSlot].ComPort = 2;
  if (TcpLink.Connect(kTcpSlot, "127.0.0.1", emu.TcpPort(tcp), 1000) != 0) {
    fprintf(stderr, "cannot connect to the emulator\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ResetTransportState();
  emu.Stop();
  return 0;
}
