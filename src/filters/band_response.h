#pragma once
// Cached responses of PEQ bands, computed from the bytes the slot's current program
// holds.

#include <cstdint>
#include <span>

// The decoded parameters of one PEQ band or crossover side.
struct FilterParams {
  double Frequency = 0.0;  // Hz
  double Gain = 0.0;       // dB
  double Q = 0.0;
  std::int16_t Type = 0;    // PEQ type 0..16, or crossover slope code 0..22
  std::int16_t Bypass = 0;  // 1 bypassed
};

namespace filters {
// Band curve index of (channel, band); -1 outside 0..3 x 0..30 and 4..11 x 0..7.
int BandCurveIndex(int channel, int band);
// Ranges the band designs are made within, whatever the bytes hold.
inline constexpr double kBandMinFrequency = 20.0;
inline constexpr double kBandMaxFrequency = 20000.0;
inline constexpr double kBandMaxGain = 15.0;
inline constexpr int kMaxQCode = 100;
}  // namespace filters

// The band as stored; an all-zero record for a channel or band outside its range. A Q
// code above 100 decodes as 100.
FilterParams ReadBandParams(std::int16_t slot, std::int16_t channel, std::int16_t band);

// Recomputes BandCurveMagnitude / BandCurvePhase of the band. Sends and draws nothing.
void CalcBandResponse(std::int16_t slot, std::int16_t channel, std::int16_t band);

// A band's five bytes as numbers (a Q code above 100 decodes as 100); shared by the
// channel PEQ and the signal generator's EQ, which store bands alike.
FilterParams DecodeBandBytes(int type, int high, int low, int qCode, int gain);

// The band's magnitude in dB at every FreqGrid point into `out` (GridPoints values):
// zeros for a bypassed band, an all-pass and a type outside 0..16. Designed within the
// band ranges at the display rate.
void CalcBandMagnitude(FilterParams p, std::span<float> out);
