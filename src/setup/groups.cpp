/*
 * Carries a group's gain and mute to its member inputs and keeps the group window's display in
 * step. The Apply functions write the local device images and send commands, the Refresh functions
 * fill GroupShown and call GroupDisplayChanged, and the Update functions run both. The dialog side
 * turns selections into cells and cells back into a group record, after which SyncGroup brings the
 * members in line. Membership is indexed by slot * 4 + input, DialogSelection by slot + 65 *
 * input, and the flags in these tables use -1 for true.
 */
#include "setup/groups.h"

#include <algorithm>
#include <cmath>

#include "blocks/levels.h"
#include "blocks/state.h"
#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "ui/common/hook.h"
#include "ui/common/locale.h"

namespace setup {

std::array<GroupDisplay, kGroupCount> GroupShown;
std::function<void(int group)> GroupDisplayChanged;

// The step is counted in tenths of a dB above -18: -5.46 dB gives x = 125.4 and step 125, and the
// tie at -5.45 dB (125.5) also stays at 125. The small tolerance stops a tie that comes out a hair
// too high from rounding up.
int NearestGainIndex(double dB) {
  dB = std::clamp(dB, -18.0, 12.0);
  const double x = (dB + 18.0) * 10.0;
  const double lower = std::floor(x + 1e-9);
  // Ties (and float noise around them) go to the lower step.
  const int step = (x - lower) > 0.5 + 1e-9 ? int(lower) + 1 : int(lower);
  return std::clamp(step, 0, kGainSteps);
}

// The ".0" test must come before the locale's separator replaces the point. Step 125 gives "-5.5"
// and step 180 gives "0".
QString GainStepText(int step) {
  QString t = QString::number(step / 10.0 - 18.0, 'f', 1);
  if (t.endsWith(QLatin1String(".0"))) t.chop(2);
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t.replace(QLatin1Char('.'), ui::DecimalSeparator());
}

}  // namespace setup

namespace {

using setup::GroupShown;

GroupRecord& G(int g) { return GroupTable[std::size_t(g)]; }
DeviceRecord& D(int slot) { return DeviceTable[std::size_t(slot)]; }
bool Valid(int g) { return g >= 0 && g < kGroupCount; }

void Changed(int g) {
  hook::Need(setup::GroupDisplayChanged)(g);
}

// Every member of the group, slots ascending, inputs 0..3.
template <class F>
void ForMembers(int g, F f) {
  // Slot 1 input 0 is entry 4 and slot 32 input 3 is entry 131; entries 0..3 are not visited. The
  // callback must not clear Membership, since the walk reads it as it goes.
  for (std::int16_t slot = 1; slot <= 32; ++slot)
    for (int i = 0; i < 4; ++i)
      if (G(g).Membership[std::size_t(slot * 4 + i)] == -1) f(slot, i);
}

bool MuteBit(std::int16_t slot, int i) {
  return (ProgramTable[std::size_t(slot)].InpMuteMask() >> i) & 1;
}
void SetMuteBit(std::int16_t slot, int i, int v) {
  std::uint8_t& b = ProgramTable[std::size_t(slot)].InpMuteMask();
  b = std::uint8_t(v ? (b | (1u << i)) : (b & ~(1u << i)));
}
void SetMarkBit(std::int16_t slot, int i, int v) {
  std::uint8_t& b = HeaderTable[std::size_t(slot)].HdrGroupMask();
  b = std::uint8_t(v ? (b | (1u << i)) : (b & ~(1u << i)));
}

// Compares with the local header image, not with the device, so a caller can skip inputs that
// already hold the group's gain.
bool GainDiffers(std::int16_t slot, int i, const GroupParams& p) {
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  return h.HdrGroupGainHigh(i) != p.GainHigh || h.HdrGroupGainLow(i) != p.GainLow;
}
// The image is updated together with the command, so the next GainDiffers finds no difference and
// nothing is sent twice.
void SendGain(std::int16_t slot, int i, const GroupParams& p) {
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  h.HdrGroupGainHigh(i) = p.GainHigh;
  h.HdrGroupGainLow(i) = p.GainLow;
  LastLinkResult = SendDeviceCommand(slot, CmdSetGain, 2, std::uint8_t(i), p.GainHigh, p.GainLow);
}
void SendMute(std::int16_t slot, int i, std::uint8_t mute) {
  SetMuteBit(slot, i, mute);
  LastLinkResult = SendDeviceCommand(slot, CmdSetMute, 0, std::uint8_t(i), mute);
}
void ShowGain(std::int16_t slot, int i) {
  if (D(slot).EditorOpen == -1) blocks::ShowGroupGain(slot, std::int16_t(i));
}

}  // namespace

bool GroupMemberActive(std::int16_t slot, int input) {
  if (slot < 1 || slot > 32 || input < 0 || input > 3) return false;
  if (D(slot).Connected != -1) return true;
  return GroupConflict[std::size_t(slot * 4 + input)] == 0;
}

// Members whose mute bit already matches are skipped, so a repeated call sends nothing. The image
// changes even for a slot that is not in use; only the display call asks for InUse.
void ApplyGroupMute(int g) {
  if (!Valid(g)) return;
  const std::uint8_t mute = G(g).Params.Mute;
  ForMembers(g, [&](std::int16_t slot, int i) {
    if (!GroupMemberActive(slot, i) || MuteBit(slot, i) == (mute != 0)) return;
    SendMute(slot, i, mute);
    if (D(slot).InUse == -1) ShowMuteState(slot, std::int16_t(i), mute);
  });
}

// Counts the active members' mute bits and derives the indicator from them. When all agree, the
// result is also written back to the group's Mute; a mixed group leaves Mute as it was.
void RefreshGroupMute(int g) {
  if (!Valid(g)) return;
  int muted = 0, open = 0;
  ForMembers(g, [&](std::int16_t slot, int i) {
    if (!GroupMemberActive(slot, i)) return;
    (MuteBit(slot, i) ? muted : open) += 1;
  });
  setup::GroupDisplay& s = GroupShown[std::size_t(g)];
  std::uint8_t& mute = G(g).Params.Mute;
  if (muted > 0 && open == 0) {
    s.MuteFill = s.MuteBorder = setup::kMuteRed, s.MutePicture = 1, mute = 1;
  } else if (open > 0 && muted == 0) {
    s.MuteFill = s.MuteBorder = setup::kMuteGrey, s.MutePicture = 0, mute = 0;
  } else if (open > 0) {
    // Mixed: picture 2 is what ToggleGroupMute looks for, so that the next press mutes everyone.
    s.MuteFill = s.MuteBorder = setup::kMuteYellow, s.MutePicture = 2;
  } else if (mute == 1) {
    // From here on there is no active member to count, so the group's own stored mute decides the
    // picture.
    s.MuteFill = s.MuteBorder = setup::kMuteRed, s.MutePicture = 1;
  } else {
    s.MuteFill = setup::kMuteGrey, s.MuteBorder = setup::kMuteIdleBorder, s.MutePicture = 0;
  }
  Changed(g);
}

// Apply runs first because the refresh counts the bits it has just set. GroupMuteRefreshing is -1
// for the whole refresh, including the GroupDisplayChanged call inside it.
void UpdateGroupMute(int g) {
  ApplyGroupMute(g);
  GroupMuteRefreshing = -1;
  RefreshGroupMute(g);
  GroupMuteRefreshing = 0;
}

void ToggleGroupMute(int g) {
  if (!Valid(g)) return;
  std::uint8_t& mute = G(g).Params.Mute;
  mute = GroupShown[std::size_t(g)].MutePicture == 2 ? 1 : std::uint8_t(1 - (mute != 0));
  UpdateGroupMute(g);
}

// Turns the raw value back into a step: bytes 2 and 88 are 600, less 420 is step 180, shown as
// "0". Raw values outside 420..720 are clamped for display only; the stored params stay.
void RefreshGroupGain(int g) {
  if (!Valid(g)) return;
  const GroupParams& p = G(g).Params;
  const int step = std::clamp((p.GainHigh << 8 | p.GainLow) - 420, 0, setup::kGainSteps);
  GroupShown[std::size_t(g)].FaderPosition = step;
  GroupShown[std::size_t(g)].FaderText = setup::GainStepText(step);
  Changed(g);
}

// Unlike mute, gain reaches only slots in use. The params are copied first, so each member is
// compared with the same target.
void ApplyGroupGain(int g) {
  if (!Valid(g)) return;
  const GroupParams p = G(g).Params;
  ForMembers(g, [&](std::int16_t slot, int i) {
    if (!GroupMemberActive(slot, i) || D(slot).InUse != -1 || !GainDiffers(slot, i, p)) return;
    SendGain(slot, i, p);
    ShowGain(slot, i);
  });
}

void UpdateGroupGain(int g) {
  RefreshGroupGain(g);
  ApplyGroupGain(g);
}

// The raw value is split into high and low byte: index 0 is 420, stored as 1 and 164, and index
// 300 is 720, stored as 2 and 208.
void SetGroupGain(int g, int index) {
  if (!Valid(g)) return;
  const int raw = std::clamp(index, 0, setup::kGainSteps) + 420;
  G(g).Params.GainHigh = std::uint8_t(raw >> 8);
  G(g).Params.GainLow = std::uint8_t(raw & 0xFF);
  UpdateGroupGain(g);
}

// The marks are cleared while Membership is still filled, because ForMembers depends on it. Inputs
// with a GroupConflict entry keep their mark. Params are not reset here.
void DeleteGroup(int g) {
  if (!Valid(g)) return;
  GroupRecord& r = G(g);
  ForMembers(g, [&](std::int16_t slot, int i) {
    if (GroupConflict[std::size_t(slot * 4 + i)] != 0) return;
    SetMarkBit(slot, i, 0);
    // This call gets only the slot, so the mark bit must already be changed in the header image.
    WriteGroupMaskByte(slot);
    if (D(slot).InUse == -1) ShowMuteState(slot, std::int16_t(i), r.Params.Mute);
    ShowGain(slot, i);
  });
  for (int slot = 1; slot <= 32; ++slot)
    for (int i = 0; i < 4; ++i) r.DialogSelection[std::size_t(slot + 65 * i)] = 0;
  r.Membership.fill(0);
  r.Reserved10 = 0;
  r.InUse = 0;
  r.WindowHandle = 255;
  r.Name.clear();
}

void DeleteAllGroups() {
  for (int g = 0; g < kGroupCount; ++g)
    if (G(g).InUse != 0) DeleteGroup(g);
  ResetGroups();
}

namespace setup {

// Builds the cells in rising priority: a tick from the edited group, else a mark in the header,
// and last the selection of another group in use, which overrides both. Slot 2 input 1 is cell 9
// here and DialogSelection entry 67.
Cells InitialCells(int mode, int editedGroup) {
  Cells c{};
  for (int slot = 1; slot <= 32; ++slot) {
    if (D(slot).InUse != -1) continue;
    const std::uint8_t marks = HeaderTable[std::size_t(slot)].HdrGroupMask();
    for (int i = 0; i < 4; ++i) {
      const std::size_t k = std::size_t(slot * 4 + i);
      const bool mine = mode == 1 && Valid(editedGroup) &&
                        G(editedGroup).DialogSelection[std::size_t(slot + 65 * i)] == -1;
      // The tick is tested first because an edited group's own inputs are normally marked too and
      // would otherwise show as taken.
      if (mine) c[k] = CellTicked;
      else if ((marks >> i) & 1) c[k] = CellTaken;  // held by another group or controller
      for (int g = 0; g < kGroupCount; ++g) {
        if (G(g).InUse == 0 || (mode == 1 && g == editedGroup)) continue;
        if (G(g).DialogSelection[std::size_t(slot + 65 * i)] == -1) c[k] = CellTaken;
      }
    }
  }
  return c;
}

bool AnyTicked(const Cells& cells) {
  for (int slot = 1; slot <= 32; ++slot) {
    if (D(slot).InUse != -1) continue;
    for (int i = 0; i < 4; ++i)
      if (cells[std::size_t(slot * 4 + i)] == CellTicked) return true;
  }
  return false;
}

int FirstFreeGroup() {
  for (int g = 0; g < kGroupCount; ++g)
    if (G(g).InUse == 0) return g;
  return -1;
}

}  // namespace setup

// Membership is rebuilt from the ticked cells alone. Nothing is sent to a device here; that is
// SyncGroup's work.
bool AddNewGroup(int g, const QString& name, const setup::Cells& cells) {
  if (!Valid(g)) return true;
  GroupRecord& r = G(g);
  r.Name = name;
  r.InUse = -1;
  r.Reserved3 = 0;
  r.Reserved13 = 2;
  r.WindowHandle = 255;
  r.Reserved5 = 255;
  r.Membership.fill(0);
  for (int slot = 1; slot <= 32; ++slot) {
    if (D(slot).InUse != -1) continue;
    for (int i = 0; i < 4; ++i) {
      const std::int16_t s = cells[std::size_t(slot * 4 + i)];
      std::int16_t& sel = r.DialogSelection[std::size_t(slot + 65 * i)];
      if (s == setup::CellTicked) {
        sel = -1;
        r.Membership[std::size_t(slot * 4 + i)] = -1;
      } else if (s == setup::CellFree) {
        sel = 0;
      }
    }
  }
  r.Reserved10 = 0;
  return true;
}

// Gain and mute are sent only where the image differs from the group, but the mark is set and
// written for every member handled. The skip follows the same rule as GroupMemberActive: a
// conflict counts only while the slot is connected.
void SyncGroup(int g) {
  if (!Valid(g)) return;
  const GroupParams p = G(g).Params;
  ForMembers(g, [&](std::int16_t slot, int i) {
    // Another controller's input keeps its gain, mute and mark.
    if (D(slot).Connected == -1 && GroupConflict[std::size_t(slot * 4 + i)] != 0) return;
    if (GainDiffers(slot, i, p)) SendGain(slot, i, p);
    if (MuteBit(slot, i) != (p.Mute != 0)) SendMute(slot, i, p.Mute);
    SetMarkBit(slot, i, 1);
    WriteGroupMaskByte(slot);
    G(g).Reserved12[std::size_t(slot * 4 + i)] = 0;
    if (D(slot).InUse == -1) {
      ShowMuteState(slot, std::int16_t(i), p.Mute);
      ShowGain(slot, i);
    }
  });
}
