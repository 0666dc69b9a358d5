// The main window's commands against the emulator: disconnect all and the exit sequence
// (what reaches the devices and in which order), the language switch and the shared
// pop-up menus' dispatch.

#include "shell_fixture.h"

#include "devices/device_slots.h"
#include "devices/tile_grid.h"
#include "devices/windows/frm_device.h"
#include "emulator/emulator.h"
#include "link/image/device_header.h"
#include "link/transport/commands.h"
#include "shell/quit_signals.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace shell_testing {
namespace {

// Runs the real command functions with the program loaded and its links connected to an emulator
// that has two TCP devices, one USB device and an RS-485 bus with ids 1 and 2. A test fills the
// global tables through the slot helpers, clears the frame log, queues the answer to the expected
// message box and only then calls the command. What was sent is read back from the emulator's log,
// and the rest from the globals, the hooks and the recorded boxes. Flags in the tables are -1 for
// set and 0 for clear.
class CommandsTest : public ShellFixture {
 protected:
  // The emulator has to be running before its pseudo-terminal paths are read, and the variable has
  // to be set before Start() loads the program. The order of the paths gives the port names: the
  // USB device is COM1 and the bus is COM2, which UsbSlot and BusSlot rely on.
  void SetUp() override {
    ShellFixture::SetUp();
    tcp_ = emu_.AddTcpRange("127.0.0.1", 2);
    usb_ = emu_.AddUsb();
    bus_ = emu_.AddRs485({1, 2});
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(emu_.PtyPath(usb_) + ":" +
                                                             emu_.PtyPath(bus_)));
    ASSERT_EQ(Start(), shell::LoadResult::Loaded);
    ended_ = false;
    // An exit only sets a flag here, so the test process lives on and can check what the exit did.
    shell::Hooks.EndProgram = [this] { ended_ = true; };
  }
  // The program side is taken down first, while the emulator is still there for links that a test
  // left open.
  void TearDown() override {
    ShellFixture::TearDown();
    qunsetenv("DRAVIK_SERIAL_PORTS");
    emu_.Stop();
  }

  static DeviceRecord& Slot(int s) { return DeviceTable[std::size_t(s)]; }
  // Marks the slot as in use and connected in the table only; no link is opened. The unique id
  // ends in the two-digit slot number, so slot 1 gets "000000000001", the key that the disconnect
  // test looks up.
  void Use(int s, std::int16_t kind) {
    DeviceRecord& d = Slot(s);
    d.InUse = -1;
    d.Connected = -1;
    d.LinkKind = kind;
    d.ModelType = 6;
    d.UniqueId = QStringLiteral("0000000000%1").arg(s, 2, 10, QLatin1Char('0'));
  }
  // `k` is an index into tcp_, not an endpoint number, and is independent of the slot. A failed
  // ASSERT in a helper leaves only the helper, so the test itself carries on and fails further
  // down.
  void TcpSlot(int s, int k) {
    Use(s, LinkKindTcp);
    Slot(s).LinkText = QString::fromStdString(emu_.TcpAddress(tcp_[std::size_t(k)]));
    ASSERT_EQ(TcpLink.Connect(s, Slot(s).LinkText, emu_.TcpPort(tcp_[std::size_t(k)]), 1000), 0);
  }
  void UsbSlot(int s) {
    Use(s, LinkKindUsb);
    Slot(s).LinkText = QStringLiteral("USB");
    // ComPort counts from 1 and SerialLinks from 0, so port 1 is SerialLinks[0].
    Slot(s).ComPort = 1;
    ASSERT_EQ(SerialLinks[0].Connect(QStringLiteral("COM1"), 57600), 0);
  }
  void BusSlot(int s, int id) {
    Use(s, LinkKindRs485);
    Slot(s).BusId = std::int16_t(id);
    Slot(s).LinkText = QStringLiteral("RS-485 ID=%1").arg(id, 2, 10, QLatin1Char('0'));
    Slot(s).ComPort = 2;
    // Devices on the bus share one port. The first slot opens it and a later one finds it open, so
    // BusSlot(3, 1) followed by BusSlot(4, 2) connects once.
    if (!SerialLinks[1].IsConnected()) {
      ASSERT_EQ(SerialLinks[1].Connect(QStringLiteral("COM2"), 115200), 0);
    }
  }
  // Commands received by an endpoint (the bus: by id), in order.
  std::vector<int> Commands(int endpoint, int busId = -1) const {
    std::vector<int> out;
    for (const emulator::FrameRecord& f : emu_.Frames())
      if (f.endpoint == endpoint && (busId < 0 || f.busId == busId)) out.push_back(f.Command());
    return out;
  }
  // Block writes' 24-bit addresses and lengths on an endpoint.
  std::vector<std::pair<int, int>> BlockWrites(int endpoint) const {
    std::vector<std::pair<int, int>> out;
    for (const emulator::FrameRecord& f : emu_.Frames()) {
      if (f.endpoint != endpoint || f.Command() != CmdBlockWrite) continue;
      const std::uint8_t* b = f.Frame();
      // Address and length are stored high byte first. Bytes 4 to 8 of 00 00 5B 00 01 give address
      // 91 and length 1, the pair the exit tests expect.
      out.emplace_back(b[4] << 16 | b[5] << 8 | b[6], b[7] << 8 | b[8]);
    }
    return out;
  }
  // Called before the log is read, since frames still on their way would be missed. The wait is
  // bounded, so a frame that never comes shows up in the expectations that follow and not as a
  // hang.
  void WaitFrames(std::size_t n) { emu_.WaitForFrames(n, 2000); }

  emulator::Emulator emu_;
  std::vector<int> tcp_;
  int usb_ = 0, bus_ = 0;
  bool ended_ = false;
};

TEST_F(CommandsTest, ExitReleasesEveryDeviceClosesTheLinksThenWritesTheSession) {
  TcpSlot(1, 0);
  UsbSlot(2);
  Slot(3).InUse = -1;  // known, off line: nothing is sent to it
  GroupTable[0].InUse = -1;
  // Membership is indexed by 4 * slot + input, so this is input 2 of slot 1. In the mask below
  // bits 1 and 2 are set; the exit clears bit 2 and leaves bit 1, which no group in the table
  // claims, so 0b0110 becomes 0b0010.
  GroupTable[0].Membership[4 * 1 + 2] = -1;
  HeaderTable[1][HdrGroupMaskOffset] = 0b0110;
  // Both start as true so that the test also fails if the session is never saved. The hook samples
  // the links at the moment of saving, which is what proves that they were closed before it.
  bool usbOpenAtSave = true, tcpOpenAtSave = true;
  shell::Hooks.SaveSession = [&] {
    usbOpenAtSave = SerialLinks[0].IsConnected();
    tcpOpenAtSave = TcpLink.IsConnected(1);
  };
  emu_.ClearLog();
  Gui().Expect(gui::Answer::Yes);
  EXPECT_TRUE(shell::ExitProgram());
  // Three frames in all: the block write and the release on TCP, and the release on USB.
  WaitFrames(3);

  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text, "Are you sure?");
  EXPECT_EQ(Gui().Boxes()[0].title, "Exit");
  // The group's input released on the device (one byte at 91), then the release.
  EXPECT_EQ(Commands(tcp_[0]), (std::vector<int>{CmdBlockWrite, CmdRelease}));
  EXPECT_EQ(BlockWrites(tcp_[0]), (std::vector<std::pair<int, int>>{{91, 1}}));
  EXPECT_EQ(HeaderTable[1][HdrGroupMaskOffset], 0b0010);
  EXPECT_EQ(Commands(usb_), (std::vector<int>{CmdRelease}));
  EXPECT_FALSE(usbOpenAtSave);
  EXPECT_FALSE(tcpOpenAtSave);
  EXPECT_TRUE(ended_);
}

// A termination signal is the exit without its question, run from the event loop once
// the modal window that was open has been closed as by its Cancel.
TEST_F(CommandsTest, TerminationSignalEndsAsTheExitDoesAfterClosingTheOpenModalWindow) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    // Connected afresh in each pass, because the quit of the pass before closed the link.
    TcpSlot(1, 0);
    bool saved = false;
    shell::Hooks.SaveSession = [&] { saved = true; };
    shell::InstallQuitSignals(shell::QuitProgram);
    ended_ = false;
    emu_.ClearLog();
    QDialog modal;
    // The zero timer fires only once an event loop runs, here the one inside exec(), so the signal
    // is raised while the modal window is open.
    QTimer::singleShot(0, [sig] { ::raise(sig); });
    const int shown = modal.exec();
    EXPECT_EQ(shown, QDialog::Rejected);
    // exec() returns as soon as the window is rejected, which may be before the quit has run; the
    // event loop has to go on turning until the end hook is called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended_; }, 5000));
    WaitFrames(1);
    // On a busy machine the meter poll may read the status once before the signal is
    // handled; from the quit on, only the release.
    std::vector<int> sent = Commands(tcp_[0]);
    while (!sent.empty() && sent.front() == CmdReadStatus) sent.erase(sent.begin());
    EXPECT_EQ(sent, std::vector<int>{CmdRelease});
    EXPECT_TRUE(saved);
    EXPECT_FALSE(TcpLink.IsConnected(1));
    EXPECT_TRUE(Gui().Boxes().empty());
  }
}

TEST_F(CommandsTest, ExitLeavesTheGroupMarkOfAnInputAnotherControllerHeld) {
  TcpSlot(1, 0);
  GroupTable[0].InUse = -1;
  GroupTable[0].Membership[4 * 1 + 1] = -1;
  GroupTable[0].Membership[4 * 1 + 2] = -1;
  // Inputs 1 and 2 are both members, but only input 1 carries the conflict mark. The exit
  // therefore clears bit 2 alone, giving 0b0010, and still sends the mask byte once. The conflict
  // mark itself is cleared as well.
  GroupConflict[4 * 1 + 1] = -1;  // already set on the device when we claimed it
  HeaderTable[1][HdrGroupMaskOffset] = 0b0110;
  emu_.ClearLog();
  Gui().Expect(gui::Answer::Yes);
  EXPECT_TRUE(shell::ExitProgram());
  WaitFrames(2);
  EXPECT_EQ(BlockWrites(tcp_[0]), (std::vector<std::pair<int, int>>{{91, 1}}));
  EXPECT_EQ(HeaderTable[1][HdrGroupMaskOffset], 0b0010);
  EXPECT_EQ(GroupConflict[4 * 1 + 1], 0);
}

TEST_F(CommandsTest, ExitAnsweredNoSendsAndWritesNothing) {
  TcpSlot(1, 0);
  bool saved = false;
  shell::Hooks.SaveSession = [&] { saved = true; };
  emu_.ClearLog();
  Gui().Expect(gui::Answer::No);
  EXPECT_FALSE(shell::ExitProgram());
  // The log was emptied after the connection was made, so a count of zero means that the refused
  // exit sent nothing at all.
  EXPECT_EQ(emu_.FrameCount(), 0u);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(ended_);
  EXPECT_EQ(ModalBusy, 0);
  EXPECT_TRUE(TcpLink.IsConnected(1));
}

TEST_F(CommandsTest, ExitWithoutASessionWriterKeepsTheLanguage) {
  LanguageIndex = 1;
  Gui().Expect(gui::Answer::Yes);
  EXPECT_TRUE(shell::ExitProgram());
  // Set back before the file is read, so the 1 expected below can come only from what the exit
  // wrote and not from the global.
  LanguageIndex = 0;
  EXPECT_EQ(shell::ReadLanguageIndexFile(), 1);
}

TEST_F(CommandsTest, CloseRequestIsCancelledUnlessConfirmed) {
  Gui().Expect(gui::Answer::No);
  // close() returns false when the window's close event is refused, so the answer to the box
  // decides the result.
  EXPECT_FALSE(main_->close());
  EXPECT_FALSE(ended_);
  Gui().Expect(gui::Answer::Yes);
  EXPECT_TRUE(main_->close());
  EXPECT_TRUE(ended_);
}

TEST_F(CommandsTest, DisconnectAllReleasesConnectedDevicesAndTheLastBusDeviceClosesTheBus) {
  TcpSlot(1, 0);
  BusSlot(3, 1);
  BusSlot(4, 2);
  Slot(3).Connected = 0;  // disconnected by its tile before: the bus stayed open for 4
  for (int s : {1, 3, 4}) ShowDeviceTile(std::int16_t(s));  // a tile starts off line
  // Showing the tiles cleared these flags, so they are set again for the two devices that count as
  // connected. Slot 3 stays off line and must get no release, although its bus is open.
  Slot(1).Connected = -1;
  Slot(4).Connected = -1;
  emu_.ClearLog();
  Gui().Expect(gui::Answer::Yes);
  shell::DisconnectAllCommand();
  // Two frames: one release on TCP and one on the bus for id 2.
  WaitFrames(2);

  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text, "Disconnect all devices, \nAre you sure?");
  EXPECT_EQ(Gui().Boxes()[0].title, "Disconnect");
  EXPECT_EQ(Commands(tcp_[0]), (std::vector<int>{CmdRelease}));
  EXPECT_EQ(Commands(bus_, 2), (std::vector<int>{CmdRelease}));
  EXPECT_TRUE(Commands(bus_, 1).empty());
  EXPECT_EQ(Slot(1).Connected, 0);
  EXPECT_EQ(Slot(4).Connected, 0);
  EXPECT_FALSE(TcpLink.IsConnected(1));
  // Slot 4 was the last connected device on the bus, so its release also closes the shared port.
  EXPECT_FALSE(SerialLinks[1].IsConnected());
  // The TCP device's later announcements are not offered again.
  const bool asked = std::any_of(AskedDeviceList.begin(), AskedDeviceList.end(),
                                 [](const ListPair& p) {
                                   return p.Key == "000000000001" && p.Value == "LAN";
                                 });
  EXPECT_TRUE(asked);
  EXPECT_EQ(PollingPaused, 0);
  EXPECT_EQ(ModalBusy, 0);
}

TEST_F(CommandsTest, DisconnectAllAsksNothingWithoutAConnectedDeviceAndDoesNothingOnNo) {
  Slot(1).InUse = -1;
  shell::DisconnectAllCommand();  // no box: nothing is connected
  EXPECT_TRUE(Gui().Boxes().empty());
  // Slot 2 uses the second TCP device, so there is now a connected device and the question is
  // asked.
  TcpSlot(2, 1);
  emu_.ClearLog();
  Gui().Expect(gui::Answer::No);
  shell::DisconnectAllCommand();
  EXPECT_EQ(emu_.FrameCount(), 0u);
  EXPECT_TRUE(TcpLink.IsConnected(2));
}

TEST_F(CommandsTest, LanguageSwitchRebuildsTextsOnlyOnAChange) {
  Use(2, LinkKindTcp);
  // Off line on purpose: the texts of a known device are rebuilt whether or not it is connected.
  Slot(2).Connected = 0;
  Slot(2).EditorOpen = -1;
  GroupTable[1].InUse = -1;
  DynEqOpen[2] = -1;
  std::vector<std::string> calls;
  shell::Hooks.RefreshTileLanguage = [&](std::int16_t s) { calls.push_back("tile " + std::to_string(s)); };
  devices::Hooks.InitGUI = [&](std::int16_t s) { calls.push_back("editor " + std::to_string(s)); };
  shell::Hooks.RefreshFormDynEQ = [&](std::int16_t s) { calls.push_back("dyneq " + std::to_string(s)); };
  shell::Hooks.InitFrmGroup = [&](int g) { calls.push_back("group " + std::to_string(g)); };

  // Emptied so that a rebuild would show as a refilled table; the switch to the language already
  // set must leave it empty.
  OnlineTexts.clear();
  shell::SwitchLanguage(0);  // already English: nothing rebuilt
  EXPECT_TRUE(OnlineTexts.isEmpty());
  EXPECT_TRUE(calls.empty());

  shell::SwitchLanguage(1);
  EXPECT_EQ(LanguageIndex, 1);
  // The order matters too: the windows of the device first, then the group's.
  EXPECT_EQ(calls, (std::vector<std::string>{"tile 2", "editor 2", "dyneq 2", "group 1"}));
  EXPECT_EQ(main_->LabelButtonLanguage()->text(), "中文");
  EXPECT_EQ(main_->ImageAdd()->toolTip(), "添加新设备");
  EXPECT_EQ(main_->Items(SharedMenu::Plot)[0]->text(), "幅度");
  EXPECT_TRUE(main_->Items(SharedMenu::Language)[1]->isChecked());
  // Qt's own texts (standard buttons, file dialogs) follow the language too.
  QMessageBox chinese(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_TRUE(chinese.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
  // Switching back proves that the Chinese Qt texts are taken out again, and not just put on top
  // once.
  shell::SwitchLanguage(0);
  QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_EQ(english.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

TEST_F(CommandsTest, LanguageItemClickSwitchesAndTheTileFollows) {
  Use(3, LinkKindTcp);
  Slot(3).Connected = 0;
  ShowDeviceTile(3);
  ASSERT_TRUE(DeviceTile(3));
  main_->Items(SharedMenu::Language)[1]->trigger();
  EXPECT_EQ(LanguageIndex, 1);
  EXPECT_EQ(DeviceTile(3)->ConnectLabel()->toolTip(), GetLangText("StrConnectToolTip"));
  // Guards the comparison above, which would also hold if both texts were empty.
  EXPECT_NE(DeviceTile(3)->ConnectLabel()->toolTip(), "");
}

TEST_F(CommandsTest, PopupPicksGoToTheReceiverTheKindNames) {
  std::vector<std::string> got;
  // `who` is copied into the inner function as a pointer, which is sound because the callers pass
  // string literals; `got` is held by reference and outlives the picks.
  auto rec = [&](const char* who) { return [&got, who](int i) { got.push_back(std::string(who) + std::to_string(i)); }; };
  GenericMenuReceivers[0] = rec("model");
  GenericMenuReceivers[2] = rec("tile info");   // lists only: not a receiver
  GenericMenuReceivers[14] = rec("unlisted");
  GenericMenuReceivers[23] = rec("dyneq channel");
  PeqMenuReceivers[1] = rec("peq out");
  SmoothingMenuReceiver = rec("smoothing");
  PresetMenuReceiver = rec("program");

  struct Case {
    SharedMenu menu;
    std::int16_t kind;
    int item;
  };
  for (const Case& c : {Case{SharedMenu::Generic, 0, 4}, Case{SharedMenu::Generic, 2, 1},
                        Case{SharedMenu::Generic, 14, 1}, Case{SharedMenu::Generic, 23, 3},
                        Case{SharedMenu::Generic, 30, 3}, Case{SharedMenu::Peq, 1, 16},
                        Case{SharedMenu::Peq, 3, 2}, Case{SharedMenu::Smoothing, 9, 5},
                        Case{SharedMenu::Preset1, 0, 9}, Case{SharedMenu::Preset2, 0, 0},
                        Case{SharedMenu::Preset3, 0, 11}}) {
    // The kind has to be set before the pick, because one menu serves several receivers and the
    // kind chooses among them.
    PopupMenuKind = c.kind;
    main_->Items(c.menu)[std::size_t(c.item)]->trigger();
  }
  // Generic kinds 2 and 14 yield nothing although receivers are installed, and neither do generic
  // kind 30 and PEQ kind 3. Smoothing is reached with kind 9, so it has a single receiver. The
  // preset menus form one run of numbers: item 0 of the second gives 10, and item 11 of the third
  // gives 20 + 11 = 31.
  EXPECT_EQ(got, (std::vector<std::string>{"model4", "dyneq channel3", "peq out16", "smoothing5",
                                           "program9", "program10", "program31"}));

  // The plot-type menu hands its picks to the plots' own dispatch.
  int plotPick = -1;
  plots::PlotMenuReceivers[2] = [&](int i) { plotPick = i; };
  PopupMenuKind = 2;
  main_->Items(SharedMenu::Plot)[1]->trigger();
  EXPECT_EQ(plotPick, 1);
}

TEST_F(CommandsTest, ToolBarCommandsRefuseFullTablesAndHoldTheFlagsAroundTheirWindows) {
  for (auto& g : GroupTable) g.InUse = -1;
  Gui().Expect(gui::Answer::Ok);
  shell::AddGroupCommand();
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].title, "Add group");
  EXPECT_EQ(Gui().Boxes()[0].icon, gui::Icon::Exclamation);

  // Slots 1 to 32 being taken is enough for the refusal; slot 0 is left alone.
  for (int s = 1; s <= 32; ++s) Slot(s).InUse = -1;
  bool addOpened = false;
  shell::Windows.ShowAddDevice = [&] { addOpened = true; };
  Gui().Expect(gui::Answer::Ok);
  shell::AddDeviceCommand();
  EXPECT_FALSE(addOpened);
  ASSERT_EQ(Gui().Boxes().size(), 2u);
  EXPECT_EQ(Gui().Boxes()[1].title, "Add device");
  EXPECT_EQ(Gui().Boxes()[1].icon, gui::Icon::Information);

  // Connect all: nothing without a device; the three flags held while the window is open.
  ResetDeviceTable();
  bool connectOpened = false;
  // The flags are checked inside the hook, the only moment at which they are held; after the
  // command returns they must be 0 again.
  shell::Windows.ShowConnect = [&] {
    connectOpened = true;
    EXPECT_EQ(LinkTaskBusy, -1);
    EXPECT_EQ(PollingPaused, -1);
    EXPECT_EQ(ModalBusy, -1);
    EXPECT_EQ(ConnectSingleMode, 0);
  };
  shell::ConnectAllCommand();
  EXPECT_FALSE(connectOpened);
  Slot(7).InUse = -1;
  // Set beforehand so that the 0 seen inside the window shows that the command cleared it.
  ConnectSingleMode = -1;
  shell::ConnectAllCommand();
  EXPECT_TRUE(connectOpened);
  EXPECT_EQ(LinkTaskBusy, 0);
  EXPECT_EQ(PollingPaused, 0);
  EXPECT_EQ(ModalBusy, 0);

  // Add device: a slot added by the window gets a cell and its tile.
  shell::Windows.ShowAddDevice = [&] {
    // Only slot 7 is in use at this point, so the first free slot is 1.
    EXPECT_EQ(AddDeviceSlot, 1);
    Use(AddDeviceSlot, LinkKindTcp);
    Slot(AddDeviceSlot).Connected = 0;
    // Reports to the command that the window added a device; the cell and the tile are made after
    // the window returns.
    AddDeviceResult = -1;
  };
  shell::AddDeviceCommand();
  EXPECT_TRUE(DeviceTile(1));
  EXPECT_NE(Slot(1).TileCell, 255);
}

TEST_F(CommandsTest, NewProjectAsksOnlyWhenDevicesAreKnown) {
  int closed = 0;
  shell::Hooks.CloseProject = [&] { ++closed; };
  shell::NewProjectCommand();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(Gui().Boxes().empty());
  Slot(4).InUse = -1;
  Gui().Expect(gui::Answer::No);
  shell::NewProjectCommand();
  // The count stays at 1: after a No the project is not closed a second time.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Gui().Boxes()[0].text, "All settings not saved will be lost, do you want to continue?");
}

}  // namespace
}  // namespace shell_testing

namespace shell_testing {
namespace {

TEST_F(CommandsTest, LoadedProjectShowsItsTilesOffLineThenItsGroupWindows) {
  std::vector<std::string> order;
  // The hook's result: 0 stands for a load that was refused or cancelled, -1 for one that took
  // place. Only with -1 does the hook fill the tables.
  std::int16_t result = 0;
  shell::Hooks.LoadProject = [&] {
    if (result == -1) {
      Use(6, LinkKindTcp);  // the file's devices come in as they were stored
      Slot(6).EditorOpen = -1;
      GroupTable[2].InUse = -1;
    }
    return result;
  };
  shell::Hooks.ShowGroupWindow = [&](int g) {
    // Notes whether the tile already exists when the group window is asked for, so the order of
    // the two steps can be read from the text.
    order.push_back("group " + std::to_string(g) + (DeviceTile(6) ? " after tile" : ""));
  };
  shell::LoadProjectCommand();  // refused or cancelled: nothing
  EXPECT_FALSE(DeviceTile(6));
  result = -1;
  shell::LoadProjectCommand();
  ASSERT_TRUE(DeviceTile(6));
  // The hook stored the device as connected with its editor open; both flags are cleared, since a
  // loaded project has no live link or window.
  EXPECT_EQ(Slot(6).Connected, 0);
  EXPECT_EQ(Slot(6).EditorOpen, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"group 2 after tile"}));
}

TEST_F(CommandsTest, LanguageLabelChecksTheCurrentItemAndPopsUpBelowTheLabel) {
  SharedMenu shown = SharedMenu::Generic;
  QPoint at;
  // Replaces the real pop-up, so no menu opens and the test gets the menu and the position it was
  // asked for.
  SharedMenus.Popup = [&](SharedMenu m, const QPoint& p) {
    shown = m;
    at = p;
  };
  // Set directly and not through SwitchLanguage, so the check mark found below must have been
  // moved by the click on the label.
  LanguageIndex = 1;
  main_->LabelButtonLanguageClick();
  EXPECT_EQ(shown, SharedMenu::Language);
  QLabel* label = main_->LabelButtonLanguage();
  EXPECT_EQ(at, label->mapToGlobal(QPoint(0, label->height())));
  EXPECT_TRUE(main_->Items(SharedMenu::Language)[1]->isChecked());
  EXPECT_FALSE(main_->Items(SharedMenu::Language)[0]->isChecked());
}

TEST_F(CommandsTest, DiscoveryTimerStartsTheAnnouncementListenerOnce) {
  ASSERT_TRUE(UDP);
  EXPECT_FALSE(UDP->IsListening());
  // qWait keeps the event loop running, so the timer can fire. It must then be inactive, which is
  // what keeps the listener from being started again.
  QTest::qWait(1200);
  EXPECT_TRUE(UDP->IsListening());
  EXPECT_FALSE(main_->TimerDiscovery()->isActive());
}

}  // namespace
}  // namespace shell_testing

namespace shell_testing {
namespace {

TEST_F(CommandsTest, ExitGoesOnPastADeviceWhoseLinkDrops) {
  TcpSlot(1, 0);
  TcpSlot(2, 1);
  // The first device drops its link on the release. It is still logged as having received that one
  // command, with no second try, and the exit has to go on to release slot 2, close both links and
  // save.
  emu_.InjectFault(tcp_[0], emulator::Fault::CloseLink, 1);
  bool saved = false;
  shell::Hooks.SaveSession = [&] { saved = true; };
  emu_.ClearLog();
  Gui().Expect(gui::Answer::Yes);
  EXPECT_TRUE(shell::ExitProgram());
  WaitFrames(2);
  EXPECT_EQ(Commands(tcp_[0]), (std::vector<int>{CmdRelease}));
  EXPECT_EQ(Commands(tcp_[1]), (std::vector<int>{CmdRelease}));
  EXPECT_FALSE(TcpLink.IsConnected(1));
  EXPECT_FALSE(TcpLink.IsConnected(2));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(ended_);
}

}  // namespace
}  // namespace shell_testing
