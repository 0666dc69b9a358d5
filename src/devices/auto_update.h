#pragma once
// The automatic re-read after a change made on the device: the meter poll hands a change
// notice over in the globals below and calls RefreshAfterDeviceChange, which reads the
// changed memory back into HeaderSpare, ProgramSpare and AppSpare, takes the device's
// values over and refreshes what shows them (tile, editor, tool windows, groups, lab).

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The notice: the slot, [0] system data changed (status byte 61 bit 1), [1] settings
// changed (bit 2), the inputs' FIR mask (byte 62; bit 4 the plug-in coefficients) and the
// outputs' (byte 63). The re-read clears the flags and masks.
extern std::int16_t AutoUpdateSlot;
extern std::array<std::int16_t, 2> DeviceChangeFlags;
extern std::int16_t ChangedInputMask;
extern std::int16_t ChangedOutputMask;

// What a re-read found for the lab's channel, cleared once the lab was told.
extern bool LabChangePending;
extern bool LabBypassChanged;
extern bool LabModeChanged;

// Per slot the program part of the editor's caption: " - P<n+1>: <program name>".
extern std::array<QString, 33> ProgramCaption;

// The two 310-entry lists of the dynamic-EQ block compared by the plug-in refresh.
extern std::vector<std::uint8_t> DynEqStoredList;
extern std::vector<std::uint8_t> DynEqReadList;

void RefreshAfterDeviceChange();
// After a bulk change of the slot's records: the editor's controls (sending held), the page
// in view and its response, and the caption's program part.
void RefreshEditorAfterBulkChange(std::int16_t slot);

// The take-over of a re-read while the editor shows the slot and its program did not
// change, always in this order. The first two end with the slot's header and program
// equal to the read-back copies.
void RefreshHeaderAndLocks(std::int16_t slot);
void RefreshProgramAndChannels(std::int16_t slot);
void RefreshPluginWindows(std::int16_t slot);

void CollectStoredDynEqBlock(std::int16_t slot);
void CollectReadDynEqBlock(std::int16_t slot);
void TakeOverDynEqBlock(std::int16_t slot);

// Globals back to the start, for tests.
void ResetAutoUpdateState();
