/*
 * Drives SendDeviceCommand against an emulated TCP device, USB device and two-device RS-485 bus,
 * and compares the frames the emulator logged with the reply buffer, slot fields and link state
 * left behind. A typical test notes the log length, sends, and looks at the frames added since.
 * Failures come from faults injected per endpoint and bus id, with TransportTimeScale lowered so
 * that time-outs pass quickly. The slots, links and flags are globals shared with the transport,
 * so tests that loop over cases must bring a dropped slot back on line before its next exchange.
 */
#include "link/transport/transport.h"

#include "link/transport/commands.h"
#include "link_fixture.h"
#include "support/support.h"
#include "ui/language/language.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

using emulator::Fault;
using emulator::FrameRecord;

constexpr int kTcpSlot = 1, kUsbSlot = 2, kBusSlot = 3, kBusSlot2 = 4;

class TransportTest : public link_testing::LinkFixture {
 protected:
  // The emulator has to be running before the slots are set up, because TcpSlot connects at once.
  // The order given to UsePorts makes the USB device COM1 and the bus COM2, which are the port
  // numbers stored in the slots. The serial slots are only marked connected here; their ports open
  // with the first command sent.
  void SetUp() override {
    LinkFixture::SetUp();
    tcp_ = emu.AddTcp();
    usb_ = emu.AddUsb();
    bus_ = emu.AddRs485({3, 5});
    StartEmulator();
    UsePorts({usb_, bus_});
    TcpSlot(kTcpSlot, tcp_);
    UsbSlot(kUsbSlot, 1);
    BusSlot(kBusSlot, 3, 2);
    BusSlot(kBusSlot2, 5, 2);
  }
  // Both bus slots lead to the same endpoint; BusIdOf tells them apart.
  int EndpointOf(int slot) const {
    return slot == kTcpSlot ? tcp_ : slot == kUsbSlot ? usb_ : bus_;
  }
  int BusIdOf(int slot) const { return slot == kBusSlot ? 3 : slot == kBusSlot2 ? 5 : 0; }
  // The fault covers only the next `frames` frames to this slot's device, so with a count below
  // the number of attempts a retry gets a normal answer.
  void Fail(int slot, Fault f, int frames, int delayMs = 0) {
    emu.InjectFault(EndpointOf(slot), BusIdOf(slot), f, frames, delayMs);
  }
  // Lets frames that are on their way reach the log.
  static void Settle() { QThread::msleep(50); }

  int tcp_ = 0, usb_ = 0, bus_ = 0;
};

const char* LinkName(int slot) {
  return slot == kTcpSlot ? "tcp" : slot == kUsbSlot ? "usb" : "rs485";
}

TEST(CommandTable, ReplyLengthAndTimeOutOfEveryCommand) {
  struct Case {
    std::uint8_t command;
    int reply;
    int timeoutMs;
  } cases[] = {
      {CmdIdentify, 30, 300},        {CmdRelease, 13, 6000},       {CmdApplyBlock, 5, 10000},
      {CmdBlockWrite, 5, 10000},     {CmdRecallProgram, 5, 10000}, {CmdApplyProgram, 5, 10000},
      {CmdStoreProgram, 5, 10000},   {CmdRecallFactory, 5, 10000}, {CmdReadLanParams, 17, 5000},
      {CmdSelectApp, 5, 5000},       {CmdReadStatus, 69, 5000},    {CmdReadRta, 67, 5000},
      {CmdReadDynEq, 29, 5000},      {CmdSetMute, 5, 3000},        {CmdSetCompressor, 5, 3000},
      {CmdSetDynEq, 5, 3000},        {CmdSetHeaderOption, 5, 3000}, {CmdIdentifyBlink, 5, 3000},
      {CmdSetGateway, 5, 3000},      {CmdSetRta, 5, 3000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wire::ReplyLength(c.command, 0, 0), c.reply) << int(c.command);
    EXPECT_EQ(wire::ReplyTimeoutMs(c.command), c.timeoutMs) << int(c.command);
  }
  // The last two arguments are the high and low byte of the block size, and a block reply is 5
  // bytes longer than its data: 17 + 5 = 22, and 3 * 256 + 0 + 5 = 773.
  EXPECT_EQ(wire::ReplyLength(CmdBlockRead, 0, 17), 22);
  EXPECT_EQ(wire::ReplyLength(CmdBlockRead, 3, 0), 773);
  EXPECT_EQ(wire::ReplyTimeoutMs(CmdBlockRead), 10000);
}

// Each byte must give two upper-case digits. Without the padding 0x01, 0x0A and 0x00 would shrink
// to one digit each and the text would no longer be 12 characters long.
TEST(CommandTable, UniqueIdTextKeepsLeadingZeros) {
  const std::uint8_t id[6] = {0x01, 0x0A, 0x00, 0xFF, 0x10, 0x09};
  EXPECT_EQ(wire::UniqueIdText(id), "010A00FF1009");
}

// Frame shapes on every link kind, the payload holding frame-start and frame-end bytes.
TEST_F(TransportTest, FrameShapes) {
  for (std::size_t i = 0; i < PayloadBuffer.size(); ++i)
    PayloadBuffer[i] = std::uint8_t(0xF0 + i * 7);
  struct Shape {
    const char* name;
    std::uint8_t command;
    std::array<std::uint8_t, 8> args;
    // Whole frame without the bus prefix. Mute: 4 header bytes + 8 arguments + the end byte = 13.
    // A block write has 5 arguments and its data instead: 4 + 5 + 384 + 1 = 394, where 384 is
    // 0x01, 0x80 in the last two arguments.
    std::size_t length;
  } shapes[] = {
      {"mute", CmdSetMute, {1, 2, 1, 0xF7, 0xF0, 6, 7, 8}, 13},
      {"compressor ignores b4..b11", CmdSetCompressor, {9, 9, 9, 9, 9, 9, 9, 9}, 14},
      {"dynamic EQ ignores b4..b11", CmdSetDynEq, {9, 9, 9, 9, 9, 9, 9, 9}, 23},
      {"block write of 384", CmdBlockWrite, {0x00, 0x10, 0x00, 0x01, 0x80, 9, 9, 9}, 394},
      {"block write of 17", CmdBlockWrite, {0x00, 0x00, 0xC0, 0x00, 0x11, 9, 9, 9}, 27},
  };
  for (int slot : {kTcpSlot, kUsbSlot, kBusSlot}) {
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(LinkName(slot)) + " " + s.name);
      const std::size_t mark = emu.Frames().size();
      ASSERT_EQ(SendDeviceCommand(slot, s.command, s.args[0], s.args[1], s.args[2], s.args[3],
                                  s.args[4], s.args[5], s.args[6], s.args[7]),
                0);
      std::vector<FrameRecord> got = FramesFrom(mark);
      ASSERT_EQ(got.size(), 1u);
      std::vector<std::uint8_t> want = {0xF0, 0x99, 0, s.command};
      if (s.command == CmdSetCompressor || s.command == CmdSetDynEq) {
        // Here the payload follows the header directly, so the frame length less 4 header bytes
        // and 1 end byte is payload: 9 bytes for the compressor, 18 for the dynamic EQ. The 9s
        // passed as arguments must not show up.
        want.insert(want.end(), PayloadBuffer.begin(), PayloadBuffer.begin() + (s.length - 5));
      } else if (s.command == CmdBlockWrite) {
        want.insert(want.end(), s.args.begin(), s.args.begin() + 5);
        want.insert(want.end(), PayloadBuffer.begin(), PayloadBuffer.begin() + (s.length - 10));
      } else {
        want.insert(want.end(), s.args.begin(), s.args.end());
      }
      want.push_back(0xF7);
      // The id byte is taken over from the received frame, so this test does not check it;
      // IdByteIsLearnedFromIdentify does.
      want[2] = got[0].Id();
      ASSERT_EQ(want.size(), s.length);
      EXPECT_EQ(std::vector<std::uint8_t>(got[0].Frame(), got[0].Frame() + got[0].FrameLength()), want);
      if (slot == kBusSlot) {
        ASSERT_EQ(got[0].bytes.size(), s.length + 2);
        EXPECT_EQ(got[0].busId, 3);
        // The first prefix byte holds the bus id times 4 plus the high part of the length, the
        // second the low byte. For 394 bytes to id 3: 394 >> 8 = 1, so 12 + 1 = 0x0D, then 394 &
        // 0xFF = 0x8A. The length does not count the prefix itself.
        EXPECT_EQ(got[0].bytes[0], 3 * 4 + (s.length >> 8));
        EXPECT_EQ(got[0].bytes[1], s.length & 0xFF);
      } else {
        EXPECT_EQ(got[0].bytes.size(), s.length);
      }
    }
  }
  // The bus examples: id 3 with 13 bytes, and 394 bytes behind 0x0D 0x8A (396 on the bus).
  const std::vector<FrameRecord> all = emu.Frames();
  std::vector<std::vector<std::uint8_t>> prefixes;
  for (const FrameRecord& r : all)
    if (r.busId == 3) prefixes.push_back({r.bytes[0], r.bytes[1], std::uint8_t(r.bytes.size() >> 8), std::uint8_t(r.bytes.size())});
  // One bus frame per shape, in the order of the table, so index 0 is the mute and index 3 the
  // block write of 384.
  ASSERT_EQ(prefixes.size(), 5u);
  EXPECT_EQ(prefixes[0], (std::vector<std::uint8_t>{0x0C, 0x0D, 0, 15}));
  EXPECT_EQ(prefixes[3], (std::vector<std::uint8_t>{0x0D, 0x8A, 396 >> 8, 396 & 0xFF}));
}

TEST_F(TransportTest, EveryCommandGetsItsReplyOnEveryLink) {
  const std::uint8_t codes[] = {0,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19,
                                20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                38, 39, 40};
  for (int slot : {kTcpSlot, kUsbSlot, kBusSlot}) {
    for (std::uint8_t c : codes) {
      // A fill value that differs from the end byte, so that a byte written past the reply shows
      // up in the last check of the loop.
      ReplyBuffer.fill(0x5A);
      // Block commands of 8 bytes at address 0x000100.
      ASSERT_EQ(SendDeviceCommand(slot, c, 0, 1, 0, 0, 8), 0) << LinkName(slot) << " " << int(c);
      EXPECT_TRUE(LastExchangeReplied);
      const int n = wire::ReplyLength(c, 0, 8);
      EXPECT_EQ(ReplyBuffer[0], 0xF0);
      EXPECT_EQ(ReplyBuffer[std::size_t(n) - 1], 0xF7) << LinkName(slot) << " " << int(c);
      EXPECT_EQ(ReplyBuffer[std::size_t(n)], 0x5A) << "only the reply is copied";
    }
  }
}

// The reply has 4 header bytes, the data at 4 to 20 and the end byte at 21. The last data byte is
// 0xE0 + 16 = 0xF0, the frame-start value, which must come through as plain data.
TEST_F(TransportTest, BlockReadWaitsForExactlyNPlusFiveBytes) {
  std::vector<std::uint8_t> data(17);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(0xE0 + i);
  emu.WriteMemory(tcp_, 0, 0x1234, data);
  ReplyBuffer.fill(0x5A);
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdBlockRead, 0x00, 0x12, 0x34, 0, 17), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(ReplyBuffer.begin() + 4, ReplyBuffer.begin() + 21), data);
  EXPECT_EQ(ReplyBuffer[21], 0xF7);
  EXPECT_EQ(ReplyBuffer[22], 0x5A);
}

TEST_F(TransportTest, IdByteIsLearnedFromIdentify) {
  emulator::Identity identity;
  identity.frameId = 7;
  emu.SetIdentity(tcp_, 0, identity);
  // A stored id that differs from the device's own 7. The first mute carries this 4, the identify
  // reply replaces it, and the second mute carries 7. Both identify frames carry 0, whatever the
  // table holds.
  FrameIdTable[kTcpSlot] = 4;
  const std::size_t mark = emu.Frames().size();
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdSetMute, 0, 1, 1), 0);
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdIdentify), 0);
  EXPECT_EQ(FrameIdTable[kTcpSlot], 7);
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdSetMute, 0, 1, 0), 0);
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdIdentify), 0);
  std::vector<FrameRecord> f = FramesFrom(mark);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].Id(), 4);
  EXPECT_EQ(f[1].Id(), 0);
  EXPECT_EQ(f[2].Id(), 7);
  EXPECT_EQ(f[3].Id(), 0);
}

TEST_F(TransportTest, WrongIdentifyMarkerFailsAndChangesNothingElse) {
  // The wrong reply must come within the first attempt's time-out, or the retry gets a
  // good one: a busy machine must not make it late (nothing here waits out a time-out).
  TransportTimeScale = 10;
  for (int slot : {kTcpSlot, kUsbSlot}) {
    SCOPED_TRACE(LinkName(slot));
    // With the editor open, a failure that drops the link would show a message box. The empty box
    // list below therefore proves that a wrong marker is reported by the return value alone, with
    // the slot still on line.
    Slot(slot).EditorOpen = -1;
    FrameIdTable[std::size_t(slot)] = 4;
    Fail(slot, Fault::WrongMarker, 1);
    EXPECT_EQ(SendDeviceCommand(slot, CmdIdentify), -1);
    EXPECT_FALSE(LastExchangeReplied);
    EXPECT_EQ(Slot(slot).Connected, -1);
    EXPECT_EQ(FrameIdTable[std::size_t(slot)], 4);
    EXPECT_TRUE(slot == kTcpSlot ? TcpLink.IsConnected(slot) : SerialLinks[0].IsConnected());
    EXPECT_EQ(ModalBusy, 0);
    EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
  }
}

TEST_F(TransportTest, SkippedExchangeSendsNothingAndKeepsTheReply) {
  enum Skip { Suppress, Offline, SuppressRecall };
  for (Skip skip : {Suppress, Offline, SuppressRecall}) {
    for (std::uint8_t command : {CmdIdentify, CmdSetMute}) {
      SCOPED_TRACE(testing::Message() << "skip " << skip << " command " << int(command));
      // One condition holds in each round, and each must be enough by itself to stop both
      // commands.
      SuppressSend = skip == Suppress ? -1 : 0;
      SuppressRecallSend = skip == SuppressRecall ? -1 : 0;
      Slot(kTcpSlot).Connected = skip == Offline ? 0 : -1;
      ReplyBuffer.fill(0x5A);
      ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdSetMute), 0);  // a good exchange first
      ReplyBuffer.fill(0x5A);
      const std::size_t mark = emu.Frames().size();
      // A skipped exchange returns 0 just as an answered one does. Callers can tell them apart
      // only by LastExchangeReplied, and must not read ReplyBuffer when it is false.
      EXPECT_EQ(SendDeviceCommand(kTcpSlot, command), 0);
      EXPECT_FALSE(LastExchangeReplied);
      Settle();
      EXPECT_EQ(emu.Frames().size(), mark);
      EXPECT_EQ(ReplyBuffer[0], 0x5A);
      EXPECT_EQ(ReplyBuffer[4], 0x5A);
    }
  }
  SuppressSend = SuppressRecallSend = 0;
}

struct FailureCase {
  const char* name;
  int slot;
  bool otherBusDeviceConnected;
  // Frames the device should see, which is the number of attempts made before the slot is given
  // up.
  std::size_t frames;
  bool linkStaysOpen;
  std::int16_t comPortAfter;
};

TEST_F(TransportTest, SilentDeviceIsTriedPerLinkKindThenDropped) {
  const FailureCase cases[] = {
      {"tcp: one attempt", kTcpSlot, false, 1, false, 0},
      {"usb: three attempts, port closed", kUsbSlot, false, 3, false, 0},
      {"rs485 with another bus device: bus kept", kBusSlot, true, 3, true, 2},
      {"rs485 alone: bus closed", kBusSlot, false, 3, false, 0},
  };
  for (const FailureCase& c : cases) {
    // The round before may have left this slot off line, and an off-line slot sends nothing, so it
    // is marked connected again. TCP also needs a new connection, as a failure closes it.
    SCOPED_TRACE(c.name);
    // Opens the slot's link with one good exchange.
    InUse(c.slot, Slot(c.slot).LinkKind);
    if (c.slot == kTcpSlot) TcpSlot(kTcpSlot, tcp_);
    if (c.slot == kBusSlot) Slot(kBusSlot).ComPort = 2;
    // This decides the fate of the bus port: it stays open while another slot on it is connected,
    // and is closed when the failing slot was the last one.
    Slot(kBusSlot2).Connected = c.otherBusDeviceConnected ? -1 : 0;
    // The opening exchange has to succeed, so it gets 900 ms; the short scale is set only after
    // it.
    TransportTimeScale = 0.3;
    ASSERT_EQ(SendDeviceCommand(c.slot, CmdSetMute), 0);
    // More silent frames than the three attempts, so that no retry can be answered.
    Fail(c.slot, Fault::Silent, 10);
    TransportTimeScale = 0.02;  // each silent attempt costs 60 ms
    const std::size_t mark = emu.Frames().size();

    EXPECT_EQ(SendDeviceCommand(c.slot, CmdSetMute, 1, 0, 1), -1);
    Settle();
    EXPECT_EQ(FramesFrom(mark).size(), c.frames);
    EXPECT_EQ(Slot(c.slot).Connected, 0);
    EXPECT_EQ(Slot(c.slot).ComPort, c.slot == kTcpSlot ? 0 : c.comPortAfter);
    const bool open = c.slot == kTcpSlot   ? TcpLink.IsConnected(c.slot)
                      : c.slot == kUsbSlot ? SerialLinks[0].IsConnected()
                                           : SerialLinks[1].IsConnected();
    EXPECT_EQ(open, c.linkStaysOpen);
    EXPECT_EQ(ModalBusy, 0);
    EXPECT_FALSE(LastExchangeReplied);
    // The next call for the slot sends nothing.
    EXPECT_EQ(SendDeviceCommand(c.slot, CmdSetMute), 0);
    Settle();
    EXPECT_EQ(FramesFrom(mark).size(), c.frames);
    // Most of the 10 silent frames are still pending. Both bus cases use the same device, so the
    // leftovers would break the opening exchange of the next one.
    emu.ClearFaults();
  }
}

TEST_F(TransportTest, SerialPortThatDoesNotOpenFailsAtOnce) {
  // Leaves kBusSlot as the only connected device on its bus, so its stored port is cleared on
  // failure too.
  Slot(kBusSlot2).Connected = 0;
  for (int slot : {kUsbSlot, kBusSlot}) {
    SCOPED_TRACE(LinkName(slot));
    Slot(slot).ComPort = 9;  // no such port
    std::vector<QString> tries;
    SerialLinks[slot == kUsbSlot ? 0 : 1].onConnect = [&](const QString& n, std::int32_t, std::int32_t) {
      tries.push_back(n);
    };
    const std::size_t mark = emu.Frames().size();
    EXPECT_EQ(SendDeviceCommand(slot, CmdBlockRead, 0, 0, 0, 0, 16), -1);
    // A single open attempt: the three tries of a silent serial device do not apply when the port
    // cannot be opened.
    EXPECT_EQ(tries, std::vector<QString>{"COM9"});
    Settle();
    EXPECT_EQ(emu.Frames().size(), mark);
    EXPECT_EQ(Slot(slot).Connected, 0);
    EXPECT_EQ(Slot(slot).ComPort, 0);
  }
}

TEST_F(TransportTest, SerialPortsOpenLazilyAtTheirBaudRates) {
  ASSERT_EQ(SendDeviceCommand(kUsbSlot, CmdSetMute), 0);
  EXPECT_EQ(SerialLinks[0].PortName(), "COM1");
  EXPECT_EQ(SerialLinks[0].Baud(), 57600);
  ASSERT_EQ(SendDeviceCommand(kBusSlot, CmdSetMute), 0);
  EXPECT_EQ(SerialLinks[1].PortName(), "COM2");
  EXPECT_EQ(SerialLinks[1].Baud(), 115200);
  // Both bus devices share the one bus port, each answering its own id.
  ASSERT_EQ(SendDeviceCommand(kBusSlot2, CmdIdentify), 0);
  // Byte 2 of a reply is the device's id byte, which the identify stores in FrameIdTable for the
  // slot's later frames.
  EXPECT_EQ(ReplyBuffer[2], 5);
  EXPECT_EQ(FrameIdTable[kBusSlot2], 5);
}

TEST_F(TransportTest, SerialLinkErrorEndsTheExchangeWithoutRetry) {
  ASSERT_EQ(SendDeviceCommand(kUsbSlot, CmdSetMute), 0);
  Fail(kUsbSlot, Fault::CloseLink, 1);
  const std::size_t mark = emu.Frames().size();
  EXPECT_EQ(SendDeviceCommand(kUsbSlot, CmdSetMute), -1);
  Settle();
  // A silent USB device would get three frames. After a link error the port is gone, so one frame
  // is all that is sent.
  EXPECT_EQ(FramesFrom(mark).size(), 1u);
  EXPECT_EQ(Slot(kUsbSlot).Connected, 0);
  EXPECT_FALSE(SerialLinks[0].IsConnected());
}

// A reply that comes after its attempt timed out is never read as the next command's.
TEST_F(TransportTest, LateReplyIsDiscarded) {
  TransportTimeScale = 0.05;  // block reads wait 500 ms
  emu.WriteMemory(usb_, 0, 0x100, std::vector<std::uint8_t>(16, 0xAA));
  emu.WriteMemory(usb_, 0, 0x200, std::vector<std::uint8_t>(16, 0xBB));
  // The first attempt gives up at 500 ms and its reply comes at 750 ms. The second attempt is
  // answered at once, so the read succeeds with two frames logged and one stale reply still to
  // come.
  Fail(kUsbSlot, Fault::Late, 1, 750);
  const std::size_t mark = emu.Frames().size();
  ASSERT_EQ(SendDeviceCommand(kUsbSlot, CmdBlockRead, 0, 1, 0, 0, 16), 0);
  EXPECT_EQ(FramesFrom(mark).size(), 2u);
  EXPECT_EQ(ReplyBuffer[4], 0xAA);
  QThread::msleep(600);  // the late reply is in by now
  // The stale reply holds 0xAA and has the same length as the one expected now, so only the data
  // shows whether it was thrown away before this read.
  ASSERT_EQ(SendDeviceCommand(kUsbSlot, CmdBlockRead, 0, 2, 0, 0, 16), 0);
  EXPECT_EQ(ReplyBuffer[4], 0xBB);
  EXPECT_EQ(ReplyBuffer[19], 0xBB);
}

TEST_F(TransportTest, FailureMessageOnlyWithTheEditorOpenAndNoFirmwareUpdate) {
  TransportTimeScale = 0.02;
  struct Case {
    std::int16_t editorOpen, firmwareUpdateOpen, modalBusyBefore;
    // Expected only when the editor is open and no firmware update is; a ModalBusy set beforehand
    // makes no difference and is 0 afterwards in each case.
    bool box;
  } cases[] = {{-1, 0, 0, true}, {-1, -1, 0, false}, {0, 0, 0, false}, {0, 0, -1, false}, {-1, 0, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.editorOpen << " " << c.firmwareUpdateOpen << " " << c.modalBusyBefore);
    testing_support::TestGui().Reset();
    // Connects again, since the failure in the round before closed the link and took the slot off
    // line.
    TcpSlot(kTcpSlot, tcp_);
    Slot(kTcpSlot).EditorOpen = c.editorOpen;
    FirmwareUpdateOpen = c.firmwareUpdateOpen;
    ModalBusy = c.modalBusyBefore;
    Fail(kTcpSlot, Fault::Silent, 1);
    if (c.box) testing_support::TestGui().Expect(gui::Answer::Ok);
    EXPECT_EQ(SendDeviceCommand(kTcpSlot, CmdSetMute), -1);
    EXPECT_EQ(ModalBusy, 0);
    const auto& boxes = testing_support::TestGui().Boxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].text, GetLangText("StrThesystemwillclosethecommunicationwiththisdevice"));
      EXPECT_EQ(boxes[0].title, GetLangText("StrCommunicationproblem"));
      EXPECT_EQ(boxes[0].icon, gui::Icon::Exclamation);
      EXPECT_EQ(boxes[0].buttons, gui::Buttons::Ok);
    }
  }
  FirmwareUpdateOpen = 0;
}

// The box's own loop may run timers that send again: the link state is final before it.
class StateAtBox : public gui::ScriptedGui {
 public:
  // Copies the state before the nested send, because a skipped send also clears
  // LastExchangeReplied and would hide a wrong value.
  gui::Answer MessageBox(const QString&, const QString&, gui::Icon, gui::Buttons) override {
    ++shown;
    connected = DeviceTable[kBusSlot].Connected;
    comPort = DeviceTable[kBusSlot].ComPort;
    busOpen = SerialLinks[1].IsConnected();
    modalBusy = ModalBusy;
    replied = LastExchangeReplied;
    // A send from inside the box (a timer tick) finds the slot off line.
    nestedResult = SendDeviceCommand(kBusSlot, CmdReadStatus);
    return gui::Answer::Ok;
  }
  int shown = 0;
  // Start values that the test's checks reject, so a box that never appeared cannot pass for a
  // correct state.
  std::int16_t connected = 9, comPort = 9, modalBusy = 9, nestedResult = 9;
  bool busOpen = true, replied = true;
};

TEST_F(TransportTest, LinkStateIsFinalBeforeTheBoxIsShown) {
  ASSERT_EQ(SendDeviceCommand(kBusSlot, CmdSetMute), 0);
  TransportTimeScale = 0.02;
  // With no other bus device connected the failure must also close the port, which gives the box a
  // complete link shutdown to look at.
  Slot(kBusSlot2).Connected = 0;
  Slot(kBusSlot).EditorOpen = -1;
  Fail(kBusSlot, Fault::Silent, 3);
  StateAtBox observer;
  gui::Install(&observer);
  EXPECT_EQ(SendDeviceCommand(kBusSlot, CmdSetMute), -1);
  // The observer is a local object, so the shared test GUI is put back before it goes out of
  // scope.
  gui::Install(&testing_support::TestGui());
  EXPECT_EQ(observer.shown, 1);
  EXPECT_EQ(observer.connected, 0);
  EXPECT_EQ(observer.comPort, 0);
  EXPECT_FALSE(observer.busOpen);
  EXPECT_EQ(observer.modalBusy, -1);
  EXPECT_FALSE(observer.replied);
  EXPECT_EQ(observer.nestedResult, 0);
  EXPECT_EQ(ModalBusy, 0);
  EXPECT_FALSE(LastExchangeReplied);
}

TEST_F(TransportTest, BlockTooLargeForTheBuffersIsRefusedUnsent) {
  const std::size_t mark = emu.Frames().size();
  // Sizes go out as two bytes: 802 is 3 and 34, as 3 * 256 + 34. The largest accepted blocks are
  // 801 bytes for a write and 2044 for a read, which the last two calls send.
  EXPECT_EQ(SendDeviceCommand(kTcpSlot, CmdBlockWrite, 0, 0, 0, 802 >> 8, 802 & 0xFF), -1);
  EXPECT_EQ(SendDeviceCommand(kTcpSlot, CmdBlockRead, 0, 0, 0, 2045 >> 8, 2045 & 0xFF), -1);
  EXPECT_EQ(SendDeviceCommand(40, CmdSetMute), -1);
  Settle();
  EXPECT_EQ(emu.Frames().size(), mark);
  // A refusal is not a link failure: it also returns -1, but the slot stays connected and the link
  // open, so the valid calls below still work.
  EXPECT_EQ(Slot(kTcpSlot).Connected, -1);
  EXPECT_TRUE(TcpLink.IsConnected(kTcpSlot));
  EXPECT_EQ(SendDeviceCommand(kTcpSlot, CmdBlockWrite, 0, 0, 0, 801 >> 8, 801 & 0xFF), 0);
  EXPECT_EQ(SendDeviceCommand(kTcpSlot, CmdBlockRead, 0, 0, 0, 2044 >> 8, 2044 & 0xFF), 0);
}

// The time-outs as the program uses them.
TEST_F(TransportTest, RealTimeOutOfASetterIs3000Ms) {
  TransportTimeScale = 1;
  Fail(kTcpSlot, Fault::Silent, 1);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(SendDeviceCommand(kTcpSlot, CmdSetMute, 1, 0, 1), -1);
  const qint64 ms = t.elapsed();
  // The lower bound leaves 10 ms for timer rounding. The upper one, with the single logged frame,
  // shows that TCP does not wait through a second attempt.
  EXPECT_GE(ms, 2990);
  EXPECT_LT(ms, 4000);
  EXPECT_EQ(emu.FrameCount(tcp_), 1u);
}

}  // namespace
