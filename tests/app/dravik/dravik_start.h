#pragma once
// Dravik started as main starts it (the window libraries' hooks, the splash's load and
// tick, the main window adopted) in a temporary working folder, with one emulated
// processor on loopback TCP that the user accepts from its announcement and connects.

#include "app/dravik/start.h"
#include "devices/connect.h"
#include "emulator/emulator.h"
#include "shell/bridge_server.h"
#include "shell/shell_fixture.h"
#include "shell/windows/frm_splash.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>
#include <QTest>

namespace dravik_testing {

class DravikStart : public shell_testing::ShellFixture {
 protected:
  static constexpr std::int16_t kSlot = 1;

  void SetUp() override {
    // Every hook the program calls here is one its start-up must have installed.
    testing_support::FailOnUnsetHooks();
    ShellFixture::SetUp();
    tcp_ = emu_.AddTcp("127.0.0.2");
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    emulator::Identity id;
    id.uniqueId[5] = 7;
    emu_.SetIdentity(tcp_, 0, id);
    qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(emu_.TcpPort(tcp_)));
    BeforeStart();
    StartDravik();
  }
  void StartDravik() {
    dravik::InstallWindowHooks();
    FrmSplash splash;
    ASSERT_TRUE(splash.Load());
    splash.Tick();
    ASSERT_NE(splash.MainWindow(), nullptr);
    main_.reset(splash.MainWindow());
    dravik::AdoptMainWindow(*main_);
    // The listener the discovery timer starts stays on loopback.
    if (UDP) UDP->SetEndpoint(QHostAddress::LocalHost, 0);
  }
  // The program's end without its quit, as a kill leaves it: every table of the run gone,
  // the user folder as it was written.
  void KillDravik() {
    main_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::ResetBridgeState();
    shell_testing::ResetEverything();
    ProgramFolder = program_.path();
    TransportTimeScale = 0.3;
  }
  void TearDown() override {
    ShellFixture::TearDown();
    // The announcer's socket goes by deleteLater, and no event loop runs after the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("DRAVIK_DEVICE_PORT");
    emu_.Stop();
  }

  // What the user folder holds when the program starts.
  virtual void BeforeStart() {}

  // The device announces itself, the user says Yes and the connect window's OK is pressed.
  void ConnectDevice() {
    ConnectAnnounced();
    emu_.ClearLog();
  }
  // The same; the frames the device was sent meanwhile.
  std::vector<emulator::FrameRecord> ConnectAnnounced() {
    emu_.ClearLog();
    shell::Windows.ShowConnect = [] { RunConnect(); };
    if (!UDP->IsListening()) {
      EXPECT_EQ(UDP->Start(), 0);
    }
    Gui().Expect(gui::Answer::Yes);
    EXPECT_TRUE(emu_.Announce(tcp_, UDP->Port()));
    EXPECT_TRUE(QTest::qWaitFor([] { return DeviceTable[std::size_t(kSlot)].Connected == -1; }, 5000));
    return emu_.Frames();
  }

  emulator::Emulator emu_;
  int tcp_ = 0;
};

}  // namespace dravik_testing
