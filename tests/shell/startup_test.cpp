// The start-up: folders, language index, the order's failure exits, the hooks it leaves
// installed, and the splash's reopening of the restored session.

#include "shell_fixture.h"

#include "devices/device_slots.h"
#include "devices/windows/frm_device.h"
#include "editor/state.h"
#include "link/image/hooks.h"
#include "link/plugin/state.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "shell/wiring.h"
#include "shell/windows/frm_splash.h"
#include "tables/name_tables.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace shell_testing {
namespace {

using shell::LoadResult;

// Only the splash step runs here, so no main window exists. SetUp() made the working folder
// current; the check on QDir::current() therefore proves that SplashLoad() itself moved to the
// program folder.
TEST_F(ShellFixture, SplashMakesWorkingFoldersUnderTheUserFolderAndMovesToTheProgram) {
  ASSERT_TRUE(shell::SplashLoad());
  // Both sides go through canonicalPath() because a temporary folder may be reached through a
  // symbolic link, and then two different texts name the same folder.
  EXPECT_EQ(QDir(AppFolder).canonicalPath(), QDir(work_.path()).canonicalPath());
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(program_.path()).canonicalPath());
  for (const char* rel : {"ZOV", "ZOV/Sessions", "ZOV/Tmp", "ZOV/Target", "ZOV/Post Target",
                          "ZOV/IR", "ZOV/Project", "FIR", "Preset", "Project", "Backup", "Bin"})
    EXPECT_TRUE(QDir(WorkPath(rel)).exists()) << rel;
  // The program's own files stay with the program; what Dravik writes for the lab, and
  // the one IR folder the lab and the editor's import share, are the user's.
  EXPECT_EQ(LabExePath, program_.path() + "/Bin/Lumbrex");
  EXPECT_EQ(HandoverPath, WorkPath("Bin/bin.ini"));
  EXPECT_EQ(ImportIrFolder, WorkPath("ZOV/IR"));
  EXPECT_EQ(SoftwareVersion, "0.5.0");
  EXPECT_EQ(OfflineFirmwareText, "?");
}

// Writes killed on their way left their temporaries: the start removes those in the
// folders Dravik writes and keeps the user's files, the lab's folders and anything younger
// than the start.
TEST_F(ShellFixture, TheStartRemovesTheTemporariesOfKilledWrites) {
  const QString infix = QLatin1String(fileio::kTemporaryInfix);
  // A minute back puts these files clearly before the start, so their age cannot be what keeps any
  // of them.
  const QDateTime past = QDateTime::currentDateTime().addSecs(-60);
  // Writes a one-byte file at a path relative to the user folder and gives it the wanted age. The
  // ASSERT inside leaves just the lambda, not the test.
  const auto put = [&](const QString& rel, const QDateTime& when) {
    // The subfolders do not exist yet: SplashLoad(), which makes them, runs after the files are
    // laid out.
    QDir().mkpath(QFileInfo(WorkPath(rel)).absolutePath());
    QFile f(WorkPath(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();  // now: written at the close, it would set the time again
    f.setFileTime(when, QFileDevice::FileModificationTime);
  };
  // One temporary for the user folder itself and one for each of five subfolders, shaped as target
  // name, infix, then a short tail of small letters or digits.
  const QStringList gone = {"tmpPrj.prj" + infix + "a1", "Project/p.prj" + infix + "zz9", "Bin/bin.ini" + infix + "0",
                            "Preset/p1.a44" + infix + "k3", "Backup/d.bck" + infix + "q", "FIR/f.saf" + infix + "w"};
  // Near misses, all old enough to go: a finished project, a name with another ending, a name that
  // holds the infix but ends in "Tail", and a temporary-shaped name inside the lab's ZOV/Tmp. The
  // infix alone must not condemn a file, and neither must its name without regard to the folder.
  const QStringList kept = {"Project/p.prj", "Project/p.prj.~write~", "Preset/notes" + infix + "Tail",
                            "ZOV/Tmp/Ir.tmp" + infix + "b2"};
  for (const QString& rel : gone + kept) put(rel, past);
  // Shaped like the project temporary that is removed, and in the same folder, so nothing but its
  // later time can save it.
  put("Project/q.prj" + infix + "c3", QDateTime::currentDateTime().addSecs(60));
  ASSERT_TRUE(shell::SplashLoad());
  for (const QString& rel : gone) EXPECT_FALSE(QFileInfo::exists(WorkPath(rel))) << rel.toStdString();
  for (const QString& rel : kept) EXPECT_TRUE(QFileInfo::exists(WorkPath(rel))) << rel.toStdString();
  EXPECT_TRUE(QFileInfo::exists(WorkPath("Project/q.prj" + infix + "c3")));
}

TEST_F(ShellFixture, AWorkingFolderThatCannotBeMadeStopsWithAMessage) {
  // A file where the lab's folder should be.
  QFile blocker(WorkPath("ZOV"));
  // A folder cannot be made where a plain file has the same name, so this stops ZOV and the
  // folders below it too.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The answer is queued before the call because the box opens, and has to be answered, inside
  // SplashLoad().
  Gui().Expect(gui::Answer::Ok);
  EXPECT_FALSE(shell::SplashLoad());
  // An ASSERT, since the next line reads the first box and must not run on an empty list.
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].icon, gui::Icon::Critical);
}

TEST_F(ShellFixture, LoadInstallsEveryWaitingHookAndStartsBothTimers) {
  ASSERT_EQ(Start(), LoadResult::Loaded);
  EXPECT_TRUE(Gui().Boxes().empty());

  // Hooks of the lower layers.
  EXPECT_TRUE(image::Hooks.PluginDefaults);
  // The hooks are tested as booleans: this shows that something is installed in them, not what it
  // does when called.
  EXPECT_TRUE(filters::Hooks.PluginCurvesOf);
  EXPECT_TRUE(lang::MainWindow.setCaption && lang::MainWindow.setVisible &&
              lang::MainWindow.setChecked && lang::MainWindow.setToolTip);
  EXPECT_TRUE(lang::CurrentDeviceInputCount);
  EXPECT_TRUE(CreatePopupMenuItemsHook);
  EXPECT_TRUE(WindowState.SlotInUse && WindowState.EditorOpen && WindowState.GroupInUse);
  EXPECT_TRUE(devices::Hooks.ShowTile && devices::Hooks.CloseTile);
  EXPECT_TRUE(plots::Hooks.PopupPlotMenu);
  EXPECT_TRUE(filters::Hooks.RefreshPlot);
  EXPECT_TRUE(image::Hooks.ClearExtIr);
  EXPECT_TRUE(SharedMenus.SetCaption && SharedMenus.SetVisible && SharedMenus.Popup);
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Toolbar), main_->ToolBar());

  // Globals and objects.
  EXPECT_EQ(TitlePrefix, "ZQ ");
  EXPECT_EQ(main_->windowTitle(), "ZQ XAL Series");
  EXPECT_EQ(AddDeviceChoice[0], 6);
  EXPECT_EQ(AddDeviceChoice[1], 2);
  EXPECT_EQ(SearchIpRange, (std::array<std::int16_t, 8>{192, 168, 0, 1, 192, 168, 0, 253}));
  EXPECT_EQ(SearchIdRange, (std::array<std::int16_t, 2>{1, 10}));
  EXPECT_EQ(SelectedPage[32], 12);
  EXPECT_EQ(EditOpenColour, 0x00FF00);
  EXPECT_EQ(DynEqTraceShown, (std::array<std::int16_t, 2>{1, 0}));
  EXPECT_EQ(AppFirDesignSettings, (std::array<std::int16_t, 5>{4, 250, 10000, 1, 59}));
  // 33 entries give the indexes 0 to 32, which is why the page check above can use index 32.
  EXPECT_EQ(TcpLink.SlotCount(), 33);
  EXPECT_TRUE(XalEngine.SystemDataLoaded());
  EXPECT_EQ(XalEngine.SampleRate(), 48000);
  EXPECT_EQ(FirDesignEngine.SampleRate(), 48000);
  EXPECT_EQ(FreqGrid.size(), std::size_t(GridPoints));
  EXPECT_TRUE(UDP != nullptr);
  EXPECT_EQ(AskedDeviceList.size(), 33u);
  EXPECT_EQ(RefusedDeviceList.size(), 33u);
  EXPECT_EQ(BridgePort, 0);  // no bridge installed yet
  // The test put no such file in the fresh user folder, so the start wrote it. The Chinese
  // start-up test below supplies the same file beforehand.
  EXPECT_TRUE(QFile::exists(WorkPath("tmpLangPrj.tmp")));

  // The menus with their start-up item counts, captions from the language build.
  EXPECT_EQ(main_->Items(SharedMenu::Generic).size(), 33u);
  EXPECT_EQ(main_->Items(SharedMenu::Peq).size(), 17u);
  EXPECT_EQ(main_->Items(SharedMenu::Peq)[3]->text(), "Hi-Shelving VariQ");
  EXPECT_EQ(main_->Items(SharedMenu::Plot)[1]->text(), "PHASE");
  EXPECT_EQ(main_->Items(SharedMenu::Smoothing)[5]->text(), "1/12");
  EXPECT_EQ(main_->Items(SharedMenu::Preset1).size(), 10u);
  EXPECT_EQ(main_->Items(SharedMenu::Preset2).size(), 10u);
  EXPECT_EQ(main_->Items(SharedMenu::Preset3).size(), 12u);
  EXPECT_EQ(main_->ImageAdd()->toolTip(), "Add new device");
  EXPECT_EQ(main_->ImageButton(8)->toolTip(), "Load channel preset");
  // isHidden() reads the widget's own state; isVisible() would also be false merely because the
  // window around it is not shown.
  EXPECT_TRUE(main_->ImageButton(6)->isHidden());
  EXPECT_TRUE(main_->LabelGuiUpdating()->isHidden());

  EXPECT_TRUE(main_->TimerDiscovery()->isActive());
  EXPECT_EQ(main_->TimerDiscovery()->interval(), 1000);
  EXPECT_TRUE(main_->TimerVuMeter()->isActive());
  EXPECT_EQ(main_->TimerVuMeter()->interval(), 100);
}

// The hooks are set before Start() and have to survive its RECORD_HOOK lines, or their calls would
// not be seen here.
TEST_F(ShellFixture, LoadRunsTheLaterSubsystemsStepsInOrder) {
  std::vector<std::string> calls;
  // The returned number is the port: 4711 must turn up in BridgePort, and the argument shows how
  // many clients the start asks for.
  shell::Hooks.StartBridgeServer = [&](int clients) {
    calls.push_back("bridge " + std::to_string(clients));
    return 4711;
  };
  // Looks at the tables at the moment of the call, so a load moved ahead of them shows up as
  // "session early" in the list compared below.
  shell::Hooks.LoadSession = [&] {
    // The session needs the tables and the grids.
    calls.push_back(FreqGrid.empty() || ModelNames.empty() ? "session early" : "session");
    return std::int16_t(-1);
  };
  shell::Hooks.InitEqCompareTable = [&] { calls.push_back("eq memories"); };
  ASSERT_EQ(Start(), LoadResult::Loaded);
  // Comparing the whole list catches a wrong order, a missing step and a repeated one alike.
  EXPECT_EQ(calls, (std::vector<std::string>{"bridge 33", "session", "eq memories"}));
  EXPECT_EQ(BridgePort, 4711);
  EXPECT_EQ(MaxClients, 33);
}

TEST_F(ShellFixture, FatalStartUpFailuresShowTheirMessageAndStopTheLoad) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    LoadResult result;
    QString text, title;
  };
  // A bridge hook that returns 0 is a failure, while having no bridge hook at all is not, as the
  // plain load above shows. For TcpInit a result other than 0, here 5, is the failure. The system
  // data case has to stay last: it deletes the file from the program folder, and the loop does not
  // copy it back.
  const std::vector<Case> cases = {
      {"bridge", [] { shell::Hooks.StartBridgeServer = [](int) { return 0; }; },
       LoadResult::BridgeFailed, "The local bridge server could not be started!", "ZADIdaDaze"},
      {"tcp", [] { shell::Hooks.TcpInit = [](std::int32_t) { return 5; }; },
       LoadResult::TcpFailed, "Wrong TCP initialization!", "ZADIdaDaze"},
      {"sysdata", [this] { QFile::remove(ProgramPath("data/sysdata.bin")); },
       LoadResult::SystemDataMissing, "File not found. Please reinstall the sw", "ZEV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Same order as TearDown(): the window of the previous case goes before the tables are reset.
    main_.reset();
    ResetEverything();
    // Repeats SetUp()'s folder settings, because the previous case's splash left the program
    // folder current.
    QDir::setCurrent(work_.path());
    ProgramFolder = program_.path();
    // Must follow ResetEverything(), which resets the shell hooks and would wipe out the arranged
    // failure; the session hook below is set late for the same reason.
    c.arrange();
    bool sessionLoaded = false;
    shell::Hooks.LoadSession = [&] {
      sessionLoaded = true;
      return std::int16_t(-1);
    };
    // Drops the boxes of the previous case, so that the count of one below belongs to this case.
    Gui().Reset();
    Gui().Expect(gui::Answer::Ok);
    // The missing file has to be noticed by the window's load, not by the splash: Start() returns
    // the same result when the splash fails, but then main_ stays null and the timer checks below
    // need it.
    EXPECT_EQ(Start(), c.result);
    ASSERT_EQ(Gui().Boxes().size(), 1u);
    EXPECT_EQ(Gui().Boxes()[0].text, c.text);
    EXPECT_EQ(Gui().Boxes()[0].title, c.title);
    EXPECT_EQ(Gui().Boxes()[0].icon, gui::Icon::Critical);
    // Nothing after the failed step ran: no tables, no session, no timers.
    EXPECT_FALSE(sessionLoaded);
    EXPECT_TRUE(FreqGrid.empty());
    EXPECT_FALSE(main_->TimerVuMeter()->isActive());
    EXPECT_FALSE(main_->TimerDiscovery()->isActive());
    EXPECT_EQ(InitFailed, c.result == LoadResult::SystemDataMissing ? -1 : 0);
  }
}

TEST_F(ShellFixture, LanguageIndexFileHoldingOneStartsInChinese) {
  QFile f(WorkPath("tmpLangPrj.tmp"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The bytes 01 00 are the 16-bit number 1, low byte first. The length is given because the text
  // holds a zero byte, at which a plain C string would end.
  f.write(QByteArray("\x01\x00", 2));
  // Closing writes out the buffered bytes, so the start finds the full two-byte file.
  f.close();
  ASSERT_EQ(Start(), LoadResult::Loaded);
  EXPECT_EQ(LanguageIndex, 1);
  EXPECT_EQ(main_->LabelButtonLanguage()->text(), "中文");
  EXPECT_TRUE(main_->Items(SharedMenu::Language)[1]->isChecked());
  EXPECT_FALSE(main_->Items(SharedMenu::Language)[0]->isChecked());
  EXPECT_EQ(main_->ImageAdd()->toolTip(), "添加新设备");
}

TEST_F(ShellFixture, SplashIs770By500PixelsAtAnyResolution) {
  // A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips: 770 x 15 = 11550 and 500 x 15 = 7500.
  // At 120 dpi it is 12 twips, giving 9240 and 6000.
  EXPECT_EQ(SplashSizeTwips(96), QSize(11550, 7500));
  EXPECT_EQ(SplashSizeTwips(120), QSize(9240, 6000));
}

TEST_F(ShellFixture, SplashReopensTilesFirstThenTheGroupWindowsInOrder) {
  std::vector<std::string> order;
  bool sessionLoaded = false;
  // Stands in for a saved session by filling the tables directly: TCP devices in slots 2 and 5,
  // groups 0 and 3 in use. The 7 in Reserved3 is a leftover that reopening must clear.
  shell::Hooks.LoadSession = [&sessionLoaded] {
    sessionLoaded = true;
    for (int slot : {2, 5}) {
      DeviceRecord& d = DeviceTable[std::size_t(slot)];
      d.InUse = -1;
      d.LinkKind = LinkKindTcp;
      d.LinkText = QStringLiteral("127.0.0.%1").arg(slot);
      d.ModelType = 6;
    }
    GroupTable[0].InUse = -1;
    GroupTable[3].InUse = -1;
    GroupTable[3].Reserved3 = 7;
    return std::int16_t(-1);
  };
  // The group windows belong to the main window (a frameless window left without an owner
  // goes behind it for good), so it is the program's window before they show.
  QWidget* owner = nullptr;
  // Notes CurrentGroup and the tiles as they are during the call; checking them after the tick
  // would not show that they were set before the group window opened.
  shell::Hooks.ShowGroupWindow = [&](int g) {
    order.push_back("group " + std::to_string(g) + " current " + std::to_string(CurrentGroup) +
                    (DeviceTile(2) && DeviceTile(5) ? " after tiles" : " before tiles"));
    owner = gui::ProgramWindow();
  };
  gui::QtGui dialogs;
  // Replaces the scripted Gui for this stretch, so ProgramWindow() in the hook above is answered
  // by the Qt implementation.
  gui::Install(&dialogs);
  FrmSplash splash;
  ASSERT_TRUE(splash.Load());
  EXPECT_TRUE(splash.Timer1()->isActive());
  EXPECT_EQ(splash.Timer1()->interval(), 2000);
  EXPECT_EQ(splash.Timer1()->timerType(), Qt::PreciseTimer) << "a coarse timer may tick up to 100 ms late";
  // The splash's wait makes the main window, hidden; its load waits for the tick.
  splash.PrepareMainWindow();
  FrmMain* made = nullptr;
  // The splash does not hand out its window before the tick, as the null MainWindow() below
  // confirms, so it is looked up among the application's top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = dynamic_cast<FrmMain*>(w)) made = m;
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->isVisible());
  EXPECT_FALSE(splash.MainWindow());
  EXPECT_FALSE(sessionLoaded);
  EXPECT_TRUE(order.empty());
  // Called directly instead of waiting out the 2000 ms of the timer.
  splash.Tick();
  // Install() was given the address of a local object, so the scripted Gui goes back in before
  // that object goes out of scope.
  gui::Install(&testing_support::TestGui());
  // The fixture takes over the window here, so TearDown() destroys it before resetting the tables.
  main_.reset(splash.MainWindow());
  ASSERT_TRUE(main_);
  // The tick must finish the window prepared earlier, not make a second one.
  EXPECT_EQ(main_.get(), made);
  EXPECT_EQ(owner, made);
  EXPECT_TRUE(sessionLoaded);
  EXPECT_TRUE(main_->isVisible());
  EXPECT_FALSE(splash.Timer1()->isActive());
  // Groups 1 and 2 are not in use and get no call; "current 3" shows that CurrentGroup follows the
  // group being opened, not a running count.
  EXPECT_EQ(order, (std::vector<std::string>{"group 0 current 0 after tiles",
                                             "group 3 current 3 after tiles"}));
  EXPECT_EQ(GroupTable[3].Reserved3, 0);
  EXPECT_EQ(GroupTable[3].InUse, -1);
  EXPECT_EQ(DeviceTile(2)->parentWidget(), main_->ClientArea());
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Tile, 5), DeviceTile(5));
}

}  // namespace
}  // namespace shell_testing

namespace shell_testing {
namespace {

TEST_F(ShellFixture, SearchRangeSettingsReplaceTheStartValuesOnlyWhenWellFormed) {
  struct Case {
    const char* ip;
    const char* ids;
    std::array<std::int16_t, 8> wantIp;
    std::array<std::int16_t, 2> wantIds;
  };
  const std::array<std::int16_t, 8> defIp{192, 168, 0, 1, 192, 168, 0, 253};
  const std::array<std::int16_t, 2> defIds{1, 10};
  // The first row is good; the others break both settings at once: a last number of 0 and an id of
  // 0, ranges that run backwards, an address of three parts with an id of 33, and text without
  // numbers. A refused setting leaves the start value whole, not half replaced.
  for (const Case& c : {Case{"127.0.0.2-127.0.0.9", "1-2", {127, 0, 0, 2, 127, 0, 0, 9}, {1, 2}},
                        Case{"127.0.0.0-127.0.0.9", "0-3", defIp, defIds},
                        Case{"127.0.0.9-127.0.0.2", "5-4", defIp, defIds},
                        Case{"127.0.0-127.0.0.9", "1-33", defIp, defIds},
                        Case{"junk", "x", defIp, defIds}}) {
    SCOPED_TRACE(c.ip);
    // Put back for each row, since the good first row changes both ranges.
    SearchIpRange = defIp;
    SearchIdRange = defIds;
    qputenv("DRAVIK_SEARCH_RANGE", c.ip);
    qputenv("DRAVIK_SEARCH_IDS", c.ids);
    shell::ApplySearchRangeSettings();
    EXPECT_EQ(SearchIpRange, c.wantIp);
    EXPECT_EQ(SearchIdRange, c.wantIds);
  }
  // The environment belongs to the whole process and TearDown() clears just DRAVIK_HOME, so these
  // would otherwise reach later tests.
  qunsetenv("DRAVIK_SEARCH_RANGE");
  qunsetenv("DRAVIK_SEARCH_IDS");
}

}  // namespace
}  // namespace shell_testing

namespace shell_testing {
namespace {

TEST_F(ShellFixture, PluginCurvesOfASlotComeFromItsPluginRecordsAndBanks) {
  DeviceTable[4].ModelType = 9;
  AppFirTable[4].Bypass = 1;
  AppFirTable[4].Input = 2;
  AppTable[4].PairInput = {3, 0};
  AppTable[4].PairBypass = 2;
  // Writing one point is enough for the curve to count as present: the result below has the full
  // number of points, not one.
  AppFirCurveMagnitude.Write(4, 0)[10] = -3.0f;
  const auto c = shell::PluginCurvesOf(4);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->FirBypass, 1);
  EXPECT_EQ(c->FirInput, 2);
  EXPECT_EQ(c->UnitInput, (std::array<std::uint8_t, 2>{3, 0}));
  // 2 is binary 10: the lowest bit is clear and the next one set.
  EXPECT_EQ(c->UnitBypassMask, 2);
  ASSERT_EQ(c->FirMagnitude.size(), std::size_t(AppFirCurveMagnitude.Points()));
  // -3 has an exact float form and is merely copied, so an exact comparison holds.
  EXPECT_EQ(c->FirMagnitude[10], -3.0f);
  EXPECT_TRUE(c->FirPhase.empty());  // never computed: flat
  EXPECT_TRUE(c->UnitMagnitude[1].empty());

  // The slot's plug-in records stay filled; changing the model alone must make the curves
  // disappear.
  DeviceTable[4].ModelType = 3;  // no plug-in on this model
  EXPECT_FALSE(shell::PluginCurvesOf(4));
  // 0 and 33 lie just outside the slots 1 to 32 and must give an empty result.
  EXPECT_FALSE(shell::PluginCurvesOf(0));
  EXPECT_FALSE(shell::PluginCurvesOf(33));
}

}  // namespace
}  // namespace shell_testing
