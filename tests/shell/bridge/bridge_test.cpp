// The bridge server's message handling against a lab peer on loopback and the emulator
// as the device: admission, requests, relays, counters, malformed messages and the reload
// notice.

#include "bridge_fixture.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

#include "link/image/device_header.h"
#include "link/image/memory_map.h"
#include "link/image/access.h"
#include "blocks/common.h"
#include "link/transport/commands.h"
#include "emulator/device_edits.h"
#include "devices/hooks.h"
#include "blocks/eq_blocks.h"
#include "support/hook_fake.h"

namespace shell_testing {
namespace {

using lab_peer::Exchange;
using lab_peer::Relay;
using lab_peer::Request;

// Plays the lab program against the bridge server over loopback and checks both the replies and
// what reaches the emulated device. A test grants access, then a BridgeClient on a second thread
// sends messages while the test's own thread serves them. Requests are handled by the shell
// itself; relays carry a raw device frame behind an 8-byte header. Byte 0 is the slot, byte 1 the
// marker 0x99, byte 2 the code, and byte 5 of a reply the outcome. The last tests turn the
// direction round and let the server notify the lab.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
// Plain char may be signed, in which case 0x99 would read as -103; the cast gives 153.
std::uint8_t B(const QByteArray& m, int i) { return static_cast<std::uint8_t>(m[i]); }

TEST_F(BridgeFixture, ConnectingClientTakesTheEditorsChannelAndLeavesWithItsSlot) {
  GrantAccess();
  QByteArray reply;
  // Starts at -1 so that a peer that never got to connect can't pass for a success, which is 0.
  std::int32_t connect = -1;
  WithPeer([&](BridgeClient& c) { Exchange(c, Request(1, 32, 0), 6, &reply); }, &connect);
  EXPECT_EQ(connect, 0);
  EXPECT_EQ(reply, Hex("019920000001"));  // device on line
  // Gone again: the lab's channel stays, its slot is cleared; the editor heard both.
  EXPECT_EQ(editorCalls, (std::vector<int>{1, -1}));
  EXPECT_EQ(shell::LabClientConnected, 0);
  EXPECT_EQ(shell::LabLink.Slot, 0);
  // Channel 2 is the one the fixture selected in the editor for this slot.
  EXPECT_EQ(shell::LabLink.Channel, 2);
  EXPECT_EQ(ClientConnectedFlags[1], 0);
}

// Local strangers that connect and never say hello: the launched lab still gets in at
// once, and each stranger is closed within a second or two.
TEST_F(BridgeFixture, IdleConnectionsNeverKeepTheLabOut) {
  GrantAccess();
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int k = 0; k < 64; ++k) {
    idle.push_back(std::make_unique<QTcpSocket>());
    QTcpSocket& s = *idle.back();
    // This call returns at once; the spin below runs the event loop until the socket has left the
    // lookup and connecting states.
    s.connectToHost(QHostAddress::LocalHost, quint16(BridgePort));
    // The server takes each one in as it comes, as it would while idle.
    ASSERT_TRUE(lab_peer::SpinUntil(
        [&] { return s.state() != QAbstractSocket::HostLookupState && s.state() != QAbstractSocket::ConnectingState; },
        2000))
        << k;
  }
  QByteArray reply;
  std::int32_t connect = -1;
  WithPeer([&](BridgeClient& c) { Exchange(c, Request(1, 32, 0), 6, &reply); }, &connect);
  EXPECT_EQ(connect, 0);
  EXPECT_EQ(reply, Hex("019920000001"));
  // A socket closed by the server falls back to UnconnectedState. The vector keeps the sockets
  // alive, so the test is not the side that closes them.
  EXPECT_TRUE(lab_peer::SpinUntil(
      [&] {
        return std::all_of(idle.begin(), idle.end(), [](const auto& s) {
          return s->state() == QAbstractSocket::UnconnectedState;
        });
      },
      4000));
}

TEST_F(BridgeFixture, OnlyTheHandedOverSlotWithItsTokenIsAdmittedOneAtATime) {
  struct Case { const char* what; bool grant; std::int32_t id; QByteArray token; };
  GrantAccess();
  // Copied now because it is presented again after the lab process has ended, when the shell's own
  // value may differ.
  const QByteArray good = shell::LabAccessToken;
  // The case without a token sends a dash, since WithPeer replaces an empty token with the valid
  // one.
  const std::vector<Case> cases = {
      {"no token", true, kSlot, "-"},
      {"another launch's token", true, kSlot, bridge::NewAccessToken()},
      {"another slot", true, 2, good},
      {"slot 0", true, 0, good},
  };
  for (const auto& c : cases) {
    std::int32_t r = -1;
    WithPeer([](BridgeClient&) {}, &r, c.id, c.token);
    EXPECT_EQ(r, bridge::Refused) << c.what;
  }
  // A second client while one is connected; then a reconnect with the token is served.
  std::atomic<bool> firstIn{false}, release{false};
  // This client holds the only place from its own thread until release is set, which leaves the
  // test's thread free to serve.
  std::thread first([&] {
    BridgeClient c;
    c.SetAccessToken(good);
    firstIn = c.Connect(BridgePort, kSlot, 2000) == 0;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  // Waits for both sides: Connect has returned 0 and the server has marked the lab as connected.
  // Only then is the second attempt sure to find the place taken.
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return firstIn.load() && shell::LabClientConnected == -1; }));
  std::int32_t second = -1;
  WithPeer([](BridgeClient&) {}, &second, kSlot, good);
  EXPECT_EQ(second, bridge::Refused);
  release = true;
  first.join();
  // The server has to notice the disconnect first; a reconnect before that would be refused like
  // the second client.
  ASSERT_TRUE(lab_peer::SpinUntil([] { return shell::LabClientConnected == 0; }));
  QByteArray reply;
  std::int32_t again = -1;
  WithPeer([&](BridgeClient& c) { Exchange(c, Request(1, 32, 0), 6, &reply); }, &again);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(reply.size(), 6);
  // Once the lab process has ended its token admits nobody.
  shell::LabProcessEnded();
  std::int32_t late = -1;
  WithPeer([](BridgeClient&) {}, &late, kSlot, good);
  EXPECT_EQ(late, bridge::Refused);
}

TEST_F(BridgeFixture, EachRequestCodeAnsweredAndCarriedOut) {
  GrantAccess();
  P().InpEqMode(2) = 0;
  // The bypass bits start clear, so a bit found set later was set by a request.
  P().InpEqBypass() = 0;
  std::vector<QByteArray> replies;
  auto ask = [&](BridgeClient& c, const QByteArray& m) {
    QByteArray r;
    Exchange(c, m, 6, &r);
    replies.push_back(r);
  };
  // A band takes five bytes: type, frequency high and low, one further value, gain. The second is
  // type 5 at 0x07D0 = 2000 with gain 0x2A.
  QByteArray bands = Hex("0403e8281e" "0507d0322a" "ffff");  // two bands and two stray bytes
  WithPeer([&](BridgeClient& c) {
    ask(c, Request(1, 32, 0));
    ask(c, Request(1, 36, 2));
    ask(c, Request(1, 30, 1));   // PEQ bypass on
    ask(c, Request(1, 31, 1));   // FIR bypass: mode 0 has no FIR
    ask(c, Request(1, 33, 0, bands));
  });
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0], Hex("019920000001"));
  EXPECT_EQ(replies[1], Hex("019924000000"));
  EXPECT_EQ(replies[2], Hex("01991e000001"));
  EXPECT_EQ(replies[3], Hex("01991f0000ff"));  // nothing to switch: not taken
  // Bytes 3 and 4 are the data length, stray bytes included: 5 + 5 + 2 = 12 = 0x0c.
  EXPECT_EQ(replies[4], Hex("019921000c01"));  // bytes 0..4 repeated, every frame taken
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), 2), 1);
  EXPECT_EQ(blocks::BitOf(P().InpFirBypass(), 2), 0);
  EXPECT_EQ(P().InpPeqType(2, 0), 4);
  EXPECT_EQ(P().InpPeqFreqHigh(2, 1), 0x07);
  EXPECT_EQ(P().InpPeqFreqLow(2, 1), 0xd0);
  EXPECT_EQ(P().InpPeqGain(2, 1), 0x2a);
  // Sent() also clears the log, so the frames are fetched once and then searched without regard to
  // order.
  const auto frames = Sent();
  const auto has = [&](const blocks_testing::Frame& f) {
    return std::find(frames.begin(), frames.end(), f) != frames.end();
  };
  EXPECT_TRUE(has({CmdSetBypass, {0, 2, 1, 0, 0, 0, 0, 0}}));
  // After channel 2 and band index 1 come the five bytes of the second band, just as the lab sent
  // them.
  EXPECT_TRUE(has({CmdSetPeqBand, {0, 2, 1, 5, 0x07, 0xd0, 0x32, 0x2a}}));
  EXPECT_FALSE(has({CmdSetFirBypass, {0, 2, 1, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(blocks::BitOf(DeviceByte(prg::InpEqBypass.ImageOffset), 2), 1);
}

TEST_F(BridgeFixture, OnlineAndLockAnswersFollowTheDevice) {
  GrantAccess();
  HeaderTable[kSlot].HdrUserLockMask(0) = 0xFF;
  HeaderTable[kSlot].HdrUserLockMask(1) = 0xFF;
  P().InpEqBypass() = 0;
  std::vector<QByteArray> replies;
  WithPeer([&](BridgeClient& c) {
    for (std::uint8_t ch : {2, 4, 12}) {
      QByteArray r;
      // Code 36 asks whether the channel given as its argument is locked; byte 5 answers 1 for
      // yes.
      Exchange(c, Request(1, 36, ch), 6, &r);
      replies.push_back(r);
    }
  });
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(B(replies[0], 5), 1);  // input EQ locked
  EXPECT_EQ(B(replies[1], 5), 1);  // output crossover, PEQ and FIR locked
  EXPECT_EQ(B(replies[2], 5), 0);  // no such channel
  // An administrator with the program open is not held by the locks.
  F().AdminMode = 1;
  // The lock masks are still 0xFF here, so the 0 expected next can only come from the open
  // administrator program.
  ASSERT_EQ(IsAdminProgramOpen(kSlot), 1);
  EXPECT_EQ(shell::IsLabChannelLocked(kSlot, 2), 0);
  F().AdminMode = 0;
  // A locked channel takes no bypass change: answered as not taken.
  QByteArray r30;
  WithPeer([&](BridgeClient& c) { Exchange(c, Request(1, 30, 1), 6, &r30); });
  EXPECT_EQ(r30, Hex("01991e0000ff"));
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), 2), 0);

  // Only the device's flag is cleared. The lab can still connect and gets an answer, with 0 for
  // off line.
  Slot(kSlot).Connected = 0;
  QByteArray offline;
  WithPeer([&](BridgeClient& c) { Exchange(c, Request(1, 32, 0), 6, &offline); });
  EXPECT_EQ(offline, Hex("019920000000"));
}

TEST_F(BridgeFixture, RelaysReachTheDeviceAndTheReplyComesBack) {
  GrantAccess();
  // The FIR taps take 1536 bytes per channel, so this is where those of channel 2, the lab's
  // channel, begin.
  const std::uint32_t taps = image::kFirAddress + 2 * 1536;
  QByteArray read, write, status;
  WithPeer([&](BridgeClient& c) {
    // Reads 16 bytes from address 3. The device frame has 4 bytes before the data and 1 after, 21
    // in all, and the bridge header adds 8 to make 29.
    Exchange(c, Relay(1, CmdBlockRead, {0, 0, 3, 0, 16, 0, 0, 0}), 8 + 21, &read);
    // The address goes out as three bytes, high byte first, followed by a two-byte count, here 3.
    Exchange(c, Relay(1, CmdBlockWrite, {std::uint8_t(taps >> 16), std::uint8_t(taps >> 8), std::uint8_t(taps), 0, 3},
                      Hex("123456")), 13, &write);
    Exchange(c, Relay(1, CmdReadStatus, {}), 77, &status);
  });
  ASSERT_EQ(read.size(), 29);
  // Byte 4 is the length of the relayed frame, 13, and bytes 6 and 7 give the whole reply length,
  // 0x001d = 29.
  EXPECT_EQ(read.left(8), Hex("01990d000d01001d"));
  const auto name = emu.ReadMemory(ep_, 0, 3, 16);
  EXPECT_EQ(read.mid(12, 16), QByteArray(reinterpret_cast<const char*>(name.data()), 16));
  ASSERT_EQ(write.size(), 13);
  EXPECT_EQ(B(write, 5), 1);
  EXPECT_EQ(emu.ReadMemory(ep_, 0, taps, 3), (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
  ASSERT_EQ(status.size(), 77);
  EXPECT_EQ(B(status, 8 + 3), CmdReadStatus);
}

TEST_F(BridgeFixture, RelaysOutsideTheLabChannelAreRefusedAsFailedExchanges) {
  GrantAccess();
  const std::uint32_t own = image::kFirAddress + 2 * 1536;
  const std::uint32_t other = image::kFirAddress + 3 * 1536;
  // Keep n below 256, as the high byte of the count is fixed at 0.
  auto write = [](std::uint32_t a, int n) {
    return Relay(1, CmdBlockWrite, {std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a), 0, std::uint8_t(n)},
                 QByteArray(n, '\x11'));
  };
  struct Case { const char* what; QByteArray message; };
  // Setting the gain is refused even for the lab's own channel. The write at own + 1535 begins on
  // the last byte of channel 2 and puts its second byte on own + 1536, the first of channel 3, so
  // a range must be checked at its end as well as its start.
  const std::vector<Case> cases = {
      {"factory recall", Relay(1, CmdRecallFactory, {})},
      {"store program", Relay(1, CmdStoreProgram, {3})},
      {"gain of the lab channel", Relay(1, CmdSetGain, {0, 2, 1, 0})},
      {"bypass of another input", Relay(1, CmdSetBypass, {0, 1, 1})},
      {"header passwords", write(HdrAdminPasswordOffset, 6)},
      {"another channel's taps", write(other, 3)},
      {"past the lab channel's taps", write(own + 1535, 2)},
      {"another channel's PEQ bands", write(192 + prg::InpPeqType.ImageAt(1, 0), 4)},
  };
  for (const auto& c : cases) {
    QByteArray reply;
    // Byte 11 is the frame's command, and bytes 15 and 16 are the count of a block write. A
    // refusal has to be as long as the real reply would be.
    const int expected = 8 + lab_peer::DeviceReplyLength(B(c.message, 11), B(c.message, 15), B(c.message, 16));
    WithPeer([&](BridgeClient& cl) { Exchange(cl, c.message, expected, &reply); });
    ASSERT_EQ(reply.size(), expected) << c.what;
    EXPECT_EQ(reply.left(5), c.message.left(5)) << c.what;
    EXPECT_EQ(B(reply, 5), 0) << c.what;
    EXPECT_EQ(reply.mid(8), QByteArray(expected - 8, '\0')) << c.what;
  }
  // The replies alone would not show that the device was left untouched; the empty frame log does.
  EXPECT_TRUE(Sent().empty());
  // The lab channel's own fields are writable until the channel is locked.
  HeaderTable[kSlot].HdrUserLockMask(1) = 0x88;  // items 3 and 7
  QByteArray locked;
  // This address belongs to the lab's channel, so the refusal can only come from the lock.
  WithPeer([&](BridgeClient& cl) { Exchange(cl, write(own, 3), 13, &locked); });
  EXPECT_EQ(B(locked, 5), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(BridgeFixture, MalformedRelaysAreNotSent) {
  GrantAccess();
  const std::uint32_t own = image::kFirAddress + 2 * 1536;
  // 0x0384 is 900, so the count agrees with the data and only the size is at fault.
  QByteArray longWrite = Relay(1, CmdBlockWrite, {std::uint8_t(own >> 16), std::uint8_t(own >> 8), std::uint8_t(own), 0x03, 0x84},
                               QByteArray(900, '\x01'));  // 900 data bytes: more than the payload holds
  QByteArray badLength = Relay(1, CmdReadStatus, {});
  badLength[4] = char(12);  // the frame is 13 bytes
  QByteArray tooShortReply = Relay(1, CmdReadStatus, {});
  // Bytes 6 and 7 hold the wanted reply length, high byte first. The header alone takes 8, so 7 is
  // impossible; 3000 goes in as 0x0B and 0xB8.
  tooShortReply[6] = 0, tooShortReply[7] = 7;
  QByteArray tooLongReply = Relay(1, CmdReadStatus, {});
  tooLongReply[6] = char(3000 >> 8), tooLongReply[7] = char(3000 & 0xFF);
  struct Case { const char* what; QByteArray message; int replySize; };
  const std::vector<Case> cases = {
      {"data past the payload buffer", longWrite, 13},
      {"frame length field wrong", badLength, 77},
      {"reply length below the header", tooShortReply, 0},
      {"reply length past the reply buffer", tooLongReply, 0},
      {"header cut short", Hex("01990d00000d00"), 0},
  };
  for (const auto& c : cases) {
    // Begins with five bytes, a size none of the cases expects, so a reply left untouched fails
    // the check.
    QByteArray reply("unset");
    WithPeer([&](BridgeClient& cl) { Exchange(cl, c.message, c.replySize, &reply); });
    EXPECT_EQ(reply.size(), c.replySize) << c.what;
    // An empty reply has no byte 5 to read. Where there is one it stays 1, unlike the 0 of a relay
    // refused for its target.
    if (c.replySize > 0) {
      EXPECT_EQ(B(reply, 5), 1) << c.what;  // still on line, just not sent
    }
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(BridgeFixture, RepeatedStaleShortAndUnknownMessagesGetNoReplyAndServingGoesOn) {
  GrantAccess();
  struct Step { const char* what; std::uint64_t counter; QByteArray message; std::int32_t result; int size; };
  // The steps share one connection. A counter must be higher than the last one accepted, so after
  // 5 both 5 and 4 are ignored. TimedOut means no answer came, WrongLength here that an empty one
  // did; the final step shows that the link outlived the bad messages.
  const std::vector<Step> steps = {
      {"first", 5, Request(1, 32, 0), bridge::Ok, 6},
      {"repeated counter", 5, Request(1, 32, 0), bridge::TimedOut, -1},
      {"stale counter", 4, Request(1, 32, 0), bridge::TimedOut, -1},
      {"two bytes", 6, Hex("0199"), bridge::TimedOut, -1},
      {"wrong marker", 7, Hex("019820000000"), bridge::TimedOut, -1},
      {"another slot", 8, Hex("029920000000"), bridge::TimedOut, -1},
      {"unknown code", 9, Request(1, 7, 0), bridge::TimedOut, -1},
      {"notice code from the lab", 10, Request(1, 35, 0), bridge::TimedOut, -1},
      {"bypass of seven bytes", 11, Request(1, 30, 1) + Hex("00"), bridge::WrongLength, 0},
      {"query of five bytes", 12, Request(1, 32, 0).left(5), bridge::WrongLength, 0},
      {"band list shorter than its length", 13, Request(1, 33, 0, Hex("0102030405")).left(9), bridge::WrongLength, 0},
      {"taps longer than their length", 14, Request(1, 34, 0, Hex("000001")) + Hex("00"), bridge::WrongLength, 0},
      {"served again", 15, Request(1, 32, 0), bridge::Ok, 6},
  };
  std::vector<std::pair<std::int32_t, int>> got;
  WithPeer([&](BridgeClient& c) {
    // Seven steps wait for an answer that never comes: at 300 ms each that is about 2 seconds,
    // against 21 with the 3000 ms set by WithPeer.
    c.SetReplyTimeout(300);
    for (const Step& s : steps) {
      c.SetNextCounter(s.counter);
      QByteArray reply;
      const std::int32_t r = Exchange(c, s.message, 6, &reply);
      // A timeout is recorded as size -1, whatever the reply buffer holds by then.
      got.push_back({r, r == bridge::TimedOut ? -1 : int(reply.size())});
    }
  });
  ASSERT_EQ(got.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(got[i].first, steps[i].result) << steps[i].what;
    EXPECT_EQ(got[i].second, steps[i].size) << steps[i].what;
  }
}

TEST_F(BridgeFixture, CountersRestartWithEachConnection) {
  GrantAccess();
  std::int32_t first = -1, second = -1;
  WithPeer([&](BridgeClient& c) {
    // If the server kept its last counter across connections, the next client's 1 would be stale
    // after this 50.
    c.SetNextCounter(50);
    first = Exchange(c, Request(1, 32, 0), 6, nullptr);
  });
  WithPeer([&](BridgeClient& c) { second = Exchange(c, Request(1, 32, 0), 6, nullptr); });  // counter 1
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST_F(BridgeFixture, ReloadNoticeEchoedCheckedAndStoppedByAFailedExchange) {
  GrantAccess();
  // The test's thread changes the mode between notices while the peer's thread reads it, hence the
  // atomic.
  std::atomic<int> mode{0};  // 0 echo, 1 echo with another marker, 2 silent
  std::atomic<bool> in{false}, stop{false};
  std::vector<QByteArray> seen;
  std::thread peer([&] {
    BridgeClient c;
    c.SetAccessToken(shell::LabAccessToken);
    c.ServerCommandReceived = [&](double, const QByteArray& data) {
      // Filled on the peer's thread and read only after the join, so it needs no lock.
      seen.push_back(data);
      QByteArray echo = data;
      if (mode == 1) echo[1] = char(0x98);
      if (mode != 2) c.Reply(echo);
    };
    in = c.Connect(BridgePort, kSlot, 2000) == 0;
    while (!stop && c.IsConnected()) c.WaitForCommand(20);
  });
  // A notice to a slot not flagged as connected returns true with nothing sent, so the flag must
  // be up before the first call.
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return in.load() && ClientConnectedFlags[1] == 1; }));
  EXPECT_TRUE(shell::NotifyLabClient(1, 0x99, 35, 0, 2));
  mode = 1;
  EXPECT_FALSE(shell::NotifyLabClient(1, 0x99, 35, 0, 1));
  // A wrong echo fails the notice but keeps the client; the silence tested next is what clears the
  // flag.
  EXPECT_EQ(ClientConnectedFlags[1], 1);
  mode = 2;
  shell::Server->SetReplyTimeout(200);
  EXPECT_FALSE(shell::NotifyLabClient(1, 0x99, 35, 0, 1));
  EXPECT_EQ(ClientConnectedFlags[1], 0);
  EXPECT_TRUE(shell::NotifyLabClient(1, 0x99, 35, 0, 1));  // nothing sent to a failed client
  stop = true;
  peer.join();
  // Four notices were requested but three arrived, because the last call came after the client had
  // been marked as failed.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], Hex("019923000002"));
  EXPECT_EQ(seen[2], Hex("019923000001"));
}

TEST_F(BridgeFixture, DeviceSideBypassChangeRewritesTheFileAndSendsTheReloadNotice) {
  GrantAccess();
  shell::InstallBridgeServer();
  shell::InstallMeterPoll();
  // The poll shows the editor's status and the tile; neither window is here.
  RECORD_HOOK(devices::Hooks, SetEditorStatus);
  RECORD_HOOK(devices::Hooks, TileChanged);
  const int mode = P().InpEqMode(2);  // image and device agree on it
  // Which bit stands for a section depends on the channel's mode, so it is worked out from the
  // current one.
  const std::uint8_t bit = std::uint8_t(1u << blocks::InpSectionBit(mode, 2, 0));
  std::atomic<bool> in{false}, stop{false};
  std::vector<QByteArray> notices;
  std::optional<lab_peer::Handover> reread;
  std::thread peer([&] {
    BridgeClient c;
    c.SetAccessToken(shell::LabAccessToken);
    c.ServerCommandReceived = [&](double, const QByteArray& data) {
      notices.push_back(data);
      // Reading before the echo shows that the file was already there when the notice arrived.
      // Removing it lets the last check prove that it was not written again.
      reread = lab_peer::ReadHandover(HandoverPath);  // the lab re-reads, then echoes
      QFile::remove(HandoverPath);
      c.Reply(data);
    };
    in = c.Connect(BridgePort, kSlot, 2000) == 0;
    while (!stop && c.IsConnected()) c.WaitForCommand(20);
  });
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return in.load() && shell::LabClientConnected == -1; }));
  const int at = prg::InpEqBypass.ImageOffset;
  // Flips the bit in the emulator's memory without telling the shell; XOR makes it a change
  // whatever the bit was. Program bytes start at 192 in that memory.
  emu.WithDevice(ep_, [&](emulator::Device& d) {
    emulator::EditProgramByte(d, at, std::uint8_t(d.memory[192 + std::size_t(at)] ^ bit));
  });
  const std::uint8_t onDevice = DeviceByte(at);
  // One poll finds the changed byte, rewrites the handover file, sends the notice and waits for
  // the echo, so the peer can be stopped once it returns.
  shell::MeterTick();
  stop = true;
  peer.join();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], Hex("019923000001"));  // bit 0: the bypass changed
  ASSERT_TRUE(reread.has_value());
  // The file has to carry the value now on the device, not the one the image held before the poll.
  EXPECT_EQ(reread->block[192 + std::size_t(at)], onDevice);
  EXPECT_EQ(reread->token, shell::LabAccessToken);
  EXPECT_EQ(LastLinkResult, 0);
  EXPECT_FALSE(QFileInfo::exists(HandoverPath));
}

}  // namespace
}  // namespace shell_testing
