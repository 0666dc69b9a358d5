#pragma once
// The client side of the local bridge: one connection to the server on 127.0.0.1 with a
// client id and the access token handed over at launch. Send/Receive block on the socket
// itself and dispatch no event; commands from the server are raised from the event loop
// (or by WaitForCommand on a thread without one).

#include "platform/bridge/framing.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

class BridgeClient {
 public:
  BridgeClient();
  ~BridgeClient();
  BridgeClient(const BridgeClient&) = delete;
  BridgeClient& operator=(const BridgeClient&) = delete;

  // The token presented in the hello of the next Connect.
  void SetAccessToken(const QByteArray& token) { token_ = token; }

  // Connects to the server's port on 127.0.0.1 as `clientId` and waits up to `timeoutMs`
  // for the server to admit it. Ok, Refused, TimedOut or LinkError. An open connection is
  // closed first (raising no event).
  std::int32_t Connect(std::int32_t port, std::int32_t clientId, std::int32_t timeoutMs);
  // Closes the connection; raises no ServerDisconnected.
  void Disconnect();
  bool IsConnected() const;

  // Sends one command to the server.
  std::int32_t Send(const QByteArray& message);
  // Waits for the server's reply to the last command sent and puts it into `reply`, which
  // the caller sized to the expected length. A command of the server that arrives meanwhile
  // is raised at once (unless one is being handled), so that neither side waits on the
  // other. WrongLength when the reply has another length
  // (the bytes that came are copied, the rest is zero; LastReply() holds them as sent).
  std::int32_t Receive(QByteArray& reply);
  // Answers the server's command being handled.
  std::int32_t Reply(const QByteArray& reply);

  // Receive's wait (default 120 s: a relayed FIR upload takes several device exchanges of
  // up to 10 s each).
  void SetReplyTimeout(std::int32_t ms) { replyTimeoutMs_ = ms; }
  // The counter of the next command (from 1 after each connect); tests repeat counters.
  void SetNextCounter(std::uint64_t counter) { nextCounter_ = counter; }
  QByteArray LastReply() const { return lastReply_; }

  // For a thread without an event loop: waits up to `timeoutMs` for one command from the
  // server and raises ServerCommandReceived for it (or ServerDisconnected). True when an
  // event was raised.
  bool WaitForCommand(std::int32_t timeoutMs);

  // Called every few milliseconds while Receive waits (the window keeps painting).
  std::function<void()> WhileWaiting;
  std::function<void()> ServerDisconnected;
  std::function<void(double CmdCounter, const QByteArray& Data)> ServerCommandReceived;

 private:
  struct State;
  bool Process();
  void Schedule();
  void Lost(const char* why);
  std::int32_t Write(const QByteArray& frame);

  std::unique_ptr<State> state_;
  QByteArray token_;
  QByteArray lastReply_;
  std::int32_t replyTimeoutMs_ = 120000;
  std::uint64_t nextCounter_ = 1;
  int callbackDepth_ = 0;  // inside a signal of the socket
};
