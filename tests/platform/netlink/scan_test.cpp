/*
 * Exercises three parts of device discovery on loopback addresses: the TCP scan, the list of local
 * addresses, and the UDP announcement listener. Scan results and announcements come through
 * callbacks that need a running Qt event loop, so tests record them in vectors and wait with
 * WaitFor or qWait before checking. The announcement tests build on the local address fixture
 * because the reachable flag of each event depends on that list, and its TearDown undoes overrides
 * that would otherwise reach later tests.
 */
#include "platform/netlink/device_announcer.h"
#include "platform/netlink/device_link_tcp.h"
#include "platform/netlink/local_addresses.h"

#include "emulator/emulator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs the event loop until `done` or `ms` passed.
template <typename F>
bool WaitFor(F done, int ms) {
  // The condition is tested again on return, so one that comes true during the last wait still
  // counts as success even though the deadline has passed.
  const QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QTest::qWait(5);
  return done();
}

struct ScanRecorder {
  std::vector<QStringList> responses;
  void Install(DeviceLinkTcp& link) {
    // The handler captures this recorder by pointer, so the recorder must stay alive and in place
    // for as long as the link can raise a response.
    link.ScanResponse = [this](const QStringList& hosts) { responses.push_back(hosts); };
  }
};

TEST(Scan, FindsTheAnsweringAddressesInListOrderOnce) {
  emulator::Emulator emu;
  const std::vector<int> eps = emu.AddTcpRange("127.0.0.3", 2);
  std::string error;
  ASSERT_TRUE(emu.Start(&error)) << error;
  const std::uint16_t port = emu.TcpPort(eps[0]);

  DeviceLinkTcp link;
  ASSERT_EQ(link.Init(33), 0);
  ScanRecorder rec;
  rec.Install(link);
  const QStringList list = {"127.0.0.4", "127.0.0.2", "not an address", "127.0.0.3", "127.0.0.9"};
  ASSERT_EQ(link.Scan(list, port, 2000, false), netlink::Ok);
  EXPECT_TRUE(link.ScanRunning());
  // A second scan is refused while one is running, and the single response checked below shows
  // that the refused call adds none of its own.
  EXPECT_EQ(link.Scan(list, port, 2000, false), netlink::Busy);
  EXPECT_TRUE(rec.responses.empty()) << "the answer comes from the event loop";
  ASSERT_TRUE(WaitFor([&] { return !rec.responses.empty(); }, 3000));
  EXPECT_EQ(rec.responses[0], (QStringList{"127.0.0.4", "127.0.0.3"}));
  // Keeps the event loop going after the first response so that an unwanted second one would be
  // recorded before the count is checked.
  QTest::qWait(50);
  EXPECT_EQ(rec.responses.size(), 1u);
  EXPECT_FALSE(link.ScanRunning());
  // The probes leave no connection behind and no frame in the devices.
  EXPECT_EQ(emu.FrameCount(), 0u);
  EXPECT_FALSE(link.IsConnected(0));

  // Nothing answering, or nothing to try: one response with "" in element 0.
  for (const QStringList& none : {QStringList{"127.0.0.7"}, QStringList{}, QStringList{"x.y"}}) {
    rec.responses.clear();
    ASSERT_EQ(link.Scan(none, port, 2000, false), netlink::Ok);
    ASSERT_TRUE(WaitFor([&] { return !rec.responses.empty(); }, 3000)) << none.join(',').toStdString();
    EXPECT_EQ(rec.responses[0], QStringList{QString()});
  }
}

// A peer whose listen queue is full drops the connection request: the scan ends at its
// time-out, one for all attempts, with the hosts that did answer.
TEST(Scan, EndsAtItsTimeOut) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(0x7F000006);  // 127.0.0.6
  // The port in sa is still zero, so bind picks a free one; getsockname below writes it back into
  // sa for the fillers and the scan to use.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(::listen(fd, 0), 0);
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  const std::uint16_t port = ntohs(sa.sin_port);
  // Fill the queue (never accepted).
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    // Non-blocking sockets make connect return at once. A blocking one would hang the test as soon
    // as the queue is full.
    const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    fillers.push_back(c);
  }
  QTest::qWait(50);

  emulator::Emulator emu;
  // Scan takes one port for all hosts, so the answering device must listen on the same number as
  // the stuck socket. The different loopback address lets both bind it.
  emu.AddTcp("127.0.0.5", port);
  std::string error;
  ASSERT_TRUE(emu.Start(&error)) << error;

  DeviceLinkTcp link;
  ASSERT_EQ(link.Init(1), 0);
  ScanRecorder rec;
  rec.Install(link);
  QElapsedTimer clock;
  clock.start();
  // The stuck address is listed twice so that the time shows whether attempts overlap: one after
  // the other they would need 2 x 300 = 600 ms, over the 580 limit, while side by side they end
  // near 300.
  ASSERT_EQ(link.Scan({"127.0.0.6", "127.0.0.5", "127.0.0.6"}, port, 300, false), netlink::Ok);
  ASSERT_TRUE(WaitFor([&] { return !rec.responses.empty(); }, 3000));
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_LT(clock.elapsed(), 580) << "the attempts run side by side";
  EXPECT_EQ(rec.responses[0], QStringList{"127.0.0.5"});
  for (int c : fillers) ::close(c);
  ::close(fd);
}

TEST(Scan, LinkObjectGoneBeforeTheAnswerRaisesNothing) {
  int raised = 0;
  {
    DeviceLinkTcp link;
    ASSERT_EQ(link.Init(1), 0);
    link.ScanResponse = [&](const QStringList&) { ++raised; };
    // The scan is still pending when the scope ends and destroys the link. The counter lives
    // outside the scope, so a late callback run by the wait below would be seen in it.
    ASSERT_EQ(link.Scan({"127.0.0.8"}, 9, 1000, false), netlink::Ok);
  }
  QTest::qWait(100);
  EXPECT_EQ(raised, 0);
}

class LocalAddressTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Passing nullopt drops the test list, so the machine's own addresses count again. The
    // variable is process-wide and has to be cleared as well.
    netlink::SetLocalAddressesForTest(std::nullopt);
    qunsetenv("DRAVIK_LOCAL_ADDRESSES");
  }
};

TEST_F(LocalAddressTest, NonLoopbackFirstAndLoopbackMeansNoNetwork) {
  using netlink::LocalAddress;
  // Loopback is given first on purpose: it must move to the end while the other two keep their
  // order.
  netlink::SetLocalAddressesForTest(std::vector<LocalAddress>{
      {QHostAddress("127.0.0.1"), 8}, {QHostAddress("10.1.2.3"), 16}, {QHostAddress("192.168.7.9"), 24}});
  EXPECT_EQ(DeviceLinkTcp().LocalAddresses(), (QStringList{"10.1.2.3", "192.168.7.9", "127.0.0.1"}));
  netlink::SetLocalAddressesForTest(std::vector<LocalAddress>{{QHostAddress("127.0.0.1"), 8}});
  EXPECT_EQ(netlink::LocalAddressTexts(), QStringList{"127.0.0.1"});
  // An empty list is not the same as nullopt: it stands for a machine with no addresses, and the
  // result still falls back to loopback.
  netlink::SetLocalAddressesForTest(std::vector<LocalAddress>{});
  EXPECT_EQ(netlink::LocalAddressTexts(), QStringList{"127.0.0.1"});
  // The machine's own list always has its loopback address, last.
  netlink::SetLocalAddressesForTest(std::nullopt);
  const QStringList own = netlink::LocalAddressTexts();
  ASSERT_FALSE(own.isEmpty());
  EXPECT_TRUE(own.contains("127.0.0.1"));
  EXPECT_TRUE(QHostAddress(own.last()).isLoopback());
}

TEST_F(LocalAddressTest, SettingReplacesTheMachinesList) {
  const struct {
    const char* text;
    // An address without a prefix length is accepted. A length of 33 exceeds the 32 bits of an
    // IPv4 address, and IPv6 addresses, names and empty text are refused.
    bool valid;
  } cases[] = {{"127.0.0.100/8", true}, {"10.0.0.2/24, 127.0.0.1/8", true}, {"10.0.0.2", true},
               {"10.0.0.2/33", false}, {"fe80::1/64", false}, {"name/24", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(netlink::ParseLocalAddressList(c.text).has_value(), c.valid);
  }
  qputenv("DRAVIK_LOCAL_ADDRESSES", "127.0.0.100/8");
  EXPECT_EQ(netlink::LocalAddressTexts(), QStringList{"127.0.0.100"});
  qputenv("DRAVIK_LOCAL_ADDRESSES", "garbage");
  EXPECT_TRUE(netlink::LocalAddressTexts().contains("127.0.0.1")) << "a bad setting is ignored";
}

TEST_F(LocalAddressTest, ReachableMeansInTheSubnetOfALocalAddress) {
  using netlink::LocalAddress;
  netlink::SetLocalAddressesForTest(std::vector<LocalAddress>{
      {QHostAddress("192.168.1.20"), 24}, {QHostAddress("127.0.0.1"), 8}});
  const struct {
    const char* sender;
    bool reachable;
  } cases[] = {{"192.168.1.200", true}, {"192.168.2.1", false}, {"127.0.0.9", true},
               {"::ffff:192.168.1.7", true}, {"10.0.0.1", false}, {"::1", false}};
  for (const auto& c : cases) EXPECT_EQ(netlink::IsReachable(QHostAddress(c.sender)), c.reachable) << c.sender;
}

class AnnouncerTest : public LocalAddressTest {
 protected:
  void SetUp() override {
    // With port 0 the system chooses the port at Start, so senders must read Port() afterwards.
    announcer.SetEndpoint(QHostAddress::LocalHost, 0);
    announcer.DeviceAnnounce = [this](const QString& host, const QByteArray& bytes, bool reachable) {
      got.push_back({host, bytes, reachable});
    };
  }
  void SendFrom(const char* from, const QByteArray& bytes) {
    QUdpSocket s;
    // Binding the sending socket to a chosen loopback address makes that address the datagram's
    // source, which is what the event reports as host.
    ASSERT_TRUE(s.bind(QHostAddress(QString::fromLatin1(from)), 0));
    ASSERT_EQ(s.writeDatagram(bytes, QHostAddress::LocalHost, announcer.Port()), bytes.size());
  }
  struct Got {
    QString host;
    QByteArray bytes;
    bool reachable;
  };
  DeviceAnnouncer announcer;
  std::vector<Got> got;
};

TEST_F(AnnouncerTest, EveryDatagramIsOneEventWithItsSender) {
  ASSERT_EQ(announcer.Start(), netlink::Ok);
  // Starting again while already listening succeeds and, as the event count below shows, does not
  // make datagrams arrive twice.
  ASSERT_EQ(announcer.Start(), netlink::Ok);
  ASSERT_TRUE(announcer.IsListening());
  ASSERT_NE(announcer.Port(), 0);
  const QByteArray a(26, '\x99'), b("short");
  SendFrom("127.0.0.7", a);
  SendFrom("127.0.0.8", b);
  // One byte over the limit, sent last, so it would appear as a third event if it were passed on.
  SendFrom("127.0.0.9", QByteArray(netlink::kMaxAnnouncementBytes + 1, 'x'));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 2; }, 2000));
  QTest::qWait(50);
  ASSERT_EQ(got.size(), 2u) << "the oversized datagram is dropped";
  EXPECT_EQ(got[0].host, "127.0.0.7");
  EXPECT_EQ(got[0].bytes, a);
  EXPECT_TRUE(got[0].reachable);
  EXPECT_EQ(got[1].host, "127.0.0.8");
  EXPECT_EQ(got[1].bytes, b);

  // Outside every local subnet: still passed on, marked unreachable.
  netlink::SetLocalAddressesForTest(std::vector<netlink::LocalAddress>{{QHostAddress("10.9.8.7"), 24}});
  SendFrom("127.0.0.7", a);
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; }, 2000));
  EXPECT_FALSE(got[2].reachable);

  announcer.Stop();
  EXPECT_FALSE(announcer.IsListening());
  // Port() falls back to 0 once stopped, so a test that still needs the number has to save it
  // first.
  EXPECT_EQ(announcer.Port(), 0);
}

TEST_F(AnnouncerTest, EmulatedDeviceAnnouncesItselfFromItsAddress) {
  emulator::Emulator emu;
  const int ep = emu.AddTcpRange("127.0.0.3", 1)[0];
  std::string error;
  ASSERT_TRUE(emu.Start(&error)) << error;
  emulator::Identity id;
  id.modelType = 6;
  id.name = "HALL";
  id.uniqueId = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  emu.SetIdentity(ep, 0, id);
  ASSERT_EQ(announcer.Start(), netlink::Ok);
  ASSERT_TRUE(emu.Announce(ep, announcer.Port()));
  // The third argument replaces the model type in byte 2 of the datagram: the first announcement
  // carries 6 from the identity, this one 255.
  ASSERT_TRUE(emu.Announce(ep, announcer.Port(), 255));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 2; }, 2000));
  EXPECT_EQ(got[0].host, "127.0.0.3");
  const QByteArray& d = got[0].bytes;
  ASSERT_EQ(d.size(), 26);
  EXPECT_EQ(std::uint8_t(d[0]), 0x99);
  EXPECT_EQ(d[2], 6);
  EXPECT_EQ(d.mid(3, 6), QByteArray::fromHex("001A2B3C4D5E"));
  // The name fills bytes 9 to 24, padded with spaces to 16 characters, between the six id bytes
  // and the checksum.
  EXPECT_EQ(d.mid(9, 16), QByteArray("HALL            "));
  unsigned sum = 0;
  for (int i = 0; i < 25; ++i) sum += std::uint8_t(d[i]);
  // The last byte holds the low 8 bits of the sum of the 25 bytes before it; a sum of 0x5A3, for
  // example, would be stored as 0xA3.
  EXPECT_EQ(std::uint8_t(d[25]), std::uint8_t(sum));
  EXPECT_EQ(std::uint8_t(got[1].bytes[2]), 255);
}

TEST_F(AnnouncerTest, HandlerMayStopTheListener) {
  announcer.DeviceAnnounce = [this](const QString& host, const QByteArray& bytes, bool reachable) {
    got.push_back({host, bytes, reachable});
    // Stops the listener from inside its own callback, while further datagrams may already be
    // waiting; none of them may raise another event.
    announcer.Stop();
  };
  ASSERT_EQ(announcer.Start(), netlink::Ok);
  const std::uint16_t port = announcer.Port();
  QUdpSocket s;
  ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
  for (int i = 0; i < 3; ++i) s.writeDatagram(QByteArray(26, char(i)), QHostAddress::LocalHost, port);
  ASSERT_TRUE(WaitFor([&] { return !got.empty(); }, 2000));
  QTest::qWait(50);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(announcer.IsListening());
}

TEST_F(AnnouncerTest, PortInUseFailsAndThePortIsASetting) {
  QUdpSocket holder;
  // DontShareAddress keeps the port exclusive, so the announcer's attempt to bind the same address
  // and port has to fail.
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
  announcer.SetEndpoint(QHostAddress::LocalHost, holder.localPort());
  EXPECT_EQ(announcer.Start(), netlink::LinkError);
  EXPECT_FALSE(announcer.IsListening());

  const struct {
    const char* value;
    std::uint16_t port;
  } cases[] = {{nullptr, 3001}, {"4100", 4100}, {"0", 3001}, {"70000", 3001}, {"x", 3001}};
  for (const auto& c : cases) {
    if (c.value) qputenv("DRAVIK_ANNOUNCE_PORT", c.value);
    else qunsetenv("DRAVIK_ANNOUNCE_PORT");
    EXPECT_EQ(netlink::AnnouncePort(), c.port) << (c.value ? c.value : "unset");
  }
  qunsetenv("DRAVIK_ANNOUNCE_PORT");
}

}  // namespace
