#pragma once
// Magnitude (dB) and phase (radians, wrapped) of designed sections on the display grid
// (96 kHz, points 0..ResponsePointMax) and on the 48 kHz prototype grid (points 0..8192).

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "filters/biquad.h"

namespace filters {

// Points of the 48 kHz prototype grid (0..24000 Hz).
inline constexpr int kPrototypePoints = 8193;

// A phase, NXF or dynamic-EQ evaluation that met a value that is not finite (a pole on
// the unit circle, say).
class NumericFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cosines and sines of w and 2w at every display-grid point for one sample rate, built
// once: the phase and complex evaluations need no trigonometric call per point.
struct GridTrigPoint {
  double c, s, c2, s2;
};
std::span<const GridTrigPoint> GridTrig(double sampleRate);

// The curves of an NXF crossover side (magnitude in dB, phase unwrapped from point 0)
// at the display rate of the design or, for the prototype, at 48 kHz.
void NxfCurves(std::int16_t side, const BiquadRecord& first, const BiquadRecord& second,
               bool prototype, std::span<float> magnitude, std::span<float> phase);

}  // namespace filters

// sin^2(pi f / 48000) over the 48 kHz grid; built once at start-up (and on first use).
extern std::vector<double> Sin2Table48k;
void BuildSin2Table48k();

std::vector<float> CalcBiquadMagnitude(const BiquadRecord& r);
std::vector<float> CalcBiquadMagnitude48k(const BiquadRecord& r);
std::vector<float> CalcBiquadPhase(const BiquadRecord& r);
std::vector<float> CalcBiquadPhase48k(const BiquadRecord& r);

// An NXF crossover side from a first-order all-pass (only b0 is read) and a second-order
// all-pass: side 1 low pass ((A1 + A2)/2)^2, any other side the difference.
std::vector<float> CalcNxfMagnitude(std::int16_t side, const BiquadRecord& first,
                                    const BiquadRecord& second);
std::vector<float> CalcNxfMagnitude48k(std::int16_t side, const BiquadRecord& first,
                                       const BiquadRecord& second);
// The phase of the stronger of the two combinations; the side does not take part.
std::vector<float> CalcNxfPhase(std::int16_t side, const BiquadRecord& first,
                                const BiquadRecord& second);
std::vector<float> CalcNxfPhase48k(std::int16_t side, const BiquadRecord& first,
                                   const BiquadRecord& second);

// Magnitude of a dynamic-EQ band from the all-pass DesignDynEqSection returned.
std::vector<float> CalcDynEqResponse(std::int16_t highShelf, std::int16_t kind, double gain,
                                     const BiquadRecord& r);

// Four-quadrant angle in (-pi, pi].
double Atan2(double y, double x);
