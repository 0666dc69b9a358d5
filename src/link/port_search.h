#pragma once
// Finding the COM port of a serial device: USB processors show up as virtual ports, and
// all RS-485 processors share one bus port. Ports COM1..COM72 are tried with the identify
// command, skipping the port the other serial kind already uses.

#include <QString>
#include <cstdint>

constexpr std::int16_t kFirstComPort = 1;
constexpr std::int16_t kLastComPort = 72;

// The COM port of the slot's USB device, 0 when none answered. Leaves the USB port closed
// and the slot's Connected 0 once any port opened; on success ComPort is the port.
std::int16_t FindUsbComPort(std::int16_t slot);
// The COM port of the RS-485 bus on which the slot's device (its BusId) answered, 0 when
// none. On success the bus port stays open at 115200 baud, Connected is 0 and ComPort the
// port. A USB device skips the bus prefix and answers too: a device that gives the unique
// id of a USB slot in use is no bus device.
std::int16_t FindRs485ComPort(std::int16_t slot);

// The port a scan for `kind` (USB or RS-485) leaves out: the one the other kind's connected
// slots hold. The other kind's link object left open with none of its slots connected (a
// search leaves the bus open) is closed first, so that no device is open on both objects.
std::int16_t OtherSerialKindPort(std::int16_t kind);
// The unique id text of the identify reply in ReplyBuffer: bytes 6..11 as hex digits.
QString ReplyUniqueId();
// True when a USB slot in use holds `uniqueId` (not empty).
bool IsUsbDeviceId(const QString& uniqueId);
