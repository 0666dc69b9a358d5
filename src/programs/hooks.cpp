/*
 * Keeps the one table of upward calls and supplies the behaviour of unset hooks: the folder falls
 * back to the current one, and a group is deleted by clearing its bits here. The busy pointer
 * follows the lifetime of a guard object.
 */
#include "programs/hooks.h"

#include <QDir>

#include "devices/groups.h"
#include "link/image/state.h"
#include "ui/common/hook.h"

namespace programs {

ProgramHooks Hooks;

void ResetProgramHooks() { Hooks = ProgramHooks{}; }

BusyPointerGuard::BusyPointerGuard() {
  hook::Need(Hooks.BusyPointer)(true);
}
BusyPointerGuard::~BusyPointerGuard() {
  hook::Need(Hooks.BusyPointer)(false);
}

QString AppFolderPath() { return Hooks.AppFolder ? Hooks.AppFolder() : QDir::currentPath(); }

void DeleteGroupDefault(int group) {
  if (group < 0 || group >= kGroupCount) return;
  GroupRecord& g = GroupTable[std::size_t(group)];
  for (int slot = 1; slot <= image::kLastSlot; ++slot) {
    bool changed = false;
    for (int input = 0; input < 4; ++input) {
      if (!IsGroupMember(group, slot, input)) continue;
      const std::size_t k = std::size_t(slot * 4 + input);
      if (GroupConflict[k] == -1) continue;  // the device had the bit before us
      // Input 2 clears bit 2, so 0x07 becomes 0x03.
      HeaderTable[std::size_t(slot)][91] &= std::uint8_t(~(1u << input));
      changed = true;
    }
    if (changed) WriteGroupMaskByte(std::int16_t(slot));
  }
  g = GroupRecord{};
}

}  // namespace programs
