#pragma once
// Globals of device management that the editor, the windows and the shell's timers share.

#include <array>
#include <cstdint>

// -1 while the status polling must stay away from the devices (device commands, modal
// windows that talk to devices, project open/save/close, the search).
extern std::int16_t PollingPaused;
// -1 while a longer device task runs its own exchanges (connect, removal, backup, restore).
extern std::int16_t LinkTaskBusy;
// -1 while the editor's identify icon or a group window's device label is held down.
extern std::int16_t IdentifyHeld;

// Per slot the page (0..13) and the last channel page (0..11) the editor shows.
extern std::array<std::int16_t, 33> SelectedPage;
extern std::array<std::int16_t, 33> SelectedChannel;

// Back to the start-up state, for tests.
void ResetDevicesState();
