#pragma once
// Dynamic-EQ presets (*.deq): the slot's whole block with the unit that was shown, 314
// bytes (kind 23 and the unit as little-endian Int16, then the block in device order).
// A load gives that unit's settings to the unit shown now.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace apps::dyneq {

inline constexpr int kDynEqFileKind = 23;
inline constexpr int kDynEqFileSize = 314;

struct DynEqPresetFile {
  int Unit = 0;                        // the unit shown at the save
  std::array<std::uint8_t, 310> Block{};  // device order
};

// The file of the slot's block (packed through ImageBuffer) saved while `unit` was shown.
std::vector<std::uint8_t> BuildDynEqFile(std::int16_t slot, std::int16_t unit);
// The file's unit and block; none for another kind, a file under 314 bytes or a unit
// outside 0..3 (which would read outside the block).
std::optional<DynEqPresetFile> ParseDynEqFile(std::span<const std::uint8_t> bytes);

// Unit tSrc of AppScratch into unit tDst of the slot's image: its bypass bit, the spare
// byte, its Atk/Rel byte and the fifteen fields of its five bands. The unit's input and
// the other units stay.
void UpdateAppBuff_DYNEQ(std::int16_t slot, std::int16_t tSrc, std::int16_t tDst);

// The save dialog and the atomic write; a failed write is told. True when written.
bool SaveDEQChn(std::int16_t slot, std::int16_t unit);
// The open dialog and the reader: the file's unit into the slot's image as `unit` (the
// caller shows and sends it). False, with the image unchanged, when cancelled or refused.
bool ReadDEQChn(std::int16_t slot, std::int16_t unit);
// The reader on a chosen path (messages as ReadDEQChn).
bool ReadDEQChnFile(std::int16_t slot, std::int16_t unit, const QString& path);

}  // namespace apps::dyneq
