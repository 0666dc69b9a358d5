/*
 * Sets both start-up selections before calling the menu hook, so the hook already sees them; the
 * reset clears all three.
 */
#include "tables/startup.h"

#include "ui/common/hook.h"

std::array<std::int16_t, 2> AddDeviceChoice{};
std::int16_t ExtIrSmoothingIndex = 0;
std::function<void()> CreatePopupMenuItemsHook;

void BuildStartupTables() {
  ExtIrSmoothingIndex = 2;
  AddDeviceChoice[0] = 6;
  hook::Need(CreatePopupMenuItemsHook)();
}

void ResetStartupTables() {
  AddDeviceChoice = {};
  ExtIrSmoothingIndex = 0;
  CreatePopupMenuItemsHook = nullptr;
}
