/*
 * Holds the group table with its conflict marks and window positions, and answers who is a member;
 * the other group code reads and changes these arrays directly.
 */
#include "devices/groups.h"

std::array<GroupRecord, kGroupCount> GroupTable;
std::array<std::int16_t, 256> GroupConflict{};
std::array<std::int32_t, kGroupCount> GroupWindowTop{};
std::array<std::int32_t, kGroupCount> GroupWindowLeft{};

GroupRecord::GroupRecord() {
  Reserved9.fill(255);
  Reserved11.fill(0);
  // Rows 0 to 3, entries 0 to 1023, become 255; the other eight rows stay 0.
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 256; ++i) Reserved11[std::size_t(i + 256 * row)] = 255;
}

GroupParams InitGroupParams() { return GroupParams{}; }

void ResetGroups() { GroupTable.fill(GroupRecord{}); }

bool IsGroupMember(int g, int slot, int input) {
  // The limits keep the index inside the table: slot 63, input 3 is entry 255, the last.
  if (g < 0 || g >= kGroupCount || slot < 0 || slot > 63 || input < 0 || input > 3) return false;
  const GroupRecord& r = GroupTable[std::size_t(g)];
  return r.InUse != 0 && r.Membership[std::size_t(slot * 4 + input)] == -1;
}

bool SlotInAnyGroup(int slot) {
  for (int g = 0; g < kGroupCount; ++g)
    for (int i = 0; i < 4; ++i)
      if (IsGroupMember(g, slot, i)) return true;
  return false;
}

void ResetGroupState() {
  ResetGroups();
  GroupConflict.fill(0);
  GroupWindowTop.fill(0);
  GroupWindowLeft.fill(0);
}
