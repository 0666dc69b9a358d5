// The bridge library end to end on loopback: the server on the test's thread, each client
// on a thread of its own (the exchanges block on the socket, as in the two programs).

#include "platform/bridge/bridge_client.h"
#include "platform/bridge/bridge_server.h"
#include "platform/bridge/peer_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QByteArray kToken = "0123456789ABCDEF0123456789ABCDEF";

using bridge_testing::RunPeer;
using bridge_testing::SpinUntil;

class BridgeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Admit = [](std::int32_t, const QByteArray& token) {
      return bridge::TokensEqual(token, kToken);
    };
    server_.ClientConnected = [this](std::int32_t id) { connected_.push_back(id); };
    server_.ClientDisconnected = [this](std::int32_t id) { disconnected_.push_back(id); };
    server_.ClientCommandReceived = [this](std::int32_t id, double counter, const QByteArray& data) {
      counters_.push_back(counter);
      // Echo with the first byte doubled, so the test sees the server's hand in it.
      QByteArray reply = data;
      if (!reply.isEmpty()) reply[0] = static_cast<char>(reply[0] * 2);
      server_.SendReply(id, reply);
    };
    port_ = server_.Start(33);
    ASSERT_GT(port_, 0);
  }

  BridgeServer server_;
  std::int32_t port_ = 0;
  std::vector<std::int32_t> connected_, disconnected_;
  std::vector<double> counters_;
};

TEST(BridgeFraming, FramesCutFromAnyChunkingAndMalformedStreamsBreak) {
  QByteArray stream = bridge::EncodeHello(7, "tok") + bridge::EncodeCommand(3, "abc") +
                      bridge::EncodeReply(9, QByteArray());
  bridge::FrameReader reader;
  std::vector<bridge::Frame> frames;
  for (char ch : stream) {  // one byte at a time
    reader.Append(QByteArray(1, ch));
    while (auto f = reader.Next()) frames.push_back(*f);
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].kind, bridge::FrameKind::Hello);
  EXPECT_EQ(frames[0].clientId, 7);
  EXPECT_EQ(frames[0].data, "tok");
  EXPECT_EQ(frames[1].counter, 3u);
  EXPECT_EQ(frames[1].data, "abc");
  EXPECT_EQ(frames[2].kind, bridge::FrameKind::Reply);
  EXPECT_TRUE(frames[2].data.isEmpty());

  struct Case { const char* what; QByteArray bytes; };
  const std::vector<Case> bad = {
      {"unknown kind", QByteArray::fromHex("0000000109")},
      {"length zero", QByteArray::fromHex("0000000004")},
      {"command without counter", QByteArray::fromHex("0000000404010203")},
      {"over-long command", QByteArray::fromHex("7fffffff04")},
      {"welcome with a body", QByteArray::fromHex("000000020200")},
  };
  for (const auto& c : bad) {
    bridge::FrameReader r;
    r.Append(c.bytes);
    EXPECT_FALSE(r.Next().has_value()) << c.what;
    EXPECT_TRUE(r.Broken()) << c.what;
  }
  EXPECT_EQ(bridge::NewAccessToken().size(), 32);
  EXPECT_NE(bridge::NewAccessToken(), bridge::NewAccessToken());
  EXPECT_TRUE(bridge::TokensEqual("ab", "ab"));
  EXPECT_FALSE(bridge::TokensEqual("ab", "ac"));
  EXPECT_FALSE(bridge::TokensEqual("ab", "abc"));
}

TEST_F(BridgeFixture, AdmittedClientExchangesCommandsWithRisingCounters) {
  std::int32_t connect = -1, r1 = -1, r2 = -1, r3 = -1;
  QByteArray reply1(3, 'x'), reply2(2, 'x'), shortBuf(1, 'x');
  RunPeer([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    connect = client.Connect(port_, 5, 2000);
    client.Send(QByteArray::fromHex("010203"));
    r1 = client.Receive(reply1);
    client.Send(QByteArray::fromHex("0405"));
    r2 = client.Receive(reply2);
    client.Send(QByteArray::fromHex("0607"));
    r3 = client.Receive(shortBuf);  // the reply is longer than the caller expects
    client.Disconnect();
  });
  EXPECT_EQ(connect, bridge::Ok);
  EXPECT_EQ(r1, bridge::Ok);
  EXPECT_EQ(reply1, QByteArray::fromHex("020203"));
  EXPECT_EQ(r2, bridge::Ok);
  EXPECT_EQ(reply2, QByteArray::fromHex("0805"));
  EXPECT_EQ(r3, bridge::WrongLength);
  EXPECT_EQ(shortBuf, QByteArray::fromHex("0c"));
  EXPECT_EQ(counters_, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(connected_, std::vector<std::int32_t>{5});
  ASSERT_TRUE(SpinUntil([&] { return !disconnected_.empty(); }));
  EXPECT_EQ(disconnected_, std::vector<std::int32_t>{5});
  EXPECT_FALSE(server_.IsConnected(5));
}

TEST_F(BridgeFixture, HellosRefusedForWrongTokenIdOutOfRangeAndTakenId) {
  struct Case { const char* what; QByteArray token; std::int32_t id; };
  const std::vector<Case> cases = {
      {"no token", {}, 3},
      {"wrong token", "0123456789ABCDEF0123456789ABCDEE", 3},
      {"id beyond the slots", kToken, 33},
      {"negative id", kToken, -1},
  };
  for (const auto& c : cases) {
    std::int32_t r = -1;
    RunPeer([&] {
      BridgeClient client;
      client.SetAccessToken(c.token);
      r = client.Connect(port_, c.id, 2000);
    });
    EXPECT_EQ(r, bridge::Refused) << c.what;
  }
  EXPECT_TRUE(connected_.empty());

  // A second client with an id that is connected already is refused; the first stays.
  std::atomic<bool> firstIn{false}, secondDone{false};
  std::int32_t second = -1;
  std::thread first([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    firstIn = client.Connect(port_, 4, 2000) == bridge::Ok;
    while (!secondDone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  ASSERT_TRUE(SpinUntil([&] { return firstIn.load() && connected_.size() == 1; }));
  RunPeer([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    second = client.Connect(port_, 4, 2000);
  });
  EXPECT_EQ(second, bridge::Refused);
  EXPECT_TRUE(server_.IsConnected(4));
  secondDone = true;
  first.join();
  EXPECT_TRUE(SpinUntil([&] { return !server_.IsConnected(4); }));
}

TEST_F(BridgeFixture, ServerCommandAnsweredWrongLengthTimeOutAndLateReplyDropped) {
  std::atomic<int> stage{0};
  std::vector<double> seen;
  std::thread peer([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    client.ServerCommandReceived = [&](double counter, const QByteArray& data) {
      seen.push_back(counter);
      if (data == "echo") client.Reply(data);
      if (data == "short") client.Reply("s");
      if (data == "late") {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.Reply("late");
      }
    };
    if (client.Connect(port_, 1, 2000) != bridge::Ok) return;
    stage = 1;
    while (stage < 9 && client.IsConnected()) client.WaitForCommand(50);
  });
  ASSERT_TRUE(SpinUntil([&] { return stage == 1 && server_.IsConnected(1); }));
  QByteArray reply(4, '\0');
  EXPECT_EQ(server_.SendCommand(1, "echo"), bridge::Ok);
  EXPECT_EQ(server_.ReadReply(1, reply), bridge::Ok);
  EXPECT_EQ(reply, "echo");
  EXPECT_EQ(server_.SendCommand(1, "short"), bridge::Ok);
  EXPECT_EQ(server_.ReadReply(1, reply), bridge::WrongLength);
  EXPECT_EQ(reply, QByteArray("s\0\0\0", 4));
  server_.SetReplyTimeout(100);
  EXPECT_EQ(server_.SendCommand(1, "late"), bridge::Ok);
  EXPECT_EQ(server_.ReadReply(1, reply), bridge::TimedOut);
  server_.SetReplyTimeout(2000);
  // The late answer arrives now; the next exchange must not take it for its own.
  EXPECT_EQ(server_.SendCommand(1, "echo"), bridge::Ok);
  EXPECT_EQ(server_.ReadReply(1, reply), bridge::Ok);
  EXPECT_EQ(reply, "echo");
  EXPECT_EQ(server_.SendCommand(7, "echo"), bridge::UnknownClient);
  EXPECT_EQ(server_.SendCommand(1, QByteArray(bridge::kMaxMessage + 1, 'a')), bridge::TooLong);
  stage = 9;
  peer.join();
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(SpinUntil([&] { return disconnected_.size() == 1; }));
}

TEST_F(BridgeFixture, ServerCommandDuringTheClientsWaitIsAnsweredAtOnce) {
  // The server asks the client something before it answers the client's own command.
  std::int32_t asked = -1;
  QByteArray answer(4, '\0');
  server_.ClientCommandReceived = [&](std::int32_t id, double, const QByteArray& data) {
    asked = server_.SendCommand(id, "ask?");
    if (asked == bridge::Ok) asked = server_.ReadReply(id, answer);
    server_.SendReply(id, data + answer);
  };
  server_.SetReplyTimeout(1000);
  std::int32_t r = -1;
  QByteArray reply(8, '\0');
  QElapsedTimer took;
  took.start();
  RunPeer([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    client.ServerCommandReceived = [&](double, const QByteArray& data) { client.Reply(data.left(3) + "!"); };
    if (client.Connect(port_, 3, 2000) != bridge::Ok) return;
    client.Send("req:");
    r = client.Receive(reply);
  });
  EXPECT_EQ(asked, bridge::Ok);
  EXPECT_EQ(r, bridge::Ok);
  EXPECT_EQ(reply, "req:ask!");
  EXPECT_LT(took.elapsed(), 900);  // no wait ran into its time-out
}

TEST_F(BridgeFixture, BrokenStreamsAndSilentConnectionsClosedServerGoesOn) {
  server_.SetHelloTimeout(100);
  struct Case { const char* what; QByteArray bytes; };
  const std::vector<Case> cases = {
      {"command before hello", bridge::EncodeCommand(1, "x")},
      {"garbage", QByteArray::fromHex("ffffffffff")},
      {"nothing at all", {}},
  };
  for (const auto& c : cases) {
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
    ASSERT_TRUE(raw.waitForConnected(2000)) << c.what;
    raw.write(c.bytes);
    raw.flush();
    EXPECT_TRUE(SpinUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }))
        << c.what;
  }
  // Malformed frame after the hello: the client is dropped with its event.
  {
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
    ASSERT_TRUE(raw.waitForConnected(2000));
    raw.write(bridge::EncodeHello(2, kToken) + QByteArray::fromHex("0000000109"));
    raw.flush();
    EXPECT_TRUE(SpinUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(SpinUntil([&] { return disconnected_.size() == 1; }));
  }
  EXPECT_EQ(connected_, std::vector<std::int32_t>{2});
  EXPECT_EQ(disconnected_, std::vector<std::int32_t>{2});
  std::int32_t r = -1;
  QByteArray reply(1, '\0');
  RunPeer([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    if (client.Connect(port_, 2, 2000) != bridge::Ok) return;
    client.Send("\x01");
    r = client.Receive(reply);
  });
  EXPECT_EQ(r, bridge::Ok);
  EXPECT_EQ(reply, "\x02");
}

TEST_F(BridgeFixture, ClientSeesTheServerGoAndCannotConnectToNothing) {
  std::atomic<bool> in{false}, gone{false};
  std::int32_t afterwards = -1;
  std::thread peer([&] {
    BridgeClient client;
    client.SetAccessToken(kToken);
    client.ServerDisconnected = [&] { gone = true; };
    in = client.Connect(port_, 9, 2000) == bridge::Ok;
    for (int i = 0; i < 100 && !gone; ++i) client.WaitForCommand(20);
    QByteArray buf(1, '\0');
    afterwards = client.Send("x");
  });
  ASSERT_TRUE(SpinUntil([&] { return in.load() && server_.IsConnected(9); }));
  server_.Stop();
  EXPECT_FALSE(server_.IsListening());
  peer.join();
  EXPECT_TRUE(gone);
  EXPECT_EQ(afterwards, bridge::LinkError);
  EXPECT_TRUE(disconnected_.empty());  // Stop raises no event

  std::int32_t r = -1;
  RunPeer([&] {
    BridgeClient client;
    r = client.Connect(port_, 9, 300);
  });
  EXPECT_NE(r, bridge::Ok);
}

TEST(BridgeClientAlone, CommandArrivingWithTheWelcomeIsStillRaised) {
  // A scripted server writes its welcome and a command in one piece, so the client's
  // first read holds both.
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  const auto port = static_cast<std::int32_t>(listener.serverPort());
  std::thread server([&listener] {
    if (!listener.waitForNewConnection(5000)) return;
    std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
    bridge::FrameReader reader;
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 5000) {
      peer->waitForReadyRead(50);
      reader.Append(peer->readAll());
      if (reader.Next()) break;  // the hello
    }
    peer->write(bridge::EncodeEmpty(bridge::FrameKind::Welcome) + bridge::EncodeCommand(1, "early"));
    peer->flush();
    peer->waitForBytesWritten(1000);
    peer->waitForReadyRead(2000);  // keep the link up until the client has read
  });
  BridgeClient client;
  client.SetAccessToken(kToken);
  QByteArray got;
  client.ServerCommandReceived = [&](double, const QByteArray& data) { got = data; };
  const std::int32_t r = client.Connect(port, 1, 2000);
  EXPECT_EQ(r, bridge::Ok);
  EXPECT_TRUE(SpinUntil([&] { return !got.isEmpty(); }, 2000));
  EXPECT_EQ(got, "early");
  client.Disconnect();
  server.join();
}

}  // namespace
