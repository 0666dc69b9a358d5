#pragma once
// A serial link to one processor port (a USB virtual COM port or the RS-485 bus port).
// Ports are named "COM" + n; n maps to the machine's serial ports, or to the paths of
// DRAVIK_SERIAL_PORTS when that is set. Every wait blocks the calling thread on the
// port itself: no event is dispatched meanwhile.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSerialPort;

namespace serial {

// Results of the link operations: 0 is success.
enum Result : std::int32_t {
  Ok = 0,
  TimedOut = 1,    // not every byte arrived within the time-out
  LinkError = 2,   // the port failed or went away; it has been closed
  NoSuchPort = 3,  // the name maps to no device path
  OpenFailed = 4,  // the device path exists in the list but did not open
  NotOpen = 5,
};

// The device paths that "COM1", "COM2", ... stand for, in order.
QStringList PortPaths();
// The device path of `portName` ("COM" + decimal number from 1), or "" when none.
QString PortPath(const QString& portName);

// A port whose device file did not open, and why: the system's error number, or 0 when the
// file opens by itself (the port's own lock is held by another program, or it is no
// serial port), with the port layer's text for it.
struct OpenFailure {
  QString portName;
  QString path;
  int error = 0;
  bool lockedByOther = false;
  QString portText;
};
// The open failures since the last call, oldest first, each device file once.
std::vector<OpenFailure> TakeOpenFailures();
// The system's error number for opening a device file that the port could not open. Tests
// stand in for the system here: they run as root, whom a file's mode does not stop.
extern int (*DeviceOpenError)(const QString& path);
// The name of the group that owns a file ("dialout" for serial ports on Debian), or "".
QString OwningGroup(const QString& path);

class SerialLink {
 public:
  SerialLink();
  ~SerialLink();
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  bool IsConnected() const;
  // Opens `portName` at `baud`, 8 data bits, no parity, one stop bit, no flow control.
  // An open port is closed first.
  std::int32_t Connect(const QString& portName, std::int32_t baud);
  // Sends the whole frame before it returns.
  std::int32_t WriteCommand(const std::vector<std::uint8_t>& bytes);
  // Fills `bytes` (sized by the caller) completely, returning as soon as the last byte
  // has arrived; TimedOut when `timeoutMs` passes first. Bytes beyond the array's size
  // stay in the port. `timeoutMs` is not changed.
  std::int32_t ReadCommandResponse(std::vector<std::uint8_t>& bytes, std::int32_t& timeoutMs);
  void Disconnect();

  // Drops every byte received so far, so that a late reply is never read as the next one.
  // Returns how many of them it could count (bytes still in the driver go uncounted).
  std::size_t DiscardInput();
  // Reads and drops bytes until none has arrived for `quietMs`, `enough` bytes have gone
  // (0: no such limit), or `boundMs` has passed (a line that never goes quiet); the rest
  // of a reply that came too late goes with them. Returns the bytes dropped.
  std::size_t DrainUntilQuiet(std::int32_t quietMs, std::int32_t boundMs, std::size_t enough = 0);

  // The port name and baud rate of the last Connect that opened.
  QString PortName() const { return portName_; }
  std::int32_t Baud() const { return baud_; }

  // Told of every Connect call (name, baud, result); tests count port tries with it.
  std::function<void(const QString&, std::int32_t, std::int32_t)> onConnect;

 private:
  void Fail();

  std::unique_ptr<QSerialPort> port_;
  QString portName_;
  std::int32_t baud_ = 0;
};

}  // namespace serial
