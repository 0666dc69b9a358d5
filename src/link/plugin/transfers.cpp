/*
 * Sends a slot's plug-in settings and taps to the device and reads the taps back, choosing what
 * travels by the kind in ProgramTable. Settings pass through ImageBuffer and overwrite its start;
 * taps are converted in local blocks. The steps run in order and stop at the first failure, so
 * false can follow writes that already reached the device.
 */
#include "link/plugin/transfers.h"

#include <algorithm>
#include <span>
#include <vector>

#include "link/blocks.h"
#include "link/plugin/curves.h"
#include "link/plugin/state.h"
#include "link/plugin/sub_blocks.h"

namespace {

using Block = std::vector<std::uint8_t>;

// Does not check the slot; the public functions do so before calling it.
std::uint8_t KindOf(std::int16_t slot) { return ProgramTable[std::size_t(slot)].AppKind(); }

std::span<std::int32_t> UnitTaps(std::int16_t slot, int unit) {
  return std::span(AppFirPairData[std::size_t(slot)].Taps[std::size_t(unit)]).first(app::kPairTaps);
}

// The block that ImageBuffer holds from 0, written at `address`.
bool WriteImageBuffer(std::int16_t slot, std::int32_t address, int length) {
  const Block data(ImageBuffer.begin(), ImageBuffer.begin() + length);
  return WriteDeviceBlock(slot, address, data);
}

bool WriteTaps(std::int16_t slot, std::int32_t address, std::span<const std::int32_t> taps) {
  // Three bytes a tap: 1536 taps make 4608 bytes, a unit's 768 make 2304.
  Block data(3 * taps.size());
  app::PackTapBytes(taps, data);
  return WriteDeviceBlock(slot, address, data);
}

bool ReadTaps(std::int16_t slot, std::int32_t address, std::span<std::int32_t> taps) {
  Block data(3 * taps.size());
  // Reads into the local block first, so that a failed read never touches the caller's taps.
  if (!ReadDeviceBlock(slot, address, data)) return false;
  app::UnpackTapBytes(data, taps);
  return true;
}

}  // namespace

bool WriteAppParameters(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return false;
  AppImage& a = AppTable[std::size_t(slot)];
  switch (KindOf(slot)) {
    case AppKindFir:
      // The record is the master copy of the FIR head.
      app::CopyFirHeadToImage(AppFirTable[std::size_t(slot)], a);
      app::ReadImageBytes(a, 0, std::span(ImageBuffer).first(app::kFirHeadLength));
      if (!WriteImageBuffer(slot, app::kFirHeadAddress, app::kFirHeadLength)) return false;
      return WriteAppFir(slot);
    case AppKindFirPair:
      // The head sits at image byte 88 but is packed to ImageBuffer byte 0, where WriteImageBuffer
      // starts sending.
      app::ReadImageBytes(a, app::kPairHeadOffset, std::span(ImageBuffer).first(app::kPairHeadLength));
      if (!WriteImageBuffer(slot, app::kPairHeadAddress, app::kPairHeadLength)) return false;
      return WriteAppFir(slot);
    case AppKindRta60:
      // Unlike WriteRta60Block, this path does not mirror the block into AppStage.
      PackRta60Block(slot);
      return WriteImageBuffer(slot, app::kRta60Address, app::kRta60Length);
    case AppKindDynEq:
      PackDynEqBlock(slot);
      return WriteImageBuffer(slot, app::kDynEqAddress, app::kDynEqLength);
    default:
      return false;
  }
}

bool WriteAppFir(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return false;
  switch (KindOf(slot)) {
    case AppKindFir:
      return WriteTaps(slot, app::kCoefAddress, AppFirTable[std::size_t(slot)].Taps);
    case AppKindFirPair:
      // Unit 0 fills 0x6800 to 0x70FF, so unit 1 follows without a gap.
      return WriteTaps(slot, app::kUnitCoefAddress[0], UnitTaps(slot, 0)) &&
             WriteTaps(slot, app::kUnitCoefAddress[1], UnitTaps(slot, 1));
    default:
      return false;
  }
}

bool ReadAppFir(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return false;
  switch (KindOf(slot)) {
    case AppKindFir:
      if (!ReadTaps(slot, app::kCoefAddress, AppFirTable[std::size_t(slot)].Taps)) return false;
      CalcAppFirCurves(slot);
      return true;
    case AppKindFirPair:
      for (std::int16_t u = 0; u < app::kPairUnits; ++u) {
        if (!ReadTaps(slot, app::kUnitCoefAddress[u], UnitTaps(slot, u))) return false;
        // Computed inside the loop, so unit 0's curves match its new taps even if unit 1 then
        // fails.
        CalcAppFirPairCurves(slot, u);
      }
      return true;
    default:
      // Having no taps to read counts as success here, while WriteAppFir returns false for the
      // same kinds.
      return true;
  }
}
