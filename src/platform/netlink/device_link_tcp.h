#pragma once
// Numbered TCP connections to processors: connection slot = device slot. Every wait
// blocks the calling thread on the socket itself: no event is dispatched meanwhile.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace netlink {

// Results of the link operations: 0 is success.
enum Result : std::int32_t {
  Ok = 0,
  TimedOut = 1,     // not every byte arrived within the time-out
  LinkError = 2,    // the connection failed or was closed by the peer
  BadSlot = 3,      // not initialised, or the slot is outside the initialised range
  BadAddress = 4,   // the address is not an IPv4 address text
  BadArgument = 5,  // Init with a slot count that cannot be served
  Busy = 6,         // a scan of this link object is still running
};

// The processors' TCP port: 1001, or DRAVIK_DEVICE_PORT when that holds a port number.
std::uint16_t DevicePort();

// The start-up's failure text of Init, and its box ("Wrong TCP initialization!").
QString TcpInitFailureText();
QString TcpInitFailureTitle();
void ShowTcpInitFailure();

}  // namespace netlink

class DeviceLinkTcp {
 public:
  DeviceLinkTcp();
  ~DeviceLinkTcp();
  DeviceLinkTcp(const DeviceLinkTcp&) = delete;
  DeviceLinkTcp& operator=(const DeviceLinkTcp&) = delete;

  // Makes `slotCount` connection slots 0..slotCount-1 (1..1024); 0 on success.
  // Existing connections are closed.
  std::int32_t Init(std::int32_t slotCount);
  std::int32_t SlotCount() const { return static_cast<std::int32_t>(sockets_.size()); }

  // Opens a connection to an IPv4 address text; an open connection of the slot is closed
  // first. No name is looked up.
  std::int32_t Connect(std::int32_t slot, const QString& address, std::uint16_t port,
                       std::int32_t timeoutMs);
  // Sends the whole frame before it returns.
  std::int32_t Send(std::int32_t slot, const std::vector<std::uint8_t>& bytes);
  // Fills `bytes` (sized by the caller) completely, returning as soon as the last byte has
  // arrived; TimedOut when `timeoutMs` passes first. `timeoutMs` is not changed.
  std::int32_t Receive(std::int32_t slot, std::vector<std::uint8_t>& bytes,
                       std::int32_t& timeoutMs);
  bool IsConnected(std::int32_t slot) const;
  void Disconnect(std::int32_t slot);

  // Drops every byte received so far on the slot's connection.
  void DiscardInput(std::int32_t slot);

  // Tries a TCP connection to every address of the list at once (no name is looked up) and
  // closes each as soon as it is made. Returns at once: Ok, or Busy while an earlier scan
  // runs. When every attempt has ended, or `timeoutMs` after the call, `ScanResponse` is
  // raised once from the event loop with the answering addresses in list order ({""} when
  // none). `reserved` has no meaning here; callers pass false.
  std::int32_t Scan(const QStringList& addresses, std::uint16_t port, std::int32_t timeoutMs,
                    bool reserved);
  bool ScanRunning() const { return scan_ != nullptr; }
  // Event of a finished scan. Installed by the owner of the link object.
  std::function<void(const QStringList& HostFound)> ScanResponse;

  // The host's IPv4 address texts, non-loopback first; {"127.0.0.1"} when there is no
  // network (see netlink::LocalInterfaceAddresses).
  QStringList LocalAddresses() const;

 private:
  struct ScanState;
  QTcpSocket* Socket(std::int32_t slot) const;
  void FinishScan();

  std::vector<std::unique_ptr<QTcpSocket>> sockets_;
  std::unique_ptr<ScanState> scan_;
};
