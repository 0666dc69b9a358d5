#pragma once
// The crossover of an output: its IIR high-pass and low-pass filters (modes 0 and 3), the
// XAL filter tables (mode 1), and the crossover mode with its filter page.

#include <QString>
#include <cstdint>

namespace blocks {

// filter 0 high pass, 1 low pass; channel 4..11.
void LoadHpLp(std::int16_t slot, std::int16_t ch, std::int16_t filter);
void LinkLoadHpLp(std::int16_t slot, std::int16_t ch, std::int16_t filter);
void AutoUpdateHpLp(std::int16_t slot, std::int16_t ch, std::int16_t filter);
void LoadXalHpLp(std::int16_t slot, std::int16_t ch);
void LinkLoadXalHpLp(std::int16_t slot, std::int16_t ch);

void ShowXoverModePage(std::int16_t slot, std::int16_t ch, std::int16_t mode);
void ApplyXoverMode(std::int16_t slot, std::int16_t ch, std::int16_t mode);
void LinkLoadXoverMode(std::int16_t slot, std::int16_t ch);
void CopyXoverMode(std::int16_t slot, std::int16_t source, std::int16_t target);
void AutoUpdateXoverMode(std::int16_t slot, std::int16_t ch, std::int16_t mode);

// "Latency = <ms> ms" of a latency in samples (0.0208 ms a sample, 2 decimals).
QString LatencyCaption(int samples);

}  // namespace blocks
