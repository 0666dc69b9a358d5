#pragma once
// The host link's client on the local bridge's own client.

#include <memory>

#include "lab/shell/host_link.h"

class BridgeClient;

namespace lab {

class BridgeClientLink : public BridgeClientApi {
 public:
  BridgeClientLink();
  ~BridgeClientLink() override;

  std::int32_t Connect(std::int32_t port, std::int32_t clientId, const QByteArray& token,
                       std::int32_t timeoutMs) override;
  void Disconnect() override;
  std::int32_t Send(const QByteArray& message) override;
  std::int32_t Receive(QByteArray& reply, std::int32_t length, std::int32_t timeoutMs) override;
  std::int32_t Reply(const QByteArray& reply) override;
  bool Connected() const override;

  BridgeClient& Raw() { return *client_; }

 private:
  std::unique_ptr<BridgeClient> client_;
};

// A bridge client wired to the host link's handlers, made the one in use.
void UseLocalBridge();

}  // namespace lab
