#pragma once
// The server side of the local bridge between Dravik and its lab program: numbered client
// slots over TCP, listening on 127.0.0.1 only. A client names its id and presents an
// access token in its first frame; the owner's `Admit` decides, and a client that is not
// admitted is refused and closed. Events are raised from the event loop on the owner's
// thread; ReadReply blocks on the client's socket itself and dispatches no event.

#include "platform/bridge/framing.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;

class BridgeServer {
 public:
  BridgeServer();
  ~BridgeServer();
  BridgeServer(const BridgeServer&) = delete;
  BridgeServer& operator=(const BridgeServer&) = delete;

  // Listens on a free port of 127.0.0.1 with client ids 0..maxClients-1 (1..1024) and
  // returns the port; 0 when it could not start. A running server is stopped first.
  std::int32_t Start(std::int32_t maxClients);
  // Closes every connection (raising no event) and stops listening.
  void Stop();
  bool IsListening() const;
  std::int32_t Port() const;

  // Sends a command to the client; Ok or a failure code (bridge::Result).
  std::int32_t SendCommand(std::int32_t connId, const QByteArray& message);
  // Waits for the client's reply to the last command sent to it and puts it into `reply`,
  // which the caller sized to the expected length. WrongLength when the reply has another
  // length (the bytes that came are copied, the rest is zero); TimedOut after the reply
  // time-out.
  std::int32_t ReadReply(std::int32_t connId, QByteArray& reply);
  // Answers the client's command being handled (the last one received from it).
  std::int32_t SendReply(std::int32_t connId, const QByteArray& reply);

  bool IsConnected(std::int32_t connId) const;
  // Closes the client's connection; ClientDisconnected follows from the event loop.
  void DisconnectClient(std::int32_t connId);

  // ReadReply's wait (default 5000 ms) and the time a new connection has to send its hello
  // (default 1000 ms; the lab sends it the moment it has connected).
  void SetReplyTimeout(std::int32_t ms) { replyTimeoutMs_ = ms; }
  void SetHelloTimeout(std::int32_t ms) { helloTimeoutMs_ = ms; }

  // Decides on a hello: the client id (within the slots, not connected already) and the
  // token it presented. Unset: every client is refused.
  std::function<bool(std::int32_t clientId, const QByteArray& token)> Admit;
  // Events of an admitted client.
  std::function<void(std::int32_t ConnId)> ClientConnected;
  std::function<void(std::int32_t ConnId)> ClientDisconnected;
  std::function<void(std::int32_t ConnId, double CmdCounter, const QByteArray& Data)>
      ClientCommandReceived;

 private:
  struct Connection;
  void OnNewConnection();
  void Process(const std::shared_ptr<Connection>& c);
  void Schedule(const std::shared_ptr<Connection>& c);
  void Close(const std::shared_ptr<Connection>& c, const char* why);
  void Finish(const std::shared_ptr<Connection>& c);
  std::shared_ptr<Connection> Client(std::int32_t connId) const;
  std::int32_t Write(Connection& c, const QByteArray& frame);

  std::unique_ptr<QTcpServer> server_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::int32_t maxClients_ = 0;
  std::int32_t replyTimeoutMs_ = 5000;
  std::int32_t helloTimeoutMs_ = 1000;
};
