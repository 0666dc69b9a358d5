#pragma once
// Dravik's side of the bridge on a thread of its own: admits whom `Admit` says and answers
// each message by a script run on the server's thread; no answer is silence.

#include <QByteArray>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/bridge/bridge_server.h"

class ScriptedServer : public QThread {
 public:
  using Script = std::function<std::optional<QByteArray>(BridgeServer&, std::int32_t conn, const QByteArray& m)>;

  ~ScriptedServer() override { Stop(); }

  // Set before Start.
  std::function<bool(std::int32_t id, const QByteArray& token)> Admit;

  void SetScript(Script s) {
    std::lock_guard lock(mutex_);
    script_ = std::move(s);
  }
  std::int32_t Port() const { return port_; }
  void Start() {
    start();
    ready_.acquire();
  }
  void Stop() {
    quit();
    wait();
  }

 protected:
  void run() override {
    BridgeServer s;
    s.SetReplyTimeout(2000);
    s.Admit = Admit;
    s.ClientCommandReceived = [&](std::int32_t conn, double, const QByteArray& m) {
      Script script;
      {
        std::lock_guard lock(mutex_);
        script = script_;
      }
      if (!script) return;
      if (auto reply = script(s, conn, m)) s.SendReply(conn, *reply);
    };
    port_ = s.Start(33);
    ready_.release();
    exec();
    s.Stop();
  }

 private:
  std::mutex mutex_;
  Script script_;
  std::atomic<std::int32_t> port_{0};
  QSemaphore ready_;
};
