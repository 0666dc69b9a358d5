#pragma once
// Globals of device management that the editor, the windows and the shell's timers share.

#include <QString>
#include <array>
#include <cstdint>

#include "link/transport/device_table.h"

// -1 while the status polling must stay away from the devices (device commands, modal
// windows that talk to devices, project open/save/close, the search).
extern std::int16_t PollingPaused;
// -1 while a longer device task runs its own exchanges (connect, removal, backup, restore).
extern std::int16_t LinkTaskBusy;
// The same flag under the name the device windows use.
inline std::int16_t& DeviceTaskBusy = LinkTaskBusy;
// -1 while the editor's identify icon or a group window's device label is held down.
extern std::int16_t IdentifyHeld;

// Per slot the page (0..13) and the last channel page (0..11) the editor shows.
extern std::array<std::int16_t, 33> SelectedPage;
extern std::array<std::int16_t, 33> SelectedChannel;

// The connect window: -1 works on ConnectSlot alone, 0 on every known device not connected.
extern std::int16_t ConnectSingleMode;
extern std::int16_t ConnectSlot;

// The add-device window: the free slot it fills (set by the opener), and -1 once it added
// a device (the opener sets 0 first). The preselection AddDeviceChoice is in tables/startup.h.
extern std::int16_t AddDeviceSlot;
extern std::int16_t AddDeviceResult;

// Per slot the firmware version text ("1.5"), empty until read from the device.
extern std::array<QString, 33> FirmwareText;

// Colour (&HBBGGRR) of a tile's name while the editor shows that device.
extern std::int32_t EditOpenColour;

// The search ranges: [0..3] first address, [4..7] last address; [0] first and [1] last
// RS-485 id. Start-up values 192.168.0.1 .. 192.168.0.253 and 1 .. 10.
extern std::array<std::int16_t, 8> SearchIpRange;
extern std::array<std::int16_t, 2> SearchIdRange;
// -1: the main window takes no search results; 0: it takes SearchTable.
extern std::int16_t SearchCancelled;
// The devices the last search found (InUse -1 = found).
extern std::array<DeviceRecord, kDeviceSlots> SearchTable;

// (unique id, "LAN") pairs the announcement handler does not ask about again, and does not
// add again.
extern PairList AskedDeviceList;
extern PairList RefusedDeviceList;

// The slot of the tile handling the current event, the slot of the tile being created,
// the slot the editor opens on, and the editor-close request ([0] slot, [1] -1 while the
// program closes that slot's editor).
extern std::int16_t TileSlot;
extern std::int16_t TileLoadSlot;
extern std::int16_t EditorTargetSlot;
extern std::array<std::int16_t, 2> EditorCloseSlot;

// Back to the start-up state, for tests.
void ResetDevicesState();
