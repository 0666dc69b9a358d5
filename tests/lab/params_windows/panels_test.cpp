// The editor's panels on the lab window: keys and clicks reach the engine through the
// handlers, the boxes show what the handlers wrote, and a restart restores the panels
// from the state files. Pictures go to <build>/gallery/lab_params_*.png.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "lab/files/install.h"
#include "lab/files/state_files.h"
#include "lab/files_windows/grid_tab.h"
#include "lab/files_windows/install_windows.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/params_windows/install.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_controls.h"
#include "lab/shell_windows/lab_text_box.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/controls/uc_up_down.h"
#include "ui/language/state.h"

namespace {

using namespace lab::params;

// Writes the name of a hand-over into `calls` and, for the cut window, target, magnitude smoothing
// and post-EQ, keeps a copy of the last values received. A test can thus check both that a handler
// reported a change and what it sent. Phase smoothing is logged by name only.
class PanelsEngine : public ParamEngine {
 public:
  QStringList calls;
  audio::AeqParamIrWindow window;
  audio::AeqParamTarget target;
  audio::AeqParamSmoothing magn;
  audio::AeqParamPostEq post;
  void SetParameters(const audio::AeqParamSet&) override { calls << "SetParameters"; }
  void IrWindowChanged(const audio::AeqParamIrWindow& w) override { calls << "IrWindowChanged", window = w; }
  void SmoothMagnChanged(const audio::AeqParamSmoothing& s) override { calls << "SmoothMagnChanged", magn = s; }
  void SmoothPhaseChanged(const audio::AeqParamSmoothing&) override { calls << "SmoothPhaseChanged"; }
  void TargetChanged(const audio::AeqParamTarget& t) override { calls << "TargetChanged", target = t; }
  void PostEqChanged(const audio::AeqParamPostEq& p) override { calls << "PostEqChanged", post = p; }
  // These four overrides do nothing, so an edit that reaches them changes neither `calls` nor its
  // count.
  void CorrMagnChanged(const audio::AeqParamCorrection&) override {}
  void CorrPhaseChanged(const audio::AeqParamCorrection&) override {}
  void FirChanged(const audio::AeqParamFir&) override {}
  void IirChanged(const audio::AeqParamIir&) override {}
};

class Panels : public ::testing::Test {
 protected:
  // State is reset first, then the hooks and factories are installed, then the globals are set,
  // and only then does the window open. The order matters because loading the window already reads
  // these globals and calls the engine through `gAeq`.
  void SetUp() override {
    ResetLabShellState();
    lab::windows::ControlFactory = {};
    lab::plots::windows::InstallCalcPlots();
    lab::params::windows::InstallParams(nullptr);
    lab::files::InstallFileHooks();
    lab::files::windows::InstallFileWindows();
    ResetParamsState();
    InstallFolder = testing_support::BinDir();
    // State files go into a folder that lives as long as the fixture. Closing and reopening the
    // window inside one test therefore finds the same files, while the next test starts with an
    // empty folder.
    AeqFolder = dir_.path();
    QDir(dir_.path()).mkpath("Tmp");
    LanguageIndex = 0;
    LabChannel = 5;
    LabDevice.ModelType = 6;
    LabProgram.OutXoverMode(1) = 3;
    lab::Hooks.EndProgram = [] {};
    // What the load and the close ask of the parts not here (the program's other windows).
    lab_testing::RecordWindowHooks();
    lab_testing::RecordFileViews();
    gui::Install(&gui_);
    // Set before `Open()`, because the load itself hands over the parameters; the first test
    // expects exactly that one call. The pointer refers to a fixture member, so `TearDown` clears
    // it before the fixture goes away.
    gAeq = &engine_;
    Open();
  }
  // The window closes while the scripted GUI and the engine are still installed, and the shared
  // states are reset only after nothing on screen uses them.
  void TearDown() override {
    Close();
    gAeq = nullptr;
    gui::Install(nullptr);
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
    ResetLabShellState();
  }
  // The panels are attached before `Load()`, so that the load finds them and can fill their boxes
  // and grids.
  void Open() {
    w = std::make_unique<FrmWizPellix>();
    w->resize(1920, 1080);
    lab::params::windows::AttachParamPanels(*w);
    w->Load();
    w->show();
  }
  // The panels were attached to this window, so they are detached before it is destroyed.
  void Close() {
    lab::params::windows::DetachParamPanels();
    w.reset();
  }
  // Enters the text as key events and commits it with Return, so the box's own key handling takes
  // part. An index of -1 addresses a box that is not part of an indexed set. The assertion leaves
  // only this helper; the calling test goes on.
  void Type(const char* box, int index, const QString& text) {
    auto* b = w->ControlAs<lab::windows::LabTextBox>(box, index);
    ASSERT_TRUE(b);
    b->setFocus();
    b->clear();
    QTest::keyClicks(b, text);
    QTest::keyClick(b, Qt::Key_Return);
  }
  QString Text(const char* box, int index = -1) { return w->ControlAs<QLineEdit>(box, index)->text(); }
  // Gives null when the control is missing or is not a grid, which is why the first test asserts
  // on the result before emitting its signals.
  GridTab* Grid(const char* name) { return dynamic_cast<GridTab*>(w->Control(name)); }
  void Save(const char* name) {
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/lab_params_") + name + QStringLiteral(".png")));
  }

  QTemporaryDir dir_;
  gui::ScriptedGui gui_;
  PanelsEngine engine_;
  std::unique_ptr<FrmWizPellix> w;
};

TEST_F(Panels, KeysClicksAndTablesReachTheEngine) {
  // The load hands over the whole parameter set once and sends no change for a single panel.
  ASSERT_EQ(engine_.calls, QStringList{"SetParameters"});
  // DEVICE: output 2 of a group-B model in mode 3.
  EXPECT_EQ(Panel.ChannelCaption, "Out CH-2");
  EXPECT_EQ(Panel.IirMaxCaption, "Max 4 PEQ");
  // IR WINDOW: a typed start beyond its limit, the taper box and the Auto Win button.
  Type("TextIrCutWin", 0, "-1");
  // The box works in milliseconds and the engine in seconds: the typed -1 is held at -2, which
  // arrives as -0.002.
  EXPECT_EQ(Text("TextIrCutWin", 0), "-2");
  EXPECT_FALSE(engine_.window.AutoWindow);
  EXPECT_FLOAT_EQ(float(engine_.window.CutStartMode0), -0.002f);  // the window is handed in single precision
  EXPECT_FLOAT_EQ(float(engine_.window.CutStopMode0), 0.1f);  // the empty stop box took the stored stop
  Type("TextTaper", -1, "47");
  EXPECT_EQ(Text("TextTaper"), "45");
  // The arrow control counts in steps rather than in the box's unit: a taper of 45 stands at 9,
  // which is 45 / 5.
  EXPECT_EQ(w->ControlAs<UCUpDown>("UCUpDownTaper")->UpDownVal, 9);
  EXPECT_EQ(engine_.window.IrCutWinTaper, 45);
  emit w->ControlAs<UCButton>("UCLabelAutotIrCutWin")->Click();
  EXPECT_TRUE(engine_.window.AutoWindow);
  // TARGET: the level box, a filter row and a segment row.
  Type("TextTargetLevel", -1, "3.3");
  EXPECT_EQ(Text("TextTargetLevel"), "3.5");
  // 3.3 moves to the nearest half, 3.5. The arrow position fits half steps counted from 100: 3.5 /
  // 0.5 = 7, hence 107.
  EXPECT_EQ(w->ControlAs<UCUpDown>("UCUpDownTargetLevel")->UpDownVal, 107);
  EXPECT_EQ(engine_.target.TargetLevel, 3.5);
  ASSERT_TRUE(Grid("GridEQTarget"));
  // The row has to exist before `CurveChanged` can fill it, so the add signal comes first. The
  // smoothing grid further down needs none, as its row 0 is there from the start.
  emit Grid("GridEQTarget")->SendAddRow();
  emit Grid("GridEQTarget")->CurveChanged(0, "1000", "-4", "2");
  EXPECT_EQ(engine_.target.Peq[0].Gain, -4);
  EXPECT_EQ(Grid("GridEQTarget")->Rows()[0].text[0], "1000");
  emit Grid("GridTargetSeg")->SendAddRow();
  emit Grid("GridTargetSeg")->CurveChanged(0, "100", "1000", "-3");
  EXPECT_EQ(engine_.target.SegSlopes, std::vector<double>{-3});
  // The asterisk after the preset name marks a target that was edited since the preset was chosen.
  EXPECT_EQ(Panel.TargetPresetCaption, "FLAT *");
  // POST EQ and SMOOTHING.
  emit Grid("GridEQpostTarget")->SendAddRow();
  emit Grid("GridEQpostTarget")->CurveChanged(0, "250", "2", "1");
  EXPECT_EQ(engine_.post.Peq[0].Freq, 250);
  emit Grid("GridSmoothMagn")->CurveChanged(0, "20", "20000", "1/6");
  // The fraction is handed over as 0.166, cut to three decimals, and not as 0.1666...; the
  // comparison is exact.
  EXPECT_EQ(engine_.magn.BandWidths, std::vector<double>{0.166});
  // A word in a number box: the warning, the stored value back, no hand-over.
  const int calls = int(engine_.calls.size());
  // The answer is queued before the typing, because the warning comes up while the Return key is
  // still being handled.
  gui_.Expect(gui::Answer::Ok);
  Type("TextTargetLevel", -1, "-");
  EXPECT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(Text("TextTargetLevel"), "3.5");
  EXPECT_EQ(int(engine_.calls.size()), calls);
}

TEST_F(Panels, ARestartRestoresThePanels) {
  Type("TextIrCutWin", 1, "250");
  Type("TextTargetLevel", -1, "-7.5");
  emit Grid("GridEQTarget")->SendAddRow();
  emit Grid("GridEQTarget")->CurveChanged(0, "800", "5", "3");
  emit Grid("GridSmoothMagn")->SendAddRow();
  emit Grid("GridSmoothMagn")->CurveChanged(1, "1000", "5000", "1/3");
  // The values are written to the state files here, and `ResetParamsState()` below clears them
  // from memory. What the reopened window shows can then only have come from the files.
  lab::files::SaveAllTmp();
  Close();
  ResetParamsState();
  // The recorder is emptied by assignment, so it keeps its address and `gAeq` stays valid.
  engine_ = PanelsEngine{};
  Open();
  EXPECT_EQ(Text("TextIrCutWin", 1), "250");
  EXPECT_EQ(Text("TextTargetLevel"), "-7.5");
  EXPECT_EQ(Panel.TargetPresetCaption, "FLAT *");
  EXPECT_EQ(Grid("GridEQTarget")->Rows()[0].text[0], "800");
  EXPECT_EQ(Grid("GridSmoothMagn")->Rows()[1].text[2], "1/3");
  // Typing a cut time had switched the automatic window off, and that choice must survive the
  // restart too.
  EXPECT_FALSE(IrWindowParams.AutoWindow);
  EXPECT_EQ(TargetPeqFilters[0].Gain, 5);
  // Band 0 was there from the start and begins at 0; the added row contributes the 1000.
  EXPECT_EQ(SmoothMagnParams.BandStarts, (std::vector<double>{0, 1000}));
  EXPECT_TRUE(gui_.Boxes().empty());
}

TEST_F(Panels, PicturesOfTheComputationPage) {
  Type("TextIrCutWin", 0, "-20");
  emit Grid("GridEQTarget")->SendAddRow();
  emit Grid("GridEQTarget")->CurveChanged(0, "1000", "-4", "2");
  emit Grid("GridTargetSeg")->SendAddRow();
  emit Grid("GridTargetSeg")->CurveChanged(0, "100", "1000", "-3");
  emit Grid("GridSmoothMagn")->SendAddRow();
  emit Grid("GridSmoothMagn")->CurveChanged(1, "2000", "24000", "1/6");
  emit Grid("GridEQpostTarget")->SendAddRow();
  emit Grid("GridEQpostTarget")->CurveChanged(0, "250", "2", "1");
  w->PageButtonClicked(2);
  // `TogglePanel` flips a panel, so the same call opens it and later closes it. The calls after
  // each picture close the panels just shown before the next one opens.
  for (std::int16_t p : {0, 1}) lab::TogglePanel(*w, 2, p);
  w->LoadnPlot(1);
  Save("device_window");
  lab::TogglePanel(*w, 2, 0);
  lab::TogglePanel(*w, 2, 1);
  lab::TogglePanel(*w, 2, 2);
  Save("smoothing");
  lab::TogglePanel(*w, 2, 2);
  lab::TogglePanel(*w, 2, 3);
  Save("target");
  lab::TogglePanel(*w, 2, 3);
  lab::TogglePanel(*w, 2, 5);
  RevealParamPanel(*w, 5);
  Save("post_eq");
}

}  // namespace
