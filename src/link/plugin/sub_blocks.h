#pragma once
// The two parts of the plug-in image that travel on their own: the Rta60Block (image
// bytes 20..87, device address 4116) and the DynEqBlock (image bytes 127..436, device
// address 4223). A packed block is the image's bytes in the same order.

#include <cstdint>

#include "link/plugin/app_image.h"

namespace app {
inline constexpr std::int32_t kRta60Address = 4096 + kRta60Offset;  // 4116
inline constexpr std::int32_t kDynEqAddress = 4096 + kDynEqOffset;  // 4223
}  // namespace app

// ImageBuffer 0..67 = AppTable[slot] bytes 20..87.
void PackRta60Block(std::int16_t slot);
// ImageBuffer 0..67 into AppScratch bytes 20..87 and, unless keep is non-zero, into the
// slot's image; no other byte of either changes.
void UnpackRta60Block(std::int16_t slot, std::int16_t keep);
// ImageBuffer 0..309 = AppTable[slot] bytes 127..436.
void PackDynEqBlock(std::int16_t slot);
// As UnpackRta60Block, for image bytes 127..436.
void UnpackDynEqBlock(std::int16_t slot, std::int16_t keep);

// Writes ImageBuffer 0..67 (pack first) at 4116, after mirroring it into AppStage bytes
// 20..87 so that the staged file image holds the block last written. Result in
// LastLinkResult.
void WriteRta60Block(std::int16_t slot);
// Reads the 68 bytes at 4116 and unpacks them into the slot's image; a read that did
// not count (failed, or skipped for a slot that is not connected) changes nothing.
// Result in LastLinkResult.
void ReadRta60Block(std::int16_t slot);
// As WriteRta60Block: ImageBuffer 0..309 at 4223, mirrored into AppStage 127..436.
void WriteDynEqBlock(std::int16_t slot);
// As ReadRta60Block: 310 bytes at 4223.
void ReadDynEqBlock(std::int16_t slot);
