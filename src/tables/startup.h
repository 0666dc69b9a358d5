#pragma once
// The start-up step that readies every table, and the few start-up values set with it.

#include <array>
#include <cstdint>
#include <functional>

// Preselection of the add-device window, remembered between openings: [0] model type,
// [1] link kind (0 USB, 1 RS-485, 2 TCP/IP). Start-up sets [1] to 2 before the tables.
extern std::array<std::int16_t, 2> AddDeviceChoice;

// Current SmoothingOctaves entry of the external-IR import.
extern std::int16_t ExtIrSmoothingIndex;

// Creates the main window's pop-up menu items (counts in name_tables.h); installed by
// the main window, does nothing until then.
extern std::function<void()> CreatePopupMenuItemsHook;

// Once at start-up, after the system data is loaded and before the language tables are
// built: the value and name tables are constant; this sets ExtIrSmoothingIndex to 2 (1/2
// octave) and AddDeviceChoice[0] to 6 ("ZQ44"), and has the menu items created.
void BuildStartupTables();

// Back to the state before start-up (hook removed), for tests.
void ResetStartupTables();
