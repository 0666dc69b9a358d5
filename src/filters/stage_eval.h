#pragma once
// Working routines of the band and crossover caches: evaluate sections straight into a
// curve, without the per-call arrays of the public evaluation routines.

#include <span>

#include "filters/biquad.h"
#include "filters/section_response.h"

namespace filters {

// z^-1 = e^-jw at one point: N(e^jw) and D(e^jw) of a section.
struct Complex {
  double re, im;
};

inline Complex Numerator(const BiquadRecord& r, const GridTrigPoint& p) {
  return {r.b0 + r.b1 * p.c + r.b2 * p.c2, -(r.b1 * p.s + r.b2 * p.s2)};
}
inline Complex Denominator(const BiquadRecord& r, const GridTrigPoint& p) {
  return {1 - r.a1 * p.c - r.a2 * p.c2, r.a1 * p.s + r.a2 * p.s2};
}
inline Complex Divide(Complex n, Complex d) {
  const double m = d.re * d.re + d.im * d.im;
  return {(n.re * d.re + n.im * d.im) / m, (d.re * n.im - n.re * d.im) / m};
}
// The first-order all-pass (t + z^-1) / (1 + t z^-1).
inline Complex FirstOrderAllPass(double t, const GridTrigPoint& p) {
  return Divide({t + p.c, -p.s}, {1 + t * p.c, -t * p.s});
}

// Adds the section's magnitude in dB to acc (point 0 gets the dB value of amplitude 0).
// A numeric failure adds nothing: the section reads as 0 dB, as CalcBiquadMagnitude
// gives it.
void AddSectionMagnitude(const BiquadRecord& r, std::span<const double> sin2,
                         std::span<float> acc);

// Adds the section's wrapped phase (radians, as single values) to acc.
void AddSectionPhase(const BiquadRecord& r, double sampleRate, std::span<float> acc);

// The wrapped phase unwrapped from point 0 into out (same length).
void StoreUnwrapped(std::span<const float> wrapped, std::span<float> out);

// Both curves to 0.
void ZeroCurves(std::span<float> a, std::span<float> b);

// Sets Rate48kMode for the life of the guard and restores it afterwards.
class DesignRateGuard {
 public:
  explicit DesignRateGuard(bool rate48k);
  ~DesignRateGuard();
  DesignRateGuard(const DesignRateGuard&) = delete;
  DesignRateGuard& operator=(const DesignRateGuard&) = delete;

 private:
  bool saved_;
};

}  // namespace filters
