#pragma once
// A bridge peer on a thread of its own while the test's thread turns the event loop: the
// exchanges block on the socket, as they do in the two programs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <thread>

namespace bridge_testing {

// Runs `peer` on its own thread and turns the event loop until it ends.
inline void RunPeer(const std::function<void()>& peer) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    peer();
    done = true;
  });
  QElapsedTimer guard;
  guard.start();
  while (!done && guard.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.join();
}

// Turns the event loop until `ready` holds or `ms` pass.
inline bool SpinUntil(const std::function<bool()>& ready, int ms = 5000) {
  QElapsedTimer guard;
  guard.start();
  while (!ready() && guard.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return ready();
}

}  // namespace bridge_testing
