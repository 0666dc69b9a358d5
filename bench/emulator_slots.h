// The emulator set-up shared by the benchmarks that talk to it: one TCP, one USB and one
// RS-485 port, with device slots 1-3 pointing at them.

#pragma once

#include "emulator/emulator.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/image/fir_record.h"
#include "link/image/program_record.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <string>

namespace bench {

constexpr int kTcpSlot = 1, kUsbSlot = 2, kBusSlot = 3;

// Starts emu and connects the three slots; prints why and returns false if it cannot.
inline bool ConnectEmulatorSlots(emulator::Emulator& emu) {
  const int tcp = emu.AddTcp();
  const int usb = emu.AddUsb();
  const int bus = emu.AddRs485({3});
  std::string error;
  if (!emu.Start(&error)) {
    fprintf(stderr, "emulator: %s\n", error.c_str());
    return false;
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
    return false;
  }
  return true;
}

// Starts emu with one TCP device and connects `slot` to it as a device of `model` whose
// records hold the factory settings; prints why and returns false if it cannot.
inline bool ConnectModelSlot(emulator::Emulator& emu, std::int16_t slot, std::int16_t model) {
  const int ep = emu.AddTcp();
  std::string error;
  if (!emu.Start(&error)) {
    fprintf(stderr, "emulator: %s\n", error.c_str());
    return false;
  }
  TcpLink.Init(33);
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  d.InUse = -1;
  d.Connected = -1;
  d.LinkKind = LinkKindTcp;
  d.ModelType = model;
  d.LinkText = QStringLiteral("127.0.0.1");
  InitDeviceDefaults(slot, model);
  SetProgramDefaults(slot, 0, model);
  if (TcpLink.Connect(slot, "127.0.0.1", emu.TcpPort(ep), 1000) != 0) {
    fprintf(stderr, "no link to the emulator\n");
    return false;
  }
  return true;
}

// Runs the benchmarks, then closes the links and stops emu.
inline int RunAndStop(int& argc, char** argv, emulator::Emulator& emu) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ResetTransportState();
  emu.Stop();
  return 0;
}

}  // namespace bench
