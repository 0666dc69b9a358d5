// The ZOV panel on the lab window: typed values and clicks reach the engine and come back
// on the controls, the frames follow the kind, the LISTEN page's Enable buttons follow the
// channel's bypass bits. Pictures go to <build>/gallery/lab_params_zov_*.png.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "lab/files/install.h"
#include "lab/files/listen.h"
#include "lab/files_windows/grid_tab.h"
#include "lab/files_windows/install_windows.h"
#include "lab/files_windows/listen_page.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/correction.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/params_windows/device.h"
#include "lab/params_windows/install.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "lab/shell_windows/click_label.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_controls.h"
#include "lab/shell_windows/lab_text_box.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/language/state.h"

namespace {

using namespace lab::params;

// Records the hand-overs the panel's own controls cause: magnitude and phase correction, FIR, IIR
// and the kind. The other calls are swallowed, so activity elsewhere on the page does not disturb
// a comparison of the list.
class Engine : public ParamEngine {
 public:
  QStringList calls;
  audio::AeqParamFir fir;
  void SetParameters(const audio::AeqParamSet&) override {}
  void IrWindowChanged(const audio::AeqParamIrWindow&) override {}
  void SmoothMagnChanged(const audio::AeqParamSmoothing&) override {}
  void SmoothPhaseChanged(const audio::AeqParamSmoothing&) override {}
  void TargetChanged(const audio::AeqParamTarget&) override {}
  void PostEqChanged(const audio::AeqParamPostEq&) override {}
  void CorrMagnChanged(const audio::AeqParamCorrection&) override { calls << "CorrMagnChanged"; }
  void CorrPhaseChanged(const audio::AeqParamCorrection&) override { calls << "CorrPhaseChanged"; }
  // Both steps form one expression, joined by the comma operator. The copy lets a test read the
  // values after the call has returned.
  void FirChanged(const audio::AeqParamFir& f) override { calls << "FirChanged", fir = f; }
  void IirChanged(const audio::AeqParamIir&) override { calls << "IirChanged"; }
  void SetCorrectionKind(std::int32_t k) override { calls << QStringLiteral("Kind %1").arg(k); }
};

// Starts each test with the complete window shown, page 2 selected and its panel 4 open, so a test
// can type and click at once.
class ZovPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    // Emptied before the installs below, so that nothing an earlier test put there is carried
    // over.
    lab::windows::ControlFactory = {};
    lab::plots::windows::InstallCalcPlots();
    windows::InstallParams(nullptr);
    lab::files::InstallFileHooks();
    lab::files::windows::InstallFileWindows();
    ResetParamsState();
    CorrPanel = {};
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir_.path();
    QDir(dir_.path()).mkpath("Tmp");
    LanguageIndex = 0;
    LabChannel = 5;
    LabDevice.ModelType = 6;
    // Outputs start at channel 4, so channel 5 is output index 5 - 4 = 1, and this sets the mode
    // of the channel chosen above.
    LabProgram.OutXoverMode(1) = 3;
    // An empty hook, so a call to end the program does nothing to the test run.
    lab::Hooks.EndProgram = [] {};
    // What the load and the close ask of the parts not here (the program's other windows).
    lab_testing::RecordWindowHooks();
    lab_testing::RecordFileViews();
    // The dialogs and the engine are connected before the window is built, so that whatever the
    // load shows or hands over lands in this test's objects. Both are plain pointers to members;
    // TearDown must clear them.
    gui::Install(&gui_);
    gAeq = &engine_;
    w = std::make_unique<FrmWizPellix>();
    w->resize(1920, 1080);
    windows::AttachParamPanels(*w);
    lab::files::windows::InstallListenPage(*w);
    w->Load();
    w->show();
    w->PageButtonClicked(2);
    lab::TogglePanel(*w, 2, 4);
    RevealParamPanel(*w, 4);
  }
  void TearDown() override {
    // The page and the panels are released while the window still exists. The window then goes
    // before gAeq and the dialogs are disconnected, so a call made while closing still finds them.
    lab::files::windows::UninstallListenPage();
    windows::DetachParamPanels();
    w.reset();
    gAeq = nullptr;
    gui::Install(nullptr);
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
    ResetLabShellState();
  }
  // Sends real key events and commits with Return, so the text takes the same path as a user's
  // entry. A failed ASSERT_TRUE leaves this helper but not the test that called it.
  void Type(const char* box, int index, const QString& text) {
    auto* b = w->ControlAs<lab::windows::LabTextBox>(box, index);
    ASSERT_TRUE(b);
    b->setFocus();
    b->clear();
    QTest::keyClicks(b, text);
    QTest::keyClick(b, Qt::Key_Return);
  }
  // Raises the label's signal directly, without a mouse event, so the label's position and size
  // play no part. Index -1 is used for a control that is not part of an indexed group.
  void Click(const char* name, int index = -1) {
    auto* l = w->ControlAs<lab::windows::ClickLabel>(name, index);
    ASSERT_TRUE(l);
    emit l->clicked();
  }
  QString Text(const char* box, int index = -1) { return w->ControlAs<QLineEdit>(box, index)->text(); }
  // Asks whether the control would be visible if the window were, so a hidden frame between the
  // two counts but the state of the window itself does not.
  bool Shown(const char* name) { return w->Control(name)->isVisibleTo(w.get()); }
  // Fails when the picture cannot be written; its content is not compared with anything.
  void Save(const char* name) {
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/lab_params_zov_") + name + QStringLiteral(".png")));
  }

  QTemporaryDir dir_;
  gui::ScriptedGui gui_;
  Engine engine_;
  // Declared last and so destroyed first, before the engine and dialogs it may still use.
  std::unique_ptr<FrmWizPellix> w;
};

TEST_F(ZovPanel, TypedValuesAndClicksReachTheEngineAndTheControls) {
  // A value that cannot stay as typed is corrected before the hand-over: 600 becomes 512 in the
  // box and in the engine alike.
  Type("TextTaps", -1, "600");
  EXPECT_EQ(Text("TextTaps"), "512");
  EXPECT_EQ(engine_.fir.Taps, 512);
  Type("TextBoost", -1, "45");
  EXPECT_EQ(Text("TextBoost"), "30");
  Type("TextFreqMinMax", 0, "10");
  EXPECT_EQ(Text("TextFreqMinMax", 0), "20");
  // Typing a frequency limit by hand switches the automatic range off.
  EXPECT_FALSE(MagnCorrParams.AutoRange);
  // Drops the calls of the typing above, so the next comparison shows that a change of kind sends
  // exactly one call.
  engine_.calls.clear();
  Click("LabelSelCorr", 2);
  EXPECT_EQ(engine_.calls, (QStringList{"Kind 2"}));
  EXPECT_TRUE(Shown("FrameIir"));
  EXPECT_TRUE(Shown("FrameFir"));
  // Switching the phase correction off hides its frame as well.
  Click("LabelOptionCorr", 1);
  EXPECT_FALSE(PhaseCorrParams.Enabled);
  EXPECT_FALSE(Shown("FramePhase"));
  Click("LabelCheckMinPhase");
  EXPECT_TRUE(FirParams.MinimumPhase);
  // Choosing minimum phase also switches the automatic latency off.
  EXPECT_FALSE(FirParams.AutoLatency);
}

TEST_F(ZovPanel, TenIirBandsShowInTheFrameFromTheFirstRow) {
  Click("LabelSelCorr", 1);
  ChannelMaxIirFilters = 10;
  auto* grid = w->ControlAs<GridTab>("GridIIRAeq");
  ASSERT_TRUE(grid);
  // The lower edge of a control in the layout's units, from which the expected gaps below are
  // built.
  const auto bottom = [this](lab::Ctl c) { return w->Get(c, lab::Prop::Top) + w->Get(c, lab::Prop::Height); };
  // Ten bands come first and eight second, so the second pass also checks that the option label
  // comes back and pushes the grid down again.
  for (const int count : {10, 8}) {
    SCOPED_TRACE(count);
    IirParams.FilterCount = count;
    // The refill after a computation: every row at once, then one layout.
    for (int b = 0; b < 10; ++b)
      grid->AddAllRowUsed(std::int16_t(b), QString::number(100 * (b + 1)), "0", "1", true, true, false);
    grid->refreshGrid();
    // The refill must leave the list at its top, or the first band would be out of view.
    EXPECT_EQ(grid->Scroll()->ucmValue(), 0);
    const bool option = count != 10;
    EXPECT_EQ(Shown("LabelOptionIIR"), option);
    // The grid hangs 200 units below whatever stands above it: the option label when it shows,
    // otherwise the label before it.
    const lab::Ctl above = option ? lab::Ctl{"LabelOptionIIR"} : lab::Ctl{"Label6", 8};
    // Twips land on whole pixels (15 twips each).
    EXPECT_NEAR(w->Get({"GridIIRAeq"}, lab::Prop::Top), bottom(above) + 200, 15);
    // The frame holds the five visible rows and the scroll bar, not the unused button row.
    EXPECT_NEAR(w->Get({"FrameIir"}, lab::Prop::Height), bottom({"GridIIRAeq"}) - 450, 15);
    EXPECT_GT(w->Get({"FrameIir"}, lab::Prop::Height), w->Get({"GridIIRAeq"}, lab::Prop::Top) + 300 + grid->ListHeight());
    // The panel's stored height has to follow the frame, with 200 units to spare.
    EXPECT_NEAR(ParamPanels[4].OpenHeight, bottom({"FrameIir"}) + 200, 15);
  }
  Save("iir_ten_bands");
}

TEST_F(ZovPanel, BypassButtonsFollowTheChannel) {
  LabChannel = 0;
  LabProgram.InpEqMode(0) = 1;
  // For input 0 in mode 1 the bypass is bit 0 + 4 = 4 of byte 85, hence 0x10. A set bit means
  // bypassed and gives status 0; a cleared one gives 1.
  LabProgram[85] = 0x10;
  windows::RefreshBypassButtons();
  EXPECT_FALSE(w->Control("UCBtnByp", 1)->isVisibleTo(w.get()));
  EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 0)->myStatus, 0);
  LabProgram[85] = 0;
  windows::RefreshBypassButtons();
  EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 0)->myStatus, 1);
}

TEST_F(ZovPanel, ReloadNoticeWarnsUnlessOnlyTheBypassChanged) {
  struct Case {
    std::int16_t page;
    bool bypass, mode;
    std::size_t boxes;
  } cases[] = {{2, true, false, 0}, {3, false, true, 1}, {2, true, true, 1}, {0, false, true, 0}, {1, true, true, 0}};
  // A box needs a changed mode and page 2 or 3. Pages 0 and 1 stay silent even with the mode
  // changed, and a bypass change alone shows nothing on page 2.
  for (const Case& c : cases) {
    WizardPage = c.page;
    ReloadBypassChanged = c.bypass;
    ReloadModeChanged = c.mode;
    // The list of boxes grows over the whole test, so each case counts its own by the difference.
    const std::size_t before = gui_.Boxes().size();
    windows::ApplyDeviceHandoff();
    EXPECT_EQ(gui_.Boxes().size() - before, c.boxes) << c.page;
  }
}

TEST_F(ZovPanel, Pictures) {
  Save("fir");
  Click("LabelSelCorr", 1);
  Save("iir");
  Click("LabelSelCorr", 2);
  Save("fir_iir");
  // Kind 2 is still selected here, so the last picture shows the combined panel after both option
  // labels were clicked.
  Click("LabelOptionCorr", 0);
  Click("LabelOptionCorr", 1);
  Save("magn_phase_off");
}

}  // namespace
