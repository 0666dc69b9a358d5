#pragma once
// Channel groups: a group's gain and mute carried to its member inputs, the group
// dialog's cells, creating and synchronising a group, deleting it.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "devices/groups.h"

namespace setup {

// What a group window shows of its group: the gain fader and the mute indicator. The
// procedures below fill it; the window draws it when told.
struct GroupDisplay {
  int FaderPosition = 180;  // step 0..300
  QString FaderText = QStringLiteral("0");
  std::int32_t MuteFill = 0x646464;    // &HBBGGRR
  std::int32_t MuteBorder = 0x836352;
  int MutePicture = 0;                 // 0 unmuted, 1 muted, 2 mixed
};
extern std::array<GroupDisplay, kGroupCount> GroupShown;
// The window of a group redraws GroupShown (installed by the group windows).
extern std::function<void(int group)> GroupDisplayChanged;

// Colours of the mute indicator (red in the low byte).
inline constexpr std::int32_t kMuteRed = 0x0000FF;
inline constexpr std::int32_t kMuteGrey = 0x646464;
inline constexpr std::int32_t kMuteYellow = 0x00FFFF;
inline constexpr std::int32_t kMuteIdleBorder = 0x836352;

// Gain steps 0..300 of 0.1 dB from -18 dB; raw = step + 420.
inline constexpr int kGainSteps = 300;
inline constexpr int kGainZeroStep = 180;
// The nearest step of a dB value limited to -18..+12; a tie goes to the lower step.
int NearestGainIndex(double dB);
// "-6", "-5.5", "0": the step as dB in the locale's format, no trailing zeros.
QString GainStepText(int step);

}  // namespace setup

// Whether the member takes part in group gain and mute: off line always (only the image
// changes), on line when its input is not held by another controller.
bool GroupMemberActive(std::int16_t slot, int input);

void ApplyGroupMute(int group);
void RefreshGroupMute(int group);
void UpdateGroupMute(int group);
void RefreshGroupGain(int group);
void ApplyGroupGain(int group);
void UpdateGroupGain(int group);
// Step 0..300 (clamped) stored as the group's gain, shown and sent.
void SetGroupGain(int group, int index);
// The mute button: a mixed indicator mutes, otherwise the group's mute toggles; then sent.
void ToggleGroupMute(int group);

// Releases the members' marks (not those held by another controller) and frees the record;
// the members keep their mute bits and group gains.
void DeleteGroup(int group);
// Deletes every group in use (project load and close), then resets the table.
void DeleteAllGroups();

namespace setup {

// One cell of the group dialog, per slot x 4 + input.
enum CellState : std::int16_t { CellFree = 0, CellTicked = 1, CellTaken = 2 };
using Cells = std::array<std::int16_t, 256>;

// The cells as the dialog opens: edit mode ticks the edited group's selection; inputs of
// other groups in use and inputs marked in their device's byte 91 by anything but the
// edited group are taken. Only slots in use are filled.
Cells InitialCells(int mode, int editedGroup);
// True when a slot in use has a ticked cell.
bool AnyTicked(const Cells& cells);
// The lowest free record, -1 when all eight are in use.
int FirstFreeGroup();

}  // namespace setup

// The dialog's name and ticked cells into the record (the params stay as they are).
bool AddNewGroup(int group, const QString& name, const setup::Cells& cells);
// Every member's device brought in line with the group: gain, mute and mark. Members held
// by another controller are left alone.
void SyncGroup(int group);
