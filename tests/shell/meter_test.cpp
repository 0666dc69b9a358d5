// The 100 ms status poll, the analyser and dynamic-EQ polls against emulated devices, and
// the meter drawing on a recording view.

#include "shell_fixture.h"

#include "emulator/emulator.h"
#include "link/image/state.h"
#include "link/transport/commands.h"
#include "link/state.h"
#include "meter_fake.h"
#include "shell/meter.h"
#include "ui/controls/state.h"

namespace shell_testing {
namespace {

using shell::MeterCtl;
using shell::StatusByte;

// Runs the real tick functions against an emulator with two TCP devices and one device on an
// RS-485 bus. A test fills slots with TcpSlot, BusSlot or Use, sets bytes on the device side,
// calls a tick and then looks at StatusTable, the tiles and the emulator's frame log.
class MeterPollTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    tcp_ = emu_.AddTcpRange("127.0.0.1", 2);
    bus_ = emu_.AddRs485({1});
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    // The bus path comes from the started emulator and is put in the environment before the shell
    // starts.
    qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(emu_.PtyPath(bus_)));
    ASSERT_EQ(Start(), shell::LoadResult::Loaded);
    // Replaces the re-read with a note of the slot it was called for, so these tests see that a
    // re-read was asked for, and how often, without running one.
    shell::MeterCalls.RefreshAfterDeviceChange = [this] { rereads_.push_back(shell::AutoUpdateSlot); };
  }
  void TearDown() override {
    // The shell goes down while the emulator is still answering; the emulator stops last.
    ShellFixture::TearDown();
    qunsetenv("DRAVIK_SERIAL_PORTS");
    emu_.Stop();
  }
  static DeviceRecord& Slot(int s) { return DeviceTable[std::size_t(s)]; }
  // Fills the slot's record only and opens no link. Flags use -1 for true and 0 for false, so
  // connected = false gives a slot that is in use but offline.
  void Use(int s, std::int16_t kind, bool connected = true) {
    Slot(s).InUse = -1;
    Slot(s).Connected = connected ? -1 : 0;
    Slot(s).LinkKind = kind;
    Slot(s).ModelType = 9;
  }
  void TcpSlot(int s, int k) {
    Use(s, LinkKindTcp);
    Slot(s).LinkText = QString::fromStdString(emu_.TcpAddress(tcp_[std::size_t(k)]));
    // A fatal assertion in a helper leaves only the helper: after a failed connect the test body
    // still runs on.
    ASSERT_EQ(TcpLink.Connect(s, Slot(s).LinkText, emu_.TcpPort(tcp_[std::size_t(k)]), 1000), 0);
  }
  void BusSlot(int s, int id) {
    Use(s, LinkKindRs485);
    Slot(s).BusId = std::int16_t(id);
    Slot(s).ComPort = 1;
    // COM1 belongs to index 1 of SerialLinks, the same number as the slot's ComPort.
    ASSERT_EQ(SerialLinks[1].Connect(QStringLiteral("COM1"), 115200), 0);
  }
  void SetStatus(int ep, int bus, int byte, std::uint8_t v) {
    emu_.WithDevice(ep, bus, [&](emulator::Device& d) { d.status[std::size_t(byte)] = v; });
  }
  std::vector<std::uint8_t> Column(int s) const {
    std::vector<std::uint8_t> c;
    for (int i = 0; i < shell::kStatusBytes; ++i) c.push_back(StatusByte(s, i));
    return c;
  }
  // The column of a device without readings: levels are 0, and bytes 36 to 55 hold 120, the code
  // for no gain reduction, since a 0 there would draw as full reduction.
  static std::vector<std::uint8_t> NoSignal() {
    std::vector<std::uint8_t> c(64, 0);
    for (int i = 36; i <= 55; ++i) c[std::size_t(i)] = 120;
    return c;
  }

  emulator::Emulator emu_;
  std::vector<int> tcp_;
  int bus_ = 0;
  std::vector<int> rereads_;
};

TEST_F(MeterPollTest, PollsEveryConnectedDeviceAndShowsItsState) {
  TcpSlot(1, 0);
  TcpSlot(2, 1);
  BusSlot(3, 1);
  Use(5, LinkKindTcp, false);  // in use, never connected
  // The top bit is the clip mark and the low seven bits are the level, so this is level 100 with
  // clip. The poll has to store the byte as it came, both parts together.
  SetStatus(tcp_[0], 0, 0, 0x80 | 100);
  SetStatus(tcp_[1], 0, 57, 77);
  SetStatus(bus_, 1, 40, 90);
  emu_.ClearLog();

  shell::MeterTick();

  EXPECT_EQ(StatusByte(1, 0), 0x80 | 100);
  EXPECT_EQ(StatusByte(2, 57), 77);
  EXPECT_EQ(StatusByte(3, 40), 90);
  EXPECT_EQ(Column(5), NoSignal());
  // Endpoint -1 counts the frames of all devices. Three reads for four used slots: the offline
  // slot 5 is not asked.
  EXPECT_EQ(emu_.FrameCount(-1, CmdReadStatus), 3u);
  for (int s : {1, 2, 3}) EXPECT_EQ(devices::TileViews[std::size_t(s)].ConnectCaption, OnlineTexts[1]) << s;
  EXPECT_EQ(devices::TileViews[5].ConnectCaption, OnlineTexts[0]);
  EXPECT_EQ(devices::TileViews[5].ConnectColour, 0xE0E0E0);
  EXPECT_TRUE(rereads_.empty());
}

TEST_F(MeterPollTest, ADeviceThatStopsAnsweringGoesOffLineInTheSameTick) {
  TcpSlot(1, 0);
  SetStatus(tcp_[0], 0, 3, 110);
  shell::MeterTick();
  // Proves that a real reading was stored first; otherwise the cleared column below would show
  // nothing.
  ASSERT_EQ(StatusByte(1, 3), 110);
  emu_.InjectFault(tcp_[0], emulator::Fault::Silent, 100);
  shell::MeterTick();
  EXPECT_EQ(Slot(1).Connected, 0);
  EXPECT_EQ(Column(1), NoSignal());
  EXPECT_EQ(devices::TileViews[1].ConnectCaption, OnlineTexts[0]);
  emu_.ClearLog();
  // Once the slot is offline the next tick leaves it alone, so a dead device does not cost a
  // timeout on every tick.
  shell::MeterTick();
  EXPECT_EQ(emu_.FrameCount(tcp_[0], CmdReadStatus), 0u);
}

// Status byte 61 carries the notice, 62 the mask of changed inputs and 63 that of changed outputs.
// Notice 4 sets the second change flag and highlights the tile; notice 2 sets the first flag and
// takes the highlight away. Both start a re-read.
TEST_F(MeterPollTest, ChangeNoticesHighlightTheTileAndStartTheReRead) {
  TcpSlot(1, 0);
  SetStatus(tcp_[0], 0, 61, 4);
  SetStatus(tcp_[0], 0, 62, 0x11);
  SetStatus(tcp_[0], 0, 63, 0x80);
  shell::MeterTick();
  EXPECT_TRUE(devices::TileViews[1].PresenceShown);
  EXPECT_EQ(devices::TileViews[1].PresenceFillStyle, 5);
  EXPECT_EQ(shell::DeviceChangeFlags, (std::array<std::int16_t, 2>{0, 1}));
  EXPECT_EQ(shell::ChangedInputMask, 0x11);
  EXPECT_EQ(shell::ChangedOutputMask, 0x80);
  EXPECT_EQ(rereads_, std::vector<int>{1});

  // Only byte 61 changes here. The flags are replaced, not added up: {0, 1} becomes {1, 0}.
  SetStatus(tcp_[0], 0, 61, 2);
  shell::MeterTick();
  EXPECT_FALSE(devices::TileViews[1].PresenceShown);
  EXPECT_EQ(devices::TileViews[1].PresenceFillStyle, 1);
  EXPECT_EQ(shell::DeviceChangeFlags, (std::array<std::int16_t, 2>{1, 0}));
  EXPECT_EQ(rereads_, (std::vector<int>{1, 1}));

  // Byte 61 clear while identify is held: the highlight stays as identify set it.
  SetStatus(tcp_[0], 0, 61, 0);
  devices::TileViews[1].PresenceShown = true;
  IdentifyHeld = -1;
  shell::MeterTick();
  EXPECT_TRUE(devices::TileViews[1].PresenceShown);
  // No notice, no re-read: the list keeps the two entries from before.
  EXPECT_EQ(rereads_.size(), 2u);
}

TEST_F(MeterPollTest, ScriptedNoticeHeldForItsPollsAndLevelsThatMove) {
  TcpSlot(1, 0);
  emu_.WithDevice(tcp_[0], 0, [](emulator::Device& d) {
    d.statusScript.notice = 2;
    d.statusScript.inputMask = 0x01;
    d.statusScript.polls = 2;
    d.statusScript.movingLevels = true;
  });
  std::vector<std::uint8_t> levels;
  // Four ticks against a notice that lasts two polls: the first two each start a re-read, the last
  // two find byte 61 clear. The input mask of the last notice stays in ChangedInputMask.
  for (int t = 0; t < 4; ++t) {
    shell::MeterTick();
    levels.push_back(StatusByte(1, 0));
  }
  EXPECT_EQ(rereads_, (std::vector<int>{1, 1}));
  EXPECT_EQ(shell::ChangedInputMask, 0x01);
  EXPECT_EQ(StatusByte(1, 61), 0);
  EXPECT_NE(levels.front(), levels.back());
}

TEST_F(MeterPollTest, ASkippedExchangeIsNeverTakenAsAReading) {
  TcpSlot(1, 0);
  shell::MeterTick();
  const auto before = Column(1);
  // A stale buffer from another exchange that looks like a change notice.
  ReplyBuffer.fill(0);
  // The status bytes start at index 4 of the reply, so this is byte 61, and 6 joins the notice
  // bits 2 and 4. If the tick took the buffer for an answer it would start a re-read.
  ReplyBuffer[4 + 61] = 6;
  ReplyBuffer[4 + 0] = 0xFF;
  SuppressSend = -1;
  shell::MeterTick();
  SuppressSend = 0;
  EXPECT_EQ(Column(1), before);
  EXPECT_TRUE(rereads_.empty());
  // A suppressed exchange is no failure either: the slot stays online and keeps its last readings.
  EXPECT_EQ(Slot(1).Connected, -1);
}

TEST_F(MeterPollTest, PausedTickDoesNothing) {
  TcpSlot(1, 0);
  // Each flag is tried on its own and put back to 0 afterwards, so neither can hide behind the
  // other.
  for (std::int16_t* flag : {&PollingPaused, &DeviceTaskBusy}) {
    *flag = -1;
    emu_.ClearLog();
    shell::MeterTick();
    EXPECT_EQ(emu_.FrameCount(-1, CmdReadStatus), 0u);
    *flag = 0;
  }
}

TEST_F(MeterPollTest, StaleLabClientIsClearedAndWindowsUnlocked) {
  // No entry of ClientConnectedFlags is set yet, so the tick finds no client behind this mark,
  // drops it and unlocks the windows.
  shell::LabClientConnected = -1;
  shell::MeterTick();
  EXPECT_EQ(shell::LabClientConnected, 0);
  EXPECT_EQ(LabWindowsLocked, 0);
  shell::LabClientConnected = -1;
  // With one client flag set the mark is believed and the windows lock. When the mark is then
  // cleared by hand they unlock although the client flag is still up: the lock follows the mark.
  ClientConnectedFlags[4] = 1;
  shell::MeterTick();
  EXPECT_EQ(LabWindowsLocked, -1);
  shell::LabClientConnected = 0;
  shell::MeterTick();
  EXPECT_EQ(LabWindowsLocked, 0);
}

TEST_F(MeterPollTest, OutputPresetMarkSetOnTheNextTick) {
  // The slot is offline on purpose: the preset mark is host-side work of the tick and needs no
  // answer from a device.
  Use(1, LinkKindTcp, false);
  FirTable[1].OutPresetChanged[2] = 1;
  ProgramTable[1].OutPreset(2, 0) = 0x01;
  shell::MeterTick();
  // Bit 1 is added and bit 0 kept, 0x01 to 0x03, and the request flag is cleared so that it
  // happens once.
  EXPECT_EQ(ProgramTable[1].OutPreset(2, 0), 0x03);
  EXPECT_EQ(FirTable[1].OutPresetChanged[2], 0);
}

TEST_F(MeterPollTest, EditorMetersFollowThePageAndLabelsTheButtons) {
  TcpSlot(1, 0);
  Slot(1).EditorOpen = -1;
  RecordingMeterView editor;
  shell::MeterViews.Editor = &editor;
  SetStatus(tcp_[0], 0, 1, 100);    // input B "BG"
  SetStatus(tcp_[0], 0, 37, 100);   // input B compressor -10 dB
  HeaderTable[1].HdrGenEnable() = 1;
  SelectedPage[1] = 1;
  shell::MeterTick();
  // Level 100 gives -59.8 + 100 / 2 = -9.8 dB. Page 1 is input B, but its meter is drawn at index
  // 12, the one for whichever channel page is open.
  EXPECT_FLOAT_EQ(editor.meters.at({MeterCtl::UCMeterLev, 12}), -9.8f);
  // Code 100 is (120 - 100) / 2 = 10 dB of reduction, a third of the 30 dB bar of 1930, so 643.
  EXPECT_EQ(editor.heights.at({MeterCtl::LabelCmpMeter, 0}), 643);
  EXPECT_EQ(editor.colours.at({MeterCtl::LblBtn, 7}), 0x0080FF);

  // Routing page: no channel meter, a second tick writes nothing new.
  SelectedPage[1] = 12;
  editor.meters.clear();
  // Only the property log can be compared by its size; the levels are kept apart, so they are
  // cleared and checked for being empty.
  const std::size_t writes = editor.writes.size();
  shell::MeterTick();
  EXPECT_TRUE(editor.meters.empty());
  EXPECT_EQ(editor.writes.size(), writes);
}

TEST_F(MeterPollTest, AnalyserAndDynamicEqPollsTakeOnlyRealReplies) {
  TcpSlot(1, 0);
  Slot(1).EditorOpen = -1;
  emu_.WithDevice(tcp_[0], 0, [](emulator::Device& d) {
    d.rta[0] = 55;
    d.dynEq[1] = 99;
  });
  std::vector<std::array<std::uint8_t, 62>> rta;
  std::vector<std::array<std::uint8_t, 24>> deq;
  shell::MeterCalls.PrintMeterRTA = [&](const auto& b) { rta.push_back(b); };
  shell::MeterCalls.PrintDynEqMeters = [&](const auto& b) { deq.push_back(b); };
  // Both polls point at the same slot. What separates them is AppKind: 2 lets the analyser poll
  // run and 3 the dynamic-EQ poll.
  shell::RtaDevice = shell::DynEqDevice = 1;
  RtaOpen[1] = DynEqOpen[1] = -1;

  // The wrong plug-in kind: nothing sent, the windows not called.
  ProgramTable[1].AppKind() = 3;
  emu_.ClearLog();
  shell::RtaTick();
  EXPECT_EQ(emu_.FrameCount(-1, CmdReadRta), 0u);
  EXPECT_TRUE(rta.empty());
  shell::DynEqTick();
  ASSERT_EQ(deq.size(), 1u);
  EXPECT_EQ(deq[0][1], 99);

  ProgramTable[1].AppKind() = 2;
  shell::RtaTick();
  ASSERT_EQ(rta.size(), 1u);
  EXPECT_EQ(rta[0][0], 55);

  // Skipped exchanges: zeros for the analyser, idle values for the dynamic EQ.
  ReplyBuffer.fill(0xEE);
  // The buffer was filled with 0xEE, so a poll that passed on old buffer content would show it in
  // the blocks checked below.
  SuppressSend = -1;
  shell::RtaTick();
  ProgramTable[1].AppKind() = 3;
  shell::DynEqTick();
  SuppressSend = 0;
  EXPECT_EQ(rta.back(), (std::array<std::uint8_t, 62>{}));
  EXPECT_EQ(deq.back()[0], 0);
  // Idle is not zero everywhere in this block: the first byte is 0, while bytes 1 and 23 are
  // checked for the idle value 108.
  EXPECT_EQ(deq.back()[1], 108);
  EXPECT_EQ(deq.back()[23], 108);
}

// Meter drawing, straight from StatusTable.
class MeterDrawTest : public ::testing::Test {
 protected:
  // The tables and the meter state are global, so they are reset before and after each test. No
  // link or emulator is involved: a test writes status bytes and calls the drawing routine
  // directly.
  void SetUp() override {
    shell::ResetMeterState();
    ResetDeviceTable();
    ResetGroupState();
    DeviceTable[1].InUse = -1;
    DeviceTable[1].ModelType = 9;
    shell::MeterViews.Editor = &editor_;
    shell::MeterViews.Generator = &generator_;
    // Each group has its own view, so a test can tell which group's window was drawn on.
    shell::MeterViews.Group = [this](int g) { return &groups_[std::size_t(g)]; };
  }
  void TearDown() override {
    shell::ResetMeterState();
    ResetGroupState();
    ResetDeviceTable();
  }
  RecordingMeterView editor_, generator_;
  std::array<RecordingMeterView, kGroupCount> groups_;
};

// The low seven bits of a level give -59.8 + code / 2 dB, and the top bit only colours the clip
// lamp: 0x80 | 120 draws as 0.2 dB with clip. Reduction is (120 - code) / 2 dB with the bar ending
// at 30 dB, so codes 60 and 0 both give 1930 and "-30".
TEST_F(MeterDrawTest, LevelAndReductionCodes) {
  struct Case {
    std::uint8_t level, reduction;
    float meter;
    bool barShown;
    double height;
    QString text;
    std::int32_t clip;
  };
  const Case cases[] = {
      {0, 120, -59.8f, false, 0, QStringLiteral("0"), 0x404040},
      {120, 100, 0.2f, true, 643, QLocale::system().toString(-10.0), 0x404040},
      {0x80, 60, -59.8f, true, 1930, QStringLiteral("-30"), 0x0000FF},
      {0x80 | 120, 0, 0.2f, true, 1930, QStringLiteral("-30"), 0x0000FF},
      {10, 127, -54.8f, false, 0, QStringLiteral("0"), 0x404040},  // above 120: no bar
  };
  for (const Case& c : cases) {
    StatusByte(1, 0) = c.level;
    StatusByte(1, 36) = c.reduction;
    shell::PrintMeterInput(1, 0);
    EXPECT_FLOAT_EQ(editor_.meters.at({MeterCtl::UCMeterLev, 12}), c.meter) << int(c.level);
    EXPECT_EQ(editor_.Visible(MeterCtl::LabelCmpMeter, 0), c.barShown) << int(c.reduction);
    // A hidden bar may keep the height of an earlier case, as one view serves all rows; the 0 in
    // those rows is not compared.
    if (c.barShown) {
      EXPECT_EQ(editor_.Height(MeterCtl::LabelCmpMeter, 0), c.height) << int(c.reduction);
    }
    EXPECT_EQ(editor_.Text(MeterCtl::LabelActivity, 0), c.text) << int(c.reduction);
    EXPECT_EQ(editor_.Colour(MeterCtl::ShapeLedClip, 0), c.clip) << int(c.level);
  }
}

TEST_F(MeterDrawTest, HardLimiterLightsTheOutputLimitAlone) {
  for (int i = 40; i <= 55; ++i) StatusByte(1, i) = 120;
  // Byte 56 holds one hard-limiter bit per output, here output 4. The loop above sets the
  // reduction codes to 120, so the lamps can only come from this bit.
  StatusByte(1, 56) = 1 << 3;
  // Channels count the four inputs first, so output 4 is channel 4 + 3 = 7.
  shell::PrintMeterOutput(1, 4 + 3);
  EXPECT_EQ(editor_.Picture(MeterCtl::ImageLedLim, 3), 4);
  EXPECT_EQ(editor_.Picture(MeterCtl::UCSliderHLim, 0), 4);
  EXPECT_EQ(editor_.Colour(MeterCtl::ShapeLedLim, 0), 0x00FFFF);
  EXPECT_FALSE(editor_.Visible(MeterCtl::LabelCmpMeter, 1));
  // Nothing changed: nothing is written again.
  const std::size_t writes = editor_.writes.size();
  shell::PrintMeterOutput(1, 7);
  EXPECT_EQ(editor_.writes.size(), writes);
  shell::PrintMeterOutput(1, 6);  // output 3 is not hard-limited
  // The same lamp index 3 is cleared by drawing another output: it belongs to the page being
  // shown, not to output 4.
  EXPECT_EQ(editor_.Picture(MeterCtl::ImageLedLim, 3), 0);
  EXPECT_EQ(editor_.Colour(MeterCtl::ShapeLedLim, 0), 0x404040);
}

TEST_F(MeterDrawTest, LevelPageLedsPerChannel) {
  StatusByte(1, 16 + 2) = 0x80;  // input C clip at "AC"
  StatusByte(1, 48 + 5) = 0x80;  // output 6 limiter active
  // Draws the lamps of all channels from the slot alone. Clip lamps are indexed by input; the
  // limiter lamps put the outputs after the four inputs, so output 6 is 4 + 5 = 9.
  shell::PrintMeterLevels(1);
  EXPECT_EQ(editor_.Picture(MeterCtl::ImageLedClip, 2), 3);
  EXPECT_EQ(editor_.Picture(MeterCtl::ImageLedClip, 1), 0);
  EXPECT_EQ(editor_.Picture(MeterCtl::ImageLedLimCmp, 4 + 5), 4);
  EXPECT_EQ(editor_.Picture(MeterCtl::ImageLedLimCmp, 4 + 4), 0);
}

TEST_F(MeterDrawTest, GroupBarsAndTheLowerGroupOnly) {
  // The scale is not even: the points rise by 7 per dB from -50 to -35, by 9 up to -5, by 15 up to
  // -2 and by 22.5 up to 0 dB.
  EXPECT_EQ(shell::GroupBarWidth(-49.5), 3.5);
  EXPECT_EQ(shell::GroupBarWidth(-35), 105);
  EXPECT_EQ(shell::GroupBarWidth(-20), 240);
  EXPECT_EQ(shell::GroupBarWidth(-5), 375);
  EXPECT_EQ(shell::GroupBarWidth(-2), 420);
  EXPECT_EQ(shell::GroupBarWidth(0), 465);
  // Group members are indexed by slot * 4 + input, so input C of slot 1 is 6.
  const int k = 1 * 4 + 2;
  for (int g : {2, 5}) {
    GroupTable[std::size_t(g)].InUse = -1;
    GroupTable[std::size_t(g)].Membership[k] = -1;
  }
  StatusByte(1, 16 + 2) = 21;  // -49.5 dB
  // The input belongs to groups 2 and 5, yet only the lower one is drawn; the view of group 5 must
  // stay untouched.
  shell::PrintMeterInputGroup(1, 2);
  EXPECT_TRUE(groups_[2].Visible(MeterCtl::ImageVuMeter, k));
  EXPECT_EQ(groups_[2].Width(MeterCtl::ImageVuMeter, k), 3.5);
  EXPECT_TRUE(groups_[5].writes.empty());
  // Group bars reckon -60 + code / 2, so 21 is the first code with a width, (50 - 49.5) * 7 = 3.5,
  // and 20 falls on the hidden end of the scale.
  StatusByte(1, 16 + 2) = 20;  // -50 dB: hidden
  StatusByte(1, 36 + 2) = 0x80;
  shell::PrintMeterInputGroup(1, 2);
  EXPECT_FALSE(groups_[2].Visible(MeterCtl::ImageVuMeter, k));
  EXPECT_EQ(groups_[2].Picture(MeterCtl::ImageLed, k), 4);
}

TEST_F(MeterDrawTest, GeneratorMeterOnlyForItsDevice) {
  StatusByte(1, 57) = 0x80 | 100;
  shell::PrintMeterTSG(1);
  // Both containers are checked because a level does not show up in writes.
  EXPECT_TRUE(generator_.writes.empty() && generator_.meters.empty());
  shell::GeneratorDevice = 1;
  shell::PrintMeterTSG(1);
  EXPECT_FLOAT_EQ(generator_.meters.at({MeterCtl::UCMeterLev, 0}), -9.8f);
  EXPECT_EQ(generator_.Colour(MeterCtl::ShapeLedClip, 0), 0x0000FF);
}

}  // namespace
}  // namespace shell_testing
