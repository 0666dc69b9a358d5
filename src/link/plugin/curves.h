#pragma once
// What a plug-in FIR does to the signal: its latency (the main tap) and its magnitude
// and phase on the display grid, from the designer's 32768-point response at 96 kHz.

#include <cstdint>
#include <span>
#include <vector>

// The slot's single FIR (kind 0): AppFirLatency, AppFirCurveMagnitude, AppFirCurvePhase.
// Nothing unless the slot's plug-in kind is 0.
void CalcAppFirCurves(std::int16_t slot);
// FIR-pair unit 0..1 (kind 1): AppUnitLatency and the unit's curves. Nothing unless the
// slot's plug-in kind is 1.
void CalcAppFirPairCurves(std::int16_t slot, std::int16_t unit);

// The response both routines start from, of any tap codes: returns the main tap, with the
// magnitude (dB) and the unwrapped phase (radians, main-tap delay kept) on the display grid.
std::int32_t PluginFirResponse(std::span<const std::int32_t> codes, std::vector<double>& magnitudeDb,
                               std::vector<double>& phaseRad);
