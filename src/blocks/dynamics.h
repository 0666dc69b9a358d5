#pragma once
// Noise gate and loudness filter (inputs) and compressor (inputs and outputs). Their
// link routines send each linked copy directly and refresh no control.

#include <QString>
#include <cstdint>

namespace blocks {

void LoadNoiseGate(std::int16_t slot, std::int16_t input);
void LinkLoadNoiseGate(std::int16_t slot, std::int16_t input);
void AutoUpdateNoiseGate(std::int16_t slot, std::int16_t input);

void LoadLoudnessFilter(std::int16_t slot, std::int16_t input);
void LinkLoadLoudnessFilter(std::int16_t slot, std::int16_t input);
void AutoUpdateLoudnessFilter(std::int16_t slot, std::int16_t input);

// Auto-mode button 0..2 of the input compressor, then LoadCmpPar.
void ShowCmpAutoMode(std::int16_t slot, std::int16_t button, std::int16_t input);
// Compressor controls of the channel's page, then LoadCmpPar.
void ShowCmp(std::int16_t slot, std::int16_t ch);
// Sends the channel's compressor (9 payload bytes); touches no control.
void LoadCmpPar(std::int16_t slot, std::int16_t ch);
void LinkLoadCmp(std::int16_t slot, std::int16_t ch);
void AutoUpdateCmp(std::int16_t slot, std::int16_t ch);

// Threshold text of a dynamics threshold byte: (b - 50) / 5 - 10 dBu.
QString ThresholdText(int byte);

}  // namespace blocks
