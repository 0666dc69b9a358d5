/*
 * Fills the callback tables of the shell, the device code, block editing, the project code and the
 * editor, so that those callers reach the windows through the tables. InstallSetupHooks opens
 * nothing itself: a window is looked up or shown when its callback fires. Group numbers arrive
 * unchecked, so the callbacks that index GroupTable test the range first.
 */
#include "setup/windows/install.h"

#include "blocks/state.h"
#include "devices/hooks.h"
#include "editor/editor_calls.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "programs/hooks.h"
#include "setup/groups.h"
#include "setup/state.h"
#include "setup/windows/frm_add_group.h"
#include "setup/windows/frm_bootloader.h"
#include "setup/windows/frm_group_edit.h"
#include "setup/windows/frm_pwd.h"
#include "setup/windows/frm_settings.h"
#include "setup/windows/frm_version.h"
#include "setup/windows/fw_update_demo.h"
#include "setup/windows/window_parts.h"
#include "shell/announce.h"
#include "shell/hooks.h"
#include "shell/meter_view.h"
#include "ui/controls/window_state.h"

namespace setup {

void InstallSetupHooks() {
  using setup_windows::T;
  shell::Hooks.ShowAddGroup = [] {
    if (FirstFreeGroup() < 0) {
      gui::MsgBox(T("StrCantaddnewGroupmaxGroupnumberreached"), T("StrAddGroup"), gui::Icon::Exclamation);
      return;
    }
    GroupDialogMode = 0;
    // While this is -1, DeviceAnnounce drops incoming announcements, so no device question opens
    // over the dialog; the 0 after ShowModal lets them through again.
    ModalBusy = -1;
    FrmAddGroup::ShowModal();
    ModalBusy = 0;
  };
  shell::Hooks.ShowGroupWindow = [](int g) {
    if (g >= 0 && g < kGroupCount) GroupTable[std::size_t(g)].Reserved3 = 0;
    FrmGroupEdit::ShowFor(g);
  };
  shell::Hooks.InitFrmGroup = FrmGroupEdit::InitFor;
  shell::MeterViews.Group = [](int g) -> shell::MeterView* {
    FrmGroupEdit* w = FrmGroupEdit::Ensure(g);
    return w ? &w->Meters() : nullptr;
  };
  devices::Hooks.RefreshListFrmGroup = FrmGroupEdit::RefreshListFor;
  devices::Hooks.SetGroupMemberName = [](int g, int index, const QString& name) {
    // A name for a group without a window is dropped here.
    if (FrmGroupEdit* w = FrmGroupEdit::Of(g)) w->SetMemberName(index, name);
  };
  blocks::RefreshGroupMute = [](int g) {
    if (g >= 0 && g < kGroupCount && GroupTable[std::size_t(g)].InUse != 0) ::RefreshGroupMute(g);
  };
  GroupDisplayChanged = [](int g) {
    if (FrmGroupEdit* w = FrmGroupEdit::Of(g)) w->ShowDisplay();
  };
  WindowState.GroupInUse = [](int g) { return g >= 0 && g < kGroupCount && GroupTable[std::size_t(g)].InUse != 0; };
  editor::Calls.ShowPwd = [] { FrmPwd::ShowModal(); };
  editor::Calls.ShowSettings = [] { FrmSettings::ShowModal(); };
  editor::Calls.ShowVersion = [] { FrmVersion::ShowModal(); };
  editor::Calls.ShowFwUpdate = [] { FwUpdateDemo::ShowModal(); };
  shell::AnnounceCalls.ShowBootloader = [] { FrmBootloader::ShowModal(); };
  // Project load and close: the groups' own delete, then the window closed unasked.
  programs::Hooks.DeleteGroup = [](int g) { ::DeleteGroup(g); };
  programs::Hooks.CloseGroupWindow = [](int g) {
    FrmGroupEdit* w = FrmGroupEdit::Of(g);
    if (!w) return;
    // The flag is shared, so it is raised just for this close() and lowered right after; left at
    // -1 it would silence later closes too.
    SilentClose = -1;
    w->close();
    SilentClose = 0;
  };
}

}  // namespace setup
