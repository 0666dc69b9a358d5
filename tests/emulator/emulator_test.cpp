/*
 * Checks the emulated processors from outside, by sending them command frames over TCP and
 * pseudo-terminals and comparing the replies, the memory and the frame log. Small helpers build
 * the frames; EmulatorTest runs an emulator inside the test process, while the EmulatorProgram
 * tests start the separate program and learn its ports from the lines it prints. Endpoints are
 * added before Start, and the ports are asked for after it. Serial tests put the terminal paths
 * into an environment variable before Connect, which finds COM1, COM2 and so on by their position
 * in that list. The variable belongs to the whole process, so it is removed again after use.
 */
#include "emulator/emulator.h"
#include "emulator/factory.h"
#include "emulator/parameters.h"

#include "platform/netlink/device_link_tcp.h"
#include "platform/serial/serial_link.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <QUdpSocket>
#include <csignal>
#include <set>
#include <unistd.h>

namespace {

using emulator::Fault;
using Bytes = std::vector<std::uint8_t>;

// A command frame has a fixed 13 bytes: start byte, marker, frame id, command, eight arguments and
// end byte. Arguments not given stay zero, so a command without any still has the full length.
Bytes Frame13(std::uint8_t command, std::array<std::uint8_t, 8> args = {}) {
  Bytes f(13, 0);
  f[0] = 0xF0;
  f[1] = 0x99;
  f[2] = 1;
  f[3] = command;
  for (std::size_t i = 0; i < 8; ++i) f[4 + i] = args[i];
  f[12] = 0xF7;
  return f;
}

// Command 21 carries a 24-bit address and a 16-bit length, both high byte first, ahead of the
// data. Nine head bytes and the end byte make the frame ten longer than its data: 384 bytes give
// 394, with length bytes 0x01 and 0x80.
Bytes BlockWrite(std::uint32_t address, const Bytes& data) {
  Bytes f(data.size() + 10, 0);
  const std::uint8_t head[9] = {0xF0, 0x99, 1, 21, std::uint8_t(address >> 16), std::uint8_t(address >> 8),
                                std::uint8_t(address), std::uint8_t(data.size() >> 8), std::uint8_t(data.size())};
  for (std::size_t i = 0; i < 9; ++i) f[i] = head[i];
  for (std::size_t i = 0; i < data.size(); ++i) f[9 + i] = data[i];
  f.back() = 0xF7;
  return f;
}

// Command 20 fits into the 13-byte frame, with the address in the first three arguments and the
// count in the next two. The reply is n + 5 bytes long: four head bytes, the data and the end
// byte.
Bytes BlockRead(std::uint32_t address, std::uint16_t n) {
  return Frame13(20, {std::uint8_t(address >> 16), std::uint8_t(address >> 8), std::uint8_t(address),
                      std::uint8_t(n >> 8), std::uint8_t(n), 0, 0, 0});
}

// Puts the two bus bytes in front: the id in the upper six bits, then a 10-bit length of the frame
// without these two bytes. Id 3 with 394 bytes gives 3 * 4 + 1 = 13 and 138. Ids above 63 or
// frames above 1023 bytes would not fit.
Bytes Bus(int id, const Bytes& frame) {
  Bytes f(frame.size() + 2);
  f[0] = std::uint8_t(id * 4 + (frame.size() >> 8));
  f[1] = std::uint8_t(frame.size());
  std::copy(frame.begin(), frame.end(), f.begin() + 2);
  return f;
}

// The identify reply of the device at address:port over a fresh link; empty when none came.
Bytes IdentifyAt(const QString& address, std::uint16_t port) {
  DeviceLinkTcp link;
  Bytes reply(30);
  std::int32_t t = 1000;
  // The chain stops at the first step that returns a non-zero code, so nothing is sent on a link
  // that did not connect.
  if (link.Init(1) != 0 || link.Connect(0, address, port, 1000) != 0 || link.Send(0, Frame13(0)) != 0 ||
      link.Receive(0, reply, t) != 0)
    return {};
  return reply;
}

// n bytes of memory of the device at address:port over a fresh link; empty when no reply came.
Bytes MemoryAt(const QString& address, std::uint16_t port, std::uint32_t at, std::uint16_t n) {
  DeviceLinkTcp link;
  // The buffer's size sets how many bytes are awaited, so it has to include the four head bytes
  // and the end byte that are cut off again below.
  Bytes reply(std::size_t(n) + 5);
  std::int32_t t = 1000;
  if (link.Init(1) != 0 || link.Connect(0, address, port, 1000) != 0 || link.Send(0, BlockRead(at, n)) != 0 ||
      link.Receive(0, reply, t) != 0)
    return {};
  return Bytes(reply.begin() + 4, reply.begin() + 4 + n);
}

// Gives each test a fresh emulator with one TCP device and a bus with devices 1, 2 and 3, and a
// link already connected to the TCP device.
class EmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tcp_ = emu_.AddTcp();
    bus_ = emu_.AddRs485({1, 2, 3});
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    ASSERT_EQ(link_.Init(2), 0);
    // The TCP port is known once Start has succeeded, so connecting has to come last.
    ASSERT_EQ(link_.Connect(1, "127.0.0.1", emu_.TcpPort(tcp_), 1000), 0);
  }
  // Runs even when an ASSERT has ended the test early, so a port list set by one test cannot reach
  // the next.
  void TearDown() override { qunsetenv("DRAVIK_SERIAL_PORTS"); }
  // One exchange on TCP: the reply of `n` bytes, or empty when none came.
  Bytes Tcp(const Bytes& frame, std::size_t n, int timeoutMs = 1000) {
    // Drops bytes left from an earlier exchange, which would otherwise be taken for the start of
    // this reply. With an empty frame the function just listens for what still arrives.
    link_.DiscardInput(1);
    link_.Send(1, frame);
    Bytes reply(n);
    std::int32_t t = timeoutMs;
    return link_.Receive(1, reply, t) == 0 ? reply : Bytes{};
  }

  // Declared before the link, so the link is destroyed first, while the emulator it is connected
  // to still exists.
  emulator::Emulator emu_;
  int tcp_ = 0, bus_ = 0;
  DeviceLinkTcp link_;
};

TEST_F(EmulatorTest, RepliesHaveTheCommandsLengthsAndData) {
  struct Case {
    std::uint8_t command;
    std::size_t reply;
  } cases[] = {{0, 30}, {15, 13}, {16, 5}, {22, 17}, {26, 5}, {27, 69}, {29, 5}, {38, 67}, {40, 29}, {3, 5}};
  // Each reply repeats the command in byte 3 and ends in 0xF7 exactly at its expected length, so a
  // wrong length in the table or the emulator shows at once.
  for (const Case& c : cases) {
    const Bytes r = Tcp(Frame13(c.command), c.reply);
    ASSERT_EQ(r.size(), c.reply) << int(c.command);
    EXPECT_EQ(r[0], 0xF0);
    EXPECT_EQ(r[3], c.command);
    EXPECT_EQ(r.back(), 0xF7);
  }
  // Nothing beyond the reply's length follows.
  EXPECT_TRUE(Tcp(Bytes{}, 1, 100).empty());

  emulator::Identity id;
  id.frameId = 7;
  id.modelType = 12;
  id.name = "KICK";
  id.uniqueId = {0, 1, 2, 3, 4, 0xFE};
  // The identity is changed while the emulator runs, and the next identify reply already has to
  // carry it.
  emu_.SetIdentity(tcp_, 0, id);
  emu_.WithDevice(tcp_, [](emulator::Device& d) { d.status[63] = 0x42; });
  const Bytes identify = Tcp(Frame13(0), 30);
  ASSERT_EQ(identify.size(), 30u);
  EXPECT_EQ(identify[2], 7);
  EXPECT_EQ(identify[4], 0x99);
  // The unique id takes bytes 6 to 11, the model type byte 12, and the name bytes 13 to 28, filled
  // with blanks to 16 characters.
  EXPECT_EQ(Bytes(identify.begin() + 6, identify.begin() + 12), (Bytes{0, 1, 2, 3, 4, 0xFE}));
  EXPECT_EQ(identify[12], 12);
  EXPECT_EQ(std::string(identify.begin() + 13, identify.begin() + 29), "KICK            ");
  // Status byte 63 is the last one and comes after four head bytes, so it is at index 67 of the
  // 69-byte reply.
  EXPECT_EQ(Tcp(Frame13(27), 69)[67], 0x42);
}

// Status bytes 36..55 are gain reductions: code 120 is none, lower codes reduce.
TEST_F(EmulatorTest, StatusAtRestShowsNoGainReductionAndMovingLevelsDipBelowIt) {
  const Bytes idle = Tcp(Frame13(27), 69);
  ASSERT_EQ(idle.size(), 69u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(idle[std::size_t(4 + i)], i >= 36 && i <= 55 ? 120 : 0) << "byte " << i;

  emu_.WithDevice(tcp_, [](emulator::Device& d) { d.statusScript.movingLevels = true; });
  // One set of seen codes for each of the 20 status bytes 36 to 55, because the rest and the dips
  // have to be shown for each byte by itself.
  std::array<std::set<int>, 20> seen;
  // The levels move from read to read, so 80 reads give each byte the chance to show both its rest
  // value and a reduction.
  for (int read = 0; read < 80; ++read) {
    const Bytes r = Tcp(Frame13(27), 69);
    ASSERT_EQ(r.size(), 69u);
    for (int i = 36; i <= 55; ++i) {
      const int code = r[std::size_t(4 + i)];
      // Twenty codes below the rest value make 10 dB, so one code is half a dB.
      EXPECT_TRUE(code >= 100 && code <= 120) << "byte " << i << " code " << code;  // at most 10 dB
      seen[std::size_t(i - 36)].insert(code);
    }
  }
  // Each compressor and limiter rests at no reduction and reduces from time to time.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(seen[std::size_t(i)].count(120)) << "byte " << 36 + i;
    EXPECT_GT(seen[std::size_t(i)].size(), 1u) << "byte " << 36 + i;
  }
}

TEST_F(EmulatorTest, MemoryHoldsTheCurrentAreaAndThirtyTwoPrograms) {
  // Payload bytes equal to the frame's start and end bytes: framing is by length.
  const Bytes data = {0xF0, 0xF7, 0x99, 0xF7, 0xF0, 1, 2, 3};
  // The memory is 33 areas of 32768 bytes, the current one and 32 programs. Starting four bytes
  // before its end, the first half of the eight bytes fits and the second half falls outside.
  const std::uint32_t last = 33 * 32768 - 4;
  ASSERT_EQ(Tcp(BlockWrite(last, data), 5).size(), 5u);
  EXPECT_EQ(emu_.ReadMemory(tcp_, 0, last, 4), Bytes(data.begin(), data.begin() + 4));
  const Bytes r = Tcp(BlockRead(last, 8), 13);
  ASSERT_EQ(r.size(), 13u);
  // The read is answered at full length even past the end. The four bytes that fitted come back,
  // and those beyond read as zero.
  EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 12), (Bytes{0xF0, 0xF7, 0x99, 0xF7, 0, 0, 0, 0}));
  // Network settings: written by their commands, read back in use.
  Tcp(Frame13(23, {127, 0, 0, 9, 0}), 5);
  Tcp(Frame13(24, {255, 255, 255, 0}), 5);
  Tcp(Frame13(25, {127, 0, 0, 1}), 5);
  // Command 22 returns address, mask and gateway in one reply, four bytes each from index 4. It
  // arrives over the link opened before the address was changed, so the new setting does not cut
  // the connection.
  const Bytes lan = Tcp(Frame13(22), 17);
  ASSERT_EQ(lan.size(), 17u);
  EXPECT_EQ(Bytes(lan.begin() + 4, lan.begin() + 16),
            (Bytes{127, 0, 0, 9, 255, 255, 255, 0, 127, 0, 0, 1}));
}

TEST_F(EmulatorTest, FaultsLastForTheirFrames) {
  // A fault is counted in frames and not in time: two go unanswered and the third is normal again.
  emu_.InjectFault(tcp_, Fault::Silent, 2);
  EXPECT_TRUE(Tcp(Frame13(3), 5, 100).empty());
  EXPECT_TRUE(Tcp(Frame13(3), 5, 100).empty());
  EXPECT_EQ(Tcp(Frame13(3), 5).size(), 5u);

  // A wrong marker counts identify frames only.
  emu_.InjectFault(tcp_, Fault::WrongMarker, 1);
  // This command is not an identify, so it leaves the fault waiting. The first identify below uses
  // it up, and the second is correct again.
  EXPECT_EQ(Tcp(Frame13(3), 5).size(), 5u);
  EXPECT_NE(Tcp(Frame13(0), 30)[4], 0x99);
  EXPECT_EQ(Tcp(Frame13(0), 30)[4], 0x99);

  emu_.InjectFault(tcp_, Fault::Garbage, 1);
  // Garbage keeps the reply's full length, so the receive succeeds and the content alone gives it
  // away.
  const Bytes g = Tcp(Frame13(0), 30);
  ASSERT_EQ(g.size(), 30u);
  EXPECT_NE(g[4], 0x99);

  emu_.InjectFault(tcp_, Fault::Short, 1);
  EXPECT_TRUE(Tcp(Frame13(0), 30, 150).empty());
  // The 15 bytes that did come are half of the 30. The exchange discards them before listening, so
  // they cannot be joined to a later reply.
  EXPECT_EQ(Tcp(Bytes{}, 15, 100).size(), 0u) << "the short half was discarded";

  // The reply is held back for 200 ms. The first wait gives up after 100 ms, and the second, which
  // sends nothing, lasts up to 300 ms more and catches it.
  emu_.InjectFault(tcp_, Fault::Late, 1, 200);
  EXPECT_TRUE(Tcp(Frame13(3), 5, 100).empty());
  EXPECT_EQ(Tcp(Bytes{}, 5, 300).size(), 5u);

  const std::vector<emulator::FrameRecord> log = emu_.Frames();
  // Three frames for Silent, three around WrongMarker and one each for Garbage, Short and Late
  // make nine. Exchanges with an empty frame leave no record.
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[0].fault, Fault::Silent);
  EXPECT_FALSE(log[0].answered);
  EXPECT_EQ(log[2].fault, Fault::None);
  EXPECT_TRUE(log[2].answered);
}

TEST_F(EmulatorTest, BusDevicesAnswerOnlyTheirOwnIds) {
  qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(emu_.PtyPath(bus_)));
  serial::SerialLink port;
  ASSERT_EQ(port.Connect("COM1", 115200), 0);
  auto exchange = [&](int id, const Bytes& frame, std::size_t n) {
    // Clears the input for the same reason as the TCP exchange. The wait is short because one id
    // is expected not to answer, and that case uses the full time.
    port.DiscardInput();
    port.WriteCommand(Bus(id, frame));
    Bytes reply(n);
    std::int32_t t = 150;
    return port.ReadCommandResponse(reply, t) == 0 ? reply : Bytes{};
  };
  const Bytes two = exchange(2, Frame13(0), 30);
  ASSERT_EQ(two.size(), 30u);
  // Frame13 puts 1 into byte 2 for any device, so the device is chosen by the id in the bus bytes,
  // and the reply bears the device's own id.
  EXPECT_EQ(two[2], 2);
  EXPECT_TRUE(exchange(4, Frame13(0), 30).empty());
  // A bus write of 384 bytes (396 on the bus) reaches only device 3's memory.
  const Bytes data(384, 0xF7);
  ASSERT_EQ(exchange(3, BlockWrite(0x100, data), 5).size(), 5u);
  EXPECT_EQ(emu_.ReadMemory(bus_, 3, 0x100, 384), data);
  // Device 1 shares the line but still has zero at the same address, so the write was not taken by
  // the whole bus.
  EXPECT_EQ(emu_.ReadMemory(bus_, 1, 0x100, 1), Bytes{0});

  const std::vector<emulator::FrameRecord> log = emu_.Frames();
  // A frame for an id that is not on the bus is logged too, marked as not addressed.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].addressed);
  EXPECT_EQ(log[1].busId, 4);
  EXPECT_FALSE(log[1].addressed);
  // The record holds the bytes as they came, with the two bus bytes, while FrameLength leaves
  // those out: 384 + 10 = 394, plus 2 is 396.
  EXPECT_EQ(log[2].bytes.size(), 396u);
  EXPECT_EQ(log[2].FrameLength(), 394u);
}

// A device polled for hours keeps only its last frames, while the counts go on.
TEST_F(EmulatorTest, FrameLogStaysBoundedAndCounts) {
  EXPECT_EQ(emu_.LogCapacity(), emulator::Emulator::kDefaultLogCapacity);
  emu_.SetLogCapacity(5);
  // Ten frames of command 3 and then two of command 27, each with its own reply length. Twelve
  // frames against a capacity of five leave the last five and drop seven.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(Tcp(Frame13(std::uint8_t(i < 10 ? 3 : 27)), i < 10 ? 5 : 69).size(), i < 10 ? 5u : 69u);
  const std::vector<emulator::FrameRecord> log = emu_.Frames();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log.back().Command(), 27);
  EXPECT_EQ(emu_.FramesReceived(), 12u);
  EXPECT_EQ(emu_.FramesDropped(), 7u);
  // Three of these ten frames are still in the log, so the counts are kept apart from the records.
  // The endpoint -1 below counts over all endpoints.
  EXPECT_EQ(emu_.FrameCount(tcp_, 3), 10u);
  EXPECT_EQ(emu_.FrameCount(-1, 27), 2u);
  // Clearing resets the counters along with the records, so the wait below starts from zero and is
  // met by one new frame.
  emu_.ClearLog();
  EXPECT_TRUE(emu_.Frames().empty());
  EXPECT_EQ(emu_.FrameCount(), 0u);
  EXPECT_EQ(emu_.FramesReceived(), 0u);
  ASSERT_EQ(Tcp(Frame13(3), 5).size(), 5u);
  EXPECT_TRUE(emu_.WaitForFrames(1, 1000));
}

// Several processors on 127.0.0.x share the device port, each with its own identity.
TEST(EmulatorDevices, AddressRangeSharesOnePortWithOwnIdentities) {
  emulator::Emulator emu;
  const std::vector<int> eps = emu.AddTcpRange("127.0.0.2", 3);
  ASSERT_EQ(eps.size(), 3u);
  std::string error;
  ASSERT_TRUE(emu.Start(&error)) << error;
  const std::uint16_t port = emu.TcpPort(eps[0]);
  emulator::Identity other;
  other.modelType = 6;
  other.uniqueId = {1, 2, 3, 4, 5, 6};
  other.name = "OTHER";
  emu.SetIdentity(eps[2], 0, other);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int ep = eps[std::size_t(k)];
    EXPECT_EQ(emu.TcpAddress(ep), "127.0.0." + std::to_string(2 + k));
    EXPECT_EQ(emu.TcpPort(ep), port);
    const Bytes reply = IdentifyAt(QString::fromStdString(emu.TcpAddress(ep)), port);
    ASSERT_EQ(reply.size(), 30u);
    // Model 9 is what a device reports when no identity was set. Seeing 6 at the third address
    // alone shows that the change did not spread to its neighbours.
    EXPECT_EQ(reply[12], k == 2 ? 6 : 9);
    if (k == 2) {
      EXPECT_EQ(Bytes(reply.begin() + 6, reply.begin() + 12), (Bytes{1, 2, 3, 4, 5, 6}));
    }
    // One identify per endpoint: a frame that reached the wrong address would leave one count too
    // high and another too low.
    EXPECT_EQ(emu.FrameCount(ep, 0), 1u);
  }
}

// Serial ports for the unhappy paths: one that does not open, one that never answers.
TEST(EmulatorDevices, UnopenableAndSilentPorts) {
  emulator::Emulator emu;
  const int dead = emu.AddUnopenablePort();
  const int silent = emu.AddSilentPty();
  std::string error;
  ASSERT_TRUE(emu.Start(&error)) << error;
  // The paths are joined with a colon. The first becomes COM1, the port that fails to open, and
  // the second COM2, the one that opens but stays silent.
  qputenv("DRAVIK_SERIAL_PORTS",
          QByteArray::fromStdString(emu.PtyPath(dead) + ":" + emu.PtyPath(silent)));
  serial::SerialLink port;
  EXPECT_EQ(port.Connect("COM1", 57600), serial::OpenFailed);
  ASSERT_EQ(port.Connect("COM2", 57600), serial::Ok);
  port.WriteCommand(Frame13(0));
  Bytes reply(30);
  std::int32_t t = 150;
  EXPECT_EQ(port.ReadCommandResponse(reply, t), serial::TimedOut);
  // No reply tells the test that the frame has arrived, so it has to wait for the record before
  // reading entry 0.
  ASSERT_TRUE(emu.WaitForFrames(1, 1000));
  EXPECT_FALSE(emu.Frames()[0].addressed);
  // The path is taken before Stop, because the check afterwards is about the file at that path.
  const std::string deadPath = emu.PtyPath(dead);
  emu.Stop();
  EXPECT_NE(::access(deadPath.c_str(), F_OK), 0) << "the stand-in file is removed";
  qunsetenv("DRAVIK_SERIAL_PORTS");
}

TEST(EmulatorProgram, PrintsItsEndpointsAndAnswersUntilStopped) {
  QProcess p;
  // Port 0 lets the system choose a free one, so the test has to read the real port from the
  // program's output.
  p.start(testing_support::BinDir() + "/dravik-emulator",
          {"--tcp", "127.0.0.1:0", "--usb", "--rs485", "1,2,3", "--model", "4", "--name", "STAGE L",
           "--uid", "0011223344A0"});
  ASSERT_TRUE(p.waitForStarted(5000));
  QStringList lines;
  // Output can arrive in pieces, so whole lines are collected until there are three. The wait ends
  // when 5 seconds pass without new output.
  while (lines.size() < 3 && p.waitForReadyRead(5000))
    while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
  ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
  const QRegularExpressionMatch tcp =
      QRegularExpression("^tcp 127\\.0\\.0\\.1:(\\d+)$").match(lines[0]);
  ASSERT_TRUE(tcp.hasMatch()) << lines[0].toStdString();
  EXPECT_TRUE(QRegularExpression("^usb /dev/pts/\\d+$").match(lines[1]).hasMatch()) << lines[1].toStdString();
  EXPECT_TRUE(QRegularExpression("^rs485 /dev/pts/\\d+ ids 1,2,3$").match(lines[2]).hasMatch())
      << lines[2].toStdString();

  Bytes reply = IdentifyAt("127.0.0.1", std::uint16_t(tcp.captured(1).toInt()));
  ASSERT_EQ(reply.size(), 30u);
  std::int32_t t = 1000;
  EXPECT_EQ(reply[12], 4);
  EXPECT_EQ(std::string(reply.begin() + 13, reply.begin() + 29), "STAGE L         ");
  EXPECT_EQ(Bytes(reply.begin() + 6, reply.begin() + 12), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0xA0}));

  // The USB device is the second device: its unique id follows.
  qputenv("DRAVIK_SERIAL_PORTS", lines[1].mid(4).toLocal8Bit());
  serial::SerialLink usb;
  ASSERT_EQ(usb.Connect("COM1", 57600), 0);
  usb.WriteCommand(Frame13(0));
  ASSERT_EQ(usb.ReadCommandResponse(reply, t), 0);
  // The first device has the id ending in A0, and the second one's last byte is one higher.
  EXPECT_EQ(reply[11], 0xA1);
  usb.Disconnect();
  qunsetenv("DRAVIK_SERIAL_PORTS");

  // Asks the program to end by a signal. NormalExit with code 0 shows that it handled the signal,
  // as a process killed by one would be reported as crashed.
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(3000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

TEST(EmulatorProgram, AddressRangeIdentityVariationsAndDeadPorts) {
  QUdpSocket listener;
  // Bound before the program starts, so no announcement is missed and the port number is there to
  // be passed on.
  ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
  QProcess p;
  // Devices are counted from 0, so the "1:" in these options means the second address of the
  // range, 127.0.0.3.
  p.start(testing_support::BinDir() + "/dravik-emulator",
          {"--tcp-range", "127.0.0.2:0:2", "--model-of", "1:6", "--uid-of", "1:AABBCCDDEEFF", "--fir-inputs-of", "1",
           "--silent-pty", "--dead-port", "--announce", QString::number(listener.localPort())});
  ASSERT_TRUE(p.waitForStarted(5000));
  QStringList lines;
  while (lines.size() < 4 && p.waitForReadyRead(5000))
    while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
  ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
  const QRegularExpression tcp("^tcp 127\\.0\\.0\\.(\\d):(\\d+)$");
  const QRegularExpressionMatch a = tcp.match(lines[0]), b = tcp.match(lines[1]);
  ASSERT_TRUE(a.hasMatch() && b.hasMatch()) << lines.join('|').toStdString();
  EXPECT_EQ(a.captured(1), "2");
  EXPECT_EQ(b.captured(1), "3");
  // The range uses one port for both addresses, though port 0 left the choice to the system.
  EXPECT_EQ(a.captured(2), b.captured(2));
  EXPECT_TRUE(lines[2].startsWith("silent /dev/pts/")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].startsWith("dead /")) << lines[3].toStdString();

  const Bytes reply = IdentifyAt("127.0.0.3", std::uint16_t(b.captured(2).toInt()));
  ASSERT_EQ(reply.size(), 30u);
  EXPECT_EQ(reply[12], 6);
  EXPECT_EQ(Bytes(reply.begin() + 6, reply.begin() + 12), (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  // The second device's inputs start with PEQ and a FIR (a flat one), the first's as the factory's.
  const std::uint32_t eqMode = emulator::kProgramAddress + emulator::image_at::kInpEqMode;
  // One mode byte for each of the four inputs. The first device is read as well, to show that the
  // option left it alone.
  EXPECT_EQ(MemoryAt("127.0.0.3", std::uint16_t(b.captured(2).toInt()), eqMode, 4), (Bytes{2, 2, 2, 2}));
  EXPECT_EQ(MemoryAt("127.0.0.2", std::uint16_t(a.captured(2).toInt()), eqMode, 4), (Bytes{1, 1, 1, 1}));
  const std::uint32_t taps = emulator::kProgramAddress + emulator::image_at::kInpFirTapsLow;
  EXPECT_EQ(MemoryAt("127.0.0.3", std::uint16_t(b.captured(2).toInt()), taps, 4), (Bytes{1, 1, 1, 1}));

  // Both devices announce themselves, each from its own address.
  QStringList senders;
  // Waits at most 20 times 250 ms, about 5 seconds, and stops early once both senders are known.
  for (int i = 0; i < 20 && senders.size() < 2; ++i) {
    listener.waitForReadyRead(250);
    while (listener.hasPendingDatagrams()) {
      QHostAddress from;
      QByteArray d(int(listener.pendingDatagramSize()), 0);
      listener.readDatagram(d.data(), d.size(), &from);
      // Datagrams of another size are passed over, and a device that announces itself again is
      // listed once.
      if (d.size() == 26 && !senders.contains(from.toString())) senders << from.toString();
    }
  }
  // The order in which the datagrams arrive is not fixed, so the addresses are sorted before the
  // comparison.
  senders.sort();
  EXPECT_EQ(senders, (QStringList{"127.0.0.2", "127.0.0.3"}));
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(3000));
  EXPECT_EQ(p.exitCode(), 0);
}

// A memory dump on SIGUSR1 holds each device's whole memory as its wire reads give it, and
// the dump at exit holds what was written since.
TEST(EmulatorProgram, DumpsEachDevicesMemoryOnSignalAndAtExit) {
  QTemporaryDir dir;
  QProcess p;
  p.start(testing_support::BinDir() + "/dravik-emulator",
          {"--tcp-range", "127.0.0.2:0:2", "--model-of", "1:6", "--dump-memory", dir.path()});
  ASSERT_TRUE(p.waitForStarted(5000));
  QStringList lines;
  while (lines.size() < 2 && p.waitForReadyRead(5000))
    while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
  ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
  const auto port = std::uint16_t(lines[1].section(':', -1).toInt());
  // Returns the dump of device k, or nothing while the file cannot be opened, which lets waitFor
  // simply try again.
  const auto dumped = [&dir](int k) {
    QFile f(dir.filePath(QStringLiteral("device-%1.bin").arg(k)));
    if (!f.open(QIODevice::ReadOnly)) return Bytes{};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
  };
  const auto waitFor = [&](int k, std::size_t at, const Bytes& want) {
    for (int i = 0; i < 50; ++i) {
      const Bytes d = dumped(k);
      // The size is compared first, so a file that is still being written is not cut at positions
      // beyond its end.
      if (d.size() == emulator::kMemorySize && Bytes(d.begin() + long(at), d.begin() + long(at + want.size())) == want)
        return true;
      // Fifty tries 20 ms apart give the program about a second to write the dump.
      QThread::msleep(20);
    }
    return false;
  };

  // Read over the wire before the signal, so the file is compared with what a client would have
  // seen.
  const Bytes program = MemoryAt("127.0.0.3", port, emulator::kProgramAddress, 768);
  ASSERT_EQ(program.size(), 768u);
  ::kill(pid_t(p.processId()), SIGUSR1);
  EXPECT_TRUE(waitFor(1, emulator::kProgramAddress, program));
  EXPECT_EQ(dumped(0).size(), emulator::kMemorySize);
  EXPECT_NE(dumped(0), dumped(1)) << "each device its own memory";

  // Written after the first dump: the dump at exit has it, and the program keeps running after a dump.
  const std::uint32_t stored = 5 * emulator::kAreaSize + emulator::kProgramAddress;
  const Bytes name{'K', 'E', 'P', 'T'};
  DeviceLinkTcp link;
  Bytes reply(5);
  std::int32_t t = 1000;
  ASSERT_EQ(link.Init(1), 0);
  ASSERT_EQ(link.Connect(0, "127.0.0.3", port, 1000), 0);
  ASSERT_EQ(link.Send(0, BlockWrite(stored, name)), 0);
  // The write's reply is awaited before the program is stopped. Otherwise it could end before the
  // data had reached its memory.
  ASSERT_EQ(link.Receive(0, reply, t), 0);
  link.Disconnect(0);
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(3000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(waitFor(1, stored, name));
}

TEST(EmulatorProgram, RefusesBadArgumentsAndOtherAddresses) {
  // Each list breaks one rule, such as a missing port, an odd number of id digits, an address
  // outside the local machine or an empty range. The last two name device 1 although "--usb" alone
  // gives just device 0.
  for (const QStringList& args : {QStringList{}, QStringList{"--tcp", "127.0.0.1"},
                                  QStringList{"--model", "15", "--usb"},
                                  QStringList{"--uid", "12345", "--usb"},
                                  QStringList{"--tcp", "10.1.2.3:5000"},
                                  QStringList{"--tcp-range", "127.0.0.2:0:0"},
                                  QStringList{"--model-of", "x:6", "--usb"},
                                  QStringList{"--model-of", "1:6", "--usb"},
                                  QStringList{"--fir-inputs-of", "1", "--usb"}}) {
    QProcess p;
    p.start(testing_support::BinDir() + "/dravik-emulator", args);
    // Finishing by itself within 3 seconds is part of the check, since a program that accepted the
    // arguments would go on serving.
    ASSERT_TRUE(p.waitForFinished(3000));
    EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
  }
}

}  // namespace
