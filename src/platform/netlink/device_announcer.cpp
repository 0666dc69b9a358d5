/*
 * Receives UDP datagrams and hands those of acceptable length to the DeviceAnnounce callback, with
 * the sender's address and whether it lies in a local subnet. Start binds a socket to the current
 * endpoint and ties its readyRead signal to ReadPending, which drains the waiting datagrams. A
 * changed endpoint takes effect only at the next Start that binds.
 */
#include "platform/netlink/device_announcer.h"

#include "platform/netlink/device_link_tcp.h"
#include "platform/netlink/local_addresses.h"

#include <QUdpSocket>

namespace netlink {

std::uint16_t AnnouncePort() {
  bool ok = false;
  const int p = qEnvironmentVariableIntValue("DRAVIK_ANNOUNCE_PORT", &ok);
  if (ok && p > 0 && p <= 65535) return static_cast<std::uint16_t>(p);
  return 3001;
}

}  // namespace netlink

DeviceAnnouncer::DeviceAnnouncer()
    : bindAddress_(QHostAddress::AnyIPv4), bindPort_(netlink::AnnouncePort()) {}

DeviceAnnouncer::~DeviceAnnouncer() { Stop(); }

void DeviceAnnouncer::SetEndpoint(const QHostAddress& address, std::uint16_t port) {
  bindAddress_ = address;
  bindPort_ = port;
}

std::int32_t DeviceAnnouncer::Start() {
  if (IsListening()) return netlink::Ok;
  auto socket = std::make_unique<QUdpSocket>();
  // The socket stays local until the bind succeeds, so a failed Start puts no unbound socket in
  // socket_.
  if (!socket->bind(bindAddress_, bindPort_,
                    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
    return netlink::LinkError;
  QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(),
                   [this] { ReadPending(); });
  socket_ = std::move(socket);
  return netlink::Ok;
}

void DeviceAnnouncer::Stop() {
  if (!socket_) return;
  // Cuts the signal first, so the socket cannot call ReadPending again while it waits for its
  // deferred deletion.
  socket_->disconnect();
  socket_->close();
  // The handler may stop the listener from inside the socket's own signal.
  socket_.release()->deleteLater();
}

bool DeviceAnnouncer::IsListening() const {
  return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

std::uint16_t DeviceAnnouncer::Port() const { return socket_ ? socket_->localPort() : 0; }

void DeviceAnnouncer::ReadPending() {
  QUdpSocket* s = socket_.get();
  // The callback may call Stop, or Stop and then Start; socket_ then no longer equals `s` and the
  // loop ends. Comparing them is possible because Stop defers the deletion.
  while (s && s == socket_.get() && s->hasPendingDatagrams()) {
    const qint64 size = s->pendingDatagramSize();
    if (size < 0 || size > netlink::kMaxAnnouncementBytes) {
      s->readDatagram(nullptr, 0);  // dropped: no announcement is that long
      continue;
    }
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    QHostAddress sender;
    if (s->readDatagram(bytes.data(), size, &sender) < 0) continue;
    bool ok = false;
    const quint32 v4 = sender.toIPv4Address(&ok);
    const QString host = ok ? QHostAddress(v4).toString() : sender.toString();
    if (DeviceAnnounce) DeviceAnnounce(host, bytes, netlink::IsReachable(sender));
  }
}
