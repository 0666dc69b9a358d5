/*
 * Defines the global buffers, slot tables and scratch records that the image code shares, and
 * returns them to their start-up values on request. A global added here needs a line in
 * ResetImageState too, or its contents carry over from one test to the next.
 */
#include "link/image/state.h"

#include "link/image/hooks.h"

std::array<std::uint8_t, 4096> ImageBuffer{};
std::array<DeviceHeader, image::kSlotCount> HeaderTable{};
DeviceHeader HeaderSpare{};
DeviceHeader HeaderScratch{};
std::array<ProgramRecord, image::kSlotCount> ProgramTable{};
ProgramRecord ProgramSpare{};
ProgramRecord ProgramScratch{};
std::array<FirRecord, image::kSlotCount> FirTable{};
std::array<image::FirTaps, image::kChannelCount> StoredFirScratch{};
std::array<std::uint8_t, 6> StoredProgramPassword{};
std::array<std::uint8_t, 2> StoredProgramLockMask{};
std::array<std::array<std::uint8_t, 6>, image::kSlotCount> EnteredProgramPasswords{};
std::array<ViewAllSelection, image::kSlotCount> ViewAllTable{};

namespace image {
ImageHooks Hooks;
}

void ResetImageState() {
  ImageBuffer.fill(0);
  HeaderTable.fill(DeviceHeader{});
  HeaderSpare = {};
  HeaderScratch = {};
  ProgramTable.fill(ProgramRecord{});
  ProgramSpare = {};
  ProgramScratch = {};
  // Entries are assigned in place, so references to them stay valid.
  for (auto& f : FirTable) f = FirRecord{};
  for (auto& t : StoredFirScratch) t.fill(0);
  StoredProgramPassword.fill(0);
  StoredProgramLockMask.fill(0);
  for (auto& p : EnteredProgramPasswords) p.fill(0);
  for (auto& v : ViewAllTable) v.fill(0);
  // Hooks installed earlier are dropped and have to be installed again after a reset.
  image::Hooks = {};
}
