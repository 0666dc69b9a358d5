#pragma once
// Bringing a known device on line: the connection sequence (open the link, identify,
// check model and unique id, then read everything or load the program's settings), and
// the two transfers it ends with.

#include <QString>
#include <cstdint>

// Outcome of the last SendConnectDevice.
enum ConnectStateCode : std::int16_t {
  ConnectNothing = 0,
  ConnectUsbInUse = 1,    // another USB device is connected
  ConnectNoPort = 2,      // no serial or bus port answered
  ConnectTcpFailed = 3,   // the TCP connect failed
  ConnectMismatch = 4,    // the device's model differs from the slot's
  ConnectEnded = 5,       // the sequence ended the connection itself
  ConnectDeclined = 6,    // the user declined (a changed unique id, a locked program)
};
extern std::int16_t ConnectState;

// true: read the current settings from the device (the default); false: load the
// program's settings into it.
extern bool ConnectReadMode;

// The caption of the connect window for the current ConnectSingleMode / ConnectSlot.
QString ConnectWindowCaption();

// One device. True when it is connected and in step; sets ConnectState.
bool SendConnectDevice(std::int16_t slot);
// The release steps of a refused or declined device.
void ReleaseConnectingDevice(std::int16_t slot);
// The connect window's OK: one device (ConnectSingleMode -1, ConnectSlot) or every known
// device that is not connected, with the messages and the editor steps. Connect all ends
// with one box naming every device that failed, and why.
void RunConnect();

// Everything from the device into the slot's records. True when all of it counted and the
// plug-in (types 5..14) was read and supported.
bool ReadAllFromDevice(std::int16_t slot);
// The slot's group marks and gains onto the device; every group in use is refreshed.
void SyncDeviceGroups(std::int16_t slot);
// The program's settings into the device, ending with CmdApplyProgram. True only when
// every step counted and the slot is still connected.
bool writeAllParameter(std::int16_t slot);
// As SyncDeviceGroups, refreshing only the groups that hold an input of the slot.
void StoreParameterOfTheGroup(std::int16_t slot);

// "1.5" from header bytes 1 and 2.
QString FormatFirmwareText(std::uint8_t major, std::uint8_t minor);
