#pragma once
// The curves the FIR windows draw of one tap set: magnitude, phase (wrapped and unwrapped,
// with and without the FIR's latency) and group delay, on the display grid.

#include <cstdint>
#include <span>
#include <vector>

namespace fir {

struct FirCurves {
  std::int32_t MainTap = 0;             // index of the main tap, 48 kHz samples
  std::vector<double> MagnitudeDb;      // one per grid point
  std::vector<double> PhaseRad;         // the device's phase, radians
  std::vector<double> Wrapped, Unwrapped, WrappedNoLat, UnwrappedNoLat;  // degrees
  std::vector<double> GroupDelayMs;
};

// Magnitude (dB) and phase (radians) on the grid of `count` taps run with the main tap
// `mainTap` and the mode bit: where the FIR is 30 dB down (or no number) the phase is that
// of the same FIR with its main tap raised by 0.1, which the stop band cannot hide. False
// before the start-up built the resampling path or on a refused computation.
bool FirResponsePair(std::span<const double> taps, std::int32_t count, std::int32_t mainTap, std::int32_t mode,
                     std::vector<double>& magnitudeDb, std::vector<double>& phaseRad);

// The four phase views in degrees of `phaseRad`, the latency views without the linear
// phase of `delay96k` samples at 96 kHz.
void ComputePhaseCurves(std::span<const double> phaseRad, double delay96k, FirCurves& out);

// Everything a FIR window shows of `count` taps with the mode bit `flag`. `out` changes
// only when it returns true.
bool ComputeFirCurves(std::span<const double> taps, std::int32_t count, std::int32_t flag, FirCurves& out);

}  // namespace fir
