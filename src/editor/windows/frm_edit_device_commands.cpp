// The editor window's command icons, channel presets, identify icon and lab start.
#include <QGuiApplication>

#include "devices/hooks.h"
#include "devices/state.h"
#include "editor/editor_calls.h"
#include "editor/editor_rules.h"
#include "editor/factory_recall.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "editor/windows/frm_edit_device.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {

// Runs the device editor's command icons, channel preset buttons, held identify icon and lab start
// for the device in CurrentDevice. ImageBtnClick pauses polling, picks the command by icon index
// and opens most windows through Modal, which holds ModalBusy at -1 meanwhile. Dialogs report back
// through shared state such as AdminMode or the lock bytes, which the handlers read afterwards to
// set icon colours, tips and editor locks. Identify and lab start span several events: a release
// ends the first, and the lab's connect and disconnect events finish the second.
QString T(const QString& key) { return GetLangText(key); }

// A modal window of the click: announcements are ignored while it is up.
void Modal(const std::function<void()>& show, const char* file = __builtin_FILE(),
           unsigned line = __builtin_LINE()) {
  // The flag is set and cleared flat, not saved and restored, so a caller that needs it raised
  // after a nested Modal must raise it again, as PwdClick does.
  ModalBusy = -1;
  // The defaults __builtin_FILE and __builtin_LINE are evaluated where Modal is called, so Need
  // receives the handler's place and not this one.
  hook::Need(show, file, line)();
  ModalBusy = 0;
}

// Shows the reason itself, so a caller only has to leave when this returns true.
bool Refused(std::int16_t slot, int index) {
  const auto r = CommandRefusal(slot, index);
  if (!r) return false;
  gui::MsgBox(T(r->textKey), T(r->titleKey), r->icon);
  return true;
}

}  // namespace

// Each case leaves by break, not return, because the two resets after the switch must run: a
// return would keep PollingPaused at -1. Indexes 9 to 11 have no icon and fall to the default.
void FrmEditDevice::ImageBtnClick(int index) {
  ResetCursorBig();
  PollingPaused = -1;
  const std::int16_t s = CurrentDevice;
  auto label = [this](int i) { return ControlAs<EdLabel>(S("LblBtn"), i); };
  auto tip = [this](int i, const char* key) {
    if (QWidget* w = Control(S("ImageBtn"), i)) w->setToolTip(T(key));
  };
  switch (index) {
    case 0:
      Modal([s] { hook::Need(Calls.LoadProgramFile)(s); });
      break;
    case 1:
      if (Refused(s, 1)) break;
      Modal([s] {
        // Both windows run inside one Modal, so ModalBusy stays at -1 between the export window
        // and the file save.
        if (FirTable[std::size_t(s)].AdminMode != 0 && Calls.ShowExportProgram) Calls.ShowExportProgram();
        hook::Need(Calls.SaveProgramFile)(s);
      });
      break;
    case 2:
      if (Refused(s, 2)) break;
      // Icons 2 and 3 share one dialog, so the mode has to be set before it opens: 1 here, 0 for
      // icon 3.
      StoreDialogMode = 1;
      Modal(Calls.ShowStore);
      ProgramPasswordCheck();
      break;
    case 3:
      StoreDialogMode = 0;
      Modal(Calls.ShowStore);
      break;
    case 4: {
      // The dialog returns nothing, so the lock byte is compared before and after; if unchanged,
      // colour, locks and tip stay as they are.
      const std::uint8_t before = HeaderTable[std::size_t(s)].HdrGuiLock();
      PwdDialogMode = 0;
      Modal(Calls.ShowPwd);
      const std::uint8_t now = HeaderTable[std::size_t(s)].HdrGuiLock();
      if (now != before) {
        if (EdLabel* l = label(4)) l->SetForeColour(now == 1 ? kActive : kIdle);
        hook::Need(Layout.ApplyEditorLocks)(s);
        tip(4, now == 1 ? "StrUnLockGUI" : "StrLockGUI");
      }
      break;
    }
    case 5: PwdClick(); break;
    case 6: Modal(Calls.ShowVersion); break;
    case 7: GeneratorClick(); break;
    case 8: RtaClick(); break;
    case 12:
      if (Refused(s, 12)) break;
      FirmwareUpdateOpen = -1;
      Modal(Calls.ShowFwUpdate);
      FirmwareUpdateOpen = 0;
      break;
    case 13: Modal(Calls.ShowSettings); break;
    case 14: FactoryRecallClick(); break;
    case 15: {
      PwdDialogMode = 10;
      Modal(Calls.ShowPwd);
      const bool locked = HeaderTable[std::size_t(s)].HdrPanelLock() == 1;
      if (EdLabel* l = label(15)) l->SetForeColour(locked ? kActive : kIdle);
      tip(15, locked ? "StrunLockPanel" : "StrLockPanel");
      break;
    }
    case 16: Modal(Calls.ShowCopyCh); break;
    case 17:
      if (Refused(s, 17)) break;
      LinkTaskBusy = -1;
      Modal(Calls.ShowRestore);
      LinkTaskBusy = 0;
      break;
    case 18:
      if (Refused(s, 18)) break;
      ModalBusy = -1;
      // The backup window opens only on an answer of -1. ModalBusy is raised by hand because it
      // has to cover the file selection as well.
      if (Calls.SelectBackupSaveFile && Calls.SelectBackupSaveFile(s) == -1) {
        LinkTaskBusy = -1;
        hook::Need(Calls.ShowBackup)();
        LinkTaskBusy = 0;
      }
      break;
    default: break;
  }
  ModalBusy = 0;
  PollingPaused = 0;
}

void FrmEditDevice::ProgramPasswordCheck() {
  if (!NeedsProgramPassword(CurrentDevice)) return;
  const gui::Answer a = gui::MsgBox(T("StrPleaseinserttheprogrampassword") + S("\r\n") + T("Strdoyouwanttocontinue"),
                                    T("StrProgramLockedLc"), gui::Icon::Question, gui::Buttons::YesNo);
  if (a == gui::Answer::Yes) Modal(Calls.ShowPwdProgram);
}

// Toggles admin mode: a logged-in device is logged out at once without a dialog, otherwise the
// password window opens in mode 1 and AdminMode tells whether it succeeded.
void FrmEditDevice::PwdClick() {
  const std::int16_t s = CurrentDevice;
  FirRecord& fir = FirTable[std::size_t(s)];
  auto look = [this](bool admin) {
    if (auto* l = ControlAs<EdLabel>(S("LblBtn"), 5)) {
      l->SetForeColour(admin ? kActive : kIdle);
      l->setText(T(admin ? "StrLogoutlc" : "StrLoginlc"));
    }
    if (QWidget* w = Control(S("ImageBtn"), 5)) w->setToolTip(T(admin ? "StrAdminLogout" : "StrLoginasAdmin"));
  };
  if (fir.AdminMode != 0) {
    fir.AdminMode = 0;
    look(false);
    hook::Need(Layout.ApplyEditorLocks)(s);
    return;
  }
  const std::int16_t before = fir.AdminMode;
  PwdDialogMode = 1;
  ModalBusy = -1;
  hook::Need(Calls.ShowPwd)();
  if (fir.AdminMode != before) {
    if (fir.AdminMode == 1) {
      ProgramPasswordCheck();
      // ProgramPasswordCheck may have gone through Modal, which leaves the flag at 0, so it is
      // raised again for the rest.
      ModalBusy = -1;
      look(true);
      hook::Need(Layout.ApplyEditorLocks)(s);
    } else {
      look(false);
    }
  }
  ModalBusy = 0;
}

// One generator window serves the devices in turn, and 0 means that none owns it. If device 3 owns
// it and 5 is clicked, GeneratorOpen[3] becomes 0, GeneratorOpen[5] becomes -1 and the window is
// refreshed for 5 instead of opened again.
void FrmEditDevice::GeneratorClick() {
  const std::int16_t s = CurrentDevice, g = FindGeneratorDevice();
  if (g == s) {
    hook::Need(Calls.RaiseNoiseGenerator)();
    return;
  }
  if (g != 0) GeneratorOpen[std::size_t(g)] = 0;
  GeneratorDevice = s;
  GeneratorOpen[std::size_t(s)] = -1;
  if (g == 0) {
    hook::Need(Calls.ShowNoiseGenerator)();
  } else if (Calls.RefreshFrmNoiseGen) {
    Calls.RefreshFrmNoiseGen(GeneratorDevice);
  }
}

// Hands the RTA over between devices as GeneratorClick does for the generator, but a first opening
// closes the dynamic EQ window beforehand.
void FrmEditDevice::RtaClick() {
  const std::int16_t s = CurrentDevice, r = FindRtaDevice();
  if (r == s) {
    hook::Need(Calls.RaiseRta)();
    return;
  }
  if (r == 0) {
    CloseDynEqWindow();
    RtaDevice = s;
    hook::Need(Calls.ShowRta)();
    RtaOpen[std::size_t(RtaDevice)] = -1;
    return;
  }
  RtaOpen[std::size_t(r)] = 0;
  RtaDevice = s;
  hook::Need(Calls.InitFrmRTA)(RtaDevice);
  RtaOpen[std::size_t(RtaDevice)] = -1;
}

void FrmEditDevice::FactoryRecallClick() {
  const std::int16_t s = CurrentDevice;
  if (Refused(s, 14)) return;
  const gui::Answer a = gui::MsgBox(T("StrThesystemwilloverwritethecurrentsettings") + S(", ") + T("Strdoyouwanttocontinue"),
                                    T("StrRecallFactoryProgramlc"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo);
  if (a != gui::Answer::Yes) return;
  ModalBusy = -1;
  auto* icon = Control(S("ImageBtn"), 14);
  if (icon) icon->setCursor(Qt::WaitCursor);
  RecallFactoryProgram(s);
  setWindowTitle(RebuildEditorCaption(s));
  if (icon) icon->setCursor(Qt::PointingHandCursor);
  ModalBusy = 0;
}

void FrmEditDevice::ImageBtnPresetClick(int index) {
  const std::int16_t s = CurrentDevice;
  const std::int16_t page = SelectedPage[std::size_t(s)];
  // Pages 4 to 11 are the eight output channels; other pages have no channel preset.
  if (page < 4 || page > 11) return;
  if (ChannelPresetLocked(s)) {
    const QString sep = LanguageIndex == 0 ? S(" ") : QString();
    gui::MsgBox(T("StrFunctionLoackedlc"), T("StrOUTPUT") + sep + T("StrCHANNEL") + sep + T("StrPRESET"),
                gui::Icon::Exclamation);
    return;
  }
  const std::int16_t ch = SelectedChannel[std::size_t(s)];
  if (index == 0) {
    ModalBusy = -1;
    ResetCursorBig();
    hook::Need(Calls.LoadChannelPreset)(s, ch);
    ModalBusy = 0;
  } else if (index == 1) {
    ModalBusy = -1;
    ResetCursorBig();
    hook::Need(Calls.SaveChannelPreset)(s, ch);
    ModalBusy = 0;
  }
}

// --- identify ---------------------------------------------------------------------------

void FrmEditDevice::SendIdentifyBlink() { LastLinkResult = SendDeviceCommand(CurrentDevice, CmdIdentifyBlink); }

void FrmEditDevice::SetIdentifyHeld(bool held) {
  identifyDown_ = held;
  IdentifyHeld = held ? -1 : 0;
  if (auto* l = ControlAs<EdLabel>(S("LblButtonIdentify"))) l->SetForeColour(held ? kActive : kIdle);
  const std::int16_t s = CurrentDevice;
  // The slot indexes the tables below, so outside 1 to 32 only the icon and the flags change.
  if (s < 1 || s > 32) return;
  if (DeviceTable[std::size_t(s)].InUse != 0 && devices::Hooks.ShowTile) devices::Hooks.ShowTile(s);
  auto& v = devices::TileViews[std::size_t(s)];
  v.PresenceFillStyle = held ? 5 : 1;
  v.PresenceShown = held;
  hook::Need(devices::Hooks.TileChanged)(s);
}

void FrmEditDevice::ImageButtonIdentifyMouseDown() {
  // A repeated press while the icon is held is ignored, so one hold sends one blink command.
  if (identifyDown_) return;
  SetIdentifyHeld(true);
  SendIdentifyBlink();
  // A box of the link during the press takes the release: the button is up by now.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) ImageButtonIdentifyMouseUp();
}

void FrmEditDevice::ImageButtonIdentifyMouseUp() {
  if (!identifyDown_) return;
  SetIdentifyHeld(false);
}

// --- lab start --------------------------------------------------------------------------

void FrmEditDevice::SetBusyPointer(bool busy) {
  if (auto* b = ControlAs<UCButton>(S("UCButtonAEQ"))) b->MousePointer(busy ? 11 : 99);
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

void FrmEditDevice::UCButtonAEQClick() {
  ResetCursorBig();
  // One lab at a time, also while one is starting (it connects or exits in a moment).
  if (Calls.LabBusy && Calls.LabBusy()) return;
  auto* b = ControlAs<UCButton>(S("UCButtonAEQ"));
  SetBusyPointer(true);
  if (b) b->eStatus(1, T("StrAEQ"));
  CloseRtaWindow();
  CloseDynEqWindow();
  // On success the button stays lit and the busy pointer stays on: LabClientConnected clears the
  // pointer, LabClientDisconnected clears both. Only a failed start undoes them here.
  if (Calls.StartLabProgram && Calls.StartLabProgram(CurrentDevice)) return;
  if (b) b->eStatus(0, T("StrAEQ"));
  SetBusyPointer(false);
}

void FrmEditDevice::LabClientConnected(std::int16_t slot) {
  if (slot < 1 || slot > 32 || DeviceTable[std::size_t(slot)].InUse == 0 || DeviceTable[std::size_t(slot)].EditorOpen == 0)
    return;
  SetBusyPointer(false);
}

// Also covers a lab that ended without connecting, so it resets the pointer as well as the button.
void FrmEditDevice::LabClientDisconnected(std::int16_t slot) {
  if (slot < 1 || slot > 32 || DeviceTable[std::size_t(slot)].InUse == 0 || DeviceTable[std::size_t(slot)].EditorOpen == 0)
    return;
  if (auto* b = ControlAs<UCButton>(S("UCButtonAEQ"))) b->eStatus(0, T("StrAEQ"));
  SetBusyPointer(false);
}

}  // namespace editor
