/*
 * Gives each test a freshly loaded window and a log of the hooks it calls. SetUp resets the shared
 * shell state, points the folders at test locations, installs the hooks and only then builds and
 * loads the window; the log is emptied last, so a test sees just the calls it causes itself.
 * TearDown destroys the window before it resets the global state the window uses. A derived
 * fixture can choose another language by overriding Language().
 */
#pragma once
// A loaded lab window on the offscreen platform, with the installed lab language file and
// a temporary ZOV folder; every hook it calls is recorded.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "lab/lab_hook_fakes.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/language/state.h"

class LabWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir_.path();
    LanguageIndex = Language();
    lab::Hooks.EndProgram = [this] { calls.push_back("EndProgram"); };
    Record(lab::Hooks.LoadInfoDevice, "LoadInfoDevice");
    Record(lab::Hooks.RefreshBypassButtons, "RefreshBypassButtons");
    Record(lab::Hooks.LoadPlotTraceLayouts, "LoadPlotTraceLayouts");
    Record(lab::Hooks.SavePlotTraceLayouts, "SavePlotTraceLayouts");
    Record(lab::Hooks.RefreshIrCutWindow, "RefreshIrCutWindow");
    Record(lab::Hooks.ListSessionAeqFiles, "ListSessionAeqFiles");
    Record(lab::Hooks.ShowSaveDialog, "ShowSaveDialog");
    Record(lab::Hooks.ShowSettings, "ShowSettings");
    Record(lab::Hooks.LoadAEQPrj, "LoadAEQPrj");
    Record(lab::Hooks.SaveAllTmp, "SaveAllTmp");
    Record(lab::Hooks.DisconnectBridge, "DisconnectBridge");
    Record(lab::Hooks.CloseAudio, "CloseAudio");
    // The rest of what the load and the close ask of the parts not here.
    lab_testing::RecordWindowHooks();
    w = std::make_unique<FrmWizPellix>();
    w->resize(1920, 1080);
    w->Load();
    calls.clear();
  }
  void TearDown() override {
    // Destroyed here rather than with the members: the log is declared after the window and would
    // be gone first, while the recording hooks still write to it.
    w.reset();
    ResetLabShellState();
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
  }
  virtual std::int16_t Language() const { return 0; }
  // Replaces a hook by one that logs its name. A test may assign the hook again later, and the log
  // then misses it unless the new one writes to it.
  void Record(std::function<void()>& hook, const char* name) {
    hook = [this, name] { calls.push_back(name); };
  }
  int Calls(const char* name) const { return int(std::count(calls.begin(), calls.end(), name)); }
  // Asks for the control's own hidden flag, so it works although the window itself has not been
  // shown. The control must exist; index -1 is for one that is not in an array.
  bool Shown(const char* name, int index = -1) const { return !w->Control(name, index)->isHidden(); }

  QTemporaryDir dir_;
  std::unique_ptr<FrmWizPellix> w;
  std::vector<std::string> calls;
};
