/*
 * Connects the device re-read to the editor by filling devices::Hooks.AutoUpdate.
 * InstallRereadHooks assigns the take-over routines directly, then has two helpers add small
 * adapters for the editor controls and the tool windows. The adapters reach View() and ToolWindows
 * only when they are called, so a window hook set after installation is still used.
 */
#include "blocks/reread_hooks.h"

#include "blocks/dynamics.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_compare.h"
#include "blocks/fir_blocks.h"
#include "blocks/gen_rta.h"
#include "blocks/levels.h"
#include "blocks/limiters.h"
#include "blocks/refresh.h"
#include "blocks/routing.h"
#include "blocks/tool_windows.h"
#include "blocks/view.h"
#include "blocks/xover.h"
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
  // Reached only for a value outside the three enumerators, which counts as not shown.
  return false;
}

// Skips an empty hook, so a tool window that has not registered itself makes the request do
// nothing.
template <class F, class... A>
void Call(const F& f, A... a) {
  if (f) f(a...);
}

void InstallEditorControls(devices::AutoUpdateHooks& h) {
  h.ApplyEditorLocks = [](std::int16_t slot) { View().ApplyEditorLocks(slot); };
  h.RefreshChannelNames = [](std::int16_t slot) { View().RefreshChannelNames(slot); };
  h.RefreshChannelControls = [](std::int16_t slot) { View().RefreshChannelControls(slot); };
  h.ApplyLatencyLink = [](std::int16_t slot) { View().ApplyLatencyLink(slot); };
  h.SetPageTab = [](std::int16_t slot, std::int16_t page) { View().SetPageTab(slot, page); };
  // The colour goes to the label and the tip to the image; both carry the same item number.
  h.SetCommandButton = [](int item, std::int32_t colour, const QString& tip) {
    View().SetForeColour(Ctl::LblBtn, item, colour);
    View().SetToolTip(Ctl::ImageBtn, item, tip);
  };
  // Index 8 is the pair that RefreshEditDevice shows for AppKindRta60, so both paths must keep
  // using the same index.
  h.SetAnalyserButtonVisible = [](bool on) {
    View().SetVisible(Ctl::ImageBtn, 8, on);
    View().SetVisible(Ctl::LblBtn, 8, on);
  };
  // Sets the same fader as LoadHLim but calls no send routine; position and text must already be
  // worked out by the caller.
  h.SetHardLimiterFader = [](int position, const QString& text) {
    View().SetValue(Ctl::UCSliderHLim, 0, position, text);
  };
  h.SetLinkButton = [](int ch, int status, const QString& caption) {
    View().SetStatus(Ctl::UCBtnLink, ch, status, caption);
  };
  // Side 0 is the inputs and side 1 the outputs, matching the button numbers RefreshEditDevice
  // passes to RefreshLinks.
  h.SetLinkGainButton = [](int side, bool enabled, int status, const QString& caption) {
    View().SetEnabled(Ctl::UCBtnLinkGain, side, enabled);
    View().SetStatus(Ctl::UCBtnLinkGain, side, status, caption);
  };
  h.SetPluginFrameVisible = [](bool on) { View().SetVisible(Ctl::FramePar, 34, on); };
  h.ShowHideAppDsp = [](int input, bool on) { View().ShowHideAppDsp(input, on); };
}

void InstallToolWindows(devices::AutoUpdateHooks& h) {
  // A tool window counts as open on a slot while it works on it.
  h.ToolWindowOpen = Shows;
  h.ToolWindowShows = Shows;
  // The generator has no branch here, so a request to close it is ignored.
  h.CloseToolWindow = [](ToolWindow w, std::int16_t slot) {
    if (w == ToolWindow::Rta) Call(ToolWindows.CloseRtaWindow, slot);
    if (w == ToolWindow::DynEq) Call(ToolWindows.CloseDynEqWindow, slot);
  };
  h.RefreshToolWindow = [](ToolWindow w, std::int16_t slot) {
    switch (w) {
      case ToolWindow::Generator: Call(ToolWindows.RefreshFrmNoiseGen, slot); break;
      case ToolWindow::Rta: Call(ToolWindows.RefreshFrmRTA, slot); break;
      // Uses the refresh hook, whereas RefreshEditDevice calls InitFormDynEQ for the same window.
      case ToolWindow::DynEq: Call(ToolWindows.RefreshFormDynEQ, slot); break;
    }
  };
  h.RefreshRtaAvgItemSelected = [](int exponent) { Call(ToolWindows.RefreshRtaAvgItemSelected, exponent); };
}

}  // namespace

void InstallRereadHooks() {
  devices::AutoUpdateHooks& h = devices::Hooks.AutoUpdate;
  h.Gain = AutoUpdateGain;
  h.Mute = AutoUpdateMute;
  h.Polarity = AutoUpdatePolarity;
  h.NoiseGate = AutoUpdateNoiseGate;
  h.Dly = AutoUpdateDly;
  h.Cmp = AutoUpdateCmp;
  h.InpEqByp = AutoUpdateInpEqByp;
  h.OutEqByp = AutoUpdateOutEqByp;
  h.LoudnessFilter = AutoUpdateLoudnessFilter;
  h.Lim = AutoUpdateLim;
  h.HLim = AutoUpdateHLim;
  h.RoutOut = AutoUpdateRoutOut;
  h.RoutOutOut = AutoUpdateRoutOutOut;
  h.EqMode = AutoUpdateEqMode;
  h.InpPeq = AutoUpdateInpPeq;
  h.OutPeq = AutoUpdateOutPeq;
  h.HpLp = AutoUpdateHpLp;
  h.XoverMode = AutoUpdateXoverMode;
  // InstallRefreshHooks sets this member and RefreshEditDevice to the same functions, so the order
  // of the two installers does not matter for them.
  h.FirByp = AutoUpdateFirByp;
  h.GenAndRta = AutoUpdateGenAndRta;
  h.ShowGroupGain = ShowGroupGain;
  h.RefreshEditDevice = RefreshEditDevice;
  h.ShowAppBlock = ShowAppBlock;
  h.ShowAppDynEqBlock = ShowAppDynEqBlock;
  h.MarkEqChanged = MarkEqEdited;
  InstallEditorControls(h);
  InstallToolWindows(h);
}

}  // namespace blocks
