/*
 * Accepts TCP connections on the local machine, holds each back until its hello is admitted, then
 * carries commands and replies between the owner and numbered clients. Arriving bytes normally
 * lead to Process, which cuts them into frames and raises the owner's events; ReadReply takes
 * frames from the same reader while it blocks, and queues the commands it meets for Process. The
 * waiting and dispatching flags keep the two apart, and Schedule posts the pass that picks up what
 * was left.
 */
#include "platform/bridge/bridge_server.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <deque>

namespace {
// Connections that have not said hello yet; a newer one takes the place of the oldest, so
// that strangers who connect and stay silent never keep the lab out.
constexpr std::size_t kMaxPending = 32;
}  // namespace

struct BridgeServer::Connection {
  QTcpSocket* socket = nullptr;
  // Shared by Process and ReadReply, so a frame begun under one can be completed under the other.
  bridge::FrameReader reader;
  std::deque<bridge::Frame> queued;  // commands that arrived during a ReadReply wait
  std::int32_t id = -1;
  bool admitted = false;
  bool waiting = false;      // inside ReadReply
  bool dispatching = false;  // inside ClientCommandReceived
  bool closed = false;       // the connection ended; finished once the stack unwinds
  bool finished = false;
  bool scheduled = false;
  std::uint64_t sentCounter = 0;     // of the last command sent to the client
  std::uint64_t currentCounter = 0;  // of the client's command being answered
};

BridgeServer::BridgeServer() = default;

BridgeServer::~BridgeServer() { Stop(); }

std::int32_t BridgeServer::Start(std::int32_t maxClients) {
  Stop();
  if (maxClients < 1 || maxClients > 1024) return 0;
  server_ = std::make_unique<QTcpServer>();
  if (!server_->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
    qWarning("bridge: cannot listen on 127.0.0.1: %s", qPrintable(server_->errorString()));
    server_.reset();
    return 0;
  }
  maxClients_ = maxClients;
  QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                   [this] { OnNewConnection(); });
  return server_->serverPort();
}

void BridgeServer::Stop() {
  // Each connection is marked finished before its socket goes, so a Process whose handler called
  // Stop ends its loop on return.
  auto connections = std::move(connections_);
  connections_.clear();
  for (auto& c : connections) {
    c->finished = true;
    if (c->socket) {
      QObject::disconnect(c->socket, nullptr, nullptr, nullptr);
      c->socket->abort();
      c->socket->deleteLater();
      c->socket = nullptr;
    }
  }
  server_.reset();
  maxClients_ = 0;
}

bool BridgeServer::IsListening() const { return server_ && server_->isListening(); }

std::int32_t BridgeServer::Port() const { return IsListening() ? server_->serverPort() : 0; }

void BridgeServer::OnNewConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    const auto pending = std::count_if(connections_.begin(), connections_.end(),
                                       [](const auto& c) { return !c->admitted && !c->closed; });
    if (static_cast<std::size_t>(pending) >= kMaxPending) {
      const auto oldest = std::find_if(connections_.begin(), connections_.end(),
                                       [](const auto& c) { return !c->admitted && !c->closed; });
      const std::shared_ptr<Connection> victim = *oldest;  // Close erases it from the list
      Close(victim, "no hello yet, and a newer connection came");
    }
    auto c = std::make_shared<Connection>();
    c->socket = socket;
    connections_.push_back(c);
    std::weak_ptr<Connection> weak = c;
    // Bytes that arrive during a wait or a handler are read by ReadReply, or by Process after the
    // handler.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, weak] {
      if (auto conn = weak.lock(); conn && !conn->waiting && !conn->dispatching) Process(conn);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, weak] {
      if (auto conn = weak.lock()) {
        conn->closed = true;
        if (!conn->waiting && !conn->dispatching) Schedule(conn);
      }
    });
    QTimer::singleShot(helloTimeoutMs_, socket, [this, weak] {
      auto conn = weak.lock();
      if (!conn || conn->admitted || conn->finished) return;
      // A hello that is waiting behind a busy event loop still counts.
      if (conn->socket && !conn->waiting && !conn->dispatching) Process(conn);
      if (!conn->admitted && !conn->finished) Close(conn, "no hello in time");
    });
    // Bytes that came before readyRead was connected raised no call here and would wait for later
    // ones.
    if (socket->bytesAvailable() > 0) Schedule(c);
  }
}

// Merges several requests into one pass, run from the event loop instead of the caller's stack.
void BridgeServer::Schedule(const std::shared_ptr<Connection>& c) {
  if (c->scheduled || c->finished || !c->socket) return;
  c->scheduled = true;
  std::weak_ptr<Connection> weak = c;
  QTimer::singleShot(0, c->socket, [this, weak] {
    if (auto conn = weak.lock()) {
      conn->scheduled = false;
      Process(conn);
    }
  });
}

void BridgeServer::Process(const std::shared_ptr<Connection>& c) {
  // A nested event loop inside a handler or a wait must not dispatch a second command.
  if (c->finished || c->waiting || c->dispatching) return;
  // Checked on each turn, since a handler may close the connection or stop the server. Commands
  // still queued at a close are dropped.
  while (!c->finished && !c->closed) {
    std::optional<bridge::Frame> frame;
    // Queued commands left the stream before whatever the reader still holds, so they go first.
    if (!c->queued.empty()) {
      frame = std::move(c->queued.front());
      c->queued.pop_front();
    } else {
      if (c->socket && !c->closed) c->reader.Append(c->socket->readAll());
      frame = c->reader.Next();
    }
    if (!frame) break;
    if (!c->admitted) {
      if (frame->kind != bridge::FrameKind::Hello) {
        Close(c, "first frame is not a hello");
        return;
      }
      const std::int32_t id = frame->clientId;
      // With 4 slots, ids 0 to 3 pass and -1 or 4 fails; a taken slot is refused without asking
      // Admit.
      const bool free = id >= 0 && id < maxClients_ && !Client(id);
      if (!free || !Admit || !Admit(id, frame->data)) {
        Write(*c, bridge::EncodeEmpty(bridge::FrameKind::Refused));
        Close(c, "hello refused");
        return;
      }
      // Set before Welcome and the event, so the handler can already send to this id, and its
      // command follows Welcome on the stream.
      c->admitted = true;
      c->id = id;
      Write(*c, bridge::EncodeEmpty(bridge::FrameKind::Welcome));
      if (ClientConnected) ClientConnected(id);
      continue;
    }
    switch (frame->kind) {
      case bridge::FrameKind::Command:
        // Kept as an integer for SendReply, because the double passed to the handler is exact only
        // up to 2^53.
        c->currentCounter = frame->counter;
        if (ClientCommandReceived) {
          c->dispatching = true;
          ClientCommandReceived(c->id, static_cast<double>(frame->counter), frame->data);
          c->dispatching = false;
        }
        break;
      case bridge::FrameKind::Reply:
        break;  // a late answer to a command whose wait has ended
      default:
        Close(c, "unexpected frame");
        return;
    }
  }
  if (c->finished) return;
  // Looked at after the loop, so whole frames ahead of the malformed one have been handled.
  if (c->reader.Broken()) {
    Close(c, "malformed frame");
    return;
  }
  if (c->closed) Finish(c);
}

// Hides the connection from Client at once. While a wait or a handler further up the stack may
// still use the socket, Finish is left to a later Process.
void BridgeServer::Close(const std::shared_ptr<Connection>& c, const char* why) {
  if (c->finished) return;
  qWarning("bridge: client %d closed: %s", c->id, why);
  c->closed = true;
  if (c->socket) {
    c->socket->flush();
    c->socket->disconnectFromHost();
  }
  if (c->waiting || c->dispatching)
    Schedule(c);
  else
    Finish(c);
}

void BridgeServer::Finish(const std::shared_ptr<Connection>& c) {
  if (c->finished) return;
  c->finished = true;
  connections_.erase(std::remove(connections_.begin(), connections_.end(), c),
                     connections_.end());
  if (c->socket) {
    // Signals are cut first so that abort() calls nothing back; deleteLater because this may run
    // inside one of the socket's own signals.
    QObject::disconnect(c->socket, nullptr, nullptr, nullptr);
    c->socket->abort();
    c->socket->deleteLater();
    c->socket = nullptr;
  }
  if (c->admitted && ClientDisconnected) ClientDisconnected(c->id);
}

std::shared_ptr<BridgeServer::Connection> BridgeServer::Client(std::int32_t connId) const {
  for (const auto& c : connections_)
    if (c->admitted && !c->closed && c->id == connId) return c;
  return nullptr;
}

bool BridgeServer::IsConnected(std::int32_t connId) const { return Client(connId) != nullptr; }

void BridgeServer::DisconnectClient(std::int32_t connId) {
  if (auto c = Client(connId)) Close(c, "disconnected by the server");
}

std::int32_t BridgeServer::Write(Connection& c, const QByteArray& frame) {
  if (!c.socket || c.socket->state() != QAbstractSocket::ConnectedState) return bridge::LinkError;
  if (c.socket->write(frame) != frame.size()) return bridge::LinkError;
  c.socket->flush();
  return bridge::Ok;
}

std::int32_t BridgeServer::SendCommand(std::int32_t connId, const QByteArray& message) {
  if (!IsListening()) return bridge::NotStarted;
  auto c = Client(connId);
  if (!c) return bridge::UnknownClient;
  if (message.size() > bridge::kMaxMessage) return bridge::TooLong;
  // The first command carries 1, and a number is used up even when the write fails.
  return Write(*c, bridge::EncodeCommand(++c->sentCounter, message));
}

// Reads until the reply numbered sentCounter comes, so SendCommand goes first. `reply` is touched
// only when that reply arrives.
std::int32_t BridgeServer::ReadReply(std::int32_t connId, QByteArray& reply) {
  if (!IsListening()) return bridge::NotStarted;
  auto c = Client(connId);
  if (!c) return bridge::UnknownClient;
  // Keeps the readyRead raised inside waitForReadyRead from starting Process, which would swallow
  // the reply.
  c->waiting = true;
  QDeadlineTimer deadline(replyTimeoutMs_);
  std::int32_t result = bridge::TimedOut;
  for (;;) {
    c->reader.Append(c->socket->readAll());
    if (auto frame = c->reader.Next()) {
      if (frame->kind == bridge::FrameKind::Command) {
        c->queued.push_back(std::move(*frame));
        continue;
      }
      if (frame->kind != bridge::FrameKind::Reply) {
        result = bridge::LinkError;
        Close(c, "unexpected frame");
        break;
      }
      // After command 5, a reply to 4 is skipped and the deadline runs on.
      if (frame->counter != c->sentCounter) continue;  // an older command's late answer
      // With room for 8 bytes, a reply of 5 fills 5 and leaves 3 zero, one of 10 is cut to 8; both
      // give WrongLength.
      const qsizetype n = std::min(reply.size(), frame->data.size());
      const bool exact = frame->data.size() == reply.size();
      reply.fill('\0');
      std::copy_n(frame->data.constBegin(), n, reply.begin());
      result = exact ? bridge::Ok : bridge::WrongLength;
      break;
    }
    if (c->reader.Broken()) {
      result = bridge::LinkError;
      Close(c, "malformed frame");
      break;
    }
    // Comes once the reader has no whole frame left, so a reply already read before the close
    // still counts.
    if (c->closed || c->socket->state() != QAbstractSocket::ConnectedState) {
      c->closed = true;
      result = bridge::LinkError;
      break;
    }
    // At least 1 ms, as the time left can reach 0 between the check and the call.
    if (deadline.hasExpired() || !c->socket->waitForReadyRead(
                                     static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      if (c->socket->state() != QAbstractSocket::ConnectedState) {
        c->closed = true;
        result = bridge::LinkError;
        break;
      }
      if (deadline.hasExpired()) break;
    }
  }
  c->waiting = false;
  // What came during the wait got no pass of its own; it is posted, as the caller may be inside a
  // handler.
  if (!c->queued.empty() || c->closed || c->socket->bytesAvailable() > 0) Schedule(c);
  return result;
}

std::int32_t BridgeServer::SendReply(std::int32_t connId, const QByteArray& reply) {
  if (!IsListening()) return bridge::NotStarted;
  auto c = Client(connId);
  if (!c) return bridge::UnknownClient;
  if (reply.size() > bridge::kMaxMessage) return bridge::TooLong;
  // Carries the number of the last command dispatched, so a reply held back past the next command
  // would answer that one.
  return Write(*c, bridge::EncodeReply(c->currentCounter, reply));
}
