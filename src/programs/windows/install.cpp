/*
 * Fills the callback tables of the program, shell and editor code, so that menus and buttons reach
 * the windows and file routines through a table entry. InstallProgramHooks does nothing but assign
 * lambdas: no window opens and no file is touched until a hook is called, so it has to run before
 * the first such call.
 */
#include "programs/windows/install.h"

#include <QApplication>

#include "editor/editor_calls.h"
#include "programs/backup.h"
#include "programs/channel_preset.h"
#include "programs/eq_file.h"
#include "programs/fir_coef_file.h"
#include "programs/hooks.h"
#include "programs/program_file.h"
#include "programs/project_file.h"
#include "programs/windows/frm_backup.h"
#include "programs/windows/frm_export_program.h"
#include "programs/windows/frm_preset_ch_device.h"
#include "programs/windows/frm_pwd_program.h"
#include "programs/windows/frm_restore.h"
#include "programs/windows/frm_store.h"
#include "shell/hooks.h"
#include "shell/state.h"

namespace programs {

void InstallProgramHooks() {
  Hooks.AppFolder = [] { return AppFolder; };
  // Pending events are handled inside the caller's own call, so slots and timers may run, and
  // change state, before this returns.
  Hooks.ProcessEvents = [] { QApplication::processEvents(); };
  // Qt keeps override cursors on a stack: a call with true has to be paired with one with false,
  // or the wait cursor stays.
  Hooks.BusyPointer = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  shell::Hooks.LoadSession = [] { return LoadSession(); };
  shell::Hooks.SaveSession = [] { SaveSession(); };
  shell::Hooks.LoadProject = [] { return LoadProject(); };
  shell::Hooks.SaveProject = [] { SaveProject(); };
  shell::Hooks.CloseProject = [] { CloseProject(); };
  // The active window is looked up when the hook runs, not at installation; it is null when no
  // window of the application is active.
  editor::Calls.ShowBackup = [] { FrmBackup::ShowModal(QApplication::activeWindow()); };
  editor::Calls.ShowRestore = [] { FrmRestore::ShowModal(QApplication::activeWindow()); };
  // Turns the result into the 16-bit form of a truth value: -1 for true, 0 for false.
  editor::Calls.SelectBackupSaveFile = [](std::int16_t slot) -> std::int16_t {
    return SelectBackupSaveFile(slot) ? -1 : 0;
  };
  // EQ files, FIR coefficient files and channel presets.
  editor::Calls.SaveEqFile = [](std::int16_t slot, std::int16_t ch, std::int16_t kind) { SaveEqFile(slot, ch, kind); };
  editor::Calls.LoadEqFile = [](std::int16_t slot, std::int16_t ch, std::int16_t kind) { LoadEqFile(slot, ch, kind); };
  editor::Calls.SaveFirFile = [](std::int16_t slot, std::int16_t ch) { SaveFirFile(slot, ch); };
  editor::Calls.SaveChannelPreset = [](std::int16_t slot, std::int16_t ch) { SaveChannelPreset(slot, ch); };
  editor::Calls.LoadChannelPreset = [](std::int16_t slot, std::int16_t ch) { LoadChannelPreset(slot, ch); };
  shell::Hooks.ShowChannelPresets = [] { FrmPresetChDevice::ShowModal(QApplication::activeWindow()); };
  // Program store and recall, program files and their locks, the program password.
  editor::Calls.ShowStore = [] { FrmStore::ShowModal(QApplication::activeWindow()); };
  editor::Calls.ShowExportProgram = [] { FrmExportProgram::ShowModal(QApplication::activeWindow()); };
  editor::Calls.ShowPwdProgram = [] { FrmPwdProgram::ShowModal(QApplication::activeWindow()); };
  editor::Calls.SaveProgramFile = [](std::int16_t slot) { SaveProgramFile(slot); };
  editor::Calls.LoadProgramFile = [](std::int16_t slot) { LoadProgramFile(slot); };
}

}  // namespace programs
