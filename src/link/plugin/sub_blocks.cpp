/*
 * Moves two fixed ranges of the plug-in image between AppTable, ImageBuffer and the device. The
 * public functions only supply offset, length and address to four shared helpers, and a block
 * starts at ImageBuffer byte 0. A write sends whatever ImageBuffer holds, so the slot must be
 * packed first, whereas a read unpacks its own data.
 */
#include "link/plugin/sub_blocks.h"

#include <algorithm>
#include <span>
#include <vector>

#include "link/blocks.h"
#include "link/plugin/state.h"
#include "link/state.h"

namespace {

void PackBlock(std::int16_t slot, int offset, int length) {
  if (!image::IsValidSlot(slot)) return;
  // Offsets shift to 0: for the dynamic EQ, image byte 130 lands in ImageBuffer byte 3. Bytes past
  // the length keep their older contents.
  app::ReadImageBytes(AppTable[std::size_t(slot)], offset,
                      std::span(ImageBuffer).first(std::size_t(length)));
}

void UnpackBlock(std::int16_t slot, std::int16_t keep, int offset, int length) {
  if (!image::IsValidSlot(slot)) return;
  const auto block = std::span<const std::uint8_t>(ImageBuffer).first(std::size_t(length));
  // AppScratch takes the block whatever keep says, so a non-zero keep lets a caller look at it
  // there with the slot unchanged.
  app::WriteImageBytes(AppScratch, offset, block);
  if (keep == 0) app::WriteImageBytes(AppTable[std::size_t(slot)], offset, block);
}

void WriteBlock(std::int16_t slot, int offset, int length, std::int32_t address) {
  const auto block = std::span<const std::uint8_t>(ImageBuffer).first(std::size_t(length));
  // Mirrored before the transfer, so AppStage holds the new block even when the write fails.
  std::ranges::copy(block, AppStage.begin() + offset);
  const std::vector<std::uint8_t> data(block.begin(), block.end());
  LastLinkResult = WriteDeviceBlock(slot, address, data) ? 0 : -1;
}

void ReadBlock(std::int16_t slot, int offset, int length, std::int32_t address) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
  // Starts as a failure, so LastLinkResult is -1 if the read returns without setting it.
  std::int16_t result = -1;
  const bool counted = ReadDeviceBlock(slot, address, data, &result);
  LastLinkResult = result;
  // A skipped exchange leaves an older reply behind: only a read that counted is taken.
  if (!counted) return;
  std::ranges::copy(data, ImageBuffer.begin());
  // Passes keep as 0, so the data reaches the slot as well as AppScratch.
  UnpackBlock(slot, 0, offset, length);
}

}  // namespace

void PackRta60Block(std::int16_t slot) { PackBlock(slot, app::kRta60Offset, app::kRta60Length); }

void UnpackRta60Block(std::int16_t slot, std::int16_t keep) {
  UnpackBlock(slot, keep, app::kRta60Offset, app::kRta60Length);
}

void PackDynEqBlock(std::int16_t slot) { PackBlock(slot, app::kDynEqOffset, app::kDynEqLength); }

void UnpackDynEqBlock(std::int16_t slot, std::int16_t keep) {
  UnpackBlock(slot, keep, app::kDynEqOffset, app::kDynEqLength);
}

void WriteRta60Block(std::int16_t slot) {
  WriteBlock(slot, app::kRta60Offset, app::kRta60Length, app::kRta60Address);
}

void ReadRta60Block(std::int16_t slot) {
  ReadBlock(slot, app::kRta60Offset, app::kRta60Length, app::kRta60Address);
}

void WriteDynEqBlock(std::int16_t slot) {
  WriteBlock(slot, app::kDynEqOffset, app::kDynEqLength, app::kDynEqAddress);
}

void ReadDynEqBlock(std::int16_t slot) {
  ReadBlock(slot, app::kDynEqOffset, app::kDynEqLength, app::kDynEqAddress);
}
