#include "link/transport/device_table.h"

std::array<DeviceRecord, kDeviceSlots> DeviceTable{};

namespace {

// Scans the device slots in ascending order, keeping the last match. A slot that holds
// no port yet (a connect marks the slot connected before its port search) is no match:
// it must not hide the open port of another slot.
std::int16_t LastConnectedPort(std::int16_t kind) {
  std::int16_t port = 0;
  for (int s = 1; s < kDeviceSlots; ++s) {
    const DeviceRecord& d = DeviceTable[static_cast<std::size_t>(s)];
    if (d.InUse != 0 && d.Connected != 0 && d.LinkKind == kind && d.ComPort > 0) port = d.ComPort;
  }
  return port;
}

}  // namespace

bool IsRs485IdUsed(std::int16_t id) {
  for (int s = 1; s < kDeviceSlots; ++s) {
    const DeviceRecord& d = DeviceTable[static_cast<std::size_t>(s)];
    if (d.InUse != 0 && d.LinkKind == LinkKindRs485 && d.BusId == id) return true;
  }
  return false;
}

std::int16_t GetRs485BusPort() { return LastConnectedPort(LinkKindRs485); }
std::int16_t GetUsbPort() { return LastConnectedPort(LinkKindUsb); }

std::int16_t CountRs485Connections() {
  std::int16_t n = 0;
  for (int s = 1; s < kDeviceSlots; ++s) {
    const DeviceRecord& d = DeviceTable[static_cast<std::size_t>(s)];
    if (d.InUse != 0 && d.Connected != 0 && d.LinkKind == LinkKindRs485) ++n;
  }
  return n;
}

void AddListPair(PairList& list, const QString& key, const QString& value) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i].Key.isEmpty()) {
      list[i] = {key, value};
      return;
    }
  }
  // Entry 0 stays empty, also for a list that had none.
  if (list.empty()) list.resize(1);
  list.push_back({key, value});
}

void ResetDeviceTable() { DeviceTable.fill(DeviceRecord{}); }
