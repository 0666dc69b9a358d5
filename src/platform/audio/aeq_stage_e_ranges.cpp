// The correction's ranges and starts: a range from its settings, its bands as the results
// give them, and the figures a start is judged by (band levels against the target, the
// low end bettered).

#include <algorithm>
#include <cmath>

#include "platform/audio/aeq_stage_e.h"

namespace audio::stage_e {

void RangeOf(const AeqParamCorrection& c, double autoLo, double autoHi, double* lo, double* hi) {
  if (c.AutoRange) {
    *lo = autoLo;
    *hi = autoHi;
  } else {
    *lo = std::min(c.MinFreq, c.MaxFreq);
    *hi = std::max(c.MinFreq, c.MaxFreq);
  }
}

void BandArrays(const std::vector<AeqParamCorrBand>& b, Vec& f, Vec& a, Vec& bw) {
  f.clear();
  a.clear();
  bw.clear();
  for (const auto& x : b) {
    f.push_back(x.Freq);
    a.push_back(x.Amount);
    bw.push_back(x.Bandwidth);
  }
}

// The standard deviation over lo..hi of the 1/3-octave band levels (the mean power over the
// points of [c 2^-1/6, c 2^1/6], at 48 centres c an octave) less `wanted` at their centres;
// `sums` are the running sums of a power on the uniform grid f from 0 Hz (sums[k] that of
// the points below k), as far as the bands reach.
double BandDeviation(const Vec& f, const Vec& sums, const Vec& wanted, double lo, double hi) {
  if (f.size() < 2 || sums.size() < 2 || !(lo > 0) || hi < lo) return 0;
  const std::size_t last = std::min(f.size(), sums.size() - 1) - 1;
  const double step = f[1] - f[0], ratio = std::exp2(1.0 / 48), below = std::exp2(-1.0 / 6) / step,
               above = std::exp2(1.0 / 6) / step;
  double s1 = 0, s2 = 0;
  int n = 0;
  for (double c = lo; c <= hi * (1 + 1e-12); c *= ratio, ++n) {
    const std::size_t a = std::min(last, std::size_t(std::ceil(c * below))), b = std::min(last, std::size_t(c * above));
    const double t = c / step;
    const std::size_t near = std::min(last, std::size_t(t + 0.5)), j = std::min(last - 1, std::size_t(t));
    const double power = b >= a ? (sums[b + 1] - sums[a]) / double(b - a + 1) : sums[near + 1] - sums[near];
    const double e = 10 * std::log10(std::max(power, 1e-30)) - (wanted[j] + (wanted[j + 1] - wanted[j]) * (t - double(j)));
    s1 += e;
    s2 += e * e;
  }
  if (n == 0) return 0;
  const double mean = s1 / n;
  return std::sqrt(std::max(0.0, s2 / n - mean * mean));
}

// Whether the room corrected by corr (on the points of f) is clearly better than the
// room over its low end, from lowEnd up.
bool LowEndBetter(const Vec& f, const Vec& room, const Vec& wanted, const Vec& corr, double lowEnd) {
  return OctaveDeviation(f, room, wanted, lowEnd, kLowEnd, &corr) <
         OctaveDeviation(f, room, wanted, lowEnd, kLowEnd, nullptr) - kLowStartGain;
}

}  // namespace audio::stage_e
