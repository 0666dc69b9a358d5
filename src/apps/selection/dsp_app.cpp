/*
 * Chooses which plug-in a processor runs and which inputs feed it. StartDspApp loads a working
 * copy from the device tables, PickKind and PickInput change it, PendingApply compares it with the
 * tables and ApplyDspApp puts it into effect. The Save functions behind that update the tables,
 * send the select command, with its result in LastLinkResult, and redraw the editor. Page numbers
 * match the kinds: 0 single FIR, 1 FIR pair, 2 analyser, 3 DynEq. Loading a page can itself
 * correct invalid inputs in the tables.
 */
#include "apps/selection/dsp_app.h"

#include <algorithm>

#include "blocks/fir_blocks.h"
#include "blocks/refresh.h"
#include "blocks/tool_windows.h"
#include "blocks/view.h"
#include "devices/state.h"
#include "filters/channel_sum.h"
#include "link/image/state.h"
#include "link/plugin/app_image.h"
#include "link/plugin/defaults.h"
#include "link/plugin/payloads.h"
#include "link/plugin/state.h"
#include "link/plugin/sub_blocks.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"

namespace apps {

namespace {

ProgramRecord& Program(std::int16_t slot) { return ProgramTable[std::size_t(slot)]; }
AppImage& Image(std::int16_t slot) { return AppTable[std::size_t(slot)]; }

void ZeroCurve(CurveBank& bank, int slot, int entry) {
  if (bank.Allocated(slot, entry)) std::ranges::fill(bank.Write(slot, entry), 0.0f);
}

// The stored inputs of a two-unit plug-in made valid for the model: both inside its
// inputs and apart; on a 2-input model always A and B. False when the frames that
// re-assign them are hidden.
bool CorrectPairInputs(std::uint8_t& a, std::uint8_t& b, int n) {
  if (n < 3) {
    a = 0, b = 1;
    return false;
  }
  // Examples with 4 inputs: 5 and 7 become 0 and 1, 3 and 3 become 3 and 2, 1 and 1 become 1 and
  // 2.
  if (a >= n) a = 0;
  if (b >= n) b = a == 0 ? 1 : 0;
  if (b == a) b = std::uint8_t(a < n - 1 ? a + 1 : a - 1);
  return true;
}

void Select(std::int16_t slot, const app::CommandArgs& args) {
  LastLinkResult = SendDeviceCommand(slot, CmdSelectApp, args[0], args[1], args[2], args[3], args[4], args[5],
                                     args[6], args[7]);
}

}  // namespace

// Kinds 0 and 2 are allowed on any valid slot; kinds 1 and 3 need the bit of their own number in
// the flags, so a flag value of 2 allows kind 1 but not 3.
bool KindAllowed(std::int16_t slot, int kind) {
  if (!image::IsValidSlot(slot) || kind < 0 || kind > 3) return false;
  if (kind == 0 || kind == 2) return true;
  return (HeaderTable[std::size_t(slot)].HdrFlags(0) >> kind & 1) != 0;
}

// Kind 3 is not offered even where KindAllowed accepts it, but a device already set to it still
// gets its page.
std::vector<int> OfferedKinds(std::int16_t slot) {
  std::vector<int> k{0};
  if (KindAllowed(slot, 1)) k.push_back(1);
  k.push_back(2);
  return k;
}

DspAppWork StartDspApp(std::int16_t slot) {
  DspAppWork w;
  if (!image::IsValidSlot(slot)) return w;
  // An unknown count becomes 0, and PickInput then refuses every input.
  w.InputCount = std::clamp<std::int16_t>(GetInputCount(slot).value_or(0), 0, 4);
  w.SelectedKind = Program(slot).AppKind();
  InitDspAppPage(slot, w);
  return w;
}

void InitDspAppPage(std::int16_t slot, DspAppWork& w) {
  if (!image::IsValidSlot(slot)) return;
  // A kind the model does not allow falls back to the single FIR, in the working copy only.
  if (w.SelectedKind > 3 || !KindAllowed(slot, w.SelectedKind)) w.SelectedKind = 0;
  switch (w.SelectedKind) {
    case 0: InitAppFir(slot, w); break;
    case 1: InitAppFirPair(slot, w); break;
    case 3: InitAppDynEq(slot, w); break;
    default: break;  // the analyser has no settings here
  }
}

void InitAppFir(std::int16_t slot, DspAppWork& w) {
  AppFirRecord& r = AppFirTable[std::size_t(slot)];
  // An input the model lacks would light no button and be sent as it is.
  if (r.Input >= w.InputCount) r.Input = 0, Image(slot).AppFirInput = 0;
  w.FirInput = r.Input;
}

// The image is corrected first and then copied, so PendingApply does not report the correction as
// a change.
void InitAppFirPair(std::int16_t slot, DspAppWork& w) {
  AppImage& a = Image(slot);
  w.AssignFramesShown = CorrectPairInputs(a.PairInput[0], a.PairInput[1], w.InputCount);
  w.PairInput = a.PairInput;
}

void InitAppDynEq(std::int16_t slot, DspAppWork& w) {
  AppImage& a = Image(slot);
  w.AssignFramesShown = CorrectPairInputs(a.DeqInput[0], a.DeqInput[1], w.InputCount);
  a.DeqInput[2] = a.DeqInput[3] = 0;
  w.DeqInput = a.DeqInput;
}

// True even when the kind is not allowed and InitDspAppPage has put the selection back to 0.
bool PickKind(std::int16_t slot, DspAppWork& w, int index) {
  if (index < 0 || index > 3 || index == w.SelectedKind) return false;
  w.SelectedKind = std::uint8_t(index);
  InitDspAppPage(slot, w);
  return true;
}

bool PickInput(DspAppWork& w, InputRow row, int index) {
  if (index < 0 || index >= w.InputCount) return false;
  const auto i = std::uint8_t(index);
  // An input held by either unit is refused, which keeps the two apart: from 0 and 1 a unit can
  // move to 2, but not straight to the other's input. With 2 inputs nothing can change.
  const auto pair = [i](std::array<std::uint8_t, 2>& in, int unit) {
    if (i == in[0] || i == in[1]) return false;
    in[std::size_t(unit)] = i;
    return true;
  };
  std::array<std::uint8_t, 2> deq{w.DeqInput[0], w.DeqInput[1]};
  bool changed = false;
  switch (row) {
    case InputRow::Fir:
      changed = i != w.FirInput;
      w.FirInput = i;
      return changed;
    case InputRow::Fir1: return pair(w.PairInput, 0);
    case InputRow::Fir2: return pair(w.PairInput, 1);
    case InputRow::DynEq1: changed = pair(deq, 0); break;
    case InputRow::DynEq2: changed = pair(deq, 1); break;
  }
  w.DeqInput[0] = deq[0], w.DeqInput[1] = deq[1];
  return changed;
}

bool PendingApply(std::int16_t slot, const DspAppWork& w, int page) {
  if (!image::IsValidSlot(slot)) return false;
  const bool kindDiffers = w.SelectedKind != Program(slot).AppKind();
  const AppImage& a = Image(slot);
  switch (page) {
    case 0: return kindDiffers || w.FirInput != AppFirTable[std::size_t(slot)].Input;
    case 1: return kindDiffers || w.PairInput[0] != a.PairInput[0] || w.PairInput[1] != a.PairInput[1];
    case 2: return kindDiffers;
    case 3: return kindDiffers || w.DeqInput[0] != a.DeqInput[0] || w.DeqInput[1] != a.DeqInput[1];
    default: return false;
  }
}

// Tests the kind still in the table, so callers run it before they write the new one; afterwards
// the old kind is lost and the generator settings would stay as they were.
void GeneratorHandBack(std::int16_t slot) {
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  if (Program(slot).AppKind() != AppKindRta60 || h.HdrGenPoint() == 0) return;
  h.HdrGenEnable() = 0;
  h.HdrGenPoint() = 0;
  h.HdrGenSignal() = 1;  // pink
  h.HdrGenChannelMask() = 15;
  const app::CommandArgs g = app::GeneratorArgs(h, Image(slot));
  LastLinkResult = SendDeviceCommand(slot, CmdSetGenerator, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
}

// The unit loses its FIR and curves but keeps its input across the defaults.
void ResetAppFirPairUnit(std::int16_t slot, std::int16_t unit) {
  if (!image::IsValidSlot(slot) || unit < 0 || unit >= app::kPairUnits) return;
  AppImage& a = Image(slot);
  const std::uint8_t input = a.PairInput[std::size_t(unit)];
  SetAppDefaults(slot, unit);
  a.PairInput[std::size_t(unit)] = input;
  ZeroCurve(AppFirPairCurveMagnitude, slot, unit);
  ZeroCurve(AppFirPairCurvePhase, slot, unit);
}

void RefreshEditorAfterApply(std::int16_t slot, int kind, int input0, int input1) {
  const int p = SelectedPage[std::size_t(slot)];
  // input1 is -1 for the single FIR and never equals a page, since p is at least 0 here.
  const bool feeds = p >= 0 && p < 4 && (p == input0 || p == input1);
  if (feeds) {
    if (kind == AppKindDynEq)
      blocks::ShowAppDynEqBlock(slot);
    else
      blocks::ShowAppBlock(slot);
  }
  blocks::EditorView& v = blocks::View();
  v.SetVisible(blocks::Ctl::FramePar, 34, feeds);
  if (p >= 0 && p < 4) RefreshChannelResponse(slot, std::int16_t(p));
  if (p == 12) {
    for (int i = 0; i < 4; ++i) v.ShowHideAppDsp(i, i == input0 || i == input1);
  } else if (p < 12) {
    // Held at -1 only while the controls are refilled; it has to return to 0 afterwards.
    SuppressSend = -1;
    v.RefreshChannelControls(slot);
    SuppressSend = 0;
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
  }
}

void SaveAppFir(std::int16_t slot, const DspAppWork& w) {
  if (!image::IsValidSlot(slot)) return;
  AppFirRecord& r = AppFirTable[std::size_t(slot)];
  ProgramRecord& p = Program(slot);
  r.Input = w.FirInput;
  if (p.AppKind() != w.SelectedKind) {
    GeneratorHandBack(slot);
    p.AppKind() = w.SelectedKind;
    // A new kind starts from the defaults, so the chosen input is written again after them. With
    // the kind unchanged only the input changes and the FIR stays.
    SetAppFirDefaults(slot);
    r.Input = w.FirInput;
    Image(slot).AppFirInput = r.Input;
  }
  // The record holds the input; the image's copy of the head follows it at the next write.
  Select(slot, {p.AppKind(), r.Input});
  RefreshEditorAfterApply(slot, p.AppKind(), r.Input, -1);
}

void SaveAppFirPair(std::int16_t slot, const DspAppWork& w) {
  if (!image::IsValidSlot(slot)) return;
  AppImage& a = Image(slot);
  ProgramRecord& p = Program(slot);
  // Only the inputs: the rest of the pair's head may have been read back meanwhile.
  a.PairInput = w.PairInput;
  if (p.AppKind() != w.SelectedKind) {
    GeneratorHandBack(slot);
    p.AppKind() = w.SelectedKind;
    // The new inputs are already in the image, and ResetAppFirPairUnit keeps them while it resets
    // the rest of each unit.
    ResetAppFirPairUnit(slot, 0);
    ResetAppFirPairUnit(slot, 1);
  }
  Select(slot, {p.AppKind(), a.PairInput[0], a.PairInput[1]});
  RefreshEditorAfterApply(slot, p.AppKind(), a.PairInput[0], a.PairInput[1]);
}

void SaveAppRTA60(std::int16_t slot, const DspAppWork& w) {
  if (!image::IsValidSlot(slot)) return;
  ProgramRecord& p = Program(slot);
  // The analyser has no inputs to choose, so the same kind again means there is nothing to send.
  if (p.AppKind() == w.SelectedKind) return;
  p.AppKind() = w.SelectedKind;
  Select(slot, {p.AppKind()});
  // The analyser's settings as the device holds them.
  if (DeviceTable[std::size_t(slot)].Connected != 0) ReadRta60Block(slot);
  SuppressSend = -1;
  blocks::RefreshEditDevice(slot);
  if (SelectedPage[std::size_t(slot)] < 12) {
    blocks::View().RefreshChannelControls(slot);
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
  }
  SuppressSend = 0;
  blocks::View().SetPageTab(slot, SelectedPage[std::size_t(slot)]);
}

void SaveAppDynEq(std::int16_t slot, const DspAppWork& w) {
  if (!image::IsValidSlot(slot)) return;
  AppImage& a = Image(slot);
  ProgramRecord& p = Program(slot);
  a.DeqInput = {w.DeqInput[0], w.DeqInput[1], 0, 0};
  bool changed = false;
  if (p.AppKind() != w.SelectedKind) {
    GeneratorHandBack(slot);
    p.AppKind() = w.SelectedKind;
    changed = true;
  }
  Select(slot, {p.AppKind(), a.DeqInput[0], a.DeqInput[1]});
  // Read only after the select command and only for a new kind, so the settings are those the
  // device holds for the plug-in just chosen.
  if (changed && DeviceTable[std::size_t(slot)].Connected != 0) ReadDynEqBlock(slot);
  RefreshEditorAfterApply(slot, p.AppKind(), a.DeqInput[0], a.DeqInput[1]);
}

void ApplyDspApp(std::int16_t slot, const DspAppWork& w, int page) {
  if (!image::IsValidSlot(slot) || page < 0 || page > 3) return;
  // The window calls may be unset, so each helper tests its own before use; it also asks whether
  // the window shows, so a second closeRta does nothing if the window is still closed.
  blocks::ToolWindowCalls& t = blocks::ToolWindows;
  const auto closeRta = [&] {
    if (blocks::RtaShows(slot) && t.CloseRtaWindow) t.CloseRtaWindow(slot);
  };
  const auto closeDynEq = [&] {
    if (blocks::DynEqShows(slot) && t.CloseDynEqWindow) t.CloseDynEqWindow(slot);
  };
  const auto refreshGenerator = [&] {
    if (blocks::GeneratorShows(slot) && t.RefreshFrmNoiseGen) t.RefreshFrmNoiseGen(slot);
  };
  switch (page) {
    case 0:
    case 1:
      closeRta();
      closeDynEq();
      if (page == 0)
        SaveAppFir(slot, w);
      else
        SaveAppFirPair(slot, w);
      refreshGenerator();
      closeRta();
      break;
    case 2:
      SaveAppRTA60(slot, w);
      refreshGenerator();
      closeDynEq();
      break;
    case 3:
      SaveAppDynEq(slot, w);
      closeRta();
      // An open DynEq window is set up again for the new inputs instead of being closed as on the
      // other pages.
      if (blocks::DynEqShows(slot) && t.InitFormDynEQ) t.InitFormDynEQ(slot);
      break;
  }
  blocks::EditorView& v = blocks::View();
  v.SetVisible(blocks::Ctl::ImageBtn, 8, page == 2);
  v.SetVisible(blocks::Ctl::LblBtn, 8, page == 2);
}

}  // namespace apps

#include "ui/language/state.h"

namespace apps {

MenuItems DspAppMenuItems(std::int16_t slot, const DspAppWork& w) {
  MenuItems items{};
  // Items are indexed by kind, so those not offered keep their default state. Since kind 3 is not
  // offered, no item is checked while it is selected.
  for (int k : OfferedKinds(slot)) {
    MenuItem& m = items[std::size_t(k)];
    m.Visible = true;
    m.Caption = k < DspAppNames.size() ? DspAppNames[k] : QString();
    m.Checked = k == w.SelectedKind;
  }
  return items;
}

}  // namespace apps
