/*
 * Moves a slot's plug-in between its live records and the two staging buffers, and reads a stored
 * program's FIR data into the spares. Staging packs the image through ImageBuffer and adds the
 * taps; loading goes the opposite way and then recomputes the curves. Both choose by the kind in
 * ProgramTable, so the slot's program must be in place before either runs. They overwrite
 * ImageBuffer, so a caller cannot keep a block there across the call.
 */
#include "link/plugin/staging.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "link/blocks.h"
#include "link/image/memory_map.h"
#include "link/plugin/curves.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/plugin/sub_blocks.h"
#include "link/transport/device_table.h"

namespace {

bool HasPlugin(std::int16_t slot) {
  const std::int16_t type = DeviceTable[std::size_t(slot)].ModelType;
  return type >= 5 && type <= 14;
}

// A view into AppCoefStage, not a copy, so packing through it fills the buffer. A unit's 768 taps
// take 2304 bytes, which puts unit 1 at byte 2304.
std::span<std::uint8_t> CoefHalf(int unit) {
  return std::span(AppCoefStage).subspan(std::size_t(unit) * app::kPairCoefBytes, app::kPairCoefBytes);
}

void LoadApp(std::int16_t slot) {
  if (!image::IsValidSlot(slot) || !HasPlugin(slot)) return;
  // The unpack is given only the slot and works from ImageBuffer, so the staged image has to be
  // there first.
  std::ranges::copy(AppStage, ImageBuffer.begin());
  UnpackAppImageWithNames(slot);
  switch (ProgramTable[std::size_t(slot)].AppKind()) {
    case AppKindFir: {
      AppFirRecord& r = AppFirTable[std::size_t(slot)];
      // The view stops before the buffer's last byte, which is no tap data. The taps must be in
      // the record before the curves are computed.
      app::UnpackTapBytes(std::span(AppCoefStage).first(app::kCoefBytes), r.Taps);
      CalcAppFirCurves(slot);
      break;
    }
    case AppKindFirPair: {
      AppFirPairEntry& p = AppFirPairData[std::size_t(slot)];
      for (std::int16_t u = 0; u < app::kPairUnits; ++u) {
        // Only the first kPairTaps entries of the unit's array are replaced.
        app::UnpackTapBytes(CoefHalf(u), std::span(p.Taps[std::size_t(u)]).first(app::kPairTaps));
        CalcAppFirPairCurves(slot, u);
      }
      break;
    }
    default:  // the image holds everything of the other kinds
      break;
  }
}

}  // namespace

void StageAppForFile(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return;
  const std::int16_t type = DeviceTable[std::size_t(slot)].ModelType;
  // These types have no plug-in; clearing both buffers keeps what another slot staged earlier out
  // of the file.
  if (type >= 0 && type <= 4) {
    AppStage.fill(0);
    AppCoefStage.fill(0);
    return;
  }
  // A type outside 0..14 leaves both buffers as they were.
  if (!HasPlugin(slot)) return;

  // The record is the master copy of the FIR head.
  app::CopyFirHeadToImage(AppFirTable[std::size_t(slot)], AppTable[std::size_t(slot)]);
  // Packs after the head copy, so that the staged image carries the record's head.
  PackAppImage(slot, 0);
  std::ranges::copy(ImageBuffer, AppStage.begin());
  switch (ProgramTable[std::size_t(slot)].AppKind()) {
    case AppKindFir:
      app::PackTapBytes(AppFirTable[std::size_t(slot)].Taps, AppCoefStage);
      AppCoefStage[app::kCoefBytes] = 0;
      break;
    case AppKindFirPair:
      for (int u = 0; u < app::kPairUnits; ++u)
        app::PackTapBytes(std::span(AppFirPairData[std::size_t(slot)].Taps[std::size_t(u)]).first(app::kPairTaps),
                          CoefHalf(u));
      AppCoefStage[app::kCoefBytes] = 0;
      break;
    default:  // no coefficients; the buffer keeps what it held
      break;
  }
}

void LoadAppFromSession(std::int16_t slot) { LoadApp(slot); }

void LoadAppFromBackup(std::int16_t slot) { LoadApp(slot); }

void ResetUnsetStagedBlocks(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return;
  // True only when all the listed bytes are 0; a single non-zero frequency byte keeps the staged
  // block.
  auto zero = [](std::initializer_list<int> at) {
    return std::ranges::all_of(at, [](int i) { return AppStage[std::size_t(i)] == 0; });
  };
  // Frequency bytes (high, low) of generator bands 0 and 1, and of dynamic-EQ unit 0's
  // bands 0 and 1.
  if (zero({35, 36, 47, 48})) {
    // The defaults go into the slot first, are packed to the start of ImageBuffer and then replace
    // the same range of AppStage. Without that last copy a later load would bring the zeros back.
    SetRta60Defaults(slot);
    PackRta60Block(slot);
    std::copy_n(ImageBuffer.begin(), app::kRta60Length, AppStage.begin() + app::kRta60Offset);
  }
  // Tested apart from the first block, so either one can be reset while the other keeps its staged
  // values.
  if (zero({217, 218, 237, 238})) {
    SetDynEqDefaults(slot);
    PackDynEqBlock(slot);
    std::copy_n(ImageBuffer.begin(), app::kDynEqLength, AppStage.begin() + app::kDynEqOffset);
  }
}

bool ReadAppForBackup(std::int16_t slot, std::int16_t kind, std::int16_t program) {
  // Kinds without taps succeed before the program number is looked at.
  if (kind != AppKindFir && kind != AppKindFirPair) return true;
  if (program < 0 || program >= image::kStoredProgramCount) return false;
  const std::int32_t base = image::StoredProgramBase(program);
  if (kind == AppKindFir) {
    std::array<std::uint8_t, app::kFirHeadLength> head{};
    if (!ReadDeviceBlock(slot, base + image::kAppAddress, head)) return false;
    // The head is taken over before the taps are read, so a failed tap read leaves the new head
    // beside the old taps.
    app::UnpackFirHead(head, AppFirSpare);
    std::vector<std::uint8_t> coef(app::kCoefBytes);
    if (!ReadDeviceBlock(slot, base + image::kAppCoefAddress, coef)) return false;
    app::UnpackTapBytes(coef, AppFirSpare.Taps);
    return true;
  }
  std::array<std::uint8_t, app::kPairHeadLength> head{};
  if (!ReadDeviceBlock(slot, base + image::kAppAddress + app::kPairHeadOffset, head)) return false;
  app::WriteImageBytes(AppSpare, app::kPairHeadOffset, head);
  for (int u = 0; u < app::kPairUnits; ++u) {
    std::vector<std::uint8_t> coef(app::kPairCoefBytes);
    // Each unit is unpacked as soon as it arrives; a failure on unit 1 leaves unit 0 already
    // replaced.
    if (!ReadDeviceBlock(slot, base + image::kAppCoefAddress + u * app::kPairCoefBytes, coef)) return false;
    app::UnpackTapBytes(coef, AppFirPairSpare[std::size_t(u)]);
  }
  return true;
}
