/*
 * Carries commands and replies as frames over one local socket. Incoming bytes collect in a single
 * reader, which is drained either by Process, from the event loop or WaitForCommand, or by Receive
 * while it blocks for a reply. The waiting and dispatching flags decide which of them may take
 * frames, so that a signal raised inside a wait or a handler does not start a second reader.
 * Handlers may disconnect and so destroy the state, which is why state_ is tested again after a
 * callback.
 */
#include "platform/bridge/bridge_client.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <deque>

namespace {
// A waiting window paints at least this often.
constexpr qint64 kWaitSliceMs = 15;

// Counts nested socket callbacks for the length of a scope, so that Disconnect knows whether the
// socket may be deleted on the spot.
struct Depth {
  explicit Depth(int& d) : depth(d) { ++depth; }
  ~Depth() { --depth; }
  int& depth;
};
}  // namespace

struct BridgeClient::State {
  std::unique_ptr<QTcpSocket> socket;
  bridge::FrameReader reader;
  std::deque<bridge::Frame> queued;  // commands that arrived during a Receive wait
  // Set while Receive or WaitForCommand reads the socket itself; the signal handlers then leave
  // arriving frames to it.
  bool waiting = false;
  // Set while a command handler runs. Process then raises nothing, and Receive puts further
  // commands into the queue.
  bool dispatching = false;
  bool lost = false;       // the server went away; ServerDisconnected not raised yet
  bool scheduled = false;
  std::uint64_t sentCounter = 0;
  std::uint64_t currentCounter = 0;
};

BridgeClient::BridgeClient() = default;

BridgeClient::~BridgeClient() { Disconnect(); }

void BridgeClient::Disconnect() {
  if (!state_) return;
  // state_ is empty before the socket is touched, so anything that runs from here on sees a closed
  // connection.
  auto state = std::move(state_);
  if (state->socket) {
    QObject::disconnect(state->socket.get(), nullptr, nullptr, nullptr);
    state->socket->abort();
    // Inside one of the socket's own signals it may not be deleted yet.
    if (callbackDepth_ > 0) state->socket.release()->deleteLater();
  }
}

bool BridgeClient::IsConnected() const {
  return state_ && !state_->lost && state_->socket &&
         state_->socket->state() == QAbstractSocket::ConnectedState;
}

std::int32_t BridgeClient::Connect(std::int32_t port, std::int32_t clientId,
                                   std::int32_t timeoutMs) {
  Disconnect();
  if (port <= 0 || port > 65535) return bridge::LinkError;
  // The new state stays local until the Welcome arrives, so each failure return closes the socket
  // and leaves the client unconnected.
  auto state = std::make_unique<State>();
  state->socket = std::make_unique<QTcpSocket>();
  QTcpSocket* socket = state->socket.get();
  // One deadline covers both connecting and the wait for the Welcome: of 1000 ms, a connect that
  // takes 300 leaves 700. The lower bound of 1 matters because -1 would mean waiting without end.
  QDeadlineTimer deadline(std::max(1, timeoutMs));
  socket->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
  if (!socket->waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
    return deadline.hasExpired() ? bridge::TimedOut : bridge::LinkError;
  const QByteArray hello = bridge::EncodeHello(clientId, token_);
  if (socket->write(hello) != hello.size()) return bridge::LinkError;
  socket->flush();
  for (;;) {
    state->reader.Append(socket->readAll());
    if (auto frame = state->reader.Next()) {
      if (frame->kind == bridge::FrameKind::Welcome) break;
      return bridge::Refused;
    }
    if (state->reader.Broken()) return bridge::LinkError;
    if (socket->state() != QAbstractSocket::ConnectedState) return bridge::Refused;
    if (deadline.hasExpired()) return bridge::TimedOut;
    socket->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
  state_ = std::move(state);
  nextCounter_ = 1;
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
    Depth depth(callbackDepth_);
    if (state_ && !state_->waiting && !state_->dispatching) Process();
  });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] {
    Depth depth(callbackDepth_);
    if (!state_) return;
    // The loss is just noted here; ServerDisconnected is raised later by Process, outside this
    // signal and outside a running wait or handler.
    state_->lost = true;
    if (!state_->waiting && !state_->dispatching) Schedule();
  });
  // A command may have come in the same read as the Welcome: it is already in the reader.
  if (socket->bytesAvailable() > 0 || state_->reader.Pending() || state_->reader.Broken())
    Schedule();
  return bridge::Ok;
}

void BridgeClient::Schedule() {
  if (!state_ || state_->scheduled) return;
  state_->scheduled = true;
  // Runs Process on the next pass of the event loop. The socket is the timer's context, so
  // deleting the socket cancels the call; the scheduled flag folds repeated requests into one.
  QTimer::singleShot(0, state_->socket.get(), [this] {
    Depth depth(callbackDepth_);
    if (!state_) return;
    state_->scheduled = false;
    Process();
  });
}

// Raises the events of what has arrived; true when one was raised.
bool BridgeClient::Process() {
  if (!state_ || state_->waiting || state_->dispatching) return false;
  bool raised = false;
  while (state_ && !state_->lost) {
    std::optional<bridge::Frame> frame;
    // Queued commands were read earlier than anything still in the reader, so taking them first
    // keeps the order of arrival.
    if (!state_->queued.empty()) {
      frame = std::move(state_->queued.front());
      state_->queued.pop_front();
    } else {
      state_->reader.Append(state_->socket->readAll());
      frame = state_->reader.Next();
    }
    if (!frame) break;
    if (frame->kind == bridge::FrameKind::Reply) continue;  // late answer, wait is over
    if (frame->kind != bridge::FrameKind::Command) {
      Lost("unexpected frame");
      return true;
    }
    // Set before the handler runs, because Reply answers the command with this counter.
    state_->currentCounter = frame->counter;
    raised = true;
    if (ServerCommandReceived) {
      state_->dispatching = true;
      ServerCommandReceived(static_cast<double>(frame->counter), frame->data);
      if (state_) state_->dispatching = false;
    }
  }
  if (!state_) return raised;
  if (state_->reader.Broken()) {
    Lost("malformed frame");
    return true;
  }
  if (state_->lost) {
    Lost("server closed the connection");
    return true;
  }
  return raised;
}

void BridgeClient::Lost(const char* why) {
  qWarning("bridge client: %s", why);
  // Disconnecting first lets the ServerDisconnected handler find a closed client and call Connect
  // again.
  Disconnect();
  if (ServerDisconnected) ServerDisconnected();
}

std::int32_t BridgeClient::Write(const QByteArray& frame) {
  if (!IsConnected()) return bridge::LinkError;
  QTcpSocket* socket = state_->socket.get();
  if (socket->write(frame) != frame.size()) return bridge::LinkError;
  socket->flush();
  return bridge::Ok;
}

std::int32_t BridgeClient::Send(const QByteArray& message) {
  if (!IsConnected()) return bridge::LinkError;
  if (message.size() > bridge::kMaxMessage) return bridge::TooLong;
  const std::uint64_t counter = nextCounter_++;
  const std::int32_t r = Write(bridge::EncodeCommand(counter, message));
  // Updated after a successful write only. If command 5 fails, Receive still matches 4, and the
  // next Send uses 6.
  if (r == bridge::Ok) state_->sentCounter = counter;
  return r;
}

std::int32_t BridgeClient::Receive(QByteArray& reply) {
  if (!IsConnected()) return bridge::LinkError;
  State& s = *state_;
  QTcpSocket* socket = s.socket.get();
  s.waiting = true;
  QDeadlineTimer deadline(replyTimeoutMs_);
  std::int32_t result = bridge::TimedOut;
  for (;;) {
    s.reader.Append(socket->readAll());
    if (auto frame = s.reader.Next()) {
      if (frame->kind == bridge::FrameKind::Command) {
        // Answered at once: the server may be waiting for this answer while we wait for ours.
        if (ServerCommandReceived && !s.dispatching) {
          s.currentCounter = frame->counter;
          s.dispatching = true;
          ServerCommandReceived(static_cast<double>(frame->counter), frame->data);
          if (!state_) return bridge::LinkError;  // the handler disconnected
          s.dispatching = false;
        } else {
          s.queued.push_back(std::move(*frame));
        }
        continue;
      }
      if (frame->kind != bridge::FrameKind::Reply) {
        s.lost = true;
        result = bridge::LinkError;
        break;
      }
      // Skips the late answer to an earlier command: if 7 timed out and 8 was sent since, a reply
      // numbered 7 is dropped here.
      if (frame->counter != s.sentCounter) continue;
      lastReply_ = frame->data;
      const qsizetype n = std::min(reply.size(), frame->data.size());
      reply.fill('\0');
      std::copy_n(frame->data.constBegin(), n, reply.begin());
      // With 64 bytes expected and 40 received, 40 are copied and 24 stay zero; with 80 received,
      // the first 64 are copied. Both give WrongLength.
      result = frame->data.size() == reply.size() ? bridge::Ok : bridge::WrongLength;
      break;
    }
    // Tested once no complete frame is left, so a reply that arrived just before the server closed
    // is still delivered.
    if (s.reader.Broken() || s.lost || socket->state() != QAbstractSocket::ConnectedState) {
      s.lost = true;
      result = bridge::LinkError;
      break;
    }
    if (deadline.hasExpired()) break;
    qint64 wait = std::max<qint64>(1, deadline.remainingTime());
    if (WhileWaiting) wait = std::min<qint64>(wait, kWaitSliceMs);
    if (!socket->waitForReadyRead(static_cast<int>(wait)) && WhileWaiting) {
      WhileWaiting();
      if (!state_) return bridge::LinkError;
    }
  }
  s.waiting = false;
  // Signals were ignored during the wait, so queued commands, a loss or unread bytes are handed to
  // the event loop, after the caller has its result.
  if (!s.queued.empty() || s.lost || socket->bytesAvailable() > 0) Schedule();
  return result;
}

std::int32_t BridgeClient::Reply(const QByteArray& reply) {
  if (!IsConnected()) return bridge::LinkError;
  if (reply.size() > bridge::kMaxMessage) return bridge::TooLong;
  return Write(bridge::EncodeReply(state_->currentCounter, reply));
}

bool BridgeClient::WaitForCommand(std::int32_t timeoutMs) {
  QDeadlineTimer deadline(std::max(0, timeoutMs));
  for (;;) {
    if (!state_) return false;
    // Without an event loop the timer that clears this flag does not fire, and a flag left set
    // would make later Schedule calls do nothing.
    state_->scheduled = false;
    // Comes before any wait, so a timeout of 0 still raises what has already arrived. One call may
    // raise several commands.
    if (Process()) return true;
    if (!state_) return false;
    if (deadline.hasExpired()) return false;
    state_->waiting = true;  // the signals raised inside the wait leave the frames to us
    const bool ready = state_->socket->waitForReadyRead(
        static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    if (!state_) return false;
    state_->waiting = false;
    if (!ready) {
      if (state_ && state_->socket->state() != QAbstractSocket::ConnectedState) {
        // The next pass through Process turns this into ServerDisconnected and returns true.
        state_->lost = true;
      } else if (deadline.hasExpired()) {
        return false;
      }
    }
  }
}
