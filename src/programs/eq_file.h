#pragma once
// EQ files (*.Peq, *.trg): the bands of one EQ section of a channel. Saving works for
// inputs and outputs; loading applies to inputs only.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace programs {

inline constexpr std::int16_t kEqFileMagic = 20;

// The section a file holds for the channel and kind (0 PEQ, 1 target).
struct EqSection {
  int First = 0;      // first band of the channel
  int Count = 0;      // bands in the section
  int BypassBit = 0;  // bit of byte 85 (inputs) or 962 (outputs)
  bool Output = false;
};
std::optional<EqSection> EqSectionOf(std::int16_t slot, std::int16_t ch, std::int16_t kind);

// The file's bytes for the channel's section.
std::vector<std::uint8_t> BuildEqFile(std::int16_t slot, std::int16_t ch, std::int16_t kind);

// A file taken apart; only files with a whole header, N whole records and every type, Q
// and gain code within its table are accepted. N of 0 or less gives no bands.
struct EqFileData {
  std::int16_t LabFlag = 0;
  std::uint8_t Bypass = 0;
  std::vector<std::uint8_t> Bands;  // 5 a band, EqBandRecord order
  int Count() const { return int(Bands.size() / 5); }
};
std::optional<EqFileData> ParseEqFile(std::span<const std::uint8_t> bytes);

// Writes the file chosen in the save dialog; a failed write is reported and keeps an
// old file.
void SaveEqFile(std::int16_t slot, std::int16_t ch, std::int16_t kind);
// The file chosen in the open dialog into input ch: bands, bypass, device, curves.
void LoadEqFile(std::int16_t slot, std::int16_t ch, std::int16_t kind);
// The load of an already chosen file (the dialog's step done).
void LoadEqFileFrom(const QString& path, std::int16_t slot, std::int16_t ch, std::int16_t kind);

}  // namespace programs
