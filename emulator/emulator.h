#pragma once
// The processor emulator: the peer of every device test and the demo's device. It speaks
// the wire protocol on loopback TCP listeners, on pseudo-terminals as USB devices and on
// pseudo-terminals as RS-485 buses carrying several bus ids, on a thread of its own. Each
// TCP or USB endpoint is one device; a bus has one device per id, each answering only the
// frames behind its own prefix id. A TCP or USB device skips bytes until a frame starts,
// so it answers a frame sent behind a bus prefix as well. Every frame received is logged,
// and faults can be set for the next N frames of a device.

#include "emulator/device.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace emulator {

// Unopenable: a path that exists but is no terminal, so that opening it as a serial port
// fails. A Usb endpoint added by AddSilentPty opens but never answers.
enum class EndpointKind { Tcp, Usb, Rs485, Unopenable };

enum class Fault {
  None,
  Silent,       // no reply; the frame is not carried out
  Late,         // the reply goes out after the fault's delay
  Short,        // only the first half of the reply
  Garbage,      // a reply of the right length whose bytes are noise (identify marker wrong)
  WrongMarker,  // identify answered with a wrong marker; counts identify frames only
  CloseLink,    // the link is closed instead of answering (a pty comes back on a new path)
};

struct FrameRecord {
  int endpoint = 0;
  int busId = -1;                   // the prefix id on a bus, -1 on TCP and USB
  std::vector<std::uint8_t> bytes;  // as received, with the bus prefix
  bool addressed = false;           // a device of the emulator took the frame
  bool answered = false;            // a reply (maybe faulty) was or will be sent
  Fault fault = Fault::None;
  std::chrono::steady_clock::time_point at;

  // The device frame without the bus prefix.
  const std::uint8_t* Frame() const { return bytes.data() + (busId >= 0 ? 2 : 0); }
  std::size_t FrameLength() const { return bytes.size() - (busId >= 0 ? 2 : 0); }
  std::uint8_t Id() const { return Frame()[2]; }
  std::uint8_t Command() const { return Frame()[3]; }
};

class Emulator {
 public:
  Emulator();
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Endpoints, added before Start; each returns the endpoint's index. The TCP address
  // must be a loopback IPv4 address; port 0 takes a free port.
  int AddTcp(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
  // `count` TCP devices on `firstAddress`, the addresses after it (127.0.0.2, .3, ...) and
  // one port (0: one free port for all of them); the endpoints' indices in address order.
  std::vector<int> AddTcpRange(const std::string& firstAddress, int count, std::uint16_t port = 0);
  int AddUsb();
  int AddRs485(const std::vector<int>& busIds);
  // A pseudo-terminal with no device behind it: frames are logged, none is answered.
  int AddSilentPty();
  // A path (PtyPath) that fails to open as a serial port.
  int AddUnopenablePort();

  // Opens every endpoint and starts the thread; false (and why) when one did not open.
  bool Start(std::string* error = nullptr);
  void Stop();

  int EndpointCount() const;
  EndpointKind Kind(int endpoint) const;
  std::string TcpAddress(int endpoint) const;
  std::uint16_t TcpPort(int endpoint) const;
  // The slave path of a pty endpoint; a new one after the link was closed.
  std::string PtyPath(int endpoint) const;
  std::vector<int> BusIds(int endpoint) const;
  // Called on the emulator's thread when a pty endpoint came back on a new path.
  std::function<void(int endpoint, const std::string& path)> onPtyReopened;

  // The device of a TCP or USB endpoint (busId 0), or of a bus id on a bus. `fn` runs
  // under the emulator's lock: read or change the device there, briefly.
  void WithDevice(int endpoint, int busId, const std::function<void(Device&)>& fn);
  void WithDevice(int endpoint, const std::function<void(Device&)>& fn) { WithDevice(endpoint, 0, fn); }
  // A new identity starts the device's memory again from the factory contents of it.
  void SetIdentity(int endpoint, int busId, const Identity& identity);
  std::vector<std::uint8_t> ReadMemory(int endpoint, int busId, std::uint32_t address, std::size_t n);
  void WriteMemory(int endpoint, int busId, std::uint32_t address, const std::vector<std::uint8_t>& bytes);

  // The next `frames` frames taken by the device get `fault`, after `afterFrames` frames
  // that are answered normally (a link cut in the middle of a transfer); `delayMs` is the
  // delay of Fault::Late. A new fault replaces the device's old one.
  void InjectFault(int endpoint, int busId, Fault fault, int frames, int delayMs = 0,
                   int afterFrames = 0);
  void InjectFault(int endpoint, Fault fault, int frames, int delayMs = 0, int afterFrames = 0) {
    InjectFault(endpoint, 0, fault, frames, delayMs, afterFrames);
  }
  void ClearFaults();
  // A slow device: every reply that no fault holds back goes out `delayMs` after its frame.
  void SetReplyDelay(int endpoint, int busId, int delayMs);

  // Sends the device's 26-byte announcement datagram (marker, kind, unique id, name,
  // checksum) from the TCP endpoint's own address to 127.0.0.1:`udpPort`. `kind` -1 is the
  // device's model type, or 255 while it is in its boot loader (a firmware update begun and
  // not committed). False when it could not be sent.
  bool Announce(int endpoint, std::uint16_t udpPort, int kind = -1);
  static std::vector<std::uint8_t> AnnouncementBytes(const Identity& identity, int kind);

  // The frame log keeps the last LogCapacity() frames; the counts below cover every frame
  // since the start or the last ClearLog.
  std::vector<FrameRecord> Frames() const;
  // Frames received on `endpoint` (-1: any) with `command` (-1: any).
  std::size_t FrameCount(int endpoint = -1, int command = -1) const;
  // Every frame received, and those of them no longer in the log.
  std::size_t FramesReceived() const;
  std::size_t FramesDropped() const;
  void ClearLog();
  static constexpr std::size_t kDefaultLogCapacity = 4096;
  void SetLogCapacity(std::size_t frames);
  std::size_t LogCapacity() const;
  // Waits until at least `count` frames have been received since the last ClearLog.
  bool WaitForFrames(std::size_t count, int timeoutMs) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace emulator
