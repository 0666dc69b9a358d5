#pragma once
// What the editor keeps per device beside the program image: stored-program names and
// flags, the FIR taps of the 12 channels, the names as shown and a few view flags.

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace image {
inline constexpr int kChannelCount = 12;  // 0..3 inputs A-D, 4..11 outputs 1-8
inline constexpr int kFirTapCount = 512;
inline constexpr int kFirTapBytes = 3 * kFirTapCount;

// Taps of one channel: each holds the unsigned 24-bit pattern of the device's
// two's-complement value (0x200000 = 1.0; 0x800000 and above are negative).
using FirTaps = std::array<std::int32_t, kFirTapCount>;
}  // namespace image

struct FirRecord {
  std::array<std::int16_t, 12> LinkFlags{};
  std::array<std::int16_t, 12> CursorFlags{};
  std::array<std::int16_t, 4> InpEqPageOpen{};
  std::int16_t Reserved1 = 0;
  std::int16_t AdminMode = 0;  // 1 while an administrator is logged in on the device
  std::array<std::int16_t, 25> Reserved2{};
  std::int16_t DelayUnitMetres = 0;
  std::array<QString, 51> ProgramNames;  // entries 0..31 used, as read (not trimmed)
  std::array<std::int16_t, 51> ProgramFlags{};
  std::array<QString, 12> FirNames;
  std::array<QString, 12> ChannelNameTexts;
  std::array<image::FirTaps, image::kChannelCount> Taps{};  // Taps[ch][t]
  std::array<std::int16_t, 12> ResponseStale{};
  std::array<std::int16_t, 8> OutPresetChanged{};
  std::array<std::uint8_t, 188> Reserved3{};

  bool operator==(const FirRecord&) const = default;
};

// The 16 name characters of ProgramTable[slot], trimmed of spaces at both ends.
QString GetProgramName(std::int16_t slot);
// The channel's six name characters, trimmed; "" for ch outside 0..11.
QString GetChannelName(std::int16_t slot, std::int16_t ch);
// Stores name into the channel's six name bytes, padded with spaces. Only the first six
// characters are kept: a name never reaches the next field. Nothing for ch outside 0..11.
void SetChannelName(std::int16_t slot, const QString& name, std::int16_t ch);
// The channel's 16 FIR name characters, trimmed; "" for ch outside 0..11.
QString GetFirName(std::int16_t slot, std::int16_t ch);
// FirNames[ch] = GetFirName, and the editor shows it (hook).
void ShowFirName(std::int16_t slot, std::int16_t ch);
// Recomputes the channel's FIR response curve (hook of the FIR tools).
void UpdateFirResponse(std::int16_t slot, std::int16_t ch);
// Resets the channel's FIR to a unit impulse of one tap named "FLAT"; sends nothing.
void SetFlatFir(std::int16_t slot, std::int16_t ch);
// Factory set-up of a slot that has just received a device of the given model type.
// Model types 0..4 keep their images: only the stored-program names and the overview
// selection are reset.
void InitDeviceDefaults(std::int16_t slot, std::int16_t modelType);

namespace image {

// 1536 bytes of a channel (3 a tap, most significant first) to and from its taps.
void UnpackFirTaps(std::span<const std::uint8_t, image::kFirTapBytes> bytes, image::FirTaps& taps);
void PackFirTaps(const image::FirTaps& taps, std::span<std::uint8_t, image::kFirTapBytes> bytes);

// The 17 bytes of stored program n's name block: 16 name characters, not trimmed, and
// the protection byte. Nothing for n outside 0..31.
void UnpackStoredProgramName(std::span<const std::uint8_t, 17> bytes, FirRecord& fir, int n);

}  // namespace image
