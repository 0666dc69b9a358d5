// The editor's command icons: guards, windows and busy flags, login, tool windows, the
// factory recall against the emulator, channel presets and the identify icon.

#include "devices/device_slots.h"
#include "editor/factory_recall.h"
#include "editor/windows/editor_widgets.h"
#include "link/device_memory.h"
#include "link/plugin/defaults.h"
#include <QTest>
#include <set>

#include "window_fixture.h"

namespace editor_window_test {
namespace {

using gui::Answer;

// Opens the editor on slot kBig and swaps the window calls for recorders, so a click on an icon
// can be judged by what it would have opened. Each recorder made by record() also copies the busy
// flags at that moment, because the flags are back to 0 by the time the click returns.
class CommandIcons : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Open(kBig);
    emu.ClearLog();
    // Returns a closure that keeps the name as a bare pointer, so pass string literals only; they
    // outlive the hooks that hold it.
    auto record = [this](const char* name) {
      return [this, name] {
        shown.push_back(name);
        busy.push_back({ModalBusy, PollingPaused, LinkTaskBusy, FirmwareUpdateOpen});
      };
    };
    editor::Calls.ShowStore = record("store");
    editor::Calls.ShowExportProgram = record("export");
    editor::Calls.ShowPwdProgram = record("pwdprogram");
    editor::Calls.ShowBackup = record("backup");
    editor::Calls.ShowRestore = record("restore");
    editor::Calls.ShowFwUpdate = record("firmware");
    editor::Calls.ShowSettings = record("settings");
    editor::Calls.ShowVersion = record("version");
    editor::Calls.ShowCopyCh = record("copy");
    editor::Calls.ShowPwd = record("pwd");
    // This hook takes an argument, so a wrapper builds the recorder and runs it at once. It
    // captures record by value because the local is gone when SetUp returns.
    editor::Calls.SaveProgramFile = [record](std::int16_t) { record("save")(); };
    editor::Calls.LoadProgramFile = [record](std::int16_t) { record("load")(); };
    // A test picks the file dialog's answer through backupChosen: the default -1 lets icon 18 go
    // on to the backup window, 0 acts as a cancel.
    editor::Calls.SelectBackupSaveFile = [this](std::int16_t) -> std::int16_t {
      shown.push_back("backupfile");
      return backupChosen;
    };
  }
  struct Busy {
    std::int16_t modal, polling, task, firmware;
  };
  // Adds one lock bit to those already set. The 16-bit mask is stored high byte first: function 12
  // gives 0x1000, so byte 0 becomes 0x10 and byte 1 stays as it was. The function must be 0 to 15;
  // a higher bit is lost in the cast.
  void UserLock(int function) {
    auto& h = HeaderTable[kBig];
    const std::uint16_t mask = std::uint16_t((h.HdrUserLockMask(0) << 8 | h.HdrUserLockMask(1)) | (1u << function));
    h.HdrUserLockMask(0) = std::uint8_t(mask >> 8);
    h.HdrUserLockMask(1) = std::uint8_t(mask);
  }
  std::vector<std::string> shown;
  std::vector<Busy> busy;
  std::int16_t backupChosen = -1;
};

// One row of the guard table: the state set up before a click, then the expected refusal text or
// the windows in the order they open. Flags use -1 for true, so connected is -1 on a live link and
// 0 offline.
struct GuardCase {
  int icon;
  int lockedFunction;  // user lock bit, -1 none
  std::int16_t admin;
  std::int16_t connected;
  std::int16_t linkKind;
  const char* refusalKey;  // nullptr: no refusal
  std::vector<std::string> windows;
};

TEST_F(CommandIcons, GuardsByLocksAdministratorAndLink) {
  // Rows for the same icon differ in one condition at a time. For icon 1, lock 12 refuses a normal
  // user, an administrator passes it and gets the export window before the save, and without the
  // lock a normal user goes straight to the save. Icon 3 opens the store window under the same
  // lock 8 that stops icon 2.
  const GuardCase cases[] = {
      {1, 12, 0, -1, LinkKindTcp, "StrThecurrentprogramcantbeexported", {}},
      {1, 12, 1, -1, LinkKindTcp, nullptr, {"export", "save"}},
      {1, -1, 0, -1, LinkKindTcp, nullptr, {"save"}},
      {2, 8, 0, -1, LinkKindTcp, "StrFunctionLoackedlc", {}},
      {2, 8, 1, -1, LinkKindTcp, nullptr, {"store"}},
      {3, 8, 0, -1, LinkKindTcp, nullptr, {"store"}},
      {12, -1, 0, -1, LinkKindUsb, "StrFunctionavailableinTCPIPmodeonly", {}},
      {12, -1, 0, -1, LinkKindTcp, nullptr, {"firmware"}},
      {14, 9, 0, -1, LinkKindTcp, "StrFunctionLoackedlc", {}},
      {17, -1, 0, 0, LinkKindTcp, "StrCantrestoreDeviceoffline", {}},
      {17, -1, 0, -1, LinkKindTcp, nullptr, {"restore"}},
      {18, -1, 0, 0, LinkKindTcp, "StrCantbackupdeviceoffline", {}},
      {18, 12, 0, -1, LinkKindTcp, "StrCantBackuplockedfunction", {}},
      {18, 12, 1, -1, LinkKindTcp, nullptr, {"backupfile", "backup"}},
      {13, -1, 0, -1, LinkKindTcp, nullptr, {"settings"}},
      {16, -1, 0, -1, LinkKindTcp, nullptr, {"copy"}},
      {9, -1, 0, -1, LinkKindTcp, nullptr, {}},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "icon " << c.icon << " lock " << c.lockedFunction << " admin " << c.admin);
    // UserLock only adds bits, so without this reset the lock of one row would still refuse the
    // icons of the next.
    HeaderTable[kBig].HdrUserLockMask(0) = HeaderTable[kBig].HdrUserLockMask(1) = 0;
    if (c.lockedFunction >= 0) UserLock(c.lockedFunction);
    FirTable[kBig].AdminMode = c.admin;
    Slot(kBig).Connected = c.connected;
    Slot(kBig).LinkKind = c.linkKind;
    shown.clear();
    busy.clear();
    testing_support::TestGui().Reset();
    // The answer is queued before the click, because the box is raised and answered inside
    // ImageBtnClick.
    if (c.refusalKey) testing_support::TestGui().Expect(Answer::Ok);
    if (c.icon == 14 && !c.refusalKey) testing_support::TestGui().Expect(Answer::No);
    W().ImageBtnClick(c.icon);
    const auto& boxes = testing_support::TestGui().Boxes();
    if (c.refusalKey) {
      // Fatal on purpose: boxes[0] must not be read when no box came up.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, GetLangText(c.refusalKey));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(shown, c.windows);
    // These are the flags as they stood while a window was open; the checks after the loop body's
    // window tests prove that the click cleared them again.
    for (const Busy& b : busy) {
      EXPECT_EQ(b.modal, -1);
      EXPECT_EQ(b.polling, -1);
    }
    if (c.icon == 17 || c.icon == 18) {
      for (std::size_t k = 0; k < busy.size(); ++k) {
        if (shown[k] != "backupfile") {
          EXPECT_EQ(busy[k].task, -1);
        }
      }
    }
    if (c.icon == 12 && !c.refusalKey) {
      // at() throws if the firmware window was never recorded, where a plain index would read past
      // the end.
      EXPECT_EQ(busy.at(0).firmware, -1);
    }
    EXPECT_EQ(ModalBusy, 0);
    EXPECT_EQ(PollingPaused, 0);
    EXPECT_EQ(LinkTaskBusy, 0);
    EXPECT_EQ(FirmwareUpdateOpen, 0);
  }
  // A cancelled backup file dialog opens no window.
  backupChosen = 0;
  // The last table row leaves the slot connected over TCP with no lock, so icon 18 passes its
  // guards and only the cancelled dialog stops it.
  shown.clear();
  W().ImageBtnClick(18);
  EXPECT_EQ(shown, std::vector<std::string>{"backupfile"});
}

TEST_F(CommandIcons, StoreAsksForTheProgramPasswordOnlyWhenTheProgramIsClosed) {
  FirTable[kBig].AdminMode = 1;
  W().ImageBtnClick(2);
  EXPECT_EQ(shown, std::vector<std::string>{"store"}) << "no lock on the program: no question";
  // A single bit in the lock mask is enough to bring up the question. The Yes queued below then
  // leads to the password window, which follows the store window.
  ProgramTable[kBig].ProgramLockMask(1) = 4;
  for (int k = 0; k < 6; ++k) ProgramTable[kBig].ProgramPassword(k) = std::uint8_t('7');
  testing_support::TestGui().Expect(Answer::Yes);
  shown.clear();
  W().ImageBtnClick(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"store", "pwdprogram"}));
  EXPECT_EQ(testing_support::TestGui().Boxes().back().title, GetLangText("StrProgramLockedLc"));
}

TEST_F(CommandIcons, LoginLogoutAndTheLockIconsCaptions) {
  auto& lbl5 = *W().ControlAs<editor::EdLabel>("LblBtn", 5);
  // Plays a password dialog that is always accepted. PwdDialogMode tells which icon opened it: 1
  // for login, 0 for the GUI lock, 10 for the panel lock, and only the matching flag is set.
  editor::Calls.ShowPwd = [] {
    if (PwdDialogMode == 1) FirTable[kBig].AdminMode = 1;
    if (PwdDialogMode == 0) HeaderTable[kBig].HdrGuiLock() = 1;
    if (PwdDialogMode == 10) HeaderTable[kBig].HdrPanelLock() = 1;
  };
  // Counts how often the locks are applied again: once each for login, logout and the GUI lock,
  // which makes 3. The second click on icon 4 writes 1 over 1 and must leave the count there.
  int locks = 0;
  editor::Layout.ApplyEditorLocks = [&locks](std::int16_t) { ++locks; };
  W().ImageBtnClick(5);
  EXPECT_EQ(FirTable[kBig].AdminMode, 1);
  EXPECT_EQ(lbl5.text(), GetLangText("StrLogoutlc"));
  EXPECT_EQ(lbl5.ForeColour(), 0x80FF);
  EXPECT_EQ(W().ToolTipOf("ImageBtn", 5), GetLangText("StrAdminLogout"));
  EXPECT_EQ(locks, 1);
  W().ImageBtnClick(5);  // log out without a window
  EXPECT_EQ(FirTable[kBig].AdminMode, 0);
  EXPECT_EQ(lbl5.text(), GetLangText("StrLoginlc"));
  EXPECT_EQ(lbl5.ForeColour(), 0xC0C0C0);
  EXPECT_EQ(locks, 2);

  W().ImageBtnClick(4);
  EXPECT_EQ(W().LabelColour("LblBtn", 4), 0x80FF);
  EXPECT_EQ(W().ToolTipOf("ImageBtn", 4), GetLangText("StrUnLockGUI"));
  EXPECT_EQ(locks, 3);
  W().ImageBtnClick(4);  // unchanged flag: nothing more
  EXPECT_EQ(locks, 3);
  W().ImageBtnClick(15);
  EXPECT_EQ(W().LabelColour("LblBtn", 15), 0x80FF);
  EXPECT_EQ(W().ToolTipOf("ImageBtn", 15), GetLangText("StrunLockPanel"));
  // InitGUI shows the same states from the records.
  W().InitGUI(kBig);
  EXPECT_EQ(W().LabelColour("LblBtn", 4), 0x80FF);
  EXPECT_EQ(W().LabelColour("LblBtn", 15), 0x80FF);
  EXPECT_EQ(lbl5.text(), GetLangText("StrLoginlc"));
}

// Covers the three states of a window shared by all slots. Closed, it is shown; open for this
// slot, it is raised; open for another slot, it is moved here and the open flag passes from that
// slot to this one.
TEST_F(CommandIcons, GeneratorAndAnalyserAreTakenOverNotOpenedTwice) {
  int genShown = 0, genRaised = 0, rtaShown = 0;
  std::vector<std::int16_t> genMoved, rtaMoved;
  editor::Calls.ShowNoiseGenerator = [&] { ++genShown; };
  editor::Calls.RaiseNoiseGenerator = [&] { ++genRaised; };
  editor::Calls.RefreshFrmNoiseGen = [&](std::int16_t s) { genMoved.push_back(s); };
  editor::Calls.ShowRta = [&] { ++rtaShown; };
  editor::Calls.InitFrmRTA = [&](std::int16_t s) { rtaMoved.push_back(s); };
  W().ImageBtnClick(7);
  EXPECT_EQ(genShown, 1);
  EXPECT_EQ(GeneratorOpen[kBig], -1);
  EXPECT_EQ(GeneratorDevice, kBig);
  W().ImageBtnClick(7);
  EXPECT_EQ(genRaised, 1);
  // Makes the generator look as if slot 9 had opened it, so the next click must move it and not
  // show a second one.
  GeneratorOpen[kBig] = 0;
  GeneratorOpen[9] = -1;
  W().ImageBtnClick(7);
  EXPECT_EQ(genShown, 1);
  EXPECT_EQ(genMoved, std::vector<std::int16_t>{kBig});
  EXPECT_EQ(GeneratorOpen[9], 0);
  EXPECT_EQ(GeneratorOpen[kBig], -1);

  DynEqOpen[4] = -1;
  W().ImageBtnClick(8);
  EXPECT_EQ(DynEqOpen[4], 0) << "the dynamic-EQ window closes first";
  EXPECT_EQ(rtaShown, 1);
  EXPECT_EQ(RtaOpen[kBig], -1);
  RtaOpen[kBig] = 0;
  RtaOpen[11] = -1;
  W().ImageBtnClick(8);
  EXPECT_EQ(rtaMoved, std::vector<std::int16_t>{kBig});
  EXPECT_EQ(RtaOpen[11], 0);
  EXPECT_EQ(RtaDevice, kBig);
}

TEST_F(CommandIcons, FactoryRecallOnlineRereadsWhatTheModelHas) {
  // Something else in the slot's record and in the device.
  ProgramTable[kBig].InpMuteMask() = 5;
  // Both devices are changed, and both slots stand on page 3, yet only kBig is recalled. The
  // refresh list further down must therefore hold kBig alone.
  for (std::int16_t slot : {kBig, kSmall}) {
    emu.WriteMemory(slot == kBig ? tcp_ : usb_, 0, 192 + 41, {0x0F});
    SelectedPage[slot] = 3;
    SelectedChannel[slot] = 3;
  }
  std::vector<std::int16_t> refreshed;
  editor::Calls.RefreshEditDevice = [&](std::int16_t s) {
    refreshed.push_back(s);
    // Sending has to be suppressed while the editor is refreshed from the new program; the flag
    // must be 0 again once the recall is over.
    EXPECT_EQ(SuppressSend, -1);
  };
  int channelRefreshes = 0;
  editor::Layout.RefreshChannelControls = [&](std::int16_t) { ++channelRefreshes; };
  FirTable[kBig].OutPresetChanged.fill(1);
  testing_support::TestGui().Expect(Answer::Yes);
  W().ImageBtnClick(14);

  const auto cmds = Commands();
  ASSERT_FALSE(cmds.empty());
  // The recall command must come before the reads, or they would fetch the program that is about
  // to be replaced.
  EXPECT_EQ(cmds.front(), int(CmdRecallFactory));
  EXPECT_EQ(emu.FrameCount(tcp_, CmdRecallFactory), 1u);
  // The record is the device's factory program, as the slot's own defaults give it.
  SetProgramDefaults(kBig, 1, 9);
  // SetProgramDefaults leaves its result in ProgramSpare, so this compares the record read from
  // the device with the locally built defaults. The input mutes set to 5 at the start must be
  // gone.
  EXPECT_EQ(ProgramTable[kBig], ProgramSpare);
  EXPECT_EQ(FirTable[kBig].OutPresetChanged, (std::array<std::int16_t, 8>{}));
  EXPECT_EQ(refreshed, std::vector<std::int16_t>{kBig});
  EXPECT_EQ(channelRefreshes, 1) << "a channel page is refreshed once more";
  for (int ch = 0; ch < 12; ++ch) EXPECT_EQ(FirTable[kBig].ResponseStale[std::size_t(ch)], -1);
  EXPECT_EQ(SuppressSend, 0);
  EXPECT_EQ(ModalBusy, 0);
  // The name is read back from the device too.
  EXPECT_EQ(W().windowTitle(), Slot(kBig).DeviceName + QStringLiteral(" - IP:127.0.0.1 - P1: FACTORY PROGRAM"));
}

TEST_F(CommandIcons, FactoryRecallReadsFirsOfTheModelsChannelsAndThePluginHeadOnlyFrom5) {
  struct Case {
    int endpoint;
    std::int16_t slot;
    std::uint8_t model;
    bool pluginHead;
  };
  // Two-input models read A, B and four outputs; types 0..4 have no plug-in area.
  for (const Case& c : {Case{tcp_, kBig, 9, true}, Case{usb_, kSmall, 0, false}, Case{usb_, kSmall, 5, true}}) {
    Device(c.slot, c.endpoint, c.model, QStringLiteral("X"));
    if (FrmEditDevice::Current()) W().InitGUI(c.slot);
    // Cleared after the slot is set up again, so that only frames of the recall itself are
    // counted.
    emu.ClearLog();
    SuppressSend = 0;
    editor::FactoryRecallOnline(c.slot);
    // One FIR set per input and output: a model with two inputs and four outputs gives 6.
    const std::size_t firReads = std::size_t(InputCountOf(c.slot) + OutputCountOf(c.slot));
    SCOPED_TRACE(int(c.model));
    EXPECT_EQ(emu.FrameCount(c.endpoint, CmdRecallFactory), 1u);
    // Every block read is counted by address: the FIR area starts at 8192.
    std::size_t firFrames = 0, headFrames = 0;
    std::set<int> channels;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      if (f.Command() != CmdBlockRead) continue;
      const std::uint8_t* b = f.Frame();
      // The block address is 24 bits, high byte first, in frame bytes 4 to 6; 8192 arrives as
      // 0x00, 0x20, 0x00.
      const std::uint32_t address = std::uint32_t(b[4]) << 16 | std::uint32_t(b[5]) << 8 | b[6];
      if (address >= 8192 && address < 8192 + 12 * 1536) {
        ++firFrames;
        // Each channel owns 1536 addresses, so a read at 15872 belongs to channel (15872 - 8192) /
        // 1536 = 5. The set counts a channel once, however many reads it takes.
        channels.insert(int((address - 8192) / 1536));
      }
      if (address >= 4096 && address < 4096 + 450) ++headFrames;
    }
    EXPECT_EQ(channels.size(), firReads);
    EXPECT_GT(firFrames, 0u);
    EXPECT_EQ(headFrames > 0, c.pluginHead);
  }
}

// The recall options byte, then the mute masks expected afterwards and whether the link masks and
// link gain modes survive.
struct KeepCase {
  std::uint8_t keep;
  std::uint8_t inMutes, outMutes;
  bool links;
};

TEST_F(CommandIcons, FactoryRecallOfflineKeepsWhatTheRecallOptionsSay) {
  // Together the rows pin down the option bits. Bit 0 keeps the input mutes (0x05), bit 2 keeps
  // the output mutes (0x22), bit 3 mutes every output (255) and bit 4 keeps the links. Row 0x0C
  // sets bits 2 and 3 together and shows that muting wins over keeping.
  const KeepCase cases[] = {
      {0x00, 0, 0, false},  {0x09, 0x05, 255, false}, {0x14, 0, 0x22, true},
      {0x0C, 0, 255, false}, {0x01, 0x05, 0, false},
  };
  SetAppFirDefaults(kBig);
  // A copy, because each pass spoils the live record with Bypass = 7 before the recall.
  const AppFirRecord factoryAppFir = AppFirTable[kBig];
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(int(c.keep));
    ProgramRecord& p = ProgramTable[kBig];
    p.InpMuteMask() = 0x05;
    p.OutMuteMask() = 0x22;
    p.InpLinkMask() = 3;
    p.OutLinkMask() = 0xF0;
    p.InpLinkGainMode() = 1;
    p.OutLinkGainMode() = 1;
    p.InpGainHigh(0) = 1;  // not kept
    FirTable[kBig].Taps[5][3] = 77;
    AppFirTable[kBig].Bypass = 7;
    HeaderTable[kBig].HdrRecallOptions() = c.keep;
    Slot(kBig).Connected = 0;
    emu.ClearLog();
    editor::RecallFactoryProgram(kBig);
    EXPECT_TRUE(Commands().empty());
    SetProgramDefaults(kBig, 1, 9);
    // Starts from the plain defaults and puts back only what the options keep, so comparing whole
    // records also catches a field that survived by mistake.
    ProgramRecord expected = ProgramSpare;
    expected.InpMuteMask() = c.inMutes;
    expected.OutMuteMask() = c.outMutes;
    if (c.links) {
      expected.InpLinkMask() = 3;
      expected.OutLinkMask() = 0xF0;
      expected.InpLinkGainMode() = expected.OutLinkGainMode() = 1;
    }
    EXPECT_EQ(p, expected);
    EXPECT_EQ(FirTable[kBig].Taps[5][3], 0);
    // Tap 0 returns to 1 << 21 = 2097152, while tap 3, set to 77 above, returns to 0.
    EXPECT_EQ(FirTable[kBig].Taps[5][0], 1 << 21);
    EXPECT_EQ(AppFirTable[kBig], factoryAppFir) << "plug-in defaults on model types 5..14";
  }
}

TEST_F(CommandIcons, FactoryRecallAnsweredNoChangesNothing) {
  ProgramTable[kBig].InpMuteMask() = 3;
  // Copied after the mute change, so a recall that ran despite the No would show up as a
  // difference.
  const ProgramRecord before = ProgramTable[kBig];
  testing_support::TestGui().Expect(Answer::No);
  W().ImageBtnClick(14);
  EXPECT_EQ(ProgramTable[kBig], before);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CommandIcons, ChannelPresetIconsOnOutputPagesOnly) {
  // Pairs of channel and action, 0 for load and 1 for save.
  std::vector<std::pair<std::int16_t, int>> calls;
  editor::Calls.LoadChannelPreset = [&](std::int16_t, std::int16_t ch) { calls.push_back({ch, 0}); };
  editor::Calls.SaveChannelPreset = [&](std::int16_t, std::int16_t ch) { calls.push_back({ch, 1}); };
  // Pages 0 and 3 are inputs of this 4 x 8 device, and 12 and 13 lie past its last output page,
  // 11; neither icon may act on them.
  for (std::int16_t page : {0, 3, 12, 13}) {
    W().SetPageTab(kBig, page);
    W().ImageBtnPresetClick(0);
    W().ImageBtnPresetClick(1);
  }
  EXPECT_TRUE(calls.empty());
  W().SetPageTab(kBig, 6);
  W().ImageBtnPresetClick(0);
  W().ImageBtnPresetClick(1);
  EXPECT_EQ(calls, (std::vector<std::pair<std::int16_t, int>>{{6, 0}, {6, 1}}));
  // With function 13 locked the click ends in a box, and the call count stays at the two made
  // before.
  UserLock(13);
  testing_support::TestGui().Expect(Answer::Ok);
  W().ImageBtnPresetClick(0);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title,
            GetLangText("StrOUTPUT") + " " + GetLangText("StrCHANNEL") + " " + GetLangText("StrPRESET"));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CommandIcons, IdentifySendsOnceAndTheHoldEndsAfterALinkBox) {
  // The test's mouse is not held: the hold ends at once, as after a box took the release.
  ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
  W().ImageButtonIdentifyMouseDown();
  EXPECT_EQ(IdentifyHeld, 0);
  EXPECT_EQ(emu.FrameCount(tcp_, CmdIdentifyBlink), 1u);
  W().ImageButtonIdentifyMouseUp();
  EXPECT_EQ(emu.FrameCount(tcp_, CmdIdentifyBlink), 1u) << "nothing on release";
  EXPECT_FALSE(devices::TileViews[kBig].PresenceShown);
  EXPECT_EQ(devices::TileViews[kBig].PresenceFillStyle, 1);

  // A link that fails during the press: the transport's box, then the hold is over.
  emu.InjectFault(tcp_, emulator::Fault::Silent, 1);
  // The one silent reply makes the transport raise its box during the press, so its answer must be
  // waiting already.
  testing_support::TestGui().Expect(Answer::Ok);
  W().ImageButtonIdentifyMouseDown();
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(IdentifyHeld, 0);
  EXPECT_FALSE(devices::TileViews[kBig].PresenceShown);
  EXPECT_EQ(W().LabelColour("LblButtonIdentify"), 0xC0C0C0);
}

// Sends press and release events to the icon itself, so the hold lasts between them, unlike the
// direct calls in the test before.
TEST_F(CommandIcons, IdentifyHeldWhileTheButtonIsDown) {
  auto* icon = W().Control("ImageButtonIdentify");
  QTest::mousePress(icon, Qt::LeftButton);
  EXPECT_EQ(IdentifyHeld, -1);
  EXPECT_TRUE(devices::TileViews[kBig].PresenceShown);
  EXPECT_EQ(devices::TileViews[kBig].PresenceFillStyle, 5);
  EXPECT_EQ(W().LabelColour("LblButtonIdentify"), 0x80FF);
  // The release lies outside the icon but must still end the hold, or the tile would keep its
  // identify mark.
  QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(-50, -50));  // released elsewhere
  EXPECT_EQ(IdentifyHeld, 0);
  EXPECT_EQ(emu.FrameCount(tcp_, CmdIdentifyBlink), 1u);
}

}  // namespace
}  // namespace editor_window_test
