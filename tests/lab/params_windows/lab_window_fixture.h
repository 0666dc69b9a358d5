/*
 * Builds and takes down the complete lab window for tests that need real controls. SetUp resets
 * the global state, installs the hooks and connects the dialogs and the engine, but creates no
 * window, so a test can still change the globals before it calls Open. TearDown closes the window
 * before it disconnects them. Restart saves, closes, clears the parameters and opens again, so the
 * parameters have to come back from the files.
 */
#pragma once
// The lab window with the parameter editor installed on an engine that does nothing, the
// state files in a fresh folder, an output channel in mode 3.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "lab/files/install.h"
#include "lab/files/state_files.h"
#include "lab/files_windows/grid_tab.h"
#include "lab/files_windows/install_windows.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/params_windows/install.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/language/state.h"

namespace lab_window_fixture {

using namespace lab::params;
using lab::Prop;

// SetCorrectionKind is not overridden, so a change of kind runs the version in ParamEngine.
class NullEngine : public ParamEngine {
 public:
  void SetParameters(const audio::AeqParamSet&) override {}
  void IrWindowChanged(const audio::AeqParamIrWindow&) override {}
  void SmoothMagnChanged(const audio::AeqParamSmoothing&) override {}
  void SmoothPhaseChanged(const audio::AeqParamSmoothing&) override {}
  void TargetChanged(const audio::AeqParamTarget&) override {}
  void PostEqChanged(const audio::AeqParamPostEq&) override {}
  void CorrMagnChanged(const audio::AeqParamCorrection&) override {}
  void CorrPhaseChanged(const audio::AeqParamCorrection&) override {}
  void FirChanged(const audio::AeqParamFir&) override {}
  void IirChanged(const audio::AeqParamIir&) override {}
};

class LabWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    lab::windows::ControlFactory = {};
    lab::plots::windows::InstallCalcPlots();
    lab::params::windows::InstallParams(nullptr);
    lab::files::InstallFileHooks();
    lab::files::windows::InstallFileWindows();
    ResetParamsState();
    lab::ResetLabResults();
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir_.path();
    QDir(dir_.path()).mkpath("Tmp");
    LanguageIndex = 0;
    LabChannel = 5;
    LabDevice.ModelType = 6;
    // Channel 5 is output index 1, as outputs start at 4.
    LabProgram.OutXoverMode(1) = 3;
    lab::Hooks.EndProgram = [] {};
    // What the load and the close ask of the parts not here (the program's other windows).
    lab_testing::RecordWindowHooks();
    lab_testing::RecordFileViews();
    gui::Install(&gui_);
    gAeq = &engine_;
  }
  void TearDown() override {
    Close();
    gAeq = nullptr;
    gui::Install(nullptr);
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
    ResetLabShellState();
    lab::ResetLabResults();
  }
  // The optional callback runs when the window exists and its panels are attached, but before
  // Load. It is the place to set up what the load should find.
  void Open(const std::function<void()>& beforeLoad = {}) {
    w = std::make_unique<FrmWizPellix>();
    w->resize(1920, 1080);
    lab::params::windows::AttachParamPanels(*w);
    if (beforeLoad) beforeLoad();
    w->Load();
    w->show();
  }
  // The panels are detached while their window still exists. TearDown calls this too, also after a
  // test has closed the window itself; resetting an empty pointer does nothing.
  void Close() {
    lab::params::windows::DetachParamPanels();
    w.reset();
  }
  // A restart from the state files the window wrote at close.
  void Restart() {
    // Saving has to come before the reset below, which would otherwise wipe the values that are to
    // be written.
    lab::files::SaveAllTmp();
    Close();
    ResetParamsState();
    Open();
  }
  float G(const char* name, int index, Prop p) { return w->Get({name, index}, p); }
  // Gives null when the control is of another type, so callers check the result before they use
  // it.
  GridTab* Grid(const char* name) { return dynamic_cast<GridTab*>(w->Control(name)); }
  lab::plots::windows::UCPlotCalcolate* Calc(int i) {
    return w->ControlAs<lab::plots::windows::UCPlotCalcolate>("UCPlot1", i);
  }

  QTemporaryDir dir_;
  gui::ScriptedGui gui_;
  NullEngine engine_;
  std::unique_ptr<FrmWizPellix> w;
};

}  // namespace lab_window_fixture
