/*
 * Answers lock and password questions from the records already in memory, sending nothing to the
 * device. The lock tests combine the device's mask with the current program's; the open tests
 * combine the program password, the administrator's, the typed one and the login state.
 */
#include "link/image/access.h"

#include "link/image/state.h"
#include "ui/common/masks.h"

namespace {

// A zero first byte alone means no password; the other bytes are not looked at.
bool HasNoPassword(const ProgramRecord& r) { return r.ProgramPassword(0) == 0; }

}  // namespace

std::int16_t GetUserLockBit(std::int16_t slot, std::int16_t item) {
  if (!image::IsValidSlot(slot)) return 0;
  const DeviceHeader& h = HeaderTable[slot];
  return TestMaskBit(item, 0, 0, h.HdrUserLockMask(0), h.HdrUserLockMask(1));
}

std::int16_t GetProgramLockBit(std::int16_t slot, std::int16_t item) {
  if (!image::IsValidSlot(slot)) return 0;
  const ProgramRecord& r = ProgramTable[slot];
  return TestMaskBit(item, 0, 0, r.ProgramLockMask(0), r.ProgramLockMask(1));
}

std::int16_t IsFunctionLocked(std::int16_t slot, std::int16_t item) {
  if (item < 0 || item > 15) return 0;
  return (GetUserLockBit(slot, item) == 1 || GetProgramLockBit(slot, item) == 1) ? 1 : 0;
}

bool ProgramUsesAdminPassword(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return false;
  for (int k = 0; k < 6; ++k)
    if (ProgramTable[slot].ProgramPassword(k) != HeaderTable[slot].HdrAdminPassword(k))
      return false;
  return true;
}

bool IsProgramPasswordEntered(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return false;
  for (int k = 0; k < 6; ++k)
    if (ProgramTable[slot].ProgramPassword(k) != EnteredProgramPasswords[slot][k]) return false;
  return true;
}

std::int16_t IsAdminProgramOpen(std::int16_t slot) {
  // The login is required on every path here, so even a program without a password gives 0 while
  // AdminMode is not 1.
  if (!image::IsValidSlot(slot) || FirTable[slot].AdminMode != 1) return 0;
  return (HasNoPassword(ProgramTable[slot]) || ProgramUsesAdminPassword(slot) ||
          IsProgramPasswordEntered(slot))
             ? 1
             : 0;
}

std::int16_t IsProgramOpen(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return 0;
  const bool admin = FirTable[slot].AdminMode == 1;
  // Here the login matters only when the program uses the administrator's password; a missing or
  // correctly typed password opens the program without it.
  return (HasNoPassword(ProgramTable[slot]) || (ProgramUsesAdminPassword(slot) && admin) ||
          IsProgramPasswordEntered(slot))
             ? 1
             : 0;
}
