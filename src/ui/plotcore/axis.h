#pragma once
// Value-to-pixel mapping shared by every plot of both programs: the guarded logarithm of
// the frequency axis and the rounding of a coordinate to a pixel.

#include <cstdint>
#include <optional>

namespace plotcore {

// log10(x) that never fails: 0 gives -200, a negative x gives -11 (log10 of 1e-11).
double AxisLog10(double x);

// The logarithmic frequency axis between two frequencies.
struct LogAxis {
  double logMin = 1;
  double logSpan = 1;
  double invLogSpan = 1;

  void SetRange(double xmin, double xmax);
  // Column of frequency f for `pxPerDecade` pixels a decade (not rounded).
  double FrequencyToX(double f, double pxPerDecade) const;
  double XToFrequency(double x, double pxPerDecade) const;
};

// Rows and columns past this many pixels are clamped: a drawing call far off the picture
// still lands on a finite, representable coordinate.
inline constexpr std::int32_t kPixelLimit = 1 << 20;

// A coordinate rounded to a whole pixel, halves to even; no pixel for NaN or infinity.
// Inline and branch-light: it runs for every point of every trace.
inline std::optional<std::int32_t> ToPixel(double v) {
  if (!(v - v == 0)) return std::nullopt;  // NaN or infinite
  constexpr double lim = kPixelLimit;
  v = v < -lim ? -lim : (v > lim ? lim : v);
  // Adding and taking away 1.5 x 2^52 rounds to an integer, halves to even.
  constexpr double magic = 6755399441055744.0;
  const double r = v + magic;
  return static_cast<std::int32_t>(r - magic);
}

}  // namespace plotcore
