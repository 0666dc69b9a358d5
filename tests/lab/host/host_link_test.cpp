// The relay's frames and reply lengths, the requests' echo checks, the client's counter
// rule and the reload notice, against a recording bridge client.

#include <gtest/gtest.h>

#include "fake_client.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "support/support.h"

namespace {

// Connects the lab to a FakeClient as slot 7 with marker 0x99, the two bytes that open each
// message. The link code owns the client; the fixture keeps a plain pointer for scripting answers
// and reading what was sent, which must not be used after the link drops the client.
class HostLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetHostState();
    lab::ResetHostLinkState();
    LabDeviceIndex = LabSlot = 7;
    HandoverMarker = 0x99;
    LabBridgePort = 4000;
    auto c = std::make_unique<FakeClient>();
    client = c.get();
    lab::UseBridgeClient(std::move(c));
    ASSERT_TRUE(lab::ConnectToServer(LabBridgePort));
  }
  void TearDown() override { lab::ResetHostLinkState(); }
  // Reads a 16-bit number, high byte first. The casts keep a byte above 0x7F from being
  // sign-extended where char is signed.
  static int Word(const QByteArray& m, int at) { return (std::uint8_t(m[at]) << 8) | std::uint8_t(m[at + 1]); }
  FakeClient* client = nullptr;
};

}  // namespace

// Every connection first tells Dravik the lab's window, which answers with no bytes.
TEST_F(HostLink, EachConnectionTellsTheWindowFirst) {
  EXPECT_TRUE(client->sent.empty()) << "no window, nothing told";
  // Marks the link as down, so that the next call really connects. While it is up, ConnectToServer
  // returns true and sends nothing, as the last call below shows.
  BridgeConnected = 0;
  lab::LabWindowId = 0x0102030405060708u;
  ASSERT_TRUE(lab::ConnectToServer(LabBridgePort));
  ASSERT_EQ(client->sent.size(), 1u);
  // Slot, marker, code 0x26, the length 8 in two bytes, a zero, then the window id with its
  // highest byte first.
  EXPECT_EQ(client->sent[0], QByteArray::fromHex("0799260008000102030405060708"));
  EXPECT_TRUE(lab::ConnectToServer(LabBridgePort));
  EXPECT_EQ(client->sent.size(), 1u) << "once a connection";
}

// A relay message is an 8-byte head followed by the device frame, which runs from 0xF0 to 0xF7.
// The table gives the frame and reply length for each command.
TEST_F(HostLink, RelayFramesAndReplyLengthsByCommand) {
  for (int i = 0; i < 20; ++i) lab::LabPayloadBuffer[std::size_t(i)] = std::uint8_t(0xA0 + i);
  struct Case {
    std::uint8_t command, b7, b8;
    int frameLength, replyLength;
    int payloadFrom, payloadBytes;  // frame bytes taken from LabPayloadBuffer
  } cases[] = {
      {21, 0, 3, 13, 5, 9, 3},      // block write of 3 bytes
      {27, 0, 0, 13, 69, 0, 0},
      {20, 1, 0, 13, 261, 0, 0},    // block read of 256 bytes
      {10, 0, 0, 14, 5, 4, 9},
      {39, 0, 0, 23, 5, 4, 18},
      {0, 0, 0, 13, 30, 0, 0},
      {15, 0, 0, 13, 13, 0, 0},
      {64, 0, 0, 13, 13, 0, 0},
      {22, 0, 0, 13, 17, 0, 0},
      {38, 0, 0, 13, 67, 0, 0},
      {40, 0, 0, 13, 29, 0, 0},
      {11, 0, 0, 13, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << int(c.command));
    client->sent.clear();
    // A relay returns false when it worked, the reverse of SendBridgeRequest.
    EXPECT_FALSE(lab::RelayDeviceCommand(LabDeviceIndex, c.command, 1, 2, 3, c.b7, c.b8, 6, 7, 8));
    ASSERT_EQ(client->sent.size(), 1u);
    const QByteArray& m = client->sent[0];
    ASSERT_EQ(m.size(), 8 + c.frameLength);
    EXPECT_EQ(std::uint8_t(m[0]), 7);
    EXPECT_EQ(std::uint8_t(m[1]), 0x99);
    EXPECT_EQ(std::uint8_t(m[2]), 13);
    EXPECT_EQ(Word(m, 3), c.frameLength);
    EXPECT_EQ(std::uint8_t(m[5]), 0);
    // The reply carries the same 8-byte head, so 261 device bytes are asked for as 269.
    EXPECT_EQ(Word(m, 6), c.replyLength + 8);
    const QByteArray f = m.mid(8);
    EXPECT_EQ(std::uint8_t(f[0]), 0xF0);
    EXPECT_EQ(std::uint8_t(f[1]), 0x99);
    EXPECT_EQ(std::uint8_t(f[2]), 0);
    EXPECT_EQ(std::uint8_t(f[3]), c.command);
    EXPECT_EQ(std::uint8_t(f[c.frameLength - 1]), 0xF7);
    // Commands 10 and 39 put their payload at byte 4, over the arguments, so these are checked
    // only for the other commands.
    if (c.payloadBytes == 0 || c.command == 21) {
      EXPECT_EQ(std::uint8_t(f[4]), 1);
      EXPECT_EQ(std::uint8_t(f[7]), c.b7);
      EXPECT_EQ(std::uint8_t(f[8]), c.b8);
    }
    for (int i = 0; i < c.payloadBytes; ++i) EXPECT_EQ(std::uint8_t(f[c.payloadFrom + i]), 0xA0 + i) << i;
    // The device's bytes land in DeviceReplyBuffer.
    EXPECT_EQ(lab::DeviceReplyBuffer[0], 8);
    // The fake numbers the reply bytes from 8 on by their position. The last one has index
    // replyLength + 7, cut to a byte: for 261 that is 268, stored as 12.
    EXPECT_EQ(lab::DeviceReplyBuffer[std::size_t(c.replyLength - 1)], std::uint8_t(c.replyLength + 7));
    EXPECT_EQ(LabDevice.Connected, -1);
  }
}

// The largest block write is 801 bytes and the largest block read 2044. One byte more is refused
// before anything is sent.
TEST_F(HostLink, RelaysTooLongForTheBuffersAreRefusedUnsent) {
  EXPECT_TRUE(lab::RelayDeviceCommand(LabDeviceIndex, 21, 0, 0, 0, 802 >> 8, 802 & 0xFF, 0, 0, 0));
  EXPECT_TRUE(lab::RelayDeviceCommand(LabDeviceIndex, 20, 0, 0, 0, 2045 >> 8, 2045 & 0xFF, 0, 0, 0));
  EXPECT_TRUE(client->sent.empty());
  EXPECT_FALSE(lab::RelayDeviceCommand(LabDeviceIndex, 21, 0, 0, 0, 801 >> 8, 801 & 0xFF, 0, 0, 0));
  EXPECT_FALSE(lab::RelayDeviceCommand(LabDeviceIndex, 20, 0, 0, 0, 2044 >> 8, 2044 & 0xFF, 0, 0, 0));
  EXPECT_EQ(client->sent.size(), 2u);
}

TEST_F(HostLink, ARelayReplyThatIsNotTheAnswerIsAFailure) {
  lab::DeviceReplyBuffer.fill(0x55);
  // Only 1 means on line; off line the command did not reach the device.
  for (std::uint8_t flag : {0, 2}) {
    // The lambda holds the loop variable by reference, so a new answer must be set before a relay
    // outside the loop.
    client->answer = [&](const QByteArray& m, int len) {
      QByteArray r = client->Echo(m, len);
      r[5] = char(flag);
      return r;
    };
    LabDevice.Connected = -1;
    EXPECT_TRUE(lab::RelayDeviceCommand(LabDeviceIndex, 11, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(LabDevice.Connected, 0) << int(flag);
    EXPECT_EQ(lab::DeviceReplyBuffer[0], 0x55);
  }
  LabDevice.Connected = -1;
  // Bytes 0 to 2 echo slot, marker and code. A wrong echo fails the relay but says nothing about
  // the device, so Connected keeps its value, unlike with the flag above.
  for (int wrong : {0, 1, 2}) {
    client->answer = [&](const QByteArray& m, int len) {
      QByteArray r = client->Echo(m, len);
      r[wrong] = char(r[wrong] + 1);
      return r;
    };
    EXPECT_TRUE(lab::RelayDeviceCommand(LabDeviceIndex, 27, 0, 0, 0, 0, 0, 0, 0, 0)) << wrong;
  }
  EXPECT_EQ(lab::DeviceReplyBuffer[0], 0x55);
  EXPECT_EQ(LabDevice.Connected, -1);
  // A reply of another length than asked for.
  client->answer = [&](const QByteArray& m, int len) { return client->Echo(m, len - 1); };
  EXPECT_TRUE(lab::RelayDeviceCommand(LabDeviceIndex, 27, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(lab::DeviceReplyBuffer[0], 0x55);
}

TEST_F(HostLink, RequestsCheckTheEchoAndTakeTheirAnswer) {
  client->answerByte = 2;
  // An answer of 2 counts as on line here, whereas a relay accepts only 1.
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
  EXPECT_EQ(LabDevice.Connected, -1);  // any non-zero answer is on line
  client->answerByte = 1;
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 9));
  EXPECT_EQ(lab::ChannelLocked, 1);
  EXPECT_EQ(client->sent.back(), QByteArray::fromHex("079924000009"));
  client->answer = [&](const QByteArray& m, int len) {
    QByteArray r = client->Echo(m, len);
    r[1] = 0x98;
    return r;
  };
  lab::ChannelLocked = 0;
  // The scripted answer byte is still 1, so ChannelLocked staying 0 shows that the echo is checked
  // before the answer is used.
  EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 9));
  EXPECT_EQ(lab::ChannelLocked, 0);
  // Codes the lab does not send, and payloads above the buffer.
  const auto before = client->sent.size();
  EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 35, 0, 0));
  EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 33, 5000, 0));
  EXPECT_EQ(client->sent.size(), before);
}

TEST_F(HostLink, WithoutTheServerRequestsTryOneConnectAndRelaysNone) {
  lab::DisconnectBridge();
  // A non-zero result makes the connect fail.
  client->connectResult = 5;
  const int connects = client->connects;
  EXPECT_FALSE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
  EXPECT_EQ(client->connects, connects + 1);
  // The relay fails at once: the connect count stays where the request left it.
  EXPECT_TRUE(lab::RelayDeviceCommand(LabDeviceIndex, 11, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(client->connects, connects + 1);
  EXPECT_TRUE(client->sent.empty());
  // A later request connects again, with the token kept from the hand-over.
  LabAccessToken = "0123456789abcdef0123456789abcdef";
  client->connectResult = 0;
  EXPECT_TRUE(lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0));
  EXPECT_EQ(client->lastToken, LabAccessToken);
}

TEST_F(HostLink, CommandsFromTheHostByCounterMarkerAndCode) {
  InstallFolder = QStringLiteral("/nonexistent-lab-folder");
  const QByteArray notice = QByteArray::fromHex("079923000003");
  lab::Client_ServerCommandReceived(7, notice);
  // A counter that is not above the last one is dropped without a reply, so the three calls leave
  // one reply.
  lab::Client_ServerCommandReceived(7, notice);  // repeated
  lab::Client_ServerCommandReceived(5, notice);  // older
  ASSERT_EQ(client->replies.size(), 1u);
  // The echo goes back even when no file could be read; nothing is flagged.
  EXPECT_EQ(client->replies[0], notice);
  EXPECT_FALSE(ReloadRequested);
  // Another length: an empty reply.
  lab::Client_ServerCommandReceived(8, notice + QByteArray(1, 0));
  ASSERT_EQ(client->replies.size(), 2u);
  EXPECT_TRUE(client->replies[1].isEmpty());
  // Another slot or marker: ignored; an unknown code: dropped without a box or reply.
  lab::Client_ServerCommandReceived(9, QByteArray::fromHex("089923000000"));
  lab::Client_ServerCommandReceived(10, QByteArray::fromHex("079823000000"));
  lab::Client_ServerCommandReceived(11, QByteArray::fromHex("079922000000"));
  EXPECT_EQ(client->replies.size(), 2u);
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
  // The counter moves on even for the unknown code, so a repeat of that command would count as
  // old.
  EXPECT_EQ(lab::LastCmdCounter, 11);
}
