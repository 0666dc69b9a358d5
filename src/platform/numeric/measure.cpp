/*
 * Puts a measured response onto an even frequency grid and averages such curves over a window that
 * widens with frequency. The resampler checks, sorts, merges and unwraps the rows before Lerp
 * reads them, and each step relies on the one before. The smoother takes curves on the same grid,
 * so it can work on the resampler's output. Neither keeps state between calls.
 */
#include "platform/numeric/measure.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frequency in Hz, magnitude in dB and phase already in radians.
struct Row {
  double f, m, p;
};

bool Finite(double v) { return std::isfinite(v); }

// Linear interpolation of `ys` over sorted `xs` at x, held outside.
double Lerp(const std::vector<Row>& rows, double x, double Row::*field, std::size_t& at) {
  // The two end checks also cover a single row and guarantee that rows[at + 1] exists below. `at`
  // moves only forward, so a caller must ask for rising x.
  if (x <= rows.front().f) return rows.front().*field;
  if (x >= rows.back().f) return rows.back().*field;
  while (at + 1 < rows.size() && rows[at + 1].f < x) ++at;
  const Row& a = rows[at];
  const Row& b = rows[at + 1];
  const double t = (x - a.f) / (b.f - a.f);
  return a.*field + t * (b.*field - a.*field);
}

}  // namespace

std::int32_t fdInterpolateMeasure(const double* freqs, const double* magnitudes,
                                  const double* phases, std::int32_t count, double* magnitudeOut,
                                  double* phaseOut, std::int32_t length, std::int32_t rate) {
  if (count < 1 || length < 4 || length % 2 != 0 || rate <= 0) return 1;
  std::vector<Row> rows(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Checked before the sort, whose comparison a NaN would leave without a consistent order.
    if (!Finite(freqs[i]) || !Finite(magnitudes[i]) || !Finite(phases[i])) return 1;
    rows[static_cast<std::size_t>(i)] = {freqs[i], magnitudes[i], phases[i] * kPi / 180.0};
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.f < b.f; });
  // Equal frequencies: one row with the mean of their values.
  std::vector<Row> merged;
  merged.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    Row sum{rows[i].f, 0, 0};
    // Merging leaves strictly rising frequencies, so Lerp never divides by zero.
    while (j < rows.size() && rows[j].f == rows[i].f) {
      sum.m += rows[j].m;
      sum.p += rows[j].p;
      ++j;
    }
    const double n = static_cast<double>(j - i);
    merged.push_back({sum.f, sum.m / n, sum.p / n});
    i = j;
  }
  // Unwrap along frequency so that a wrapped file phase interpolates across its jumps.
  for (std::size_t i = 1; i < merged.size(); ++i) {
    double d = merged[i].p - merged[i - 1].p;
    // From 170 to -170 degrees d is -340; taking away -1 turn makes it +20, and the row becomes
    // 190.
    d -= 2 * kPi * std::round(d / (2 * kPi));
    merged[i].p = merged[i - 1].p + d;
  }
  // One point beyond half the rate: length 8 at 48000 Hz gives 6 points, the last at 30000 Hz. The
  // output arrays must hold them all.
  const std::int32_t points = length / 2 + 2;
  const double step = static_cast<double>(rate) / length;
  std::size_t at = 0, atP = 0;
  for (std::int32_t k = 0; k < points; ++k) {
    const double f = k * step;
    // Interpolated in dB, then made linear: halfway between 0 and -20 dB gives 0.316, not 0.55.
    magnitudeOut[k] = std::pow(10.0, Lerp(merged, f, &Row::m, at) / 20.0);
    phaseOut[k] = Lerp(merged, f, &Row::p, atP);
  }
  return 0;
}

std::int32_t fdSmoothing(const double* magnitudeIn, const double* phaseIn, double* magnitudeOut,
                         double* phaseOut, double octaves, std::int32_t phaseToo, double lower,
                         double upper, std::int32_t rate, std::int32_t length) {
  if (length < 4 || length % 2 != 0 || rate <= 0) return 1;
  const std::int32_t points = length / 2 + 2;
  const auto n = static_cast<std::size_t>(points);
  // Written as a negation so that a NaN width copies too.
  if (!(octaves > 0)) {
    std::copy(magnitudeIn, magnitudeIn + n, magnitudeOut);
    std::copy(phaseIn, phaseIn + n, phaseOut);
    return 0;
  }
  // Prefix sums make every window one subtraction, whatever its width.
  std::vector<double> sumM(n + 1, 0.0), sumP(n + 1, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    sumM[k + 1] = sumM[k] + magnitudeIn[k];
    sumP[k + 1] = sumP[k] + phaseIn[k];
  }
  const double step = static_cast<double>(rate) / length;
  const double below = std::pow(2.0, -octaves / 2), above = std::pow(2.0, octaves / 2);
  for (std::int32_t k = 0; k < points; ++k) {
    const double f = k * step;
    // Only the centre is tested; its window may still take in points outside the band.
    if (f < lower || f > upper) {
      magnitudeOut[k] = magnitudeIn[k];
      phaseOut[k] = phaseIn[k];
      continue;
    }
    // The 1e-9 keeps edges that fall on a point from being lost to rounding: with 2 octaves, k =
    // 10 averages points 5 to 20, 16 in all.
    auto lo = static_cast<std::int64_t>(std::ceil(f * below / step - 1e-9));
    auto hi = static_cast<std::int64_t>(std::floor(f * above / step + 1e-9));
    // The window always contains k itself, so width is at least 1; near the top it is cut on the
    // upper side only.
    lo = std::clamp<std::int64_t>(lo, 0, k);
    hi = std::clamp<std::int64_t>(hi, k, points - 1);
    const auto a = static_cast<std::size_t>(lo), b = static_cast<std::size_t>(hi) + 1;
    const double width = static_cast<double>(b - a);
    magnitudeOut[k] = (sumM[b] - sumM[a]) / width;
    phaseOut[k] = phaseToo != 0 ? (sumP[b] - sumP[a]) / width : phaseIn[k];
  }
  return 0;
}
