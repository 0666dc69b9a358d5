#pragma once
// The dynamic-EQ window installed and opened on the fixture's device as the editor opens
// it; closed and the hooks cleared after each test.

#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "apps/dyneq/windows/install.h"
#include "bands_fixture.h"
#include "blocks/tool_windows.h"
#include "editor/editor_calls.h"
#include "support/support.h"

namespace dyneq_testing {

class DeqWindowFixture : public DeqFixture {
 protected:
  void SetUp() override {
    DeqFixture::SetUp();
    apps::dyneq::InstallDynEqWindow();
  }
  void TearDown() override {
    if (apps::dyneq::FrmDynEq* w = apps::dyneq::FrmDynEq::Instance()) {
      w->close();
      delete apps::dyneq::FrmDynEq::Instance();
    }
    editor::ResetEditorCalls();
    blocks::ToolWindows = {};
    DeqFixture::TearDown();
  }
  // As the editor opens it from an input; the frames so far are dropped.
  apps::dyneq::FrmDynEq& Open(int input) {
    DynEqDevice = kSlot;
    DynEqInput = std::int16_t(input);
    editor::Calls.ShowDynEq();
    DynEqOpen[kSlot] = -1;
    opening = Frames();
    return *apps::dyneq::FrmDynEq::Instance();
  }
  static gui::ScriptedGui& Gui() { return testing_support::TestGui(); }

  std::vector<DeqFrame> opening;  // what the opening sent
};

}  // namespace dyneq_testing
