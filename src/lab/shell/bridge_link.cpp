#include "lab/shell/bridge_link.h"

#include "platform/bridge/bridge_client.h"

#include <QCoreApplication>
#include <QThread>

namespace lab {

namespace {
// While the lab waits for Dravik on its window's thread, the window keeps painting; input,
// timers and sockets wait, so nothing else starts meanwhile.
void KeepPainting() {
  auto* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::X11ExcludeTimers);
}
}  // namespace

BridgeClientLink::BridgeClientLink() : client_(std::make_unique<BridgeClient>()) {
  client_->WhileWaiting = KeepPainting;
  client_->ServerDisconnected = [] { Client_ServerDisconnected(); };
  client_->ServerCommandReceived = [](double counter, const QByteArray& data) {
    Client_ServerCommandReceived(counter, data);
  };
}

bool BridgeClientLink::Connected() const { return client_->IsConnected(); }

BridgeClientLink::~BridgeClientLink() {
  client_->WhileWaiting = nullptr;
  client_->ServerDisconnected = nullptr;
  client_->ServerCommandReceived = nullptr;
}

std::int32_t BridgeClientLink::Connect(std::int32_t port, std::int32_t clientId, const QByteArray& token,
                                       std::int32_t timeoutMs) {
  client_->SetAccessToken(token);
  return client_->Connect(port, clientId, timeoutMs);
}

void BridgeClientLink::Disconnect() { client_->Disconnect(); }

std::int32_t BridgeClientLink::Send(const QByteArray& message) { return client_->Send(message); }

std::int32_t BridgeClientLink::Receive(QByteArray& reply, std::int32_t length, std::int32_t timeoutMs) {
  client_->SetReplyTimeout(timeoutMs);
  reply = QByteArray(length, '\0');
  return client_->Receive(reply);
}

std::int32_t BridgeClientLink::Reply(const QByteArray& reply) { return client_->Reply(reply); }

void UseLocalBridge() { UseBridgeClient(std::make_unique<BridgeClientLink>()); }

}  // namespace lab
