// The device side of the channel groups: claiming and releasing the group marks of a
// slot's inputs (header byte 91) and carrying the group gain.

#include "devices/connect.h"
#include "devices/auto_update_detail.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "ui/common/hook.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"

namespace {

using devices::reread::Connected;

void Refresh(int g, std::int16_t slot) {
  hook::Need(devices::Hooks.RefreshListFrmGroup)(g, slot);
}

// The changed byte comes back through the shared WordScratch, so it has to be picked up before
// anything else writes there.
std::uint8_t WithBit(std::uint8_t byte, int bit, int value) {
  SetMaskBit(std::int16_t(bit), std::int16_t(value), 0, 0, 0, byte);
  return WordScratch[3];
}

// The claim of one member input: a mark already on the device is noted and left alone;
// otherwise the mark is set and written, and a differing group gain copied and sent.
void ClaimInput(int g, std::int16_t slot, int i) {
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  // Four entries per slot: slot 3, input 2 is entry 14.
  std::int16_t& held = GroupConflict[std::size_t(slot * 4 + i)];
  // The bit is looked up in the header held in memory, not asked from the device. The -1 later
  // tells ReleaseSlotGroupInputs to leave this input's bit alone.
  if (TestMaskBit(std::int16_t(i), 0, 0, 0, h.HdrGroupMask()) == 1) {
    held = -1;
    return;
  }
  held = 0;
  // The header changes first because WriteGroupMaskByte sends the byte from there.
  h.HdrGroupMask() = WithBit(h.HdrGroupMask(), i, 1);
  WriteGroupMaskByte(slot);
  const GroupParams& p = GroupTable[std::size_t(g)].Params;
  // The gain is compared as two bytes, high first: 2 and 88 make 2 x 256 + 88 = 600. An equal gain
  // sends nothing.
  if (h.HdrGroupGainHigh(i) != p.GainHigh || h.HdrGroupGainLow(i) != p.GainLow) {
    h.HdrGroupGainHigh(i) = p.GainHigh;
    h.HdrGroupGainLow(i) = p.GainLow;
    LastLinkResult = SendDeviceCommand(slot, CmdSetGain, 2, std::uint8_t(i), p.GainHigh, p.GainLow);
  }
}

void ClaimGroups(std::int16_t slot, bool refreshEveryGroup) {
  if (!IsDeviceSlot(slot)) return;
  for (int g = 0; g < kGroupCount; ++g) {
    // A free record may still hold old table values, so groups not in use are passed over.
    if (GroupTable[std::size_t(g)].InUse == 0) continue;
    bool holds = false;
    for (int i = 0; i < 4; ++i) {
      if (!IsGroupMember(g, slot, i)) continue;
      holds = true;
      // Membership alone is enough for the refresh below; marks and gain are touched only while
      // the slot is connected.
      if (Connected(slot)) ClaimInput(g, slot, i);
    }
    if (holds || refreshEveryGroup) Refresh(g, slot);
  }
}

}  // namespace

std::int16_t WriteGroupMaskByte(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return -1;
  // Payload and address both travel through shared buffers, so they must be filled right before
  // the send and nothing may come between.
  PayloadBuffer[0] = HeaderTable[std::size_t(slot)].HdrGroupMask();
  StoreWordBE(HdrGroupMaskOffset, 0);
  LastLinkResult =
      SendDeviceCommand(slot, CmdBlockWrite, WordScratch[1], WordScratch[2], WordScratch[3], 0, 1);
  return LastLinkResult;
}

void ReleaseSlotGroupInputs(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  for (int g = 0; g < kGroupCount; ++g) {
    if (GroupTable[std::size_t(g)].InUse == 0) continue;
    bool member = false;
    for (int i = 0; i < 4; ++i) {
      if (!IsGroupMember(g, slot, i)) continue;
      member = true;
      if (!Connected(slot)) continue;
      std::int16_t& held = GroupConflict[std::size_t(slot * 4 + i)];
      // The bit belongs to another controller: only the note is cleared, and neither header nor
      // device changes.
      if (held == -1) {
        held = 0;
        continue;
      }
      held = 0;
      DeviceHeader& h = HeaderTable[std::size_t(slot)];
      // Clears this input's bit alone; the marks of the other inputs in the byte stay as they are
      // and are written along with it.
      h.HdrGroupMask() = WithBit(h.HdrGroupMask(), i, 0);
      WriteGroupMaskByte(slot);
    }
    if (member) Refresh(g, slot);
  }
}

// Also refreshes groups in use without a member on this slot, so their windows see the slot too.
void SyncDeviceGroups(std::int16_t slot) { ClaimGroups(slot, true); }

// Same claim, but a group without a member on this slot gets no refresh.
void StoreParameterOfTheGroup(std::int16_t slot) { ClaimGroups(slot, false); }
