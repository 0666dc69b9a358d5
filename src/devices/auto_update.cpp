/*
 * Brings a slot's stored state and its editor back in line with a device that reported a change.
 * RefreshAfterDeviceChange takes the slot, the flags and the FIR masks from globals and reads the
 * header, program and plug-in head into shared spares. It then takes one of three paths: editor
 * closed, program changed, or same program. The first two copy the header and program spares over
 * the slot's tables, while the third compares old and new values and refreshes the parts of the
 * editor. Group marks are restored after that, and with an open editor the lab is told last.
 */
#include "devices/auto_update.h"

#include "devices/auto_update_detail.h"
#include "devices/device_parts.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/lab_processes.h"
#include "devices/state.h"
#include "filters/channel_sum.h"
#include "link/device_memory.h"
#include "link/image/state.h"
#include "link/plugin/head.h"
#include "link/plugin/state.h"
#include "link/plugin/transfers.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "ui/common/hook.h"

std::int16_t AutoUpdateSlot = 0;
std::array<std::int16_t, 2> DeviceChangeFlags{};
// Bits 0..3 stand for the input channels and bit 4 for the plug-in FIR.
std::int16_t ChangedInputMask = 0;
// Bit o stands for output o, which is channel o + 4.
std::int16_t ChangedOutputMask = 0;
bool LabChangePending = false;
bool LabBypassChanged = false;
bool LabModeChanged = false;
std::array<QString, 33> ProgramCaption;
std::vector<std::uint8_t> DynEqStoredList;
std::vector<std::uint8_t> DynEqReadList;

namespace devices::reread {

AutoUpdateHooks& Calls() { return Hooks.AutoUpdate; }
// False only while EditorSameProgram runs after a notice whose plug-in head could not be read;
// AppHead then falls back to the slot's own head.
bool AppHeadFresh = true;

bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected == -1; }
bool EditorOpen(std::int16_t slot) { return DeviceTable[std::size_t(slot)].EditorOpen == -1; }
bool HasPluginArea(std::int16_t slot) {
  const int m = DeviceTable[std::size_t(slot)].ModelType;
  return m >= 5 && m <= 14;
}

void RepairGroupMark(std::int16_t slot, int input) {
  // Held marks lie four to a slot: slot 2, input 3 is entry 11. Clearing the mark here means a
  // second group with the same input does not send the byte again.
  InputGroupHeld[std::size_t(slot * 4 + input)] = 0;
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  h.HdrGroupMask() = std::uint8_t(h.HdrGroupMask() | (1u << input));
  // The mark must reach the device even while the controls are being filled.
  const std::int16_t held = SuppressSend;
  SuppressSend = 0;
  WriteGroupMaskByte(slot);
  SuppressSend = held;
}

}  // namespace devices::reread

namespace {

using namespace devices::reread;

using devices_parts::Bit;

// The take-over of the plug-in head that the editor-closed and program-changed paths do:
// kind 0 the FIR head, kind 1 the pair head, with their name texts.
void CompareAppState(std::int16_t slot, int kind) {
  // The head is taken over first because the name texts below are made from the slot's own tables.
  AdoptAppHeader(slot, std::int16_t(kind));
  if (kind == AppKindFir) {
    AppFirRecord& f = AppFirTable[std::size_t(slot)];
    f.NameText = GetAppName(f.Name);
  } else if (kind == AppKindFirPair) {
    const AppImage& a = AppTable[std::size_t(slot)];
    for (int u = 0; u < app::kPairUnits; ++u)
      AppFirPairData[std::size_t(slot)].NameText[std::size_t(u)] = GetAppName(a.PairName[std::size_t(u)]);
  }
}

void MarkChanged(std::int16_t slot, int ch) {
  if (Calls().MarkEqChanged) Calls().MarkEqChanged(slot, std::int16_t(ch));
}

// The FIR re-reads of the channels whose mask bits are set; each half clears its mask.
void RereadInputFirs(std::int16_t slot, int inputs) {
  // The connection is tested before each read, so once the slot is marked as disconnected the
  // remaining channels are skipped. A mask of 0x11 reads input 0 and then the plug-in FIR.
  for (int i = 0; i < inputs; ++i)
    if (Bit(ChangedInputMask, i) && Connected(slot)) {
      ReadChannelFir(slot, std::int16_t(i));
      MarkChanged(slot, i);
    }
  if (Bit(ChangedInputMask, 4) && HasPluginArea(slot) && Connected(slot)) ReadAppFir(slot);
  // Cleared even when reads were skipped, so those channels wait for a new notice.
  ChangedInputMask = 0;
}

void RereadOutputFirs(std::int16_t slot, int outputs) {
  // A mask of 5 reads outputs 0 and 2, which are channels 4 and 6.
  for (int o = 0; o < outputs; ++o)
    if (Bit(ChangedOutputMask, o) && Connected(slot)) {
      ReadChannelFir(slot, std::int16_t(o + 4));
      MarkChanged(slot, o + 4);
    }
  ChangedOutputMask = 0;
}

void CopySpares(std::int16_t slot, bool appRead) {
  // This overwrites the old header and program, so anything that compares old with new must run
  // before it. The plug-in kind passed on below is therefore the new one. Without a plug-in head
  // read in this call, the slot keeps the one it had.
  HeaderTable[std::size_t(slot)] = HeaderSpare;
  ProgramTable[std::size_t(slot)] = ProgramSpare;
  if (appRead) CompareAppState(slot, ProgramTable[std::size_t(slot)].AppKind());
}

void EditorClosed(std::int16_t slot, int inputs, int outputs, bool appRead) {
  auto& c = Calls();
  // The hook runs for every channel before the copy, while the tables still hold the old program.
  if (c.Mute) {
    for (int i = 0; i < inputs; ++i) c.Mute(slot, std::int16_t(i));
    for (int o = 0; o < outputs; ++o) c.Mute(slot, std::int16_t(o + 4));
  }
  CopySpares(slot, appRead);
  RereadInputFirs(slot, inputs);
  RereadOutputFirs(slot, outputs);
  RefreshDeviceName(slot);
}

void ProgramChanged(std::int16_t slot, int inputs, int outputs, bool appRead) {
  CopySpares(slot, appRead);
  RereadInputFirs(slot, inputs);
  RereadOutputFirs(slot, outputs);
  RefreshDeviceName(slot);
  // Comes last because it redraws the editor from the tables and FIR data renewed above.
  RefreshEditorAfterBulkChange(slot);
}

// What the lab's channel shows changed: its mode, else a bypass bit. The later finding wins.
void CompareLabChannel(std::int16_t slot) {
  auto& c = Calls();
  if (!c.LabLink) return;
  const std::optional<devices::LabChannel> lab = c.LabLink();
  if (!lab || lab->Slot != slot) return;
  // The slot's program is still the old one here and the spare is the one just read, so this must
  // run before the new values are taken over.
  const ProgramRecord& mine = ProgramTable[std::size_t(slot)];
  const ProgramRecord& theirs = ProgramSpare;
  // The two findings exclude each other: setting one clears the other, and NotifyLab sends the one
  // that is left.
  auto mode = [] {
    LabChangePending = LabModeChanged = true;
    LabBypassChanged = false;
  };
  auto bypass = [] {
    LabChangePending = LabBypassChanged = true;
    LabModeChanged = false;
  };
  const int ch = lab->Channel;
  if (ch >= 0 && ch <= 3) {
    // A changed mode ends the comparison, so a bypass difference found later cannot replace it.
    if (mine.InpEqMode(ch) != theirs.InpEqMode(ch)) {
      mode();
      return;
    }
    const int eqMode = mine.InpEqMode(ch);
    // The bypass bit depends on the EQ mode: input 2 uses bit 2 in modes 0 and 2, and bit 6 in
    // modes 1 and 3. In another mode there is no bit to compare.
    const int bit = (eqMode == 0 || eqMode == 2) ? ch : (eqMode == 1 || eqMode == 3) ? ch + 4 : -1;
    if (bit >= 0 && Bit(mine.InpEqBypass(), bit) != Bit(theirs.InpEqBypass(), bit)) bypass();
    // The FIR bypass counts only in modes 2 and 3.
    if ((eqMode == 2 || eqMode == 3) && Bit(mine.InpFirBypass(), ch) != Bit(theirs.InpFirBypass(), ch)) bypass();
  } else if (ch >= 4 && ch <= 11) {
    const int o = ch - 4;
    if (mine.OutXoverMode(o) != theirs.OutXoverMode(o)) {
      mode();
      return;
    }
    if (Bit(mine.OutEqBypass(), o) != Bit(theirs.OutEqBypass(), o)) bypass();
    if (Bit(mine.OutFirBypass(), o) != Bit(theirs.OutFirBypass(), o)) bypass();
  }
}

// The head just read, or the slot's own when none was read in this call.
const AppImage& AppHead(std::int16_t slot) { return AppHeadFresh ? AppSpare : AppTable[std::size_t(slot)]; }

// The editor laid out for a plug-in kind the device switched to.
void LayOutPluginKind(std::int16_t slot, int kind) {
  auto& c = Calls();
  using devices::ToolWindow;
  auto closeIfOpen = [&](ToolWindow w) {
    if (c.ToolWindowOpen && c.ToolWindowOpen(w, slot) && c.CloseToolWindow) c.CloseToolWindow(w, slot);
  };
  if (c.SetAnalyserButtonVisible) c.SetAnalyserButtonVisible(kind == AppKindRta60);
  const int page = SelectedPage[std::size_t(slot)];
  // Channels the plug-in works on; -1 means none. The FIR kind fills one entry, the pair and DynEq
  // kinds fill both.
  int served[2] = {-1, -1};
  switch (kind) {
    case AppKindFir:
      closeIfOpen(ToolWindow::Rta);
      closeIfOpen(ToolWindow::DynEq);
      served[0] = AppFirTable[std::size_t(slot)].Input;
      break;
    case AppKindFirPair:
      closeIfOpen(ToolWindow::Rta);
      closeIfOpen(ToolWindow::DynEq);
      served[0] = AppHead(slot).PairInput[0];
      served[1] = AppHead(slot).PairInput[1];
      break;
    case AppKindRta60:
      closeIfOpen(ToolWindow::DynEq);
      // This kind serves no channel, so the whole editor is refreshed and its current page
      // selected again instead of going through ShowPluginBlock.
      if (c.RefreshEditDevice) c.RefreshEditDevice(slot);
      if (c.SetPageTab) c.SetPageTab(slot, std::int16_t(page));
      return;
    case AppKindDynEq:
      closeIfOpen(ToolWindow::Rta);
      served[0] = AppHead(slot).DeqInput[0];
      served[1] = AppHead(slot).DeqInput[1];
      break;
    default:
      return;
  }
  ShowPluginBlock(slot, kind, served[0], served[1], true);
}

void EditorSameProgram(std::int16_t slot, int inputs, int outputs) {
  auto& c = Calls();
  RereadInputFirs(slot, inputs);
  // Must stay ahead of the crossover hook and the refreshes below, while the slot's program can
  // still differ from the spare.
  CompareLabChannel(slot);
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  for (int o = 0; o < outputs; ++o)
    if (p.OutXoverMode(o) != ProgramSpare.OutXoverMode(o) && c.XoverMode)
      c.XoverMode(slot, std::int16_t(o + 4), ProgramSpare.OutXoverMode(o));
  RereadOutputFirs(slot, outputs);
  const std::int16_t held = SuppressSend;
  // Filling the controls below must not send their values back to the device. The earlier state is
  // put back at the end instead of zero, so a caller that already held sends back keeps doing so.
  SuppressSend = -1;
  if (HasPluginArea(slot) && p.AppKind() != ProgramSpare.AppKind()) {
    // The new kind is stored before the layout, so code that reads the slot's program during it
    // finds the kind being laid out.
    p.AppKind() = ProgramSpare.AppKind();
    LayOutPluginKind(slot, p.AppKind());
  }
  RefreshHeaderAndLocks(slot);
  RefreshProgramAndChannels(slot);
  RefreshPluginWindows(slot);
  FirRecord& f = FirTable[std::size_t(slot)];
  for (int o = 0; o < 8; ++o) {
    // Bit 0x02 of the first preset byte marks the preset as changed: 0x03 sets the flag, 0x01
    // leaves it as it was. Nothing here clears it.
    if (p.OutPreset(o, 0) & 0x02) f.OutPresetChanged[std::size_t(o)] = 1;
    RefreshOutPresetLabel(slot, std::int16_t(o + 4));
  }
  // Pages below 12 are channel pages and have a response to draw.
  if (SelectedPage[std::size_t(slot)] < 12) RefreshChannelResponse(slot, SelectedPage[std::size_t(slot)]);
  SuppressSend = held;
}

// Every group in use: marks the connected device lost on inputs it held are put back,
// and the group's window redraws the slot's rows.
void RestoreGroupMarks(std::int16_t slot) {
  for (int g = 0; g < kGroupCount; ++g) {
    if (GroupTable[std::size_t(g)].InUse != -1) continue;
    for (int i = 0; i < 4; ++i) {
      if (!IsGroupMember(g, slot, i)) continue;
      // Looks at the slot's current header, so this must run after the new header has been taken
      // over. The mark is sent only if the slot is connected and the input was noted as held (-1).
      const bool lost = !Bit(HeaderTable[std::size_t(slot)].HdrGroupMask(), i);
      if (Connected(slot) && InputGroupHeld[std::size_t(slot * 4 + i)] == -1 && lost) RepairGroupMark(slot, i);
    }
    // Runs for each group in use, even one without an input of this slot.
    hook::Need(devices::Hooks.RefreshListFrmGroup)(g, slot);
  }
}

void NotifyLab(std::int16_t slot) {
  auto& c = Calls();
  // Leaving here or two lines below keeps the flags, so a change still pending can be reported by
  // a later call.
  if (!LabChangePending || !c.LabLink) return;
  const std::optional<devices::LabChannel> lab = c.LabLink();
  if (!lab || lab->Slot != slot) return;
  // Without the file the lab would reload nothing: it keeps what it has, and the box said why.
  const bool written = !c.WriteLabHandover || c.WriteLabHandover(lab->Slot, lab->Channel);
  // A mode change gives 2 and a bypass change gives 1.
  const std::int16_t value = std::int16_t(2 * (LabModeChanged ? 1 : 0) + (LabBypassChanged ? 1 : 0));
  if (written && c.NotifyLabReload) LastLinkResult = c.NotifyLabReload(lab->Slot, value);
  // Cleared even when the file could not be written, so the same change is not reported again.
  LabChangePending = LabBypassChanged = LabModeChanged = false;
}

}  // namespace

namespace devices::reread {

void ShowPluginBlock(std::int16_t slot, int kind, int served0, int served1, bool refreshResponse) {
  auto& c = Calls();
  const int page = SelectedPage[std::size_t(slot)];
  // The test on served1 keeps an unused second channel (-1) out of the comparison. With channels 1
  // and 3 served, page 3 shows the block and page 2 hides the frame.
  const bool onServed = page == served0 || (served1 >= 0 && page == served1);
  if (onServed) {
    if (kind == AppKindDynEq) {
      if (c.ShowAppDynEqBlock) c.ShowAppDynEqBlock(slot);
    } else if (c.ShowAppBlock) {
      c.ShowAppBlock(slot);
    }
  }
  if (c.SetPluginFrameVisible) c.SetPluginFrameVisible(onServed);
  // Only the input pages 0..3 redraw their response here.
  if (refreshResponse && page < 4) RefreshChannelResponse(slot, std::int16_t(page));
  // Page 12 shows all four inputs at once, so each gets its own mark: with 1 and 3 served, 0 and 2
  // are hidden.
  if (page == 12 && c.ShowHideAppDsp)
    for (int i = 0; i < 4; ++i) c.ShowHideAppDsp(i, i == served0 || (served1 >= 0 && i == served1));
}

}  // namespace devices::reread

void RefreshEditorAfterBulkChange(std::int16_t slot) {
  auto& c = devices::Hooks.AutoUpdate;
  const std::int16_t held = SuppressSend;
  SuppressSend = -1;
  // All responses are marked stale before the refresh, so the channels not on screen are covered
  // as well as the one redrawn below.
  FirTable[std::size_t(slot)].ResponseStale.fill(-1);
  if (c.RefreshEditDevice) c.RefreshEditDevice(slot);
  if (SelectedPage[std::size_t(slot)] < 12) {
    if (c.RefreshChannelControls) c.RefreshChannelControls(slot);
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
  }
  SuppressSend = held;
  const int n = image::CurrentProgramNumber(HeaderTable[std::size_t(slot)]);
  // Programs count from 0 but are shown from 1: number 0 gives " - P1: " and the name.
  ProgramCaption[std::size_t(slot)] =
      QStringLiteral(" - P") + QString::number(n + 1) + QStringLiteral(": ") + GetProgramName(slot);
  if (c.RefreshEditorCaption) c.RefreshEditorCaption(slot);
}

void RefreshAfterDeviceChange() {
  const std::int16_t s = AutoUpdateSlot;
  auto& c = Calls();
  // A notice for a slot out of range or not in use is dropped with its masks, so it cannot be
  // applied to a later slot.
  if (s < 1 || s > 32 || DeviceTable[std::size_t(s)].InUse != -1) {
    DeviceChangeFlags = {0, 0};
    ChangedInputMask = ChangedOutputMask = 0;
    return;
  }
  if (c.ShowUpdatingLabel) c.ShowUpdatingLabel(true);
  const int inputs = InputCountOf(s), outputs = OutputCountOf(s);

  // Only copies read from this device in this call are taken over: the spares are
  // shared scratch, and a notice without the system-data bit reads nothing into them.
  bool fresh = false, appRead = false;
  if (DeviceChangeFlags[0] == 1) {
    // Each read is followed by a connection test, and the first failure skips the reads after it.
    fresh = ReadDeviceHeader(s, 1) && Connected(s);
    fresh = fresh && ReadCurrentProgram(s, 1) && Connected(s);
    if (fresh && HasPluginArea(s)) {
      // The plug-in kind comes from the program just read, so the program has to be read first. If
      // this read fails but the link holds, the header and program are still used and only the
      // plug-in head is left out.
      ReadAppHeaderQuiet(s, ProgramSpare.AppKind());
      appRead = LastLinkResult == 0 && Connected(s);
    }
    fresh = fresh && Connected(s);
    // Blocks the lab switched off (or could not switch back on) keep the user's values:
    // its restore sends those, and every file saved from the image keeps them.
    // A program recalled on the device replaced them along with everything else.
    if (fresh && image::CurrentProgramNumber(HeaderTable[std::size_t(s)]) != image::CurrentProgramNumber(HeaderSpare))
      devices::ForgetLabProcesses(s);
    // Edits the spare before any path copies or compares it. After a program change the lab's list
    // has just been forgotten, so the new program's values stand.
    if (fresh) devices::KeepLabSwitchedOff(s, ProgramSpare);
    DeviceChangeFlags[0] = 0;
  }
  DeviceChangeFlags[1] = 0;

  if (!fresh) {
    // The FIR masks stand on their own: those taps are read straight into the slot.
    RereadInputFirs(s, inputs);
    RereadOutputFirs(s, outputs);
    if (c.ShowUpdatingLabel) c.ShowUpdatingLabel(false);
    return;
  }
  // Read before the paths below, because the caption made for a changed program uses the stored
  // name.
  LastLinkResult = ReadStoredProgramName(s, std::int16_t(image::CurrentProgramNumber(HeaderSpare))) ? 0 : -1;

  if (!EditorOpen(s)) {
    EditorClosed(s, inputs, outputs, appRead);
    RestoreGroupMarks(s);
    LoadTileState(s);
  } else {
    // The slot's header has not been replaced yet, so it still gives the old program number.
    if (image::CurrentProgramNumber(HeaderTable[std::size_t(s)]) != image::CurrentProgramNumber(HeaderSpare)) {
      ProgramChanged(s, inputs, outputs, appRead);
    } else {
      AppHeadFresh = appRead;
      EditorSameProgram(s, inputs, outputs);
      // Set back to true at once, since the flag describes only this call.
      AppHeadFresh = true;
    }
    RestoreGroupMarks(s);
    if (c.ApplyLatencyLink) c.ApplyLatencyLink(s);
    NotifyLab(s);
  }
  if (c.ShowUpdatingLabel) c.ShowUpdatingLabel(false);
}

void ResetAutoUpdateState() {
  // Slot 0 fails the range check in RefreshAfterDeviceChange, so a call before the next notice
  // only clears the flags and masks.
  AutoUpdateSlot = 0;
  DeviceChangeFlags = {0, 0};
  ChangedInputMask = ChangedOutputMask = 0;
  LabChangePending = LabBypassChanged = LabModeChanged = false;
  for (QString& s : ProgramCaption) s.clear();
  DynEqStoredList.clear();
  DynEqReadList.clear();
}
