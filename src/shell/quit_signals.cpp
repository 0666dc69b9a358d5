#include "shell/quit_signals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

int gWake[2] = {-1, -1};
std::function<void()> gQuit;
bool gQuitting = false;

void OnSignal(int) {
  const char b = 1;
  // Nothing else is safe in a handler; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t n = ::write(gWake[1], &b, 1);
}

// Runs the quit once no modal window is left: each is closed as by its Cancel, and its
// loop must unwind before the next look. One that will not close is given up on.
void QuitWhenNoModal(int tries) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal && tries > 0) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    QTimer::singleShot(10, [tries] { QuitWhenNoModal(tries - 1); });
    return;
  }
  if (gQuit) gQuit();
}

}  // namespace

void InstallQuitSignals(std::function<void()> quit) {
  gQuit = std::move(quit);
  gQuitting = false;
  if (gWake[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gWake) != 0) {
    qWarning("quit signals: no wake-up pair; SIGTERM and SIGINT keep their default");
    return;
  }
  auto* notifier = new QSocketNotifier(gWake[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char buf[16];
    while (::read(gWake[0], buf, sizeof buf) > 0) {
    }
    if (gQuitting) return;
    gQuitting = true;
    QuitWhenNoModal(200);
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

}  // namespace shell
