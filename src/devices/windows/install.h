#pragma once
// Start-up wiring of device management, called once by the shell.

class QWidget;

// Installs what the lower layers ask of device management: lang::CurrentDeviceInputCount,
// WindowState.SlotInUse / EditorOpen / GroupInUse, and the tool-window hooks of
// devices/hooks.h.
void InstallDeviceHooks();
// Makes the tiles children of `tileParent` (the main window's client area, where the
// tile grid's twips are measured from) and installs the tile hooks. Calls
// InstallDeviceHooks() too.
void InstallDeviceWindows(QWidget* tileParent);
// Closes every tile and removes the hooks, for tests.
void ResetDeviceWindows();
