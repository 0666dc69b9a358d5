/*
 * Drives DeviceLinkTcp over real loopback sockets against an emulator running in the same process.
 * The fixture starts the emulator first, because its port is known only then, and gives the link
 * 33 slots before any test connects. Tests then take one slot through connect, send, receive and
 * disconnect, and use injected faults or elapsed time to tell a slow peer from a lost one.
 */
#include "platform/netlink/device_link_tcp.h"

#include "emulator/emulator.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

namespace {

const std::vector<std::uint8_t> kIdentify = {0xF0, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};

class DeviceLinkTcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so ConnectSlot has to ask TcpPort for the real
    // number after Start.
    tcp_ = emu_.AddTcp("127.0.0.1", 0);
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    ASSERT_EQ(link_.Init(33), 0);
  }
  std::int32_t ConnectSlot(int slot) {
    return link_.Connect(slot, "127.0.0.1", emu_.TcpPort(tcp_), 1000);
  }

  emulator::Emulator emu_;
  int tcp_ = 0;
  DeviceLinkTcp link_;
};

TEST_F(DeviceLinkTcpTest, InitTakesAUsableSlotCount) {
  DeviceLinkTcp fresh;
  EXPECT_EQ(fresh.Connect(1, "127.0.0.1", 1, 100), netlink::BadSlot);
  EXPECT_NE(fresh.Init(0), 0);
  EXPECT_NE(fresh.Init(-1), 0);
  EXPECT_EQ(fresh.Init(33), 0);
  EXPECT_EQ(fresh.SlotCount(), 33);
  // Slots count from 0, so with 33 of them the highest is 32 and 33 is already out of range.
  EXPECT_EQ(fresh.Connect(33, "127.0.0.1", 1, 100), netlink::BadSlot);
  EXPECT_FALSE(fresh.IsConnected(-1));
}

TEST_F(DeviceLinkTcpTest, InitFailureBoxHasTheStartUpText) {
  testing_support::TestGui().Expect(gui::Answer::Ok);
  netlink::ShowTcpInitFailure();
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, "Wrong TCP initialization!");
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, "ZADIdaDaze");
}

TEST_F(DeviceLinkTcpTest, DevicePortComesFromTheSetting) {
  struct Case {
    const char* value;
    // Text that is no number, 0, and 70000, which is above the 16-bit limit of 65535, all give the
    // same 1001 as an unset variable.
    std::uint16_t port;
  } cases[] = {{nullptr, 1001}, {"5001", 5001}, {"abc", 1001}, {"0", 1001}, {"70000", 1001}};
  for (const Case& c : cases) {
    if (c.value) qputenv("DRAVIK_DEVICE_PORT", c.value);
    else qunsetenv("DRAVIK_DEVICE_PORT");
    EXPECT_EQ(netlink::DevicePort(), c.port) << (c.value ? c.value : "unset");
  }
  qunsetenv("DRAVIK_DEVICE_PORT");
}

TEST_F(DeviceLinkTcpTest, ExchangeCompletesAsSoonAsTheReplyIsIn) {
  ASSERT_EQ(ConnectSlot(5), 0);
  EXPECT_TRUE(link_.IsConnected(5));
  EXPECT_FALSE(link_.IsConnected(6));
  EXPECT_EQ(link_.Send(5, kIdentify), 0);
  std::vector<std::uint8_t> reply(30);
  std::int32_t timeout = 3000;
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(link_.Receive(5, reply, timeout), 0);
  // The bound lies well under the 3000 ms limit, so a Receive that waited out its whole time would
  // fail here.
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_EQ(reply[4], 0x99);
  EXPECT_EQ(reply[29], 0xF7);
  link_.Disconnect(5);
  EXPECT_FALSE(link_.IsConnected(5));
}

TEST_F(DeviceLinkTcpTest, OnlyAddressTextsAreAccepted) {
  // Each fails before anything is sent: no name is looked up, no shorthand form read.
  for (const char* a : {"localhost", "1.2.3", "127.0.0.1.5", "127.0.0.256", "127.0.0.x", "", "::1"})
    EXPECT_EQ(link_.Connect(1, a, emu_.TcpPort(tcp_), 200), netlink::BadAddress) << a;
}

TEST_F(DeviceLinkTcpTest, RefusedConnectionFails) {
  emulator::Emulator gone;
  const int ep = gone.AddTcp("127.0.0.1", 0);
  ASSERT_TRUE(gone.Start());
  const std::uint16_t port = gone.TcpPort(ep);
  // Starting and stopping an emulator yields a port that had a listener a moment ago and now has
  // none, so the connection is refused.
  gone.Stop();
  EXPECT_EQ(link_.Connect(1, "127.0.0.1", port, 500), netlink::LinkError);
  EXPECT_FALSE(link_.IsConnected(1));
}

TEST_F(DeviceLinkTcpTest, SilentPeerTimesOutAndClosedPeerIsALinkError) {
  ASSERT_EQ(ConnectSlot(1), 0);
  emu_.InjectFault(tcp_, emulator::Fault::Silent, 1);
  link_.Send(1, kIdentify);
  std::vector<std::uint8_t> reply(30);
  std::int32_t timeout = 200;
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(link_.Receive(1, reply, timeout), netlink::TimedOut);
  EXPECT_GE(t.elapsed(), 190);
  // A time-out leaves the slot connected, which lets the next step send on the same connection
  // without a new ConnectSlot.
  EXPECT_TRUE(link_.IsConnected(1));

  emu_.InjectFault(tcp_, emulator::Fault::CloseLink, 1);
  link_.Send(1, kIdentify);
  timeout = 2000;
  t.restart();
  EXPECT_EQ(link_.Receive(1, reply, timeout), netlink::LinkError);
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_FALSE(link_.IsConnected(1));
}

TEST_F(DeviceLinkTcpTest, DiscardDropsWhatArrivedBefore) {
  ASSERT_EQ(ConnectSlot(2), 0);
  link_.Send(2, kIdentify);
  ASSERT_TRUE(emu_.WaitForFrames(1, 1000));
  // WaitForFrames only shows that the request reached the emulator. The pause gives the reply time
  // to arrive; otherwise DiscardInput could find nothing to drop and the late reply would satisfy
  // Receive.
  QThread::msleep(50);
  link_.DiscardInput(2);
  std::vector<std::uint8_t> reply(30);
  std::int32_t timeout = 100;
  EXPECT_EQ(link_.Receive(2, reply, timeout), netlink::TimedOut);
}

}  // namespace
