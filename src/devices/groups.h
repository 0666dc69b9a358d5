#pragma once
// The channel groups: eight records that the session and project files store whole, and
// the per-input mark of an input another controller already held when this program
// claimed it.

#include <QString>
#include <array>
#include <cstdint>

// Mute and gain of a group; the reserved bytes keep their values and travel with the file.
struct GroupParams {
  std::uint8_t Mute = 0;
  std::uint8_t GainHigh = 2;  // raw 600 = 0.0 dB (raw = index + 420, 0.1 dB steps)
  std::uint8_t GainLow = 88;
  std::uint8_t Reserved4 = 0;
  std::array<std::uint8_t, 4> Reserved5{0, 0, 0, 0};
  std::array<std::uint8_t, 4> Reserved6{0, 1, 3, 7};
  std::array<std::uint8_t, 4> Reserved7{250, 244, 232, 208};
  std::array<std::uint8_t, 4> Reserved8{16, 16, 16, 16};
  std::array<std::uint8_t, 4> Reserved9{30, 30, 30, 30};
  std::array<std::uint8_t, 3> Reserved10{0, 0, 0};

  bool operator==(const GroupParams&) const = default;
};

// The thirteen fields in file order. The defaults are those of a free record.
struct GroupRecord {
  QString Name;                                  // 1: "" while free
  std::int16_t InUse = 0;                        // 2: -1 the group exists
  std::int16_t Reserved3 = 0;                    // 3
  std::int32_t WindowHandle = 255;               // 4: 255 while it has no window
  std::int32_t Reserved5 = 255;                  // 5
  GroupParams Params;                            // 6
  std::array<std::int16_t, 65 * 4> DialogSelection{};  // 7: (slot, input) at slot + 65 x input
  std::array<std::int16_t, 256> Membership{};    // 8: slot x 4 + input, -1 member
  std::array<std::int16_t, 256> Reserved9;       // 9: 255 each
  std::int16_t Reserved10 = 0;                   // 10
  std::array<std::int16_t, 12 * 256> Reserved11; // 11: (i, row) at i + 256 x row
  std::array<std::int16_t, 256> Reserved12{};    // 12
  std::int16_t Reserved13 = 2;                   // 13

  GroupRecord();
  bool operator==(const GroupRecord&) const = default;
};

inline constexpr int kGroupCount = 8;
extern std::array<GroupRecord, kGroupCount> GroupTable;

// Per (slot x 4 + input): -1 when the device already had the input's group bit (header
// byte 91) set when this program claimed it for a group, 0 when the program set it.
extern std::array<std::int16_t, 256> GroupConflict;
// The same table under the device windows' name.
inline std::array<std::int16_t, 256>& InputGroupHeld = GroupConflict;

// Saved position (twips) of each group's window.
extern std::array<std::int32_t, kGroupCount> GroupWindowTop;
extern std::array<std::int32_t, kGroupCount> GroupWindowLeft;

// The default block: not muted, gain raw 600, the reserved values.
GroupParams InitGroupParams();
// All eight records become free default records.
void ResetGroups();

// True when group g (0..7) is in use and input (0..3) of slot is one of its members.
bool IsGroupMember(int g, int slot, int input);
// True when any input of the slot is a member of a group in use.
bool SlotInAnyGroup(int slot);

// The slot's header byte 91 written alone (CmdBlockWrite, 1 byte at address 91); the
// transport's result, also in LastLinkResult.
std::int16_t WriteGroupMaskByte(std::int16_t slot);
// Disconnect's group release: for each group in use and each member input of the slot,
// while it is connected: a mark held before (-1) is only cleared to 0; otherwise the
// input's bit of byte 91 is cleared and written. Each group with a member of the slot is
// then refreshed in its window.
void ReleaseSlotGroupInputs(std::int16_t slot);

// Table and marks back to the start-up state, for tests.
void ResetGroupState();
