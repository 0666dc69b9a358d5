// The lab window offscreen: start-up state, pages, tool bar, mode menu, plot count,
// upload, LISTEN entry, timers and closing.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "lab/shell/layout.h"
#include "lab/shell/page_switch.h"
#include "platform/gui/gui.h"
#include "lab/shell_windows/lab_controls.h"
#include "lab/shell_windows/wheel_hook.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/language/language.h"
#include "window_fixture.h"

namespace {

// Counts the paint events of the object it is installed on, through a pointer to the test's own
// counter. Returning false lets the event go on, so the widget is still drawn.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(int* count) : count_(count) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++*count_;
    return false;
  }

 private:
  int* count_;
};

TEST_F(LabWindow, StartsOnTheWelcomePageWithItsControlsSetUp) {
  EXPECT_EQ(WizardPage, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnSelPage", i)->myStatus, i == 0 ? 1 : 0);
    EXPECT_EQ(Shown("FramePages", i), i == 0);
  }
  // Boxes 1, 2, 4 and 5 start disabled and without a caption; only 0 and 3 can be used, and they
  // carry the prompt checked below.
  for (int box : {1, 2, 4, 5}) {
    auto* c = w->ControlAs<UCCombo>("UCComboAsio", box);
    EXPECT_FALSE(c->myEnable) << box;
    EXPECT_TRUE(c->CaptionText().isEmpty()) << box;
  }
  for (int box : {0, 3}) {
    EXPECT_TRUE(w->ControlAs<UCCombo>("UCComboAsio", box)->myEnable);
    EXPECT_EQ(w->ControlAs<UCCombo>("UCComboAsio", box)->CaptionText(), GetLangText("StrMainBtn_4") + QStringLiteral(" ..."));
  }
  // These captions are fixed texts and not language entries, and their boxes stay disabled at the
  // start.
  const char* device[3][2] = {{"UCComboLabelChannel", "IN.A"}, {"UCComboLabelIIRMax", "30 PEQ"}, {"UCComboLabelFIRMax", "512 Taps"}};
  for (const auto& d : device) {
    EXPECT_EQ(w->ControlAs<UCComboLabel>(d[0])->CaptionText(), QString::fromLatin1(d[1]));
    EXPECT_FALSE(w->ControlAs<UCComboLabel>(d[0])->myEnable);
  }
  EXPECT_FALSE(w->ControlAs<UCButton>("UCBtnAsio", 3)->myEnable);
  auto* verify = w->ControlAs<UCButton>("UCBtnAsio", 2);
  EXPECT_TRUE(verify->myEnable);
  EXPECT_EQ(verify->CaptionText(), verify->toolTip());
  EXPECT_FALSE(Shown("ImageProcessing"));
  EXPECT_FALSE(Shown("ImageBtn", 2));
  EXPECT_TRUE(Shown("ImageBtn", 7));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ZOV"));
  EXPECT_EQ(w->ControlAs<QLabel>("LabelInfosFix", 3)->text(), GetLangText("StrLabelInfosFix_6"));
  EXPECT_TRUE(::LabControlVariants);
}

// The first interval is longer than the later ones: the first tick itself shortens it from 1500 to
// 150 ms. The tick is called directly, so the test does not wait for the timer.
TEST_F(LabWindow, MouseDisplayTimerStartsAt1500ThenRunsAt150) {
  QTimer* t = w->Timer("TimerMouseDisplay");
  EXPECT_TRUE(t->isActive());
  EXPECT_EQ(t->interval(), 1500);
  w->TimerMouseDisplayTick();
  EXPECT_EQ(t->interval(), 150);
}

TEST_F(LabWindow, PageSwitchShowsThePageAndItsToolBarItems) {
  // The order of the rows matters. The window starts on page 0 and a click on the page already
  // shown does nothing, so page 0 comes last, when it is a real switch again. A null hook means
  // that the row checks no call.
  const struct {
    std::int16_t page;
    bool plotTools, upload;
    const char* hook;
  } cases[] = {{1, true, false, nullptr}, {2, true, true, "LoadInfoDevice"}, {3, true, false, "RefreshBypassButtons"}, {0, false, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    calls.clear();
    w->PageButtonClicked(c.page);
    EXPECT_EQ(WizardPage, c.page);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Shown("FramePages", i), i == c.page);
      EXPECT_EQ(w->ControlAs<UCButton>("UCBtnSelPage", i)->myStatus, i == c.page ? 1 : 0);
    }
    EXPECT_EQ(Shown("ImageProcessing"), c.plotTools);
    EXPECT_EQ(Shown("ImagePlotView", 0), c.plotTools);
    EXPECT_EQ(Shown("ImageBtn", 2), c.upload);
    EXPECT_EQ(Shown("FrameSession"), c.upload);
    EXPECT_TRUE(Shown("ImageBtn", 7));
    if (c.hook) {
      EXPECT_EQ(Calls(c.hook), 1);
    }
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnSelPage", 3)->CaptionText(), GetLangText("StrIRTitleFrame_3"));
  }
  // The page already shown: nothing at all.
  w->PageButtonClicked(2);
  // Emptied after the first click, which may be a real switch; the second click on the same page
  // must then log nothing.
  calls.clear();
  w->PageButtonClicked(2);
  EXPECT_TRUE(calls.empty());
}

// A box that the new page's work asks for (the ZOV page's "phase left out") goes up once
// the page is switched and drawn, not over the old page's frame with the new page's plots.
TEST_F(LabWindow, ABoxOfThePagesEntryWaitsForThePageDrawn) {
  // A widget gets paint events only in a visible window, so the window is shown and exposed before
  // the counter is attached.
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  int painted = 0;
  PaintCounter counter(&painted);
  w->Control("FramePages", 2)->installEventFilter(&counter);
  // The starting values are the opposite of what is expected, and paintedAtBox starts at -1, so
  // the checks fail if the callback below never runs.
  bool welcomeShown = true, zovShown = false, lit = false;
  int paintedAtBox = -1;
  // Stands in for page work that has something to say. WhenPageShown holds the box back during a
  // switch until the new page is up and painted.
  lab::Hooks.LoadInfoDevice = [] {
    lab::WhenPageShown([] { gui::MsgBox(QStringLiteral("phase"), QStringLiteral("ZOV"), gui::Icon::Information); });
  };
  // Runs while the box is up and notes what the user would see behind it at that moment; the
  // checks after the click use these notes.
  testing_support::TestGui().whileShown = [&] {
    welcomeShown = w->Control("FramePages", 0)->isVisible();
    zovShown = w->Control("FramePages", 2)->isVisible();
    lit = w->ControlAs<UCButton>("UCBtnSelPage", 2)->myStatus == 1;
    paintedAtBox = painted;
    EXPECT_TRUE(w->grab().save(QDir(testing_support::BinDir()).filePath("../gallery/lab_zov_under_its_box.png")));
  };
  testing_support::TestGui().Expect(gui::Answer::Ok);
  w->PageButtonClicked(2);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_FALSE(welcomeShown);
  EXPECT_TRUE(zovShown);
  EXPECT_TRUE(lit);
  EXPECT_GT(paintedAtBox, 0);
  // Not switching: said at once.
  testing_support::TestGui().Expect(gui::Answer::Ok);
  // Called outside a switch, so there is no page to wait for and the second box appears at once.
  lab::Hooks.LoadInfoDevice();
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), 2u);
}

TEST_F(LabWindow, ModeMenuListsTwoModesAndAppliesAChange) {
  std::vector<std::int32_t> engine;
  lab::Hooks.SetEngineMode = [&](std::int32_t m) { engine.push_back(m); };
  w->ShowModeMenu();
  // The menu is shared between several controls, and this number marks the mode box as the one
  // that opened it. The item handler looks at it before it acts.
  EXPECT_EQ(PopupMenuOwner, 14);
  const auto items = w->Menu("GenericMenu")->actions();
  // The shared menu keeps all 33 entries and hides those it does not need, so the modes are the
  // two visible ones at the front.
  ASSERT_EQ(items.size(), 33);
  EXPECT_TRUE(items[0]->isVisible() && items[1]->isVisible() && !items[2]->isVisible() && !items[32]->isVisible());
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_EQ(items[1]->text(), GetLangText("strCorrectionMode_1"));
  EXPECT_FALSE(Shown("LabelGeo", 0));
  w->GenericMenuItemClicked(1);
  EXPECT_EQ(lab::CurrentAeqMode(), 1);
  EXPECT_EQ(engine, std::vector<std::int32_t>{1});
  EXPECT_EQ(Calls("RefreshIrCutWindow"), 1);
  EXPECT_TRUE(Shown("LabelGeo", 2));
  EXPECT_TRUE(Shown("Label2", 1));
  EXPECT_EQ(w->ControlAs<UCCombo>("UCComboAEQMode")->CaptionText(), GetLangText("strCorrectionMode_1"));
  // Choosing the mode already in force must not reach the engine again, so the list keeps its
  // single entry.
  w->GenericMenuItemClicked(1);  // the mode in force
  EXPECT_EQ(engine.size(), 1u);
  PopupMenuOwner = 3;  // the shared menu opened by someone else
  // With another owner the click is not meant for the mode box, and the mode stays 1.
  w->GenericMenuItemClicked(0);
  EXPECT_EQ(lab::CurrentAeqMode(), 1);
}

TEST_F(LabWindow, PlotCountSavesTheLayoutsFirst) {
  w->PageButtonClicked(3);
  calls.clear();
  w->PlotViewClicked(0);
  // The order counts: the layouts are saved while the old plot count still applies, and loaded for
  // the new one afterwards.
  EXPECT_EQ(calls, (std::vector<std::string>{"SavePlotTraceLayouts", "LoadPlotTraceLayouts"}));
  EXPECT_EQ(ViewState.PlotCountIndex, 0);
  EXPECT_TRUE(Shown("UCPlotListen1", 0));
  EXPECT_FALSE(Shown("UCPlotListen1", 1));
  calls.clear();
  // Asking for the count already shown neither saves nor loads.
  w->PlotViewClicked(0);
  EXPECT_TRUE(calls.empty());
  // Valid indices are 0 to 2; 5 is ignored and the earlier 0 stays.
  w->LoadnPlot(5);  // a count from a damaged file changes nothing
  EXPECT_EQ(ViewState.PlotCountIndex, 0);
  // On the welcome page only the count and the pictures change.
  w->PageButtonClicked(0);
  calls.clear();
  w->LoadnPlot(2);
  EXPECT_EQ(ViewState.PlotCountIndex, 2);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Shown("UCPlotListen1", 0));
}

TEST_F(LabWindow, ToolBarCommands) {
  // A mode of -1 means that the command leaves DialogMode alone, since each row sets it to -1
  // first. Commands 3 and 6 open the same dialog and differ just in the mode they set, 2 and 6.
  const struct {
    std::int16_t index;
    std::int16_t mode;
    const char* hook;
  } cases[] = {{3, 2, "ShowSaveDialog"}, {6, 6, "ShowSaveDialog"}, {4, -1, "ShowSettings"}, {7, -1, "LoadAEQPrj"}};
  for (const auto& c : cases) {
    calls.clear();
    DialogMode = -1;
    w->ToolBarCommand(c.index);
    EXPECT_EQ(Calls(c.hook), 1) << c.index;
    EXPECT_EQ(DialogMode, c.mode) << c.index;
  }
  calls.clear();
  w->ToolBarCommand(1);  // no session: nothing
  w->ToolBarCommand(5);
  w->ToolBarCommand(0);
  EXPECT_TRUE(calls.empty());
  // SessionLast is the index of the last session, so 0 means that there is one. Command 1, which
  // did nothing before, now sets mode 3.
  SessionLast = 0;
  w->ToolBarCommand(1);
  EXPECT_EQ(DialogMode, 3);
}

TEST_F(LabWindow, UploadPaths) {
  enum class Online { Failed, Off, On };
  // The rows follow the order of the checks: a running process ends the command silently, then a
  // device that is off line or cannot be asked brings the message box, and only an online device
  // gets the upload. Of its three results, Done alone marks the computed data as uploaded.
  const struct {
    const char* what;
    bool busy;
    Online online;
    lab::UploadResult result;
    bool refusedFlag;
    bool box, uploaded, asked;
  } cases[] = {
      {"busy", true, Online::On, lab::UploadResult::Done, false, false, false, false},
      {"off line", false, Online::Off, lab::UploadResult::Done, false, true, false, false},
      {"query failed", false, Online::Failed, lab::UploadResult::Done, false, true, false, false},
      {"refused", false, Online::On, lab::UploadResult::Refused, true, false, false, true},
      {"failed", false, Online::On, lab::UploadResult::Failed, false, false, false, true},
      {"done", false, Online::On, lab::UploadResult::Done, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComputedAeqUploaded = false;
    bool asked = false;
    // An empty optional stands for a query that failed, which is treated like a device that is off
    // line.
    lab::Hooks.QueryDeviceOnline = [&]() -> std::optional<bool> {
      if (c.online == Online::Failed) return std::nullopt;
      return c.online == Online::On;
    };
    lab::Hooks.UploadAeqToChannel = [&](std::int16_t, std::int16_t, std::int32_t) {
      asked = true;
      // The fake raises the flag as a refusing upload would; the command has to clear it again, as
      // the last check of each row demands.
      UploadRefused = c.refusedFlag;
      return c.result;
    };
    // The running timer is what marks the window as busy.
    if (c.busy) w->Timer("TimerProcessing")->start();
    if (c.box) testing_support::TestGui().Expect(gui::Answer::Ok);
    const std::size_t boxes = testing_support::TestGui().Boxes().size();
    w->ToolBarCommand(2);
    // Stopped after each command, so that a timer left running does not make the next row count as
    // busy.
    w->Timer("TimerProcessing")->stop();
    EXPECT_EQ(testing_support::TestGui().Boxes().size(), boxes + (c.box ? 1 : 0));
    if (c.box) {
      EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrMsgBox_0"));
      EXPECT_EQ(testing_support::TestGui().Boxes().back().title, GetLangText("StrSTORE"));
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ComputedAeqUploaded, c.uploaded);
    EXPECT_FALSE(UploadRefused);
  }
}

// Adds session folders on disk to the window fixture. The paths are built from AeqFolder, so they
// lie in the temporary folder.
class ListenEntry : public LabWindow {
 protected:
  QString Session(const QString& name) const { return AeqFolder + QStringLiteral("/Sessions/") + name; }
  QString AutoSaved(const QString& name) const { return Session(name) + QStringLiteral("/0_AutoSavedAeq.aeq"); }
  // Makes the parent folders first, so a test can write a session's file without creating the
  // session.
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void SaveWrites() {
    // The hook gets the path without its extension and adds .aeq itself. Its content "fresh" tells
    // a new file from the "old" ones a test has put there.
    lab::Hooks.SaveAeqFile = [](const QString& base) {
      Write(base + QStringLiteral(".aeq"), "fresh");
      return true;
    };
  }
};

TEST_F(ListenEntry, LeavesOneFreshAutoSaveInTheCurrentSession) {
  Write(AutoSaved(QStringLiteral("Hall")), "old");
  Write(AutoSaved(QStringLiteral("Stage")), "old");
  SessionNames = {QStringLiteral("Hall"), QStringLiteral("Stage")};
  SessionLast = 1;
  // Index 1 is Stage. Entering the page removes the auto-save of Hall and replaces the one of
  // Stage, so a single new file is left.
  CurrentSession = 1;
  SaveWrites();
  w->PageButtonClicked(3);
  EXPECT_FALSE(QFile::exists(AutoSaved(QStringLiteral("Hall"))));
  QFile fresh(AutoSaved(QStringLiteral("Stage")));
  ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
  EXPECT_EQ(fresh.readAll(), QByteArray("fresh"));
  EXPECT_EQ(Calls("ListSessionAeqFiles"), 1);
}

// Without a session the page makes the folder Session1, adds it to the names, selects it and shows
// it in the box before it auto-saves there.
TEST_F(ListenEntry, WithoutSessionsCreatesSession1) {
  SaveWrites();
  w->PageButtonClicked(3);
  EXPECT_TRUE(QDir(Session(QStringLiteral("Session1"))).exists());
  EXPECT_EQ(SessionNames.value(CurrentSession), QStringLiteral("Session1"));
  EXPECT_EQ(w->ControlAs<UCComboLabel>("UCComboLabelSession")->CaptionText(), QStringLiteral("Session1"));
  EXPECT_TRUE(QFile::exists(AutoSaved(QStringLiteral("Session1"))));
  EXPECT_EQ(Calls("ListSessionAeqFiles"), 1);
}

// A session folder that cannot be made is named and nothing is listed; a failed auto-save
// is named and the session is listed all the same.
TEST_F(ListenEntry, AFolderOrSaveThatFailsIsNamed) {
  // The ZOV folder is a file: no session folder can be made below it.
  Write(AeqFolder + QStringLiteral("/Sessions"), "not a folder");
  testing_support::TestGui().Expect(gui::Answer::Ok);
  w->PageButtonClicked(3);
  ASSERT_FALSE(testing_support::TestGui().Boxes().empty());
  EXPECT_TRUE(testing_support::TestGui().Boxes().back().text.contains(QStringLiteral("Session1")));
  // The failure does not undo the switch: the page is shown, but with no session folder nothing is
  // listed.
  EXPECT_EQ(WizardPage, 3);
  EXPECT_TRUE(Shown("FramePages", 3));
  EXPECT_EQ(Calls("ListSessionAeqFiles"), 0);

  // The blocking file gives way to a real session folder, so from here on only the save can fail.
  QFile::remove(AeqFolder + QStringLiteral("/Sessions"));
  QDir().mkpath(Session(QStringLiteral("Hall")));
  SessionNames = {QStringLiteral("Hall")};
  SessionLast = 0;
  lab::Hooks.SaveAeqFile = [](const QString&) -> bool { throw std::runtime_error("disk full"); };
  // Leaves the page first, because a click on the page already shown would not run its entry work
  // again.
  w->PageButtonClicked(0);
  testing_support::TestGui().Expect(gui::Answer::Ok);
  w->PageButtonClicked(3);
  EXPECT_TRUE(testing_support::TestGui().Boxes().back().text.contains(QStringLiteral("0_AutoSavedAeq.aeq")));
  // The log is not emptied in between, so this one call comes from the second entry; the first
  // made none.
  EXPECT_EQ(Calls("ListSessionAeqFiles"), 1);
  EXPECT_EQ(WizardPage, 3);
}

TEST_F(LabWindow, ClosingRunsEveryStepInOrder) {
  BridgeConnected = 1;
  // Puts the wheel hook in place, so that the zero count at the end shows that closing removed it.
  w->Activate();
  // Logs its name before it throws, so the expected list shows both that the save was tried and
  // that the later steps ran despite its failure.
  lab::Hooks.SaveAllTmp = [this] {
    calls.push_back("SaveAllTmp");
    throw std::runtime_error("cannot write");
  };
  w->close();
  EXPECT_EQ(calls, (std::vector<std::string>{"SaveAllTmp", "DisconnectBridge", "CloseAudio", "EndProgram"}));
  EXPECT_EQ(BridgeConnected, 0);
  EXPECT_EQ(lab::windows::WheelHookCount(), 0);
}

// PopupMenuOwner chooses the kind of plot and ActivePlotIdx the one among them: owner 0 with index
// 2 reaches UCPlot1(2), owner 2 with index 1 reaches UCPlotListen1(1).
TEST_F(LabWindow, PopUpItemsGoToTheControlThatOpenedTheMenu) {
  auto* calc = dynamic_cast<lab::windows::PlotPlaceholder*>(w->Control("UCPlot1", 2));
  auto* listen = dynamic_cast<lab::windows::PlotPlaceholder*>(w->Control("UCPlotListen1", 1));
  ASSERT_TRUE(calc && listen);
  PopupMenuOwner = 0;
  ActivePlotIdx = 2;
  w->MenuPopUpItemClicked(4);
  EXPECT_EQ(calc->lastView, 4);
  PopupMenuOwner = 2;
  ActivePlotIdx = 1;
  w->MenuPopUpItemClicked(1);
  EXPECT_EQ(listen->lastView, 1);
  PopupMenuOwner = 7;
  // Owner 7 is neither kind of plot, so view 3 is dropped and the last view stays 1.
  w->MenuPopUpItemClicked(3);
  EXPECT_EQ(listen->lastView, 1);
  std::vector<std::int16_t> targets;
  lab::Hooks.SetFileTarget = [&](std::int16_t i) { targets.push_back(i); };
  // The file list has its own handler: it passes the item's index to the hook even though the
  // owner is still 7.
  w->FileListMenuItemClicked(0);
  EXPECT_EQ(targets, std::vector<std::int16_t>{0});
}

}  // namespace
