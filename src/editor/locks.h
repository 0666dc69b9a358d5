#pragma once
// The editor obeys the device's rights: the GUI lock, the admin login and the locked
// functions cover or grey the blocks of the page shown, the output tabs, the levels and
// routing pages. All of them act only on the slot the editor shows (CurrentDevice).

#include <cstdint>

namespace editor {

// A locked-function item binds the user: no admin with the program open, and the item
// set in the user or the program lock word.
bool ItemLocked(std::int16_t slot, int item);
// Item 11: locked items are covered instead of greyed.
bool HideLocked(std::int16_t slot);

void ApplyChannelPageLocks(std::int16_t slot, std::int16_t channel);
// showOutputs -1 shows the output tabs, link buttons and gains, 0 hides them.
void ShowOutputTabs(std::int16_t slot, std::int16_t showOutputs);

void ApplyEditorLocks(std::int16_t slot);
void ApplyLevelsPageLocks(std::int16_t slot);
void ApplyRoutingPageLocks(std::int16_t slot);

}  // namespace editor
