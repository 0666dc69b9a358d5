#include "blocks/refresh_install.h"

#include "blocks/fir_blocks.h"
#include "blocks/refresh.h"
#include "blocks/tool_windows.h"
#include "devices/hooks.h"

namespace blocks {

namespace {

using devices::ToolWindow;

bool Shows(ToolWindow w, std::int16_t slot) {
  switch (w) {
    case ToolWindow::Generator: return GeneratorShows(slot);
    case ToolWindow::Rta: return RtaShows(slot);
    case ToolWindow::DynEq: return DynEqShows(slot);
  }
  return false;
}

void Call(const std::function<void(std::int16_t)>& f, std::int16_t slot) {
  if (f) f(slot);
}

}  // namespace

void InstallRefreshHooks() {
  devices::AutoUpdateHooks& h = devices::Hooks.AutoUpdate;
  h.FirByp = AutoUpdateFirByp;
  h.RefreshEditDevice = RefreshEditDevice;
  // The tool windows' flags are per slot: open on the slot is showing it.
  h.ToolWindowOpen = Shows;
  h.ToolWindowShows = Shows;
  h.CloseToolWindow = [](ToolWindow w, std::int16_t slot) {
    if (w == ToolWindow::Rta) Call(ToolWindows.CloseRtaWindow, slot);
    if (w == ToolWindow::DynEq) Call(ToolWindows.CloseDynEqWindow, slot);
  };
  h.RefreshToolWindow = [](ToolWindow w, std::int16_t slot) {
    if (w == ToolWindow::Generator) Call(ToolWindows.RefreshFrmNoiseGen, slot);
    if (w == ToolWindow::Rta) Call(ToolWindows.RefreshFrmRTA, slot);
    if (w == ToolWindow::DynEq) Call(ToolWindows.InitFormDynEQ, slot);
  };
  h.RefreshRtaAvgItemSelected = [](int exponent) {
    if (ToolWindows.RefreshRtaAvgItemSelected) ToolWindows.RefreshRtaAvgItemSelected(exponent);
  };
}

}  // namespace blocks
