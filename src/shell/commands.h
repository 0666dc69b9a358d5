#pragma once
// The main window's commands, menus and exit, as functions on the program's tables; the
// window calls them and stays thin. The modal windows they open come through the hooks
// below (installed by the main window with the device windows).

#include <cstdint>
#include <functional>

namespace shell {

struct CommandWindows {
  // Each runs its window modally and returns when it closed.
  std::function<void()> ShowAddDevice;  // FrmAddDevice on AddDeviceSlot
  std::function<void()> ShowConnect;    // FrmConnect
  std::function<void()> RunSearch;      // the whole search command (window and results)
};
extern CommandWindows Windows;

// The tool bar.
void AddGroupCommand();
void LoadProjectCommand();
void SaveProjectCommand();
void NewProjectCommand();
void ChannelPresetsCommand();
void AddDeviceCommand();
void SearchDevicesCommand();
void ConnectAllCommand();
void DisconnectAllCommand();

// The language menu's pick: rebuilds every text when the language changes.
void SwitchLanguage(std::int16_t index);

// Pop-up picks, handed on by PopupMenuKind (a kind the menu does not list does nothing).
// The plot-type menu's picks go to DispatchPlotMenuPick (plots).
void GenericMenuPick(int item);
void PeqMenuPick(int item);
void SmoothingMenuPick(int item);
// `menu` 0..2: programs 1-10, 11-20, 21-32.
void PresetMenuPick(int menu, int item);

// The close request: true when the user confirmed and the program was shut down
// (links released and closed, session written, EndProgram called); false when the close
// is cancelled.
bool ExitProgram();
// The exit without its question (a termination signal): links released and closed,
// session written, EndProgram called.
void QuitProgram();

// Slots 1..32 in use / in use and connected.
bool AnySlotInUse();
bool AnySlotConnected();

}  // namespace shell
