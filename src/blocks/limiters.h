#pragma once
// Limiter and hard limiter of the outputs (channel 4..11) and the delay of every channel.

#include <QString>
#include <cstdint>

namespace blocks {

void LoadLim(std::int16_t slot, std::int16_t ch);
void LinkLoadLim(std::int16_t slot, std::int16_t ch);
// Takes the limiter over, then caps its release index at 34 (3000 ms) in the image.
void AutoUpdateLim(std::int16_t slot, std::int16_t ch);

// While the device's prevent-output-clip option is on, the hard limiter is shown and
// sent at no more than 18 dBu (threshold byte 4); the image keeps its byte.
void LoadHLim(std::int16_t slot, std::int16_t ch);
void LinkLoadHLim(std::int16_t slot, std::int16_t ch);
void AutoUpdateHLim(std::int16_t slot, std::int16_t ch);
// The threshold byte that goes to the device for a stored byte.
std::uint8_t HLimThresholdSent(std::int16_t slot, std::uint8_t stored);

void ShowDlyText(std::int16_t slot, std::int16_t ch);
void LoadDly(std::int16_t slot, std::int16_t ch);
void LinkLoadDly(std::int16_t slot, std::int16_t ch);
// Takes the delay over; a shown output's coarse delay is capped at 150 ms in the image.
void AutoUpdateDly(std::int16_t slot, std::int16_t ch);
// The delay as one number: milliseconds, or metres at 340 m/s, cut to three decimals.
QString DelayText(int coarse, int fine, bool metres);

}  // namespace blocks
