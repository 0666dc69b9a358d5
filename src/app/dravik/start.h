#pragma once
// Dravik's start-up wiring: what main installs around the splash. The main window's
// constructor and load install the rest (FrmMain::InstallHooks, shell::MainWindowLoad).

class FrmMain;

namespace dravik {

// The hooks of the window libraries, installed before the splash loads.
void InstallWindowHooks();

// What hangs on the main window, once the splash's tick made it.
void AdoptMainWindow(FrmMain& main);

}  // namespace dravik
