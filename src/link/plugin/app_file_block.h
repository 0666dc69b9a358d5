#pragma once
// The plug-in block of projects, the last session, program files and backups: the staged
// image in bytes 0..4095, the staged coefficients and their 0 in 4096..8704, zeros after.

#include <cstdint>
#include <span>
#include <vector>

namespace app {
inline constexpr std::size_t kFileBlockSize = 28672;
inline constexpr std::size_t kFileBlockCoef = 4096;
inline constexpr std::size_t kFileBlockUsed = 8705;
}  // namespace app

// StageAppForFile(slot), then the block from AppStage and AppCoefStage (all zeros for a
// model without a plug-in).
std::vector<std::uint8_t> PackAppFileBlock(std::int16_t slot);
// Bytes 0..8704 back into AppStage and AppCoefStage, for LoadAppFromSession or
// LoadAppFromBackup; the rest is not looked at. False, with both untouched, for a block
// shorter than 8705 bytes.
bool UnpackAppFileBlock(std::span<const std::uint8_t> plain);
