#pragma once
// Small pieces the editor's files share: a slot's program and FIR records, the shown
// channel and whether a slot is the editor's or a slot at all.

#include <cstddef>
#include <cstdint>

#include "blocks/common.h"
#include "devices/state.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "ui/controls/state.h"

namespace editor {

inline ProgramRecord& P(std::int16_t slot) { return ProgramTable[std::size_t(slot)]; }
inline FirRecord& F(std::int16_t slot) { return FirTable[std::size_t(slot)]; }
inline std::int16_t S16(int v) { return std::int16_t(v); }

// The shown channel of the slot, -1 when the slot or the channel is none.
inline int Shown(std::int16_t slot) {
  if (!blocks::IsSlot(slot)) return -1;
  const int ch = SelectedChannel[std::size_t(slot)];
  return blocks::IsChannel(ch) ? ch : -1;
}
inline int ShownInput(std::int16_t slot) {
  const int ch = Shown(slot);
  return blocks::IsInput(ch) ? ch : -1;
}
inline int ShownOutput(std::int16_t slot) {
  const int ch = Shown(slot);
  return blocks::IsOutput(ch) ? ch : -1;
}

// The slot the device editor window shows.
inline bool EditorSlot(std::int16_t slot) { return IsDeviceSlot(slot) && slot == CurrentDevice; }
// Slot 0 (the factory image) or a device slot.
inline bool ValidSlot(std::int16_t slot) { return slot >= 0 && slot <= 32; }

}  // namespace editor
