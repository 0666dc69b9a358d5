/*
 * Runs the main window's commands against the global device, group and link tables. Most of them
 * raise ModalBusy, several also PollingPaused, then call a hook or window that returns when it is
 * finished, and lower the flags again. These flags use -1 for set and 0 for clear, and slot loops
 * start at 1. A language change walks the same tables to rebuild the open windows. The exit is a
 * strict sequence: devices are restored and released while their links are still open, and the
 * session is saved after the links are closed.
 */
#include "shell/commands.h"

#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/lab_processes.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "link/blocks.h"
#include "link/image/device_header.h"
#include "link/image/state.h"
#include "link/transport/commands.h"
#include "link/transport/slot_queries.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "shell/hooks.h"
#include "shell/lab_restore.h"
#include "shell/shell_parts.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "tables/name_tables.h"
#include "ui/common/hook.h"
#include "ui/common/masks.h"
#include "ui/common/state.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

#include <algorithm>
#include <set>

namespace shell {

// Filled in from outside; the commands pass each member through hook::Need before they call it.
CommandWindows Windows;

namespace {


// Indexes the table without a range check, so callers pass only slots from their own loops.
bool InUseAny(int slot) { return DeviceTable[std::size_t(slot)].InUse != 0; }

// Clears the input's bit of header byte 91 and writes that one byte to the device (nothing
// is sent to a slot that is not connected).
void Dispatch(const std::map<int, MenuReceiver>& receivers, const std::set<int>& listed, int item) {
  // A pick needs two things: its kind is listed for this menu, and a receiver is registered for
  // it. With PopupMenuKind 3, a pick in the PEQ menu (kinds 0 to 2) stops here even if kind 3 has
  // a receiver.
  if (!listed.contains(PopupMenuKind)) return;
  const auto it = receivers.find(PopupMenuKind);
  if (it != receivers.end() && it->second) it->second(item);
}

}  // namespace

bool AnySlotInUse() {
  for (int s = 1; s < kDeviceSlots; ++s)
    if (InUseAny(s)) return true;
  return false;
}

bool AnySlotConnected() {
  for (int s = 1; s < kDeviceSlots; ++s)
    if (InUseAny(s) && Connected(s)) return true;
  return false;
}

void AddGroupCommand() {
  // A group record with InUse 0 is free. The full-table message returns before ModalBusy is
  // raised, so there is nothing to lower.
  const bool free = std::any_of(GroupTable.begin(), GroupTable.end(),
                                [](const GroupRecord& g) { return g.InUse == 0; });
  if (!free) {
    gui::MsgBox(T("StrCantaddnewGroupmaxGroupnumberreached"), T("StrAddGroup"),
                gui::Icon::Exclamation);
    return;
  }
  ModalBusy = -1;
  hook::Need(Hooks.ShowAddGroup)();
  ModalBusy = 0;
}

void LoadProjectCommand() {
  // Only -1 means loaded; with any other result, or no hook, the command ends without touching the
  // slots.
  if (!Hooks.LoadProject || Hooks.LoadProject() != -1) return;
  for (std::int16_t s = 1; s < kDeviceSlots; ++s) {
    if (!InUseAny(s)) continue;
    // Whatever the load left in these two flags is cleared before the windows are reopened, so
    // each loaded slot starts disconnected and with its editor closed.
    DeviceTable[std::size_t(s)].Connected = 0;
    DeviceTable[std::size_t(s)].EditorOpen = 0;
  }
  // The project's tiles and group windows, exactly as after the start-up.
  ReopenSessionWindows();
}

void SaveProjectCommand() {
  ModalBusy = -1;
  PollingPaused = -1;
  hook::Need(Hooks.SaveProject)();
  ModalBusy = 0;
  PollingPaused = 0;
}

void NewProjectCommand() {
  if (AnySlotInUse()) {
    // Asked only when a slot is in use, with No as the default button; an empty project is closed
    // without a question.
    const gui::Answer a = gui::MsgBox(T("StrAllsettingsnotsavedwillbelost") + QStringLiteral(", ") +
                                          T("Strdoyouwanttocontinue"),
                                      T("StrNewProjectlc"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo);
    if (a != gui::Answer::Yes) return;
  }
  ModalBusy = -1;
  PollingPaused = -1;
  hook::Need(Hooks.CloseProject)();
  ModalBusy = 0;
  PollingPaused = 0;
}

void ChannelPresetsCommand() {
  ModalBusy = -1;
  hook::Need(Hooks.ShowChannelPresets)();
  ModalBusy = 0;
}

void AddDeviceCommand() {
  AddDeviceSlot = FindFreeDeviceSlot();
  // A slot number above 32 means that the table is full.
  if (AddDeviceSlot > 32) {
    gui::MsgBox(T("StrCantaddnewDevicemaxdevicenumberreached"), T("StrAddevice"),
                gui::Icon::Information);
    return;
  }
  // Cleared before the window runs, so that the result of an earlier run cannot be taken for this
  // one.
  AddDeviceResult = 0;
  ModalBusy = -1;
  PollingPaused = -1;
  hook::Need(Windows.ShowAddDevice)();
  if (AddDeviceResult == -1) {
    // The cell is assigned before the tile is shown, and only when the window reported -1; a
    // cancelled window leaves no tile.
    AssignTileCell(AddDeviceSlot);
    ShowDeviceTile(AddDeviceSlot);
  }
  ModalBusy = 0;
  PollingPaused = 0;
}

void SearchDevicesCommand() {
  hook::Need(Windows.RunSearch)();
}

void ConnectAllCommand() {
  if (!AnySlotInUse()) return;
  // LinkTaskBusy is raised first and lowered last, so it covers the whole time the connect window
  // runs.
  LinkTaskBusy = -1;
  PollingPaused = -1;
  ConnectSingleMode = 0;
  ModalBusy = -1;
  hook::Need(Windows.ShowConnect)();
  ModalBusy = 0;
  PollingPaused = 0;
  LinkTaskBusy = 0;
}

void DisconnectAllCommand() {
  if (!AnySlotConnected()) return;
  const gui::Answer a = gui::MsgBox(T("StrDisconnectAll") + QStringLiteral(", \n") + T("StrAreyuoSure"),
                                    T("StrDisconnectlc"), gui::Icon::Question, gui::Buttons::YesNo);
  // The question comes before the flags are raised, so a refusal leaves no state to undo.
  if (a != gui::Answer::Yes) return;
  PollingPaused = -1;
  ModalBusy = -1;
  for (std::int16_t k = 1; k < kDeviceSlots; ++k) {
    if (!InUseAny(k) || !Connected(k)) continue;
    DisconnectDevice(k);
    RefreshOnlineStatus(k);
  }
  ModalBusy = 0;
  PollingPaused = 0;
}

void SwitchLanguage(std::int16_t index) {
  if (index == LanguageIndex) return;
  // The new index and tables must be in place before the refreshes below, which read their texts
  // again.
  LanguageIndex = index;
  gui::UseQtLanguage(index);
  BuildLanguageTables();
  for (std::int16_t s = 1; s < kDeviceSlots; ++s) {
    if (!InUseAny(s)) continue;
    hook::Need(Hooks.RefreshTileLanguage)(s);
    // The tile is refreshed for each slot in use, the editor and dynamic-EQ texts only while the
    // slot's editor is open.
    if (DeviceTable[std::size_t(s)].EditorOpen == 0) continue;
    hook::Need(devices::Hooks.InitGUI)(s);
    if (DynEqOpen[std::size_t(s)] != 0 && FindDynEqDevice() == s && Hooks.RefreshFormDynEQ)
      Hooks.RefreshFormDynEQ(s);
  }
  for (int g = 0; g < kGroupCount; ++g)
    if (GroupTable[std::size_t(g)].InUse != 0 && Hooks.InitFrmGroup) Hooks.InitFrmGroup(g);
}

void GenericMenuPick(int item) {
  static const std::set<int> listed{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 20, 22, 23};
  Dispatch(GenericMenuReceivers, listed, item);
}

void PeqMenuPick(int item) { Dispatch(PeqMenuReceivers, {0, 1, 2}, item); }

void SmoothingMenuPick(int item) {
  if (SmoothingMenuReceiver) SmoothingMenuReceiver(item);
}

void PresetMenuPick(int menu, int item) {
  if (menu < 0 || menu > 2 || !PresetMenuReceiver) return;
  // The receiver gets one running number over the three menus: item 3 of menu 2 arrives as 23.
  PresetMenuReceiver(item + 10 * menu);
}

bool ExitProgram() {
  // Lowered again only when the user declines; after a Yes it stays raised through the shutdown.
  ModalBusy = -1;
  const gui::Answer a = gui::MsgBox(T("StrAreyuoSure"), T("StrEXIT"), gui::Icon::Question,
                                    gui::Buttons::YesNo);
  if (a != gui::Answer::Yes) {
    ModalBusy = 0;
    return false;
  }
  QuitProgram();
  return true;
}

void QuitProgram() {
  ModalBusy = -1;
  if (UDP) UDP->Stop();
  // A lab in the middle of a sweep has its device's processes switched off: they go back
  // before the link is released. What a device did not take back is named, so that the
  // user loads the session's settings into it at the next connect.
  for (std::int16_t s = 1; s < kDeviceSlots; ++s) devices::GiveBackLabProcesses(s);
  TellLabProcessesLeft();

  // Only the group marks this program set: an input another controller already held
  // keeps its mark, as disconnect-all leaves it.
  for (std::int16_t s = 1; s < kDeviceSlots; ++s)
    if (InUseAny(s) && Connected(s)) ReleaseSlotGroupInputs(s);
  // The release command needs an open link, so it goes out before the two loops below close the
  // serial and TCP connections.
  for (std::int16_t s = 1; s < kDeviceSlots; ++s)
    if (Connected(s)) SendDeviceCommand(s, CmdRelease);
  for (serial::SerialLink& link : SerialLinks)
    if (link.IsConnected()) link.Disconnect();
  for (std::int16_t s = 1; s < kDeviceSlots; ++s)
    if (TcpLink.IsConnected(s)) TcpLink.Disconnect(s);

  // Without a session hook the language choice is still written.
  if (Hooks.SaveSession)
    Hooks.SaveSession();
  else
    WriteLanguageIndexFile();
  hook::Need(Hooks.EndProgram)();
}

}  // namespace shell
