#include "lab/shell/bridge_link.h"

#include "platform/bridge/bridge_client.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>

#include <optional>

namespace lab {

namespace {

// A wait on Dravik shorter than this shows nothing; a longer one shows the wait cursor.
constexpr qint64 kWaitCursorAfterMs = 1000;

bool OnWindowThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// One wait for Dravik's reply on the window's thread. The window keeps painting; what the
// user clicks or types meanwhile is taken and dropped, so that nothing of it acts later
// either; timers and sockets wait, so nothing else starts meanwhile. The filter goes in at
// the first slice without a reply: a reply that comes at once costs nothing.
class HostWait : public QObject {
 public:
  HostWait() {
    clock_.start();
    CurrentWait = this;
  }
  ~HostWait() override {
    CurrentWait = nullptr;
    if (filtering_) QCoreApplication::instance()->removeEventFilter(this);
    if (cursorShown_) QGuiApplication::restoreOverrideCursor();
  }
  void KeepPainting() {
    if (!filtering_) {
      QCoreApplication::instance()->installEventFilter(this);
      filtering_ = true;
    }
    if (!cursorShown_ && clock_.elapsed() >= kWaitCursorAfterMs && qobject_cast<QGuiApplication*>(qApp)) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      cursorShown_ = true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
  }

  static inline HostWait* CurrentWait = nullptr;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  QElapsedTimer clock_;
  bool filtering_ = false;
  bool cursorShown_ = false;
};

void KeepPainting() {
  if (HostWait::CurrentWait && OnWindowThread()) HostWait::CurrentWait->KeepPainting();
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
  std::optional<HostWait> wait;
  if (OnWindowThread() && !HostWait::CurrentWait) wait.emplace();
  return client_->Receive(reply);
}

std::int32_t BridgeClientLink::Reply(const QByteArray& reply) { return client_->Reply(reply); }

void UseLocalBridge() { UseBridgeClient(std::make_unique<BridgeClientLink>()); }

}  // namespace lab
