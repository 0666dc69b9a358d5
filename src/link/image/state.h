#pragma once
// The device images of every slot, the spare and staging records and the buffer that
// images pass through. Slot 0 holds no device.

#include <array>
#include <cstdint>

#include "link/image/device_header.h"
#include "link/image/fir_record.h"
#include "link/image/program_record.h"

namespace image {
inline constexpr int kSlotCount = 33;
inline constexpr int kLastSlot = 32;
inline bool IsValidSlot(int slot) { return slot >= 0 && slot <= kLastSlot; }

// r into spare (toSpare non-zero) or table[slot]. False, with the table untouched, for a
// slot outside 0..32; the spare takes any slot.
template <class Record>
bool StoreRecord(const Record& r, std::int16_t slot, std::int16_t toSpare, Record& spare,
                 std::array<Record, kSlotCount>& table) {
  if (toSpare != 0) {
    spare = r;
    return true;
  }
  if (!IsValidSlot(slot)) return false;
  table[std::size_t(slot)] = r;
  return true;
}

// spare (fromSpare non-zero) or table[slot] into r. False, with r untouched, for a slot
// outside 0..32; the spare takes any slot.
template <class Record>
bool LoadRecord(Record& r, std::int16_t slot, std::int16_t fromSpare, const Record& spare,
                const std::array<Record, kSlotCount>& table) {
  if (fromSpare != 0) {
    r = spare;
    return true;
  }
  if (!IsValidSlot(slot)) return false;
  r = table[std::size_t(slot)];
  return true;
}
}  // namespace image

// Between a record and the device or a file: a header in 0..191, a program image in
// 0..1919, a plug-in image in 0..4095.
extern std::array<std::uint8_t, 4096> ImageBuffer;

extern std::array<DeviceHeader, image::kSlotCount> HeaderTable;
// A header read for comparison or from a file, without touching the slot.
extern DeviceHeader HeaderSpare;
// Every header unpack, pack and factory fill passes through it and leaves its bytes.
extern DeviceHeader HeaderScratch;

extern std::array<ProgramRecord, image::kSlotCount> ProgramTable;
extern ProgramRecord ProgramSpare;
// Every program unpack, pack and factory fill passes through it; the editor's factory
// action edits it after SetProgramDefaults.
extern ProgramRecord ProgramScratch;

extern std::array<FirRecord, image::kSlotCount> FirTable;

// Taps of a stored program's channels, as FirRecord::Taps.
extern std::array<image::FirTaps, image::kChannelCount> StoredFirScratch;
// Password and lock mask (high byte first) of the last stored program whose lock was read.
extern std::array<std::uint8_t, 6> StoredProgramPassword;
extern std::array<std::uint8_t, 2> StoredProgramLockMask;

// The program password the user typed per slot (character codes), zero until typed.
extern std::array<std::array<std::uint8_t, 6>, image::kSlotCount> EnteredProgramPasswords;

// The overview's selection of one slot: 12 channel flags, then 4 x 8 input trace flags,
// then 8 x 8 output trace flags.
using ViewAllSelection = std::array<std::int16_t, 108>;
extern std::array<ViewAllSelection, image::kSlotCount> ViewAllTable;

// Back to the start-up state (records zero, hooks removed), for tests.
void ResetImageState();
