/*
 * Connects the dynamic EQ window to the rest of the program by filling shared tables of callbacks.
 * Each callback looks up the window instance when it is called, so the tables can be filled before
 * a window exists, and calls without one do nothing, apart from the one that opens it.
 * InstallDynEqWindow has to run before those callbacks are needed.
 */
#include "apps/dyneq/windows/install.h"

#include "apps/dyneq/comp_graph.h"
#include "apps/dyneq/traces.h"
#include "apps/dyneq/windows/comp_graph_control.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "blocks/tool_windows.h"
#include "editor/editor_calls.h"
#include "plots/uc_plot_dyn_eq.h"
#include "shell/hooks.h"
#include "shell/meter.h"
#include "ui/controls/state.h"

namespace apps::dyneq {

namespace {

// The window is open and works on the slot.
bool Shows(std::int16_t slot) {
  // The range test stands before the lookup in DynEqOpen, which marks an open window with -1.
  return FrmDynEq::Instance() && slot >= 1 && slot <= 32 && DynEqDevice == slot &&
         DynEqOpen[std::size_t(slot)] == -1;
}

}  // namespace

void InstallDynEqWindow() {
  // The graph and the plot redraw while the window is open; without it there is nothing to draw.
  CmpHooks.Refresh = [] {
    if (FrmDynEq* w = FrmDynEq::Instance(); w && w->HasParts()) w->Parts().PicCmp()->update();
  };
  PlotHooks.RefreshPlot = [](std::int16_t slot, std::int16_t unit) {
    if (FrmDynEq* w = FrmDynEq::Instance(); w && w->UCPlotDyn()) w->UCPlotDyn()->RefreshPlot(slot, unit);
  };
  editor::Calls.ShowDynEq = [] { FrmDynEq::ShowWindow(); };
  editor::Calls.InitFormDynEQ = [](std::int16_t slot) {
    if (FrmDynEq* w = FrmDynEq::Instance()) w->InitFormDynEQ(slot);
  };
  editor::Calls.RaiseDynEq = [] {
    if (FrmDynEq* w = FrmDynEq::Instance()) {
      w->show();
      w->raise();
      w->activateWindow();
    }
  };
  blocks::ToolWindows.DynEqShows = Shows;
  // Copies the callback assigned above, so this line must stay after that assignment.
  blocks::ToolWindows.InitFormDynEQ = editor::Calls.InitFormDynEQ;
  blocks::ToolWindows.CloseDynEqWindow = [](std::int16_t slot) {
    FrmDynEq* w = FrmDynEq::Instance();
    // Closes the window only if it is working on that slot; a window on another device stays open.
    if (w && DynEqDevice == slot) w->close();
  };
  blocks::ToolWindows.RefreshLoadDynEqByp = [](std::int16_t slot, std::int16_t input, std::int16_t bit) {
    if (FrmDynEq* w = FrmDynEq::Instance()) w->RefreshLoadDynEqByp(slot, input, bit);
  };
  shell::Hooks.RefreshFormDynEQ = [](std::int16_t slot) {
    if (FrmDynEq* w = FrmDynEq::Instance()) w->RefreshFormDynEQ(slot);
  };
  blocks::ToolWindows.RefreshFormDynEQ = shell::Hooks.RefreshFormDynEQ;
  shell::MeterCalls.PrintDynEqMeters = [](const std::array<std::uint8_t, 24>& bytes) {
    if (FrmDynEq* w = FrmDynEq::Instance()) w->Parts().PrintDynEqMeters(bytes);
  };
}

}  // namespace apps::dyneq
