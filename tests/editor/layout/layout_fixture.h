#pragma once
// Editor layout tests: the design-time form installed as the editor window, one device
// slot of a chosen model type shown by the editor.

#include <gtest/gtest.h>

#include "blocks/state.h"
#include "devices/state.h"
#include "editor/design_form.h"
#include "editor/plot_window_fake.h"
#include "editor/geometry.h"
#include "editor/hooks.h"
#include "editor/layout.h"
#include "editor/state.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "support/image_hooks_fake.h"
#include "ui/controls/state.h"

namespace layout_test {

inline constexpr std::int16_t kSlot = 5;
using editor::W;

class LayoutTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetDeviceTable();
    ResetImageState();
    ResetPluginState();
    ResetDevicesState();
    ResetControlsState();
    ResetBlocksState();
    ResetEditorState();
    editor::ResetEditorHooks();
    image_.Install();
    plotWindow_.Install();
    CurrentDevice = kSlot;
    DeviceTable[kSlot].InUse = -1;
    UseType(14);
    editor::InstallEditorForm(&form);
  }
  void TearDown() override {
    editor::InstallEditorForm(nullptr);
    editor::ResetEditorHooks();
    ResetEditorState();
  }
  static void UseType(int type) { DeviceTable[kSlot].ModelType = std::int16_t(type); }
  // A fresh design form laid out for the type.
  void LayOut(int type) {
    form.Reset();
    UseType(type);
    editor::ArrangeEditorLayout(kSlot);
  }
  static ProgramRecord& P() { return ProgramTable[kSlot]; }

  double L(W w, int i) const { return form.Left(w, i); }
  double Wd(W w, int i) const { return form.Width(w, i); }
  double T(W w, int i) const { return form.Top(w, i); }
  bool V(W w, int i) const { return form.Visible(w, i); }
  bool E(W w, int i) const { return form.Enabled(w, i); }

  editor::DesignForm form;
  // The editor window and its response plot take these calls; neither is here.
  testing_support::ImageHooksFake image_;
  editor_test::PlotWindowFake plotWindow_;
};

}  // namespace layout_test
