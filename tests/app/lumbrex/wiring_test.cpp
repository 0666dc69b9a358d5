// Every hook table member of the lab is installed by its real start-up (the hand-over
// read, the installs and the window's load, as main runs them), apart from the seams named
// below.

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include "ui/controls/uc_combo.h"
#include "app/lumbrex/lab_program.h"
#include "lab/files/listen.h"
#include "lab/files/listen_read.h"
#include "lab/files/names.h"
#include "lab/files/state_files.h"
#include "lab/files/save_name.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/files/target_files.h"
#include "lab/host/handover_fixture.h"
#include "lab/host/scripted_server.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/intake.h"
#include "lab/measure/measure_dialog.h"
#include "lab/measure/measure_page.h"
#include "lab/measure/protect.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/load_edit.h"
#include "lab/params/startup_layout.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/plots/plot_model.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/frm_aeq_settings.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_link.h"
#include "lab/shell/redraw_timing.h"
#include "lab/shell/upload.h"
#include "lab/shell_windows/lab_controls.h"
#include "platform/audio/aeq_correction.h"
#include "platform/fileio/file_io.h"
#include "platform/numeric/pool.h"
#include "support/hook_scan.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

namespace {

// Members left unset on purpose: the call site does the real work itself while they are.
const std::map<std::string, const char*> kSeams = {
    {"GridTab.popupMenu", "a grid opens the menu of the window it sits on; a test catches the menu"},
};

// Short names for the lists below.
#define M(member) HOOK_MEMBER(member)
#define TABLE HOOK_TABLE
#define GLOBAL HOOK_GLOBAL

// Every table of the lab with every member, read after the start-up.
std::vector<testing_support::HookTable> Tables() {
  return {
      TABLE(BandCalls, lab::params::Bands, M(RemoveRow), M(SetCursor), M(SetFocus), M(LostFocus),
            M(SetAutoButton)),
      TABLE(BusyHooks, lab::measure::Busy, M(TimerRunning), M(SetTimerRunning), M(ShowPicture)),
      TABLE(CorrPlotCalls, lab::params::CorrPlots, M(SetPlotEnabled), M(SetFocusCorr), M(ShowCorrHandles),
            M(ShowTargetCursor), M(TargetAndPostCursorsShown), M(Changed)),
      TABLE(IrViewCalls, lab::measure::IrView, M(ShowIrName), M(ShowPageButtons)),
      TABLE(LabControlFactory, lab::windows::ControlFactory, M(MakePlot), M(MakeGrid)),
      TABLE(LabHooks, lab::Hooks, M(LoadAsioTmp), M(InitPlotTables), M(LoadTraceColors),
            M(CreateAeqParameters), M(ListSessions), M(LoadExtraTmp), M(LoadAsioDrivers), M(LoadLastIr),
            M(WindowTitle), M(AeqMode), M(SetAeqMode), M(CorrectionKind), M(SetEngineMode),
            M(LayoutTargetPanel), M(LoadInfoDevice), M(RefreshBypassButtons), M(RefreshIrCutWindow),
            M(ApplyDeviceHandoff), M(SetFileTarget), M(SetFileTargetPost), M(SaveAllTmp), M(EndMeasureRuns),
            M(CheckAeqAgainstDevice), M(LayoutSessionPanel), M(SaveAeqFile), M(ListSessionAeqFiles),
            M(LoadAEQPrj), M(LoadPlotTraceLayouts), M(SavePlotTraceLayouts), M(ShowSaveDialog),
            M(ShowSettings), M(QueryDeviceOnline), M(UploadAeqToChannel), M(LabSlot), M(DisconnectBridge),
            M(CloseAudio), M(AsioComboClicked), M(AsioButtonClicked), M(ControlPanelClicked),
            M(SessionComboClicked), M(SessionCommand), M(BypassButtonClicked), M(IrFileClicked),
            M(EndProgram)),
      TABLE(ListenPageHooks, lab::files::ListenHooks, M(LoadEdit), M(ShowWizardPage)),
      TABLE(LoadEditCalls, lab::params::LoadEditHooks, M(IrNameInUse), M(SetIrNameInUse), M(StoredIr),
            M(LoadIr), M(AEQModeItemSelected)),
      TABLE(MeasurePageCalls, lab::measure::MeasurePage, M(PopUpAsioMenu), M(ButtonStatus), M(ButtonEnabled),
            M(ShowFrmMeasure), M(ShowFrmTestMic), M(ComputeVerify), M(PlotResize)),
      TABLE(MeasureStoreHooks, lab::measure::MeasureStore, M(SaveMyIr), M(SaveMyIrVerify),
            M(ShowCurrentIrName)),
      TABLE(ParamFileHooks, ::FileHooks, M(LoadDeviceTmp), M(LoadPeqTmp), M(LoadPostPeqTmp),
            M(LoadSmoothMagnTmp), M(LoadSmoothPhaseTmp), M(LoadIrCutParamTmp), M(LoadMagnCorrTmp),
            M(LoadPhaseCorrTmp), M(LoadAeqFirTmp), M(LoadAeqIirTmp), M(LoadParamTmp), M(ListTargetFiles),
            M(ListPostTargetFiles), M(LoadTargetFile), M(LoadPostTargetFile), M(ClearRowSelection),
            M(AddTargetSegRow), M(AddEqTargetRow), M(AddEqPostTargetRow), M(AddSmoothMagnRow),
            M(AddSmoothPhaseRow), M(RemoveTargetSegRow), M(RemoveEqTargetRow), M(RemoveEqPostTargetRow),
            M(RemoveSmoothMagnRow), M(RemoveSmoothPhaseRow), M(SaveIrTmp)),
      TABLE(ParamViewSet, lab::params::Views, M(PanelChanged), M(PresetMenusChanged), M(ShowSaveDialog)),
      TABLE(PlotRecolourHooks, lab::plots::RecolourHooks, M(RefreshCalcPlots), M(RefreshListenPlots),
            M(RefreshVerifyPlots)),
      TABLE(RangeHooks, lab::plots::PlotRangeHooks, M(CheckMinMaxPlotUnWrap), M(CheckMinMaxPlotGroupDly)),
      TABLE(ResultPlotHooks, lab::ResultPlots, M(Enabled), M(SetEnabled), M(AddCurve), M(ReInitUndo),
            M(BeginRedraws), M(EndRedraws)),
      TABLE(SaveNameViews, lab::files::SaveNameView, M(SetTargetCaption), M(SetPostCaption),
            M(SetListenSessionCaption), M(RebuildTargetMenu), M(RebuildPostMenu), M(RefreshListenName)),
      TABLE(SessionViews, lab::files::SessionView, M(SetSessionCaption), M(SetSessionMenu)),
      TABLE(StartLayoutViews, lab::params::StartLayout, M(InitScroll), M(LoadnPlot)),
      TABLE(StartSteps, lab::params::StartHooks, M(PageSetupFirstHalf), M(FillCorrectionGrids),
            M(ShowModeAndBoost), M(ShowCorrectionKind), M(ShowFirAndRanges), M(ShowIirOptions),
            M(PageSetupSecondHalf)),
      TABLE(StoredPlotHooks, lab::files::StoredPlots, M(Enabled), M(SetEnabled), M(AddCurve), M(ReInitUndo),
            M(ClearVerifyTraces)),
      TABLE(TargetFileViews, lab::files::TargetViews, M(LoadPEQRemove), M(LoadPEQPostRemove)),
      GLOBAL(lab::OnServerGone),
      GLOBAL(lab::timing::OnAnswered),
      GLOBAL(lab::ShowUploadWarning),
      GLOBAL(lab::plots::windows::ResetListenTraceLayouts),
  };
}

#undef M
#undef TABLE
#undef GLOBAL

class LumbrexStart : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::FailOnUnsetHooks();
    ASSERT_TRUE(root_.isValid());
    start_ = QDir::currentPath();
    QDir(root_.path()).mkpath(QStringLiteral("Bin"));
    QDir(root_.path()).mkpath(QStringLiteral("work/Bin"));
    QFile::copy(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini"),
                root_.filePath(QStringLiteral("VorelLanguagesAeq.ini")));
    QFile f(root_.filePath(QStringLiteral("work/Bin/bin.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fx_.Write());
    f.close();
    QDir::setCurrent(root_.filePath(QStringLiteral("work")));
    // A simulated room, never the machine's sound cards.
    qputenv("LUMBREX_AUDIO", "sim");
  }
  void TearDown() override {
    program_.Uninstall();
    QDir::setCurrent(start_);
    qunsetenv("LUMBREX_AUDIO");
  }

  QTemporaryDir root_;
  QString start_;
  HandoverFixture fx_;
  lab::LabProgram program_;
};

TEST_F(LumbrexStart, EveryHookTableMemberIsInstalledByTheStartUp) {
  ASSERT_EQ(program_.Prepare({QStringLiteral("5"), QStringLiteral("1")}, root_.filePath(QStringLiteral("Bin"))),
            QString());
  // Qt's file-dialog settings go to Dravik's user folder, where Dravik keeps its own.
  EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
            root_.filePath(QStringLiteral("work/QtProject.conf")));
  program_.Install();
  // The start-up IR's load waits for the bridge's accept, then takes its place again.
  EXPECT_TRUE(program_.HoldsLastIrLoad());
  EXPECT_FALSE(lab::Hooks.LoadLastIr);

  testing_support::ExpectEveryHookWired(
      Tables(), kSeams, [](const std::string& header) { return header.rfind("lab/", 0) == 0; }, {"LabHooks.LoadLastIr"});
}

// The lab's correction leaves a core to the window's thread while it runs (not on two
// cores), and gives it back when the lab ends.
TEST_F(LumbrexStart, TheCorrectionLeavesACoreToTheWindow) {
  ASSERT_EQ(program_.Prepare({QStringLiteral("5"), QStringLiteral("1")}, root_.filePath(QStringLiteral("Bin"))),
            QString());
  const int cores = numeric::CoresAvailable();
  program_.Install();
  EXPECT_EQ(audio::CorrectionThreads(), cores > 2 ? cores - 1 : cores);
  program_.Uninstall();
  EXPECT_EQ(audio::CorrectionThreads(), cores);
}

// A target saved from the save dialog joins the preset menu and is the one shown, through
// the views the start-up installs.
TEST_F(LumbrexStart, ASavedTargetJoinsTheMenuAndIsShown) {
  ASSERT_EQ(program_.Prepare({QStringLiteral("5"), QStringLiteral("1")}, root_.filePath(QStringLiteral("Bin"))),
            QString());
  program_.Install();
  ASSERT_TRUE(program_.Window());
  QDir().mkpath(QStringLiteral("ZOV/Target"));  // Dravik's splash makes the lab's folders
  ASSERT_TRUE(lab::files::RunSaveNameAction(lab::files::kSaveTarget, QStringLiteral("Stage left")));
  QMenu* menu = program_.Window()->Menu("FileListMenu");
  ASSERT_TRUE(menu);
  QStringList items;
  for (const QAction* a : menu->actions()) items << a->text();
  EXPECT_TRUE(items.contains(QStringLiteral("Stage left"))) << items.join(QLatin1Char('|')).toStdString();
  auto* shown = dynamic_cast<UCCombo*>(program_.Window()->Control("UCLabelFileList"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->CaptionText(), QStringLiteral("Stage left"));
}

// An Ir.tmp the start cannot use is kept beside it, unsaid, and the default stored in its
// place once the bridge took the lab.
TEST_F(LumbrexStart, ADamagedIrTmpIsKeptAsideBeforeTheDefaultIsStored) {
  // Dravik's side admits the lab and answers its window message with no bytes.
  ScriptedServer bridge;
  bridge.Admit = [](std::int32_t, const QByteArray&) { return true; };
  bridge.SetScript([](BridgeServer&, std::int32_t, const QByteArray&) { return std::optional<QByteArray>(QByteArray()); });
  bridge.Start();
  fx_.port = bridge.Port();
  ASSERT_NE(fx_.port, 0);
  QFile f(root_.filePath(QStringLiteral("work/Bin/bin.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(fx_.Write());
  f.close();
  ASSERT_EQ(program_.Prepare({QStringLiteral("5"), QStringLiteral("1")}, root_.filePath(QStringLiteral("Bin"))),
            QString());
  const QString tmp = lab::files::TmpPath(QStringLiteral("Ir.tmp"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(tmp).path()));
  const std::vector<std::uint8_t> damaged = {2, 0, 0x70, 0x17, 0, 0, 1, 2, 3};  // tag 2, 6000 points, cut short
  ASSERT_TRUE(fileio::WriteFileAtomic(tmp, damaged));
  program_.Install();
  ASSERT_TRUE(program_.Connect());

  lab::files::IrData ir;
  ASSERT_TRUE(lab::files::LoadIrFile(tmp, ir));
  EXPECT_EQ(ir.Name, QStringLiteral("Default"));
  EXPECT_EQ(ir.Freq.size(), 6001u);
  const QDir folder = QFileInfo(tmp).dir();
  const QStringList kept = folder.entryList({QStringLiteral("Ir.unread-*.tmp")}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(fileio::ReadWholeFile(folder.filePath(kept[0])).Bytes, damaged);
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
  program_.Uninstall();
  lab::ResetHostLinkState();
}

// A run's warning box of its own, as the measurement shows it when the link goes.
class WarningRun : public lab::measure::GuardedRun {
 public:
  WarningRun() : GuardedRun(nullptr) {}
  void Say(const QString& text) { Warn(text, QStringLiteral("MEASURE")); }

 protected:
  const lab::measure::ProcessChoice& Processes() const override { return processes_; }
  int RunMode() const override { return 0; }
  QString BoxTitle() const override { return {}; }

 private:
  lab::measure::ProcessChoice processes_{};
};

// Dravik goes while a run's box says so: the window (and with it the program) closes
// only once the box was read, never under it.
TEST_F(LumbrexStart, ALostLinkClosesTheWindowOnlyAfterTheRunsBoxWasRead) {
  ASSERT_EQ(program_.Prepare({QStringLiteral("5"), QStringLiteral("1")}, root_.filePath(QStringLiteral("Bin"))),
            QString());
  program_.Install();
  QWidget* window = program_.Window();
  ASSERT_TRUE(window && window->isVisible());
  bool closedUnderTheBox = true;
  auto& gui = testing_support::TestGui();
  gui.whileShown = [&] {
    // The box's own loop takes the notice of the lost link.
    lab::OnServerGone();
    QCoreApplication::processEvents();
    closedUnderTheBox = !window->isVisible();
  };
  gui.Expect(gui::Answer::Ok);
  WarningRun().Say(QStringLiteral("The link to Dravik was lost"));
  EXPECT_FALSE(closedUnderTheBox);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000)) << "the window stays after the box";
}

}  // namespace
