#include "link/port_search.h"

#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "ui/common/numbers.h"

namespace {

constexpr std::int32_t kSearchBaud = 115200;

QString ComName(std::int16_t port) { return QStringLiteral("COM") + QString::number(port); }

// The identify of a bus probe answered, and not by a USB device.
bool BusDeviceAnswered(std::int16_t slot) {
  return SendDeviceCommand(slot, CmdIdentify) == 0 && !IsUsbDeviceId(ReplyUniqueId());
}

// Opens each COM port but skip on link and sends slot's identify; returns the first port
// that answers, left open and in the slot's ComPort, or 0.
std::int16_t ProbeComPorts(std::int16_t slot, serial::SerialLink& link, std::int16_t skip,
                           bool (*answered)(std::int16_t)) {
  DeviceRecord& d = DeviceTable[static_cast<std::size_t>(slot)];
  for (std::int16_t port = kFirstComPort; port <= kLastComPort; ++port) {
    if (port == skip) continue;
    if (link.IsConnected()) link.Disconnect();
    if (link.Connect(ComName(port), kSearchBaud) != serial::Ok) continue;
    d.ComPort = port;
    d.Connected = -1;
    if (answered(slot)) return port;
    // A wrong marker leaves the port open; the next try closes it.
    d.ComPort = 0;
  }
  return 0;
}

bool Identified(std::int16_t slot) { return SendDeviceCommand(slot, CmdIdentify) == 0; }

}  // namespace

QString ReplyUniqueId() {
  QString uid;
  for (std::size_t k = 6; k <= 11; ++k) uid += FormatHexByte(ReplyBuffer[k]);
  return uid;
}

std::int16_t OtherSerialKindPort(std::int16_t kind) {
  const bool usb = kind == LinkKindUsb;
  const std::int16_t held = usb ? GetRs485BusPort() : GetUsbPort();
  serial::SerialLink& other = SerialLinks[usb ? 1 : 0];
  if (held == 0 && other.IsConnected()) other.Disconnect();
  return held;
}

bool IsUsbDeviceId(const QString& uniqueId) {
  if (uniqueId.isEmpty()) return false;
  for (int s = 1; s < kDeviceSlots; ++s) {
    const DeviceRecord& d = DeviceTable[static_cast<std::size_t>(s)];
    if (d.InUse != 0 && d.LinkKind == LinkKindUsb && d.UniqueId == uniqueId) return true;
  }
  return false;
}

std::int16_t FindUsbComPort(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return 0;
  // A connected USB slot already holds the open port.
  const std::int16_t open = GetUsbPort();
  if (open > 0) return open;
  DeviceRecord& d = DeviceTable[static_cast<std::size_t>(slot)];
  serial::SerialLink& link = SerialLinks[0];
  const std::int16_t port = ProbeComPorts(slot, link, OtherSerialKindPort(LinkKindUsb), Identified);
  if (port == 0) return 0;
  SendDeviceCommand(slot, CmdRelease);
  if (link.IsConnected()) link.Disconnect();
  d.Connected = 0;
  d.ComPort = port;
  return port;
}

std::int16_t FindRs485ComPort(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return 0;
  DeviceRecord& d = DeviceTable[static_cast<std::size_t>(slot)];
  const std::int16_t skip = OtherSerialKindPort(LinkKindRs485);
  const std::int16_t bus = GetRs485BusPort();
  // A port this slot stored that the connected USB device holds is no bus: never open it
  // on the bus link as well.
  if (bus > 0 && bus != skip) {
    // The bus is open for other devices: one identify addressed by this slot's bus id.
    d.ComPort = bus;
    d.Connected = -1;
    const bool answered = SendDeviceCommand(slot, CmdIdentify) == 0;
    if (answered && !IsUsbDeviceId(ReplyUniqueId())) {
      SendDeviceCommand(slot, CmdRelease);
      d.Connected = 0;
      d.ComPort = bus;
      return bus;
    }
    d.ComPort = 0;
    // A USB device on the port only this slot had stored: the bus is elsewhere.
    if (!answered || CountRs485Connections() > 1) return 0;
  }
  const std::int16_t found = ProbeComPorts(slot, SerialLinks[1], skip, BusDeviceAnswered);
  if (found == 0) return 0;
  SendDeviceCommand(slot, CmdRelease);
  d.Connected = 0;
  d.ComPort = found;
  return found;
}
