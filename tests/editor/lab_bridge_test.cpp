// The ZOV button against the real bridge and lab start, with a stand-in lab program (a
// shell script in Bin/) and the lab peer connecting with the hand-over's token.

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <atomic>

#include "shell/bridge/lab_peer.h"
#include "shell/bridge_server.h"
#include "shell/lab_start.h"
#include "shell/meter.h"
#include "shell/state.h"
#include "support/support.h"
#include "ui/controls/uc_button.h"
#include "ui/language/language.h"
#include "window_fixture.h"

namespace editor_window_test {
namespace {

// Takes the lab button from idle through starting and connected back to idle, using a running
// bridge server and a real child process. The fixture points the global paths at two temporary
// folders, starts the server and opens a device on its second page. StandInLab writes the script
// that a button click then starts, and the script's copy of the hand-over file gives the test the
// port, slot and token with which the peer connects. The paths and the port are process-wide, so
// TearDown has to put them back for the next test.
class LabBridge : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    shell::ResetBridgeState();
    ASSERT_TRUE(program_.isValid() && work_.isValid());
    ASSERT_TRUE(QDir(program_.path()).mkpath(QStringLiteral("Bin")));
    ProgramFolder = program_.path();
    AppFolder = work_.path();
    HandoverPath = program_.filePath(QStringLiteral("Bin/bin.ini"));
    LabExePath = program_.filePath(QStringLiteral("Bin/Lumbrex"));
    BridgePort = shell::StartBridgeServer(33);
    ASSERT_GT(BridgePort, 0);
    shell::Server->SetReplyTimeout(2000);
    shell::InstallBridgeServer();
    Open(kBig);
    W().SetPageTab(kBig, 1);
  }
  void TearDown() override {
    // The bridge is reset while the paths are still set. The temporary folders are members, so
    // they outlive this method.
    shell::ResetBridgeState();
    BridgePort = 0;
    HandoverPath.clear();
    LabExePath.clear();
    AppFolder.clear();
    ProgramFolder.clear();
    WindowFixture::TearDown();
  }
  // Bin/Lumbrex as a script that copies the hand-over file aside, then waits `seconds`.
  void StandInLab(double seconds) {
    QFile f(LabExePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The temporary stream flushes its text into the file when it is destroyed at the end of this
    // statement, so the close below finds it complete.
    QTextStream(&f) << "#!/bin/sh\ncp '" << HandoverPath << "' '" << work_.filePath("copy.ini") << "'\nsleep "
                    << seconds << "\n";
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  UCButton& Aeq() { return *W().ControlAs<UCButton>("UCButtonAEQ"); }
  QTemporaryDir program_, work_;
};

TEST_F(LabBridge, IdleStartingConnectedIdle) {
  StandInLab(20);
  EXPECT_EQ(Aeq().myStatus, 0);
  W().UCButtonAEQClick();
  EXPECT_EQ(Aeq().myStatus, 1);
  EXPECT_EQ(Aeq().PointerCode(), 11);
  EXPECT_TRUE(shell::LabBusy());
  std::optional<lab_peer::Handover> h;
  // The click does not wait for the script, so the copy is polled until it can be read as a
  // hand-over.
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return (h = lab_peer::ReadHandover(work_.filePath("copy.ini"))).has_value(); }));
  EXPECT_EQ(h->slot, kBig);
  EXPECT_EQ(h->channel, 1);

  // Connected: the main thread looks at the button while the peer holds the link.
  std::atomic<bool> looked{false};
  int statusConnected = -1, pointerConnected = -1;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    // The timer keeps firing, so the look is taken once, and only while the flag reads -1 for a
    // connected lab.
    if (looked || shell::LabClientConnected != -1) return;
    statusConnected = Aeq().myStatus;
    pointerConnected = Aeq().PointerCode();
    W().UCButtonAEQClick();  // does nothing while a lab is connected
    looked = true;
  });
  look.start(5);
  std::int32_t r = -1;
  lab_peer::RunPeer([&] {
    BridgeClient c;
    c.SetAccessToken(h->token);
    r = c.Connect(h->port, h->slot, 2000);
    if (r != 0) return;
    // The peer holds the link until the main thread has looked, for at most 400 x 5 ms = 2 s, so a
    // look that does not come fails the test instead of hanging it.
    for (int i = 0; i < 400 && !looked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    c.Disconnect();
  });
  look.stop();
  ASSERT_EQ(r, 0);
  EXPECT_TRUE(looked);
  EXPECT_EQ(statusConnected, 1);
  EXPECT_EQ(pointerConnected, 99);
  ASSERT_TRUE(lab_peer::SpinUntil([] { return shell::LabClientConnected == 0; }, 3000));
  EXPECT_EQ(Aeq().myStatus, 0) << "idle again";
  EXPECT_EQ(Aeq().PointerCode(), 99);
}

TEST_F(LabBridge, AMissingProgramOrALabThatEndsUnconnectedLeavesTheButtonIdle) {
  auto& gui = testing_support::TestGui();
  gui.Expect(gui::Answer::Ok);
  W().UCButtonAEQClick();  // no Bin/Lumbrex: said
  ASSERT_EQ(gui.Boxes().size(), 1u);
  EXPECT_EQ(gui.Boxes()[0].title, GetLangText("StrAEQ"));
  EXPECT_TRUE(gui.Boxes()[0].text.startsWith(GetLangText("StrLabNotStarted") + "\r\nFile: " + LabExePath));
  EXPECT_FALSE(QFile::exists(HandoverPath));
  EXPECT_EQ(Aeq().myStatus, 0);
  EXPECT_EQ(Aeq().PointerCode(), 99);

  StandInLab(0);  // starts, never connects, ends
  W().UCButtonAEQClick();
  EXPECT_EQ(Aeq().myStatus, 1);
  ASSERT_TRUE(lab_peer::SpinUntil([] { return !shell::LabBusy(); }, 5000));
  // Whatever the lab's end left in the event queue is handled before the button is read.
  QApplication::processEvents();
  EXPECT_EQ(Aeq().myStatus, 0);
  EXPECT_EQ(Aeq().PointerCode(), 99);
}

}  // namespace
}  // namespace editor_window_test
