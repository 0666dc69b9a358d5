#pragma once
// The response of a channel's stored FIR as the device runs it (a 48 kHz FIR between the
// 96 kHz decimation and interpolation filters), and the phase helpers of the FIR windows.

#include <cstdint>
#include <span>
#include <vector>

// Fills FirCurveMagnitude (dB) and FirCurvePhase (radians, unwrapped, the main-tap and
// resampling delays removed) of the channel 0..11 from all 512 of its taps and its FIR
// mode bit. Nothing for a slot or channel outside the tables, or before the start-up
// built the resampling path.
void CalcFirResponse(std::int16_t slot, std::int16_t channel);

// Removes the 2 pi jumps of a phase curve in place. The last point takes the value of the
// one before it.
void UnwrapPhase(std::vector<float>& phase);

// Group delay in ms, -d(phase)/d(omega), of a phase curve in radians on the display grid
// (points 0..ResponsePointMax); the last point is 0, and so is the one before it.
std::vector<float> GroupDelay(std::span<const double> phase);
