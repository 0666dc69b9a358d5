#pragma once
// Dravik's start-up wiring: what main installs around the splash. The main window's
// constructor and load install the rest (FrmMain::InstallHooks, shell::MainWindowLoad).

#include <optional>

class FrmMain;
class QWidget;
namespace shell {
class UserFolderLock;
}

namespace dravik {

// Takes the user folder for this run before anything is written: AppFolder is set and
// nullopt returned, or the exit code of a program that must end: 0 when another Dravik
// holds the folder and was brought to the front, 1 when that one did not answer or the
// folder cannot be used (a box says which).
std::optional<int> ClaimUserFolder(shell::UserFolderLock& lock);

// What a later start on the same folder asks of the window shown (the splash, then the main
// window): back as the user left it (a maximised window stays maximised), raised, active.
void BringToFront(QWidget& w);

// The hooks of the window libraries, installed before the splash loads.
void InstallWindowHooks();

// What hangs on the main window, once the splash's tick made it.
void AdoptMainWindow(FrmMain& main);

}  // namespace dravik
