#pragma once
// Globals of the settings, access, About and group windows.

#include <QString>
#include <array>
#include <cstdint>

// The program's version and the text shown for a version that is not known.
extern QString SoftwareVersionText;
extern QString NoVersionText;

// Group dialog and group windows.
extern std::int16_t OpeningGroup;    // the group whose window is being created
// The group of the window that last had an event is shell's CurrentGroup.
extern std::int16_t EditedGroup;     // the group the dialog edits (mode 1)
extern std::int16_t GroupDialogMode; // 0 create, 1 edit
extern std::int16_t SilentClose;     // -1 while the program closes a window itself
extern std::array<std::int16_t, 8> GroupWindowCollapsed;

// Back to the start-up state, for tests.
void ResetSetupState();
