#pragma once
// Runs a body as the lab on its own thread, connected to Dravik's bridge, while the
// test's thread serves the bridge and the emulator.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "lab/shell/bridge_link.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"

namespace lab_e2e {

// `connected` tells whether the lab's connect went through; `body` runs only then.
inline void RunAsLab(const std::function<void()>& body, bool& connected) {
  std::atomic<bool> done{false};
  std::thread lab([&] {
    lab::HostTimeScale = 0.1;
    lab::UseLocalBridge();
    connected = lab::ConnectToServer(LabBridgePort);
    if (connected) body();
    lab::ResetHostLinkState();
    done = true;
  });
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  lab.join();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace lab_e2e
