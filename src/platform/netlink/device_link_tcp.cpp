/*
 * Keeps one TCP socket per numbered slot for blocking request and reply traffic, and separately
 * probes a list of addresses without blocking. Init must come first, since it creates the slots;
 * Connect fills a slot, Send and Receive work on it, and Disconnect empties it. A scan shares
 * nothing with the slots: its sockets, results and timer live in one ScanState, and it ends
 * through a queued call to FinishScan, so the calling thread needs a running event loop to get the
 * ScanResponse.
 */
#include "platform/netlink/device_link_tcp.h"

#include "platform/gui/gui.h"
#include "platform/netlink/local_addresses.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace netlink {

// An unset, non-numeric or out-of-range value falls back to the default: 8000 is used as it is,
// while 70000 gives 1001.
std::uint16_t DevicePort() {
  bool ok = false;
  const int p = qEnvironmentVariableIntValue("DRAVIK_DEVICE_PORT", &ok);
  if (ok && p > 0 && p <= 65535) return static_cast<std::uint16_t>(p);
  return 1001;
}

QString TcpInitFailureText() { return QStringLiteral("Wrong TCP initialization!"); }
QString TcpInitFailureTitle() { return QStringLiteral("ZADIdaDaze"); }
void ShowTcpInitFailure() {
  gui::MsgBox(TcpInitFailureText(), TcpInitFailureTitle(), gui::Icon::Exclamation,
              gui::Buttons::Ok);
}

}  // namespace netlink

namespace {
// Upper limit accepted by Init; a slot costs only a null pointer until Connect fills it.
constexpr std::int32_t kMaxSlots = 1024;

// Exactly four decimal numbers 0..255 joined by "." (no shorthand forms such as "1.2.3").
bool ParseDottedQuad(const QString& text, QHostAddress& out) {
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  quint32 v = 0;
  for (const QString& p : parts) {
    // At most three digits keeps toInt from overflowing, and the digit check below refuses signs
    // and inner spaces.
    if (p.isEmpty() || p.size() > 3) return false;
    for (QChar c : p)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const int n = p.toInt();
    if (n > 255) return false;
    v = (v << 8) | quint32(n);
  }
  out = QHostAddress(v);
  return true;
}
// Time budget for one whole Send, not for each wait inside it.
constexpr int kWriteTimeoutMs = 2000;
}  // namespace

// One scan: the probing sockets and the time-out timer are its children, so dropping the
// state ends every attempt still running.
struct DeviceLinkTcp::ScanState : QObject {
  // `addresses`, `sockets` and `answered` share one index, which keeps the results in list order
  // whatever order the attempts end in.
  QStringList addresses;
  std::vector<QTcpSocket*> sockets;  // null where the address text was not valid
  std::vector<bool> answered;
  // Attempts still running; the one that brings it to zero queues the finish.
  int pending = 0;
  bool finishQueued = false;
  QTimer timer;
};

DeviceLinkTcp::DeviceLinkTcp() = default;
DeviceLinkTcp::~DeviceLinkTcp() = default;

std::int32_t DeviceLinkTcp::Scan(const QStringList& addresses, std::uint16_t port,
                                 std::int32_t timeoutMs, bool /*reserved*/) {
  if (scan_) return netlink::Busy;
  scan_ = std::make_unique<ScanState>();
  ScanState* st = scan_.get();
  st->addresses = addresses;
  st->sockets.assign(static_cast<std::size_t>(addresses.size()), nullptr);
  st->answered.assign(static_cast<std::size_t>(addresses.size()), false);

  const auto queueFinish = [this, st] {
    // Both the last attempt and the timer can ask for the finish; the flag lets only the first
    // through, so ScanResponse is raised once.
    if (st->finishQueued) return;
    st->finishQueued = true;
    // Queued, so FinishScan runs neither inside a socket's signal nor before Scan has returned.
    // With `st` as the context, the call is dropped if the link object is destroyed first.
    QMetaObject::invokeMethod(st, [this] { FinishScan(); }, Qt::QueuedConnection);
  };
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    QHostAddress host;
    if (!ParseDottedQuad(addresses[i], host)) continue;
    auto* socket = new QTcpSocket(st);
    const std::size_t at = static_cast<std::size_t>(i);
    st->sockets[at] = socket;
    ++st->pending;
    const auto ended = [st, socket, at, queueFinish](bool answered) {
      if (st->sockets[at] != socket) return;  // this attempt already counted
      st->sockets[at] = nullptr;
      st->answered[at] = answered;
      // Disconnected before the abort so that signals raised by it cannot come back here;
      // deleteLater is needed because this runs inside the socket's own signal.
      socket->disconnect(st);
      socket->abort();
      socket->deleteLater();
      if (--st->pending == 0) queueFinish();
    };
    QObject::connect(socket, &QTcpSocket::connected, st, [ended] { ended(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, st, [ended] { ended(false); });
    socket->connectToHost(host, port);
  }
  // With an empty list or no valid address nothing will ever signal, so the finish is queued here
  // and the caller still gets its response.
  if (st->pending == 0) {
    queueFinish();
  } else {
    st->timer.setSingleShot(true);
    QObject::connect(&st->timer, &QTimer::timeout, st, queueFinish);
    st->timer.start(std::max<std::int32_t>(timeoutMs, 1));
  }
  return netlink::Ok;
}

void DeviceLinkTcp::FinishScan() {
  if (!scan_) return;
  // Released before the callback runs, so ScanRunning is already false and a ScanResponse handler
  // can start the next scan.
  ScanState* st = scan_.release();
  QStringList found;
  for (qsizetype i = 0; i < st->addresses.size(); ++i)
    if (st->answered[static_cast<std::size_t>(i)]) found << st->addresses[i].trimmed();
  // Listeners get a list with one empty text, never an empty list, when nothing answered.
  if (found.isEmpty()) found << QString();
  st->timer.stop();
  for (QTcpSocket* socket : st->sockets)
    if (socket) socket->disconnect(st);
  // Called from the state's own queued call: it goes when that call has returned.
  st->deleteLater();
  if (ScanResponse) ScanResponse(found);
}

QStringList DeviceLinkTcp::LocalAddresses() const { return netlink::LocalAddressTexts(); }

std::int32_t DeviceLinkTcp::Init(std::int32_t slotCount) {
  if (slotCount < 1 || slotCount > kMaxSlots) return netlink::BadArgument;
  // Destroys the old sockets before resizing; a refused slot count returns earlier and leaves them
  // connected.
  sockets_.clear();
  sockets_.resize(static_cast<std::size_t>(slotCount));
  return netlink::Ok;
}

// Null both for a slot out of range and for one without a connection, which is why Send and
// Receive return BadSlot in either case.
QTcpSocket* DeviceLinkTcp::Socket(std::int32_t slot) const {
  if (slot < 0 || slot >= SlotCount()) return nullptr;
  return sockets_[static_cast<std::size_t>(slot)].get();
}

std::int32_t DeviceLinkTcp::Connect(std::int32_t slot, const QString& address,
                                    std::uint16_t port, std::int32_t timeoutMs) {
  if (slot < 0 || slot >= SlotCount()) return netlink::BadSlot;
  // Comes before the address check, so even a bad address closes the slot's old connection.
  Disconnect(slot);
  QHostAddress host;
  if (!ParseDottedQuad(address, host)) return netlink::BadAddress;
  auto socket = std::make_unique<QTcpSocket>();
  socket->connectToHost(host, port);
  if (!socket->waitForConnected(std::max<std::int32_t>(timeoutMs, 1))) {
    socket->abort();
    return netlink::LinkError;
  }
  // Turns off the delay TCP uses to gather small writes, so short frames leave at once.
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // The slot is filled only after success; a failed Connect leaves it empty.
  sockets_[static_cast<std::size_t>(slot)] = std::move(socket);
  return netlink::Ok;
}

std::int32_t DeviceLinkTcp::Send(std::int32_t slot, const std::vector<std::uint8_t>& bytes) {
  QTcpSocket* s = Socket(slot);
  if (!s) return netlink::BadSlot;
  if (s->state() != QAbstractSocket::ConnectedState) return netlink::LinkError;
  const qint64 n =
      s->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  if (n != static_cast<qint64>(bytes.size())) return netlink::LinkError;
  const QDeadlineTimer deadline(kWriteTimeoutMs);
  while (s->bytesToWrite() > 0) {
    // The wait is kept at 1 ms or more even once the deadline has passed. Expiry is looked at only
    // after a failed wait, so Send goes on while bytes are still leaving.
    if (!s->waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
      if (s->state() != QAbstractSocket::ConnectedState) return netlink::LinkError;
      if (deadline.hasExpired()) return netlink::TimedOut;
    }
  }
  return netlink::Ok;
}

std::int32_t DeviceLinkTcp::Receive(std::int32_t slot, std::vector<std::uint8_t>& bytes,
                                    std::int32_t& timeoutMs) {
  QTcpSocket* s = Socket(slot);
  if (!s) return netlink::BadSlot;
  const QDeadlineTimer deadline(std::max<std::int32_t>(timeoutMs, 0));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // Asks only for the missing bytes, so anything beyond them stays for the next Receive. For 8
    // bytes arriving as 5 and 3, the second read asks for 3. Reading before the state check also
    // delivers data left by a peer that has closed.
    const qint64 got = s->read(reinterpret_cast<char*>(bytes.data() + filled),
                               static_cast<qint64>(bytes.size() - filled));
    if (got < 0) return netlink::LinkError;
    filled += static_cast<std::size_t>(got);
    if (filled == bytes.size()) break;
    if (s->state() != QAbstractSocket::ConnectedState) return netlink::LinkError;
    // With a time-out of 0 the deadline has already expired here, so only bytes already buffered
    // can satisfy the call.
    if (deadline.hasExpired()) return netlink::TimedOut;
    if (!s->waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
      // A connection closed during the wait may have left bytes behind; the loop then goes round
      // once more to read them.
      if (s->state() != QAbstractSocket::ConnectedState && s->bytesAvailable() == 0)
        return netlink::LinkError;
    }
  }
  return netlink::Ok;
}

bool DeviceLinkTcp::IsConnected(std::int32_t slot) const {
  QTcpSocket* s = Socket(slot);
  return s && s->state() == QAbstractSocket::ConnectedState;
}

void DeviceLinkTcp::Disconnect(std::int32_t slot) {
  if (slot < 0 || slot >= SlotCount()) return;
  auto& s = sockets_[static_cast<std::size_t>(slot)];
  if (!s) return;
  // Closes at once and drops unsent output instead of waiting for it to drain.
  s->abort();
  s.reset();
}

void DeviceLinkTcp::DiscardInput(std::int32_t slot) {
  QTcpSocket* s = Socket(slot);
  if (!s) return;
  // Empties the socket's own buffer first; the zero-length waits below then fetch what the system
  // has received but the socket has not yet read.
  s->readAll();
  while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(0)) s->readAll();
}
