// The lab's client on the real bridge against a server of this test on its own thread,
// scripted to do what Dravik never does: wrong echoes, silence, late and short replies,
// unknown codes, a notice in the middle of an exchange, going away.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>

#include "lab/shell/bridge_link.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/host/scripted_server.h"
#include "platform/bridge/bridge_server.h"
#include "support/support.h"

namespace {

const QByteArray kToken("0123456789abcdef0123456789abcdef");

// The reply Dravik would give: a request's 6 bytes with `answer`, a relay's echo and bytes.
QByteArray Answer(const QByteArray& m, std::uint8_t answer = 0) {
  if (std::uint8_t(m[2]) != 13) {
    QByteArray r = m.left(6);
    r[5] = char(answer);
    return r;
  }
  const int length = (std::uint8_t(m[6]) << 8) | std::uint8_t(m[7]);
  QByteArray r(length, 0);
  for (int i = 0; i < 8; ++i) r[i] = m[i];
  r[5] = 1;
  for (int i = 8; i < length; ++i) r[i] = char(0x40 + i);
  return r;
}

class ScriptedBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetHostState();
    lab::ResetHostLinkState();
    lab::HostTimeScale = 0.03;  // 960 ms for a relay or request
    server.Admit = [](std::int32_t id, const QByteArray& token) { return id == 4 && bridge::TokensEqual(token, kToken); };
    server.SetScript([](BridgeServer&, std::int32_t, const QByteArray& m) { return Answer(m); });
    server.Start();
    LabDeviceIndex = LabSlot = 4;
    HandoverMarker = 0x99;
    LabBridgePort = server.Port();
    LabAccessToken = kToken;
    InstallFolder = QStringLiteral("/nonexistent-lab-folder");
    lab::UseLocalBridge();
    lab::OnServerGone = [this] { ++gone; };
    ASSERT_TRUE(lab::ConnectToServer(LabBridgePort));
  }
  void TearDown() override {
    lab::ResetHostLinkState();
    server.Stop();
  }
  bool Relay27() { return lab::RelayDeviceCommand(LabDeviceIndex, 27, 0, 0, 0, 0, 0, 0, 0, 0); }
  void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ScriptedServer server;
  int gone = 0;
};

}  // namespace

TEST_F(ScriptedBridge, OnlyTheLaunchsTokenIsAdmitted) {
  lab::DisconnectBridge();
  LabAccessToken = QByteArray(32, 'f');
  EXPECT_FALSE(lab::ConnectToServer(LabBridgePort));
  EXPECT_EQ(BridgeConnected, 0);
  LabAccessToken = kToken;
  EXPECT_TRUE(lab::ConnectToServer(LabBridgePort));
}

TEST_F(ScriptedBridge, WrongEchoShortReplyAndSilenceAreFailures) {
  ASSERT_FALSE(Relay27());
  const auto good = lab::DeviceReplyBuffer;
  EXPECT_EQ(good[0], 0x48);
  struct Case {
    const char* what;
    ScriptedServer::Script script;
  } cases[] = {
      {"wrong echo",
       [](BridgeServer&, std::int32_t, const QByteArray& m) {
         QByteArray r = Answer(m);
         r[2] = 12;
         for (int i = 8; i < r.size(); ++i) r[i] = 0x11;
         return std::optional(r);
       }},
      {"short reply",
       [](BridgeServer&, std::int32_t, const QByteArray& m) {
         return std::optional(Answer(m).left(std::uint8_t(m[2]) == 13 ? 20 : 5));
       }},
      {"silence", [](BridgeServer&, std::int32_t, const QByteArray&) { return std::optional<QByteArray>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetScript(c.script);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(Relay27());
    EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(lab::DeviceReplyBuffer, good);
  }
}

TEST_F(ScriptedBridge, ALateReplyIsNotTakenForTheNextExchange) {
  std::atomic<int> calls{0};
  server.SetScript([&](BridgeServer&, std::int32_t, const QByteArray& m) {
    // The first answer comes after the lab stopped waiting.
    if (calls++ == 0) QThread::msleep(1500);
    return std::optional(Answer(m, std::uint8_t(calls.load())));
  });
  EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 1));
  QThread::msleep(700);
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 1));
  EXPECT_EQ(lab::ChannelLocked, 2);  // the second answer, not the late first
}

TEST_F(ScriptedBridge, UnknownCodesFromTheHostGetNoReplyAndNoBox) {
  std::atomic<std::int32_t> result{-1};
  server.SetScript([&](BridgeServer& s, std::int32_t conn, const QByteArray& m) {
    s.SendCommand(conn, QByteArray::fromHex("04991f000000"));
    QByteArray echo(6, 0);
    s.SetReplyTimeout(300);
    result = s.ReadReply(conn, echo);
    s.SetReplyTimeout(2000);
    return std::optional(Answer(m));
  });
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
  Pump(500);
  EXPECT_EQ(result, bridge::TimedOut);
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
}

TEST_F(ScriptedBridge, ANoticeDuringARequestIsAnsweredAtOnce) {
  std::atomic<std::int32_t> result{-1};
  QByteArray echo(6, 0);
  server.SetScript([&](BridgeServer& s, std::int32_t conn, const QByteArray& m) {
    s.SendCommand(conn, QByteArray::fromHex("049923000003"));
    result = s.ReadReply(conn, echo);
    return std::optional(Answer(m, 1));
  });
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 2));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(echo, QByteArray::fromHex("049923000003"));
  EXPECT_EQ(lab::ChannelLocked, 1);
  EXPECT_LT(t.elapsed(), 1000);
}

TEST_F(ScriptedBridge, TheServerGoingAwayEndsTheLab) {
  server.SetScript([](BridgeServer& s, std::int32_t conn, const QByteArray&) {
    s.DisconnectClient(conn);
    return std::optional<QByteArray>();
  });
  EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
  Pump(300);
  EXPECT_EQ(BridgeConnected, 0);
  EXPECT_EQ(gone, 1);
}

// While the lab waits on Dravik, a click does nothing, then or after, and from a second on
// the pointer shows the wait; both end with the wait.
TEST_F(ScriptedBridge, AWaitOnDravikTakesNoClickAndShowsTheWaitCursorAfterASecond) {
  lab::HostTimeScale = 0.1;  // 3.2 s for the request
  QPushButton button(QStringLiteral("STORE"));
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  button.show();
  // What the window's thread shows at a moment of the wait: the pointer (-1 the usual one)
  // and the clicks taken, after one more click.
  std::vector<int> cursors, clicksSeen;
  const auto probe = [&] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          const QCursor* c = QGuiApplication::overrideCursor();
          cursors.push_back(c ? int(c->shape()) : -1);
          QTest::mouseClick(&button, Qt::LeftButton);
          clicksSeen.push_back(clicks);
        },
        Qt::QueuedConnection);
  };
  server.SetScript([&](BridgeServer&, std::int32_t, const QByteArray& m) {
    QThread::msleep(200);
    probe();
    QThread::msleep(1200);
    probe();
    QThread::msleep(200);
    return std::optional(Answer(m, 1));
  });
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
  EXPECT_EQ(cursors, (std::vector<int>{-1, int(Qt::WaitCursor)}));
  EXPECT_EQ(clicksSeen, (std::vector<int>{0, 0}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Pump(100);
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}
