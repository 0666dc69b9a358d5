#pragma once
// A device table wired to an emulator: slots on loopback TCP, on a USB pseudo-terminal
// and on an RS-485 bus pseudo-terminal, with the transport's time-outs shortened.

#include "emulator/emulator.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace link_testing {

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTransportState();
    ResetDeviceTable();
    // Identify waits 90 ms, a setter 900 ms: ample for the emulator on a loaded machine.
    TransportTimeScale = 0.3;
  }
  void TearDown() override {
    ResetTransportState();
    ResetDeviceTable();
    qunsetenv("DRAVIK_SERIAL_PORTS");
    emu.Stop();
  }

  void StartEmulator() {
    std::string error;
    ASSERT_TRUE(emu.Start(&error)) << error;
  }
  // COM1, COM2, ... stand for these endpoints' pseudo-terminals (-1: a path with no device).
  void UsePorts(const std::vector<int>& endpoints) {
    QStringList paths;
    for (int ep : endpoints)
      paths << (ep < 0 ? QStringLiteral("/dev/dravik-no-such-port")
                       : QString::fromStdString(emu.PtyPath(ep)));
    qputenv("DRAVIK_SERIAL_PORTS", paths.join(QLatin1Char(':')).toLocal8Bit());
  }

  static DeviceRecord& Slot(int slot) { return DeviceTable[std::size_t(slot)]; }
  static void InUse(int slot, std::int16_t kind) {
    DeviceRecord& d = Slot(slot);
    d.InUse = -1;
    d.Connected = -1;
    d.LinkKind = kind;
  }
  void TcpSlot(int slot, int endpoint) {
    InUse(slot, LinkKindTcp);
    Slot(slot).LinkText = "127.0.0.1";
    ASSERT_EQ(TcpLink.Connect(slot, "127.0.0.1", emu.TcpPort(endpoint), 1000), 0);
  }
  static void UsbSlot(int slot, std::int16_t comPort) {
    InUse(slot, LinkKindUsb);
    Slot(slot).ComPort = comPort;
  }
  static void BusSlot(int slot, std::int16_t busId, std::int16_t comPort) {
    InUse(slot, LinkKindRs485);
    Slot(slot).BusId = busId;
    Slot(slot).ComPort = comPort;
  }

  // Frames logged from index `from` on.
  std::vector<emulator::FrameRecord> FramesFrom(std::size_t from) const {
    std::vector<emulator::FrameRecord> all = emu.Frames();
    return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
  }

  emulator::Emulator emu;
};

}  // namespace link_testing
