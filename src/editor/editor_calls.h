#pragma once
// What the device editor window reaches of the layers above it and of subsystems built
// later: the layout, lock and refresh procedures of the editor layout, the windows and file
// routines of programs, settings, analysis, plug-ins and channel copy, and the lab start.
// Each does nothing (or answers "nothing happened") until its owner installs it; tests
// install recording fakes.

#include <cstdint>
#include <functional>

namespace editor {

// Editor layout and view refresh; every member takes the slot.
struct LayoutHooks {
  std::function<void(std::int16_t slot)> ArrangeEditorLayout;
  std::function<void(std::int16_t slot)> RefreshChannelControls;
  std::function<void(std::int16_t slot)> ApplyEditorLocks;
  std::function<void(std::int16_t slot)> ApplyLevelsPageLocks;
  std::function<void(std::int16_t slot)> ApplyRoutingPageLocks;
  std::function<void(std::int16_t slot)> AlignOutputLatency;
  std::function<void()> RefreshChannelNames;
};
extern LayoutHooks Layout;

// Windows shown modally unless said, and routines of other subsystems, all working on
// CurrentDevice unless they take a slot.
struct WindowCalls {
  // Channel block editing: refill every control of the slot; the copy-channel window.
  std::function<void(std::int16_t slot)> RefreshEditDevice;
  std::function<void()> ShowCopyCh;
  // Programs, presets and files.
  std::function<void()> ShowStore;  // by StoreDialogMode
  std::function<void()> ShowExportProgram;
  std::function<void()> ShowPwdProgram;
  std::function<void()> ShowBackup;
  std::function<void()> ShowRestore;
  std::function<void(std::int16_t slot)> LoadProgramFile;
  std::function<void(std::int16_t slot)> SaveProgramFile;
  std::function<void(std::int16_t slot, std::int16_t ch)> LoadChannelPreset;
  std::function<void(std::int16_t slot, std::int16_t ch)> SaveChannelPreset;
  std::function<void(std::int16_t slot, std::int16_t ch, std::int16_t kind)> LoadEqFile;
  std::function<void(std::int16_t slot, std::int16_t ch, std::int16_t kind)> SaveEqFile;
  // -1 when a valid backup file name was chosen, 0 otherwise.
  std::function<std::int16_t(std::int16_t slot)> SelectBackupSaveFile;
  // Settings, access, firmware.
  std::function<void()> ShowPwd;  // by PwdDialogMode
  std::function<void()> ShowSettings;
  std::function<void()> ShowVersion;
  std::function<void()> ShowFwUpdate;
  // Analysis tools (the generator and analyser windows are not modal).
  std::function<void()> ShowNoiseGenerator;
  std::function<void(std::int16_t slot)> RefreshFrmNoiseGen;
  std::function<void()> RaiseNoiseGenerator;
  std::function<void()> ShowRta;
  std::function<void(std::int16_t slot)> InitFrmRTA;
  std::function<void()> RaiseRta;
  std::function<void()> ShowViewAll;
  // Plug-ins (the dynamic-EQ window is not modal).
  std::function<void()> ShowDspApp;
  std::function<void()> ShowExternalAppFir;  // the plug-in FIR window
  // FIR tools: the input FIR import window and the output FIR window (both on
  // FirWindowChannel, modal), and the taps of a channel written to a file the user names.
  std::function<void()> ShowFirInput;
  std::function<void()> ShowFirOutput;
  std::function<void(std::int16_t slot, std::int16_t ch)> SaveFirFile;
  std::function<void()> ShowDynEq;
  std::function<void(std::int16_t slot)> InitFormDynEQ;
  std::function<void()> RaiseDynEq;
  // The lab: start it for the slot's selected channel (true when the process started; the
  // start sets LabLink and leaves no hand-over file when it fails), and whether a lab is
  // starting or connected (the ZOV button then does nothing).
  std::function<bool(std::int16_t slot)> StartLabProgram;
  std::function<bool()> LabBusy;
};
extern WindowCalls Calls;

// Members of the editor window that lower libraries call (installed by the window).
struct EditorWindowHooks {
  std::function<void(std::int16_t slot, std::int16_t page)> SetPageTab;
  // The bridge's events for the lab's slot: its client connected (the ZOV button's pointers
  // back to normal); it disconnected or its process ended unconnected (the button idle).
  std::function<void(std::int16_t slot)> LabClientConnected;
  std::function<void(std::int16_t slot)> LabClientDisconnected;
};
extern EditorWindowHooks EditorWindow;

// All cleared, for tests.
void ResetEditorCalls();

}  // namespace editor
