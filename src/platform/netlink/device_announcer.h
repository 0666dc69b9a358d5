#pragma once
// Listener for the processors' UDP announcements: one DeviceAnnounce event per datagram,
// raised from the event loop of the thread that called Start.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QUdpSocket;

namespace netlink {

// The announcement port: 3001, or DRAVIK_ANNOUNCE_PORT when that holds a port number.
std::uint16_t AnnouncePort();

// Longest datagram passed on; longer ones are dropped unread (announcements are 26 bytes).
constexpr int kMaxAnnouncementBytes = 512;

}  // namespace netlink

class DeviceAnnouncer {
 public:
  DeviceAnnouncer();
  ~DeviceAnnouncer();
  DeviceAnnouncer(const DeviceAnnouncer&) = delete;
  DeviceAnnouncer& operator=(const DeviceAnnouncer&) = delete;

  // Where Start listens: by default every IPv4 interface on netlink::AnnouncePort(). Tests
  // bind to loopback, port 0 picking a free port.
  void SetEndpoint(const QHostAddress& address, std::uint16_t port);

  // Begins listening; 0 on success, netlink::LinkError when the port cannot be bound.
  // Calling it while listening changes nothing.
  std::int32_t Start();
  void Stop();
  bool IsListening() const;
  // The port bound by Start (0 when not listening).
  std::uint16_t Port() const;

  // HostAddress: the sender's IPv4 address text; IsReachable: netlink::IsReachable(sender).
  std::function<void(const QString& HostAddress, const QByteArray& message, bool IsReachable)>
      DeviceAnnounce;

 private:
  void ReadPending();

  QHostAddress bindAddress_;
  std::uint16_t bindPort_;
  std::unique_ptr<QUdpSocket> socket_;
};
