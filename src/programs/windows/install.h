#pragma once
// Start-up: the project and session files into the main window's hooks, the backup and
// restore windows into the editor's buttons.

namespace programs {
void InstallProgramHooks();
}
