#pragma once
// What the lab asks of its channel through the bridge, carried out as the editor would:
// the PEQ and FIR bypass, a PEQ band list, a 512-tap FIR and the lock query. The changes
// act only on the slot and channel of LabLink while the slot's editor is open.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shell {

inline constexpr int kLabTaps = 512;
using LabTaps = std::array<double, kLabTaps>;

// 1 when the channel's parameters are locked for the user, else 0.
std::int16_t IsLabChannelLocked(std::int16_t slot, std::int16_t channel);

void SetLabPeqBypass(std::int16_t slot, std::int16_t channel, std::uint8_t state);
void SetLabFirBypass(std::int16_t slot, std::int16_t channel, std::uint8_t state);
void SetLabInputPeqBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state);
void SetLabOutputPeqBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state);
void SetLabInputFirBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state);
void SetLabOutputFirBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state);

// The first and last band a band list fills for the channel in its mode on the model,
// within the bands the device runs in that mode; nothing for a mode without PEQ bands.
struct LabBandRange {
  int First = 0;
  int Last = -1;
};
std::optional<LabBandRange> LabPeqBandRange(std::int16_t modelType, std::int16_t ch, int mode);
// A 5-byte band whose type, Q and gain codes lie within their tables.
bool IsValidLabBand(std::span<const std::uint8_t, 5> band);

// Whole 5-byte bands from the list into the section; a list with a band out of range
// changes nothing.
void ApplyLabPeqBands(std::int16_t slot, std::int16_t channel, std::span<const std::uint8_t> bands);
// The taps (full scale +-4) into the channel and its linked channels of the same mode;
// nothing for a channel whose mode has no FIR.
void ApplyLabFir(std::int16_t slot, std::int16_t channel, const LabTaps& taps);
void StoreLabInputFir(std::int16_t slot, std::int16_t ch, const LabTaps& taps);
void StoreLabOutputFir(std::int16_t slot, std::int16_t ch, const LabTaps& taps);
void CopyLabFirToInput(std::int16_t slot, std::int16_t src, std::int16_t dst);
void CopyLabFirToOutput(std::int16_t slot, std::int16_t src, std::int16_t dst);

// The lab channel's correction as its device holds it: the bypass state of its PEQ
// section and FIR (1 bypassed; a sweep's relayed switch over the image's bit), the bands
// of the lab's range as five bytes each, and the 512 tap codes (no FIR: bypassed, zeros).
struct LabHeldCorrection {
  std::uint8_t PeqBypass = 1;
  std::uint8_t FirBypass = 1;
  std::vector<std::array<std::uint8_t, 5>> Bands;
  std::array<std::int32_t, kLabTaps> TapCodes{};
};
// Nothing for a slot or channel the lab does not act on.
std::optional<LabHeldCorrection> HeldLabCorrection(std::int16_t slot, std::int16_t channel);

}  // namespace shell
