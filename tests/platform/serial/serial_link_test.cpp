/*
 * Checks the serial link over pseudo-terminals in place of hardware. The first fixture starts an
 * emulator with one USB device and lists its path in DRAVIK_SERIAL_PORTS, where names such as COM1
 * are looked up; its tests connect, send the identify frame and read the reply, with and without
 * injected faults. The second opens a bare pseudo-terminal and feeds it bytes from a thread, to
 * time how the link drains a line. The variable belongs to the whole process, so both set it
 * before connecting and remove it in TearDown.
 */
#include "platform/serial/serial_link.h"

#include "emulator/emulator.h"
#include "emulator/pty.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// The identify frame and its 30-byte reply.
const std::vector<std::uint8_t> kIdentify = {0xF0, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};

class SerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    usb_ = emu_.AddUsb();
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    // The path is asked for only after Start has succeeded; the ASSERT above leaves SetUp
    // otherwise.
    SetPorts({QString::fromStdString(emu_.PtyPath(usb_))});
  }
  void TearDown() override {
    link_.Disconnect();
    qunsetenv("DRAVIK_SERIAL_PORTS");
  }
  // The list is joined with colons, so no path may hold one. An empty entry stays in the list and
  // keeps its number.
  static void SetPorts(const QStringList& paths) {
    qputenv("DRAVIK_SERIAL_PORTS", paths.join(QLatin1Char(':')).toLocal8Bit());
  }

  emulator::Emulator emu_;
  int usb_ = 0;
  serial::SerialLink link_;
};

// The number counts list entries from 1, and an empty entry still takes one: COM3 gives nothing,
// yet COM4 finds /dev/d. Zero, a leading zero, lower case, a missing number and trailing text all
// give an empty path.
TEST_F(SerialLinkTest, ComNumbersMapToTheListedPaths) {
  SetPorts({"/dev/a", "/dev/b", "", "/dev/d"});
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"COM1", "/dev/a"}, {"COM2", "/dev/b"}, {"COM3", ""}, {"COM4", "/dev/d"},
               {"COM5", ""},       {"COM0", ""},       {"COM01", ""}, {"com1", ""},
               {"COM", ""},        {"COM1x", ""}};
  for (const Case& c : cases) EXPECT_EQ(serial::PortPath(c.name), QString(c.path)) << c.name;
}

// One path is listed, so COM1 resolves but cannot be opened, while COM2 has no entry at all. The
// callback runs for both failures and tells them apart by result code.
TEST_F(SerialLinkTest, ConnectToPortWithoutDeviceFailsAndIsReported) {
  SetPorts({"/dev/dravik-no-such-port"});
  std::vector<std::pair<QString, std::int32_t>> tries;
  link_.onConnect = [&](const QString& name, std::int32_t, std::int32_t result) {
    tries.emplace_back(name, result);
  };
  EXPECT_NE(link_.Connect("COM1", 57600), 0);
  EXPECT_NE(link_.Connect("COM2", 57600), 0);
  EXPECT_FALSE(link_.IsConnected());
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_EQ(tries[0].first, "COM1");
  EXPECT_EQ(tries[0].second, serial::OpenFailed);
  EXPECT_EQ(tries[1].second, serial::NoSuchPort);
}

TEST_F(SerialLinkTest, ReadReturnsAsSoonAsTheWholeReplyArrived) {
  ASSERT_EQ(link_.Connect("COM1", 57600), 0);
  EXPECT_TRUE(link_.IsConnected());
  EXPECT_EQ(link_.Baud(), 57600);
  EXPECT_EQ(link_.WriteCommand(kIdentify), 0);
  std::vector<std::uint8_t> reply(30);
  std::int32_t timeout = 3000;
  QElapsedTimer t;
  t.start();
  // The array's size says how many bytes to wait for. Returning within 1000 ms of a 3000 ms limit
  // shows that the read ends with the 30th byte.
  ASSERT_EQ(link_.ReadCommandResponse(reply, timeout), 0);
  EXPECT_LT(t.elapsed(), 1000);
  // The limit comes back unchanged, so the same variable can serve the next read.
  EXPECT_EQ(timeout, 3000);
  EXPECT_EQ(reply[0], 0xF0);
  EXPECT_EQ(reply[4], 0x99);
  EXPECT_EQ(reply[29], 0xF7);
}

TEST_F(SerialLinkTest, BytesBeyondTheArrayStayUntilDiscarded) {
  ASSERT_EQ(link_.Connect("COM1", 115200), 0);
  link_.WriteCommand(kIdentify);
  std::vector<std::uint8_t> head(5);
  std::int32_t timeout = 1000;
  ASSERT_EQ(link_.ReadCommandResponse(head, timeout), 0);
  EXPECT_EQ(head[4], 0x99);
  std::vector<std::uint8_t> more(3);
  ASSERT_EQ(link_.ReadCommandResponse(more, timeout), 0);
  EXPECT_EQ(more[0], 0);  // reply byte 5
  // The first two reads took bytes 0 to 7 of 30. A part of the reply arriving after the discard
  // would satisfy the last read, so the emulator's frame is waited for first.
  emu_.WaitForFrames(1, 1000);
  link_.DiscardInput();
  std::int32_t shortWait = 100;
  EXPECT_EQ(link_.ReadCommandResponse(more, shortWait), serial::TimedOut);
}

TEST_F(SerialLinkTest, SilentOrShortReplyTimesOut) {
  ASSERT_EQ(link_.Connect("COM1", 57600), 0);
  for (emulator::Fault f : {emulator::Fault::Silent, emulator::Fault::Short}) {
    link_.DiscardInput();
    emu_.InjectFault(usb_, f, 1);
    link_.WriteCommand(kIdentify);
    std::vector<std::uint8_t> reply(30);
    std::int32_t timeout = 200;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(link_.ReadCommandResponse(reply, timeout), serial::TimedOut);
    // Ten milliseconds of slack under the 200 ms limit allow for timer rounding. Unlike a link
    // error, a timeout leaves the port open.
    EXPECT_GE(t.elapsed(), 190);
    EXPECT_TRUE(link_.IsConnected());
  }
}

TEST_F(SerialLinkTest, ClosedPtyIsALinkErrorAndClosesThePort) {
  ASSERT_EQ(link_.Connect("COM1", 57600), 0);
  emu_.InjectFault(usb_, emulator::Fault::CloseLink, 1);
  link_.WriteCommand(kIdentify);
  std::vector<std::uint8_t> reply(30);
  std::int32_t timeout = 2000;
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(link_.ReadCommandResponse(reply, timeout), serial::LinkError);
  // Ending well before the 2000 ms limit shows that the hang-up itself was noticed, not a timeout.
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_FALSE(link_.IsConnected());
  // The device comes back on a new pseudo-terminal, which answers.
  SetPorts({QString::fromStdString(emu_.PtyPath(usb_))});
  // No Disconnect is needed before this: the failed read has already closed the port.
  ASSERT_EQ(link_.Connect("COM1", 57600), 0);
  link_.WriteCommand(kIdentify);
  EXPECT_EQ(link_.ReadCommandResponse(reply, timeout), 0);
}

TEST_F(SerialLinkTest, PortReopensAfterDisconnect) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(link_.Connect("COM1", 57600), 0) << i;
    link_.WriteCommand(kIdentify);
    std::vector<std::uint8_t> reply(30);
    std::int32_t timeout = 1000;
    EXPECT_EQ(link_.ReadCommandResponse(reply, timeout), 0);
    link_.Disconnect();
    EXPECT_FALSE(link_.IsConnected());
  }
  // One frame for each of the three passes: reopening neither loses nor repeats one.
  EXPECT_EQ(emu_.FrameCount(usb_, 0), 3u);
}

}  // namespace

namespace {

// A bare pseudo-terminal whose far side the test writes itself.
class DrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(pty_.Open(&error)) << error;
    qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(pty_.path));
    ASSERT_EQ(link_.Connect("COM1", 57600), serial::Ok);
  }
  // The writer is stopped and joined before the pseudo-terminal closes, because it writes to that
  // descriptor. Destroying a thread that is still joinable would also end the process.
  void TearDown() override {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
    link_.Disconnect();
    pty_.Close();
    qunsetenv("DRAVIK_SERIAL_PORTS");
  }
  // Writes `count` bytes, one every `everyMs`, after `firstMs`.
  void WriteLater(int firstMs, int count, int everyMs) {
    // The numbers are captured by value because this method returns while the thread still needs
    // them.
    writer_ = std::thread([=, this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(firstMs));
      for (int i = 0; i < count && !stop_; ++i) {
        const std::uint8_t b = 0x55;
        [[maybe_unused]] const ssize_t n = ::write(pty_.master, &b, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
      }
    });
  }
  // Reads with a 30 ms limit, so a byte that is still there gets consumed by the check.
  bool NothingLeft() {
    std::vector<std::uint8_t> one(1);
    std::int32_t t = 30;
    return link_.ReadCommandResponse(one, t) == serial::TimedOut;
  }

  emulator::Pty pty_;
  serial::SerialLink link_;
  std::thread writer_;
  std::atomic<bool> stop_{false};
};

// Eight bytes start at 15 ms, 2 ms apart, so the gaps stay far below the 60 ms of quiet asked for.
// Ending under 1000 ms shows that quiet, not the 2000 ms limit, ended the drain. The writer is
// joined before the last check so that no byte can still come.
TEST_F(DrainTest, WaitsForTheLineToGoQuiet) {
  WriteLater(15, 8, 2);
  QElapsedTimer clock;
  clock.start();
  link_.DrainUntilQuiet(60, 2000);
  EXPECT_GE(clock.elapsed(), 60);
  EXPECT_LT(clock.elapsed(), 1000);
  writer_.join();
  EXPECT_TRUE(NothingLeft());
  EXPECT_TRUE(link_.IsConnected());
}

// Bytes 4 ms apart never leave 40 ms of quiet, so the 150 ms limit has to end the drain. TearDown
// then stops the writer early through its flag.
TEST_F(DrainTest, GivesUpOnALineThatNeverGoesQuiet) {
  WriteLater(0, 150, 4);  // 600 ms of bytes
  QElapsedTimer clock;
  clock.start();
  link_.DrainUntilQuiet(40, 150);
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_LT(clock.elapsed(), 450);
}

}  // namespace
