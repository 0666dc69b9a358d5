#pragma once
// Working routines of the band and crossover caches: evaluate sections straight into a
// curve over the whole grid in structure-of-arrays form, on the vector kernels. A
// cascade's complex responses are multiplied and turned into dB and phase once. Every
// routine works in per-thread scratch made once, so stages may be computed on several
// threads at a time.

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

// Cosines and sines of w and 2w over the grid of one rate, one array each.
struct GridTrigArrays {
  std::span<const double> c, s, c2, s2;
};
GridTrigArrays GridTrigColumns(double sampleRate);

// Magnitude in dB of the cascade into out (as many points as out holds, at most the
// grid's of the rate: 96 kHz display grid or 48 kHz prototype grid): the product of the
// sections' |H|^2, converted once, with the dB floor at point 0. A section whose
// evaluation fails counts as 0 dB; when every one fails (or there is none) the curve is
// all zeros.
void CascadeMagnitude(std::span<const BiquadRecord> sections, double sampleRate,
                      std::span<float> out);

// Phase in radians of the cascade into out: the angle of the product of the sections'
// N conj(D), 0 at point 0, unwrapped from point 0 when `unwrap`, else wrapped.
void CascadePhase(std::span<const BiquadRecord> sections, double sampleRate,
                  std::span<float> out, bool unwrap);

// Both curves of the cascade (phase unwrapped) from one evaluation of its sections.
void CascadeCurves(std::span<const BiquadRecord> sections, double sampleRate,
                   std::span<float> magnitude, std::span<float> phase);

// Unwraps `phase` in place from point 0 and stores it as single values into out.
void StoreUnwrapped(std::span<double> phase, std::span<float> out);

// Both curves to 0.
void ZeroCurves(std::span<float> a, std::span<float> b);

// Sets Rate48kMode for the life of the guard and restores it afterwards. Only the
// user-interface thread sets the flag: the parallel recompute sets it once around the
// whole run.
class DesignRateGuard {
 public:
  explicit DesignRateGuard(bool rate48k);
  ~DesignRateGuard();
  DesignRateGuard(const DesignRateGuard&) = delete;
  DesignRateGuard& operator=(const DesignRateGuard&) = delete;

 private:
  bool saved_;
  bool changed_;
};

}  // namespace filters
