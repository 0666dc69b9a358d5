// The connection sequence, read all and load settings against the emulator on TCP, USB
// and RS-485, with the user's answers, refusals and links cut in the middle.

#include "devices/connect.h"
#include "devices/search.h"
#include "devices_fixture.h"
#include "link/image/memory_map.h"
#include "link/transport/commands.h"
#include "platform/serial/serial_link.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <grp.h>
#include <unistd.h>

using namespace devices_testing;

namespace {

constexpr std::array<std::uint8_t, 6> kUid{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x00};

class Connect : public DevicesFixture {
 protected:
  void SetUp() override {
    DevicesFixture::SetUp();
    tcp = emu.AddTcp();
    usb = emu.AddUsb();
    bus = emu.AddRs485({3, 4});
    StartEmulator();
    UsePorts({usb, bus});
    UseDevicePort(emu.TcpPort(tcp));
    ConnectReadMode = true;
  }
  bool ConnectTcp(std::int16_t model = 9) {
    Known(1, LinkKindTcp, model, "127.0.0.1");
    return SendConnectDevice(1);
  }
  void TearDown() override {
    serial::DeviceOpenError = real_;
    DevicesFixture::TearDown();
  }
  int tcp = 0, usb = 0, bus = 0;
  int (*const real_)(const QString&) = serial::DeviceOpenError;
};

TEST_F(Connect, TcpReadAllTakesTheDeviceWhole) {
  emu.WriteMemory(tcp, 0, 1, {2, 10});
  const std::size_t from = emu.FrameCount();
  ASSERT_TRUE(ConnectTcp());
  const DeviceRecord& d = DeviceTable[1];
  EXPECT_EQ(d.Connected, -1);
  EXPECT_EQ(d.UniqueId, "0A0B0C0D0E00");
  EXPECT_EQ(d.DeviceName, "EMULATED DSP");
  EXPECT_EQ(FirmwareText[1], "2.10");
  EXPECT_EQ(ConnectState, 0);
  const auto cmds = Commands(from);
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.front(), CmdIdentify);
  const auto reads = Blocks(from, CmdBlockRead);
  ASSERT_GE(reads.size(), 4u + 32 + 24 + 1);
  EXPECT_EQ(reads[0], (std::pair<std::uint32_t, int>{0, 192}));
  EXPECT_EQ(reads[1], (std::pair<std::uint32_t, int>{192, 768}));
  EXPECT_EQ(reads[2], (std::pair<std::uint32_t, int>{960, 768}));
  EXPECT_EQ(reads[3], (std::pair<std::uint32_t, int>{1728, 384}));
  for (int n = 0; n < 32; ++n)
    EXPECT_EQ(reads[std::size_t(4 + n)], (std::pair<std::uint32_t, int>{std::uint32_t((n + 1) * 32768 + 192), 17}));
  for (int ch = 0; ch < 12; ++ch)
    EXPECT_EQ(reads[std::size_t(36 + 2 * ch)].first, std::uint32_t(8192 + ch * 1536));
  EXPECT_EQ(reads[60], (std::pair<std::uint32_t, int>{4096, 450}));
  // The slot's header is the device's.
  const Bytes header = emu.ReadMemory(tcp, 0, 0, 192);
  for (int b = 0; b < 192; ++b) EXPECT_EQ(HeaderTable[1][b], header[std::size_t(b)]) << b;
}

TEST_F(Connect, ThreeInputModelReadsOnlyItsChannelsAndNoPlugin) {
  Identity(tcp, 0, 3, kUid);
  const std::size_t from = emu.FrameCount();
  ASSERT_TRUE(ConnectTcp(3));
  std::vector<std::uint32_t> fir;
  bool plugin = false;
  for (const auto& [address, length] : Blocks(from, CmdBlockRead)) {
    if (address >= 8192 && address < 8192 + 12 * 1536 && (address - 8192) % 1536 == 0)
      fir.push_back((address - 8192) / 1536);
    plugin = plugin || address == 4096;
  }
  EXPECT_EQ(fir, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
  EXPECT_FALSE(plugin);
}

TEST_F(Connect, ModelMismatchReleasesAndTellsTheUser) {
  Known(1, LinkKindTcp, 6, "127.0.0.1");
  ConnectSingleMode = -1;
  ConnectSlot = 1;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  const std::size_t from = emu.FrameCount();
  RunConnect();
  EXPECT_EQ(ConnectState, ConnectMismatch);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, GetLangText("StrDevicemismatch"));
  EXPECT_EQ(Commands(from), (std::vector<int>{CmdIdentify, CmdRelease}));
  EXPECT_FALSE(TcpLink.IsConnected(1));
  EXPECT_EQ(DeviceTable[1].Connected, 0);
  EXPECT_EQ(DeviceTable[1].ModelType, 6);
  EXPECT_EQ(PollingPaused, 0);
}

TEST_F(Connect, ChangedUniqueIdAsksTheUser) {
  auto& g = testing_support::TestGui();
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  DeviceTable[1].UniqueId = "111111111111";
  g.Expect(gui::Answer::No);
  std::size_t from = emu.FrameCount();
  EXPECT_FALSE(SendConnectDevice(1));
  EXPECT_EQ(ConnectState, ConnectDeclined);
  EXPECT_EQ(Commands(from), (std::vector<int>{CmdIdentify, CmdRelease}));
  EXPECT_EQ(DeviceTable[1].UniqueId, "111111111111");
  EXPECT_EQ(DeviceTable[1].Connected, 0);
  ASSERT_EQ(g.Boxes().size(), 1u);
  EXPECT_EQ(g.Boxes()[0].title, GetLangText("StrConnect"));
  EXPECT_EQ(g.Boxes()[0].defaultButton, gui::Answer::No);  // Enter keeps another device's settings
  g.Expect(gui::Answer::Yes);
  ConnectState = 0;
  EXPECT_TRUE(SendConnectDevice(1));
  EXPECT_EQ(DeviceTable[1].UniqueId, "0A0B0C0D0E00");
  // The same id again asks nothing.
  DisconnectDevice(1);
  EXPECT_TRUE(SendConnectDevice(1));
  EXPECT_EQ(g.Boxes().size(), 2u);
}

TEST_F(Connect, UsbAndBusDevices) {
  Identity(usb, 0, 6, {1, 2, 3, 4, 5, 6}, "USB ONE");
  Known(2, LinkKindUsb, 6, "USB");
  ASSERT_TRUE(SendConnectDevice(2));
  EXPECT_EQ(DeviceTable[2].ComPort, 1);
  EXPECT_EQ(DeviceTable[2].DeviceName, "USB ONE");
  EXPECT_EQ(DeviceTable[2].UniqueId, "010203040506");
  // A second USB device is refused before anything is sent.
  Known(5, LinkKindUsb, 9, "USB");
  const std::size_t from = emu.FrameCount();
  ConnectSingleMode = -1;
  ConnectSlot = 5;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  RunConnect();
  EXPECT_EQ(ConnectState, ConnectUsbInUse);
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrUSBalreadyused"));
  EXPECT_EQ(emu.FrameCount(), from);

  Known(3, LinkKindRs485, 9, "RS-485 ID=03", 3);
  Known(4, LinkKindRs485, 9, "RS-485 ID=04", 4);
  ASSERT_TRUE(SendConnectDevice(3));
  ASSERT_TRUE(SendConnectDevice(4));
  EXPECT_EQ(DeviceTable[3].ComPort, 2);
  EXPECT_EQ(DeviceTable[4].ComPort, 2);
  // Disconnecting one of two bus devices leaves the bus open; the last closes it.
  DisconnectDevice(3);
  EXPECT_TRUE(SerialLinks[1].IsConnected());
  DisconnectDevice(4);
  EXPECT_FALSE(SerialLinks[1].IsConnected());
  EXPECT_EQ(DeviceTable[4].ComPort, 0);
}

TEST_F(Connect, NoPortOrNoHostGivesDeviceNotFound) {
  UsePorts({-1});
  Known(3, LinkKindRs485, 9, "RS-485 ID=03", 3);
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(FreePort()));
  for (std::int16_t slot : {3, 1}) {
    ConnectSingleMode = -1;
    ConnectSlot = slot;
    testing_support::TestGui().Expect(gui::Answer::Ok);
    RunConnect();
    EXPECT_EQ(ConnectState, slot == 3 ? ConnectNoPort : ConnectTcpFailed);
    // The port that did not open is named with its file and the system's reason.
    EXPECT_EQ(testing_support::TestGui().Boxes().back().text,
              slot == 3 ? "Device not found\r\n\r\nThe serial port COM1 (/dev/dravik-no-such-port) cannot be opened: No "
                          "such file or directory. The device is gone: check that it is plugged in."
                        : "Device not found");
    EXPECT_EQ(DeviceTable[std::size_t(slot)].Connected, 0);
  }
}

// Tests run as root, whom a file's mode does not stop: the system's answer to the open is
// put in at the port layer, for a file of the group that owns serial ports.
TEST_F(Connect, APortThatDoesNotOpenIsNamedWithItsFileTheReasonAndWhatToDo) {
  QTemporaryDir dir;
  const QString port = dir.filePath("ttyACM0");
  QFile f(port);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const group* dialout = ::getgrnam("dialout");
  if (!dialout) GTEST_SKIP() << "no dialout group on this machine";
  ASSERT_EQ(::chown(port.toLocal8Bit().constData(), uid_t(-1), dialout->gr_gid), 0);
  qputenv("DRAVIK_SERIAL_PORTS", port.toLocal8Bit());
  static int injected = 0;
  serial::DeviceOpenError = [](const QString&) { return injected; };
  const QString head = "The serial port COM1 (" + port + ") cannot be opened: ";
  const struct {
    int error;
    QString text;
  } cases[] = {
      {EACCES, head + "Permission denied. Only members of the group \"dialout\" that owns it may use it: add your user "
                      "to that group (sudo adduser $USER dialout), then log out and log in again."},
      {EBUSY, head + "Device or resource busy. It is in use by another program."},
  };
  Known(2, LinkKindUsb, 6, "USB");
  auto& g = testing_support::TestGui();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    injected = c.error;
    ConnectSingleMode = -1;
    ConnectSlot = 2;
    g.Expect(gui::Answer::Ok);
    RunConnect();
    EXPECT_EQ(ConnectState, ConnectNoPort);
    EXPECT_EQ(g.Boxes().back().title, "Can't connect");
    EXPECT_EQ(g.Boxes().back().text, "Device not found\r\n\r\n" + c.text);
  }
  // The same in Chinese, with the system's own words.
  LanguageIndex = 1;
  injected = EACCES;
  g.Expect(gui::Answer::Ok);
  RunConnect();
  LanguageIndex = 0;
  EXPECT_TRUE(g.Boxes().back().text.contains("串口 COM1（" + port + "）无法打开：Permission denied。")) << g.Boxes().back().text.toStdString();
  EXPECT_TRUE(g.Boxes().back().text.contains("sudo adduser $USER dialout")) << g.Boxes().back().text.toStdString();
  serial::DeviceOpenError = real_;
}

TEST_F(Connect, ConnectAllWithNothingToConnect) {
  ASSERT_TRUE(ConnectTcp());
  ConnectSingleMode = 0;
  const std::size_t from = emu.FrameCount();
  testing_support::TestGui().Expect(gui::Answer::Ok);
  RunConnect();
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrDevicenotfound"));
  EXPECT_EQ(emu.FrameCount(), from);
}

// Connect all on a busy machine: an identify answered just after its time-out (the retry
// has its own answer by then) must not shift the replies that follow, and a device that
// stays off line is named.
TEST_F(Connect, ConnectAllSurvivesALateIdentifyAndNamesTheDeviceThatFailed) {
  Identity(usb, 0, 6, {1, 1, 1, 1, 1, 1}, "USB ONE");
  Identity(bus, 3, 9, {3, 3, 3, 3, 3, 3}, "BUS THREE");
  Identity(bus, 4, 9, {4, 4, 4, 4, 4, 4}, "BUS FOUR");
  Known(2, LinkKindUsb, 6, "USB");
  Known(3, LinkKindRs485, 9, "RS-485 ID=03", 3);
  Known(4, LinkKindRs485, 9, "RS-485 ID=04", 4);
  Known(5, LinkKindRs485, 9, "RS-485 ID=05", 5);  // nothing answers to id 5
  DeviceTable[5].DeviceName = "NOBODY";
  TransportTimeScale = 1;  // identify waits 300 ms: the late replies below come 40 ms after
  // The identify of each device's connect (after the port search's identify and release)
  // comes after the retry was sent and before the retry's own, slow answer.
  for (int id : {0, 3, 4}) {
    emu.SetReplyDelay(id == 0 ? usb : bus, id, 30);
    emu.InjectFault(id == 0 ? usb : bus, id, emulator::Fault::Late, 1, 300 + 40, id == 4 ? 0 : 2);
  }
  ConnectSingleMode = 0;
  auto& g = testing_support::TestGui();
  g.Expect(gui::Answer::Ok);
  RunConnect();
  const std::pair<int, int> where[] = {{2, usb}, {3, bus}, {4, bus}};
  const char* uid[] = {"010101010101", "030303030303", "040404040404"};
  for (std::size_t k = 0; k < 3; ++k) {
    const auto [slot, endpoint] = where[k];
    SCOPED_TRACE(slot);
    EXPECT_EQ(DeviceTable[std::size_t(slot)].Connected, -1);
    EXPECT_EQ(DeviceTable[std::size_t(slot)].UniqueId, uid[k]);
    const Bytes header = emu.ReadMemory(endpoint, DeviceTable[std::size_t(slot)].BusId, 0, 192);
    EXPECT_EQ(Bytes(HeaderTable[std::size_t(slot)].Bytes.begin(), HeaderTable[std::size_t(slot)].Bytes.end()),
              header);
  }
  EXPECT_EQ(DeviceTable[5].Connected, 0);
  ASSERT_EQ(g.Boxes().size(), 1u);
  EXPECT_EQ(g.Boxes()[0].title, "Can't connect");
  EXPECT_EQ(g.Boxes()[0].text, "Device: NOBODY - RS-485 ID=05: Device not found");
}

// The demo's layout: the USB device on COM1, the bus on COM2. The emulated USB device, like
// a device that skips bytes until a frame starts, answers bus-framed requests too. A search
// and then Connect All must give every device its own port and read each of them whole.
TEST_F(Connect, SearchThenConnectAllGivesTheBusAndTheUsbDeviceTheirOwnPorts) {
  Identity(usb, 0, 9, {1, 1, 1, 1, 1, 1}, "USB ONE");
  Identity(bus, 3, 9, {3, 3, 3, 3, 3, 3}, "BUS THREE");
  Identity(bus, 4, 9, {4, 4, 4, 4, 4, 4}, "BUS FOUR");
  search::SearchRun run;
  search::ResetSearchTable();
  search::ScanUsb(run);
  search::ScanRs485(run, 1, 4);
  SearchCancelled = 0;
  search::TakeSearchResults();
  const struct {
    std::int16_t slot, kind, port, busId;
    int endpoint;
    const char* uid;
  } want[] = {{1, LinkKindUsb, 1, 0, usb, "010101010101"},
              {2, LinkKindRs485, 2, 3, bus, "030303030303"},
              {3, LinkKindRs485, 2, 4, bus, "040404040404"}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.slot);
    EXPECT_EQ(DeviceTable[std::size_t(w.slot)].LinkKind, w.kind);
    EXPECT_EQ(DeviceTable[std::size_t(w.slot)].ComPort, w.port);
    EXPECT_EQ(DeviceTable[std::size_t(w.slot)].BusId, w.busId);
  }
  EXPECT_EQ(DeviceTable[4].InUse, 0);

  ConnectSingleMode = 0;
  auto& g = testing_support::TestGui();
  g.onUnexpected = [](const QString&) {};
  RunConnect();
  EXPECT_TRUE(g.Boxes().empty()) << g.Boxes().front().text.toStdString();
  for (const auto& w : want) {
    SCOPED_TRACE(w.slot);
    const DeviceRecord& d = DeviceTable[std::size_t(w.slot)];
    EXPECT_EQ(d.Connected, -1);
    EXPECT_EQ(d.UniqueId, w.uid);
    const Bytes header = emu.ReadMemory(w.endpoint, w.busId, 0, 192);
    EXPECT_EQ(Bytes(HeaderTable[std::size_t(w.slot)].Bytes.begin(), HeaderTable[std::size_t(w.slot)].Bytes.end()),
              header);
  }
  EXPECT_EQ(SerialLinks[0].PortName(), "COM1");
  EXPECT_EQ(SerialLinks[1].PortName(), "COM2");
}

// Connect All in slot order with a bus device before the USB device: the bus probe that
// the USB device answers is passed over by its unique id, and both connect.
TEST_F(Connect, ConnectAllWithABusDeviceBeforeTheUsbDevice) {
  Identity(usb, 0, 9, {1, 1, 1, 1, 1, 1}, "USB ONE");
  Identity(bus, 3, 9, {3, 3, 3, 3, 3, 3}, "BUS THREE");
  Known(1, LinkKindRs485, 9, "RS-485 ID=03", 3);
  Known(2, LinkKindUsb, 9, "USB");
  DeviceTable[2].UniqueId = "010101010101";  // connected before
  ConnectSingleMode = 0;
  RunConnect();
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
  EXPECT_EQ(DeviceTable[1].Connected, -1);
  EXPECT_EQ(DeviceTable[1].ComPort, 2);
  EXPECT_EQ(DeviceTable[1].UniqueId, "030303030303");
  EXPECT_EQ(DeviceTable[2].Connected, -1);
  EXPECT_EQ(DeviceTable[2].ComPort, 1);
}

TEST_F(Connect, LinkCutDuringReadAllLeavesTheSlotOffLine) {
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  const auto before = ProgramTable[1];
  TransportTimeScale = 0.05;  // the silent read's 10 s wait
  // Identify and the header answer; then silence.
  emu.InjectFault(tcp, emulator::Fault::Silent, 1000, 0, 2);
  EXPECT_FALSE(SendConnectDevice(1));
  EXPECT_EQ(DeviceTable[1].Connected, 0);
  EXPECT_FALSE(TcpLink.IsConnected(1));
  EXPECT_EQ(ProgramTable[1], before);
  EXPECT_TRUE(FirmwareText[1].isEmpty());
}

// --- load settings ---

class Load : public Connect {
 protected:
  void SetUp() override {
    Connect::SetUp();
    ConnectReadMode = false;
    Known(1, LinkKindTcp, 9, "127.0.0.1");
  }
};

TEST_F(Load, MergesIdentityAppliesRecallAndRunsTheProgram) {
  // The device's network settings differ from the slot's: the device keeps its own.
  emu.WriteMemory(tcp, 0, 26, {10, 1, 2, 3});
  HeaderTable[1].HdrIpAddress(0) = 99;
  QString name = "STAGE LEFT";
  SetDeviceName(1, name);
  HeaderTable[1].HdrRecallOptions() = 0x0C;  // bits 3 and 2: every output muted
  ProgramTable[1].OutMuteMask() = 0x01;
  emu.WriteMemory(tcp, 0, 192 + prg::OutMuteMask.ImageOffset, {0x02});
  const std::size_t from = emu.FrameCount();
  ASSERT_TRUE(SendConnectDevice(1));
  EXPECT_EQ(HeaderTable[1].HdrIpAddress(0), 10);
  EXPECT_EQ(GetDeviceName(1), "STAGE LEFT");
  EXPECT_EQ(ProgramTable[1].OutMuteMask(), 255);
  EXPECT_EQ(emu.ReadMemory(tcp, 0, 192 + prg::OutMuteMask.ImageOffset, 1)[0], 255);
  EXPECT_EQ(emu.ReadMemory(tcp, 0, 26, 1)[0], 10);
  EXPECT_EQ(Commands(from).back(), CmdApplyProgram);
}

TEST_F(Load, LockedProgramAsksReadOrRelease) {
  auto& g = testing_support::TestGui();
  ProgramTable[1].ProgramLockMask(1) = 0x04;
  g.Expect(gui::Answer::No);
  std::size_t from = emu.FrameCount();
  EXPECT_FALSE(SendConnectDevice(1));
  EXPECT_EQ(ConnectState, ConnectDeclined);
  EXPECT_EQ(Commands(from), (std::vector<int>{CmdIdentify, CmdRelease}));
  EXPECT_TRUE(g.Boxes().back().text.contains(GetLangText("StrThecurrentsettingsislocked")));
  EXPECT_EQ(g.Boxes().back().title, GetLangText("StrLoadcurrentsettingstoDevice"));
  // Yes reads the device's settings over the ones to be loaded: Enter does not.
  EXPECT_EQ(g.Boxes().back().defaultButton, gui::Answer::No);
  // Yes reads from the device instead: no write at all.
  ConnectState = 0;
  g.Expect(gui::Answer::Yes);
  from = emu.FrameCount();
  EXPECT_TRUE(SendConnectDevice(1));
  EXPECT_EQ(Count(from, CmdBlockWrite), 0u);
  EXPECT_EQ(Count(from, CmdApplyProgram), 0u);
}

TEST_F(Load, PluginTheFirmwareLacksAsks) {
  auto& g = testing_support::TestGui();
  ProgramTable[1].AppKind() = 3;
  Bytes flags = emu.ReadMemory(tcp, 0, 95, 1);
  emu.WriteMemory(tcp, 0, 95, {std::uint8_t(flags[0] & ~0x08)});
  g.Expect(gui::Answer::No);
  EXPECT_FALSE(SendConnectDevice(1));
  EXPECT_TRUE(g.Boxes().back().text.contains("The DSP plug-in is not available in the current device firmware"));
}

TEST_F(Load, LinkCutMidwayIsAFailure) {
  TransportTimeScale = 0.05;
  // Identify, the header read and a few writes answer; the rest is silent.
  emu.InjectFault(tcp, emulator::Fault::Silent, 1000, 0, 4);
  EXPECT_FALSE(SendConnectDevice(1));
  EXPECT_EQ(DeviceTable[1].Connected, 0);
}

TEST_F(Load, FailedApplyWritesNoGroup) {
  GroupTable[0].InUse = -1;
  GroupTable[0].Membership[1 * 4 + 0] = -1;
  HeaderTable[1].HdrGroupMask() = 0;
  // Everything answers until the apply, which gets no reply.
  std::size_t frames = 0;
  {
    // Count the frames of a good load on a twin slot first.
    ResetGroupState();
    const std::size_t from = emu.FrameCount();
    ASSERT_TRUE(SendConnectDevice(1));
    frames = emu.FrameCount() - from;
    DisconnectDevice(1);
  }
  GroupTable[0].InUse = -1;
  GroupTable[0].Membership[1 * 4 + 0] = -1;
  HeaderTable[1].HdrGroupMask() = 0;
  emu.WriteMemory(tcp, 0, 91, {0});
  TransportTimeScale = 0.05;
  // identify + the frames before the apply (the release of the disconnect is not in a load)
  emu.InjectFault(tcp, emulator::Fault::Silent, 1000, 0, int(frames) - 1);
  const std::size_t from = emu.FrameCount();
  EXPECT_FALSE(SendConnectDevice(1));
  EXPECT_EQ(Commands(from).back(), CmdApplyProgram);
  EXPECT_EQ(emu.ReadMemory(tcp, 0, 91, 1)[0], 0);
}

// --- groups ---

TEST_F(Connect, GroupMarksClaimedOrNoted) {
  GroupTable[2].InUse = -1;
  GroupTable[2].Membership[1 * 4 + 1] = -1;
  GroupTable[2].Params.GainHigh = 2;
  GroupTable[2].Params.GainLow = 100;
  std::vector<int> refreshed;
  devices::Hooks.RefreshListFrmGroup = [&](int g, std::int16_t) { refreshed.push_back(g); };
  GroupTable[5].InUse = -1;  // no member of this slot: refreshed too
  emu.WriteMemory(tcp, 0, 91, {0x00});
  emu.WriteMemory(tcp, 0, 68, {1});
  std::size_t from = emu.FrameCount();
  ASSERT_TRUE(ConnectTcp());
  const auto writes = Blocks(from, CmdBlockWrite);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], (std::pair<std::uint32_t, int>{91, 1}));
  EXPECT_EQ(emu.ReadMemory(tcp, 0, 91, 1)[0], 0x02);
  bool gain = false;
  for (const auto& f : FramesFrom(from))
    if (f.Command() == CmdSetGain) {
      const std::uint8_t* b = f.Frame();
      gain = b[4] == 2 && b[5] == 1 && b[6] == 2 && b[7] == 100;
    }
  EXPECT_TRUE(gain);
  EXPECT_EQ(GroupConflict[5], 0);
  EXPECT_EQ(refreshed, (std::vector<int>{2, 5}));

  // Disconnect releases the mark it set.
  from = emu.FrameCount();
  DisconnectDevice(1);
  EXPECT_EQ(Commands(from), (std::vector<int>{CmdBlockWrite, CmdRelease}));
  EXPECT_EQ(emu.ReadMemory(tcp, 0, 91, 1)[0], 0x00);
  ASSERT_FALSE(AskedDeviceList.empty());
  EXPECT_EQ(AskedDeviceList.back().Key, "0A0B0C0D0E00");

  // A mark held by another controller is only noted, and left on disconnect.
  emu.WriteMemory(tcp, 0, 91, {0x02});
  from = emu.FrameCount();
  ASSERT_TRUE(SendConnectDevice(1));
  EXPECT_TRUE(Blocks(from, CmdBlockWrite).empty());
  EXPECT_EQ(Count(from, CmdSetGain), 0u);
  EXPECT_EQ(GroupConflict[5], -1);
  from = emu.FrameCount();
  DisconnectDevice(1);
  EXPECT_EQ(Commands(from), (std::vector<int>{CmdRelease}));
  EXPECT_EQ(GroupConflict[5], 0);
}

TEST_F(Connect, RemovingAConnectedTcpDeviceReleasesIt) {
  ASSERT_TRUE(ConnectTcp());
  testing_support::TestGui().Expect(gui::Answer::Yes);
  const std::size_t from = emu.FrameCount();
  EXPECT_TRUE(RemoveDeviceFromTile(1));
  EXPECT_EQ(Commands(from), (std::vector<int>{CmdRelease}));
  EXPECT_FALSE(TcpLink.IsConnected(1));
  EXPECT_EQ(DeviceTable[1].InUse, 0);
  ASSERT_FALSE(AskedDeviceList.empty());
  ASSERT_FALSE(RefusedDeviceList.empty());
  EXPECT_EQ(RefusedDeviceList.back().Key, "0A0B0C0D0E00");
  EXPECT_EQ(closed, std::vector<std::int16_t>{1});
  EXPECT_EQ(LinkTaskBusy, 0);
  EXPECT_EQ(ModalBusy, 0);
}

}  // namespace
