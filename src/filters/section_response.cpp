/*
 * Turns designed filter sections into magnitude and phase curves on a frequency grid. Plain
 * biquads go to the cascade evaluators as a cascade of one, while crossover sides made of two
 * all-passes and dynamic-EQ bands are evaluated here point by point with complex arithmetic. Both
 * routes rest on the trigonometric tables GridTrig builds once and keeps, and the sample rate
 * passed down picks the table. Crossover sides run through NxfCore, which works in per-thread
 * scratch arrays; only NxfCurves unwraps the phase it gets back. The sin^2 tables at the end feed
 * the magnitude side of the cascade code.
 */
#include "filters/section_response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "filters/grid_access.h"
#include "filters/stage_eval.h"
#include "filters/state.h"
#include "platform/numeric/numeric.h"
#include "platform/numeric/vec_kernels.h"
#include "ui/common/numbers.h"

namespace filters {

namespace {

std::vector<GridTrigPoint> BuildTrig(double fs) {
  const int n = DisplayPoints();
  std::vector<GridTrigPoint> t(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // w is the angle per sample: 24000 Hz at a rate of 96000 gives pi/2, so the entry is about {0,
    // 1, -1, 0}.
    const double w = kTwoPi * GridFrequency(i) / fs;
    t[std::size_t(i)] = {std::cos(w), std::sin(w), std::cos(2 * w), std::sin(2 * w)};
  }
  return t;
}

// The cascade has one section, so when that section fails nothing is left to multiply and the
// whole curve is 0 dB, not just the failing point. Point 0 (0 Hz) is not evaluated; it counts as
// amplitude 0.
std::vector<float> Magnitude(const BiquadRecord& r, double fs, int points) {
  std::vector<float> out(static_cast<std::size_t>(points), 0.0f);
  CascadeMagnitude({&r, 1}, fs, out);  // a numeric failure reads as 0 dB
  return out;
}

std::vector<float> Phase(const BiquadRecord& r, double fs, int points) {
  std::vector<float> out(static_cast<std::size_t>(points));
  // Without unwrapping, CascadePhase skips its one-pass kernel and takes the general path, which
  // stores the angles as they come from the arctangent.
  CascadePhase({&r, 1}, fs, out, false);
  return out;
}

// 10 log10(0.0625): the 48 kHz twin's level of ((A1 +- A2)/2)^2.
constexpr double kProtoLevel = -12.041199826559248;

struct AllPassPair {
  Complex a1, a2;
};
inline AllPassPair NxfPair(const BiquadRecord& first, const BiquadRecord& second,
                           const GridTrigPoint& p) {
  return {FirstOrderAllPass(first.b0, p), Divide(Numerator(second, p), Denominator(second, p))};
}

// Working arrays of one thread, sized once.
struct NxfScratch {
  // In NxfCore a holds the level, b and c the real and imaginary parts, and d the dB values;
  // NxfCurves also borrows d for the wrapped phase. They are sized for the display grid, so no
  // evaluation may ask for more points than that.
  std::vector<double> a, b, c, d;
  NxfScratch()
      : a(std::size_t(DisplayPoints())), b(std::size_t(DisplayPoints())),
        c(std::size_t(DisplayPoints())), d(std::size_t(DisplayPoints())) {}
};
// One set per thread, so crossover sides evaluated at the same time do not overwrite each other.
// The next evaluation on the same thread reuses the arrays, so results must be copied out first.
NxfScratch& ThreadNxfScratch() {
  thread_local NxfScratch s;
  return s;
}

// The NXF side at points 0..n-1: its magnitude in dB into magnitude (when given) and
// its wrapped phase into phase (when given). Throws NumericFailure on a magnitude that
// is not finite.
void NxfCore(std::int16_t side, const BiquadRecord& first, const BiquadRecord& second, double fs,
             int n, bool prototype, float* magnitude, double* phase) {
  const auto trig = GridTrig(fs);
  NxfScratch& k = ThreadNxfScratch();
  double* level = k.a.data();
  double* re = k.b.data();
  double* im = k.c.data();
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    const AllPassPair ap = NxfPair(first, second, trig[std::size_t(i)]);
    const Complex up{ap.a1.re + ap.a2.re, ap.a1.im + ap.a2.im};
    const Complex um{ap.a1.re - ap.a2.re, ap.a1.im - ap.a2.im};
    // |S| = |u|^2 for S = u^2 (side 1) or -u^2 (the other sides).
    const double mp = up.re * up.re + up.im * up.im;
    // All-passes have magnitude 1, so mp + mm is 4 at every frequency and the two sides complement
    // each other. Where they cross, both are 2, and 2/4 is about -6.02 dB.
    const double mm = um.re * um.re + um.im * um.im;
    if (magnitude) {
      level[i] = side == 1 ? mp : mm;
      // The comparison is false for infinity and for NaN alike, so one flag covers both and the
      // loop needs no early exit.
      finite &= level[i] <= std::numeric_limits<double>::max();
    }
    if (phase) {
      // The stronger combination, both levels as single values; a tie takes S-.
      const bool minus = static_cast<float>(mm) >= static_cast<float>(mp);
      const Complex u = minus ? um : up;
      const double sign = minus ? -1.0 : 1.0;
      // Squares u as a complex number and applies the sign of S. With u = (0, 1) on the minus
      // side, S = -(0 - 1) = 1, so the phase is 0.
      re[i] = sign * (u.re * u.re - u.im * u.im);
      im[i] = sign * 2 * u.re * u.im;
    }
  }
  const numeric::VectorKernels& v = numeric::Kernels();
  if (magnitude) {
    // Thrown before the first write to magnitude, so the caller's array is still as it was.
    if (!finite) throw NumericFailure("NXF magnitude");
    double* db = k.d.data();
    v.AmplitudeToDb(level, db, n);
    for (int i = 0; i < n; ++i) {
      // m is |A1 +- A2|^2, and halving before squaring takes a factor of 4 off it, or 12.041 dB.
      // In the passband m = 4 is 12.041 dB, which the prototype brings to 0 and the display curve,
      // with its rounded 12, to 0.041 dB.
      const double m = level[i];
      // Below the kernels' floor: the logarithm that never fails, as the formulas have it.
      double out = prototype ? db[i] + kProtoLevel : db[i] - 12;
      if (db[i] == numeric::kFloorDb)
        out = prototype ? 10 * SafeLog10(m * m * 0.0625) : -12 + 20 * SafeLog10(m);
      magnitude[i] = static_cast<float>(out);
    }
  }
  if (phase) v.Atan2(im, re, phase, n);
}

std::vector<float> NxfMagnitude(std::int16_t side, const BiquadRecord& first,
                                const BiquadRecord& second, double fs, int points,
                                bool prototype) {
  std::vector<float> out(static_cast<std::size_t>(points));
  NxfCore(side, first, second, fs, points, prototype, out.data(), nullptr);
  return out;
}

std::vector<float> NxfPhase(const BiquadRecord& first, const BiquadRecord& second, double fs,
                            int points) {
  std::vector<float> out(static_cast<std::size_t>(points));
  std::vector<double> wrapped(out.size());
  // The side passed here has no effect: it only selects the level, and no magnitude is asked for.
  NxfCore(1, first, second, fs, points, false, nullptr, wrapped.data());
  numeric::Kernels().ToFloat(wrapped.data(), out.data(), points);
  return out;
}

}  // namespace

void NxfCurves(std::int16_t side, const BiquadRecord& first, const BiquadRecord& second,
               bool prototype, std::span<float> magnitude, std::span<float> phase) {
  const double fs = prototype ? kPrototypeRate : PassDesignRate();
  // The shortest of the two outputs and the table sets the length; points past it keep their old
  // values in both outputs.
  const int n = int(std::min({magnitude.size(), phase.size(), GridTrig(fs).size()}));
  std::vector<double>& wrapped = ThreadNxfScratch().d;  // free once the magnitude is done
  // The magnitude goes first because it is the pass that can throw; phase is then still unwritten.
  NxfCore(side, first, second, fs, n, prototype, magnitude.data(), nullptr);
  NxfCore(side, first, second, fs, n, prototype, nullptr, wrapped.data());
  StoreUnwrapped(std::span<double>(wrapped.data(), std::size_t(n)), phase.first(std::size_t(n)));
}

std::span<const GridTrigPoint> GridTrig(double sampleRate) {
  // The two rates the engine evaluates at; built on first use and kept.
  static std::once_flag once;
  // Both tables have the full display-grid length, the 48 kHz one too, so prototype callers must
  // limit the points themselves. They are not changed after call_once, so returned spans stay
  // valid and threads may read them together.
  static std::vector<GridTrigPoint> t96, t48;
  std::call_once(once, [] {
    t96 = BuildTrig(kDisplayRate);
    t48 = BuildTrig(kPrototypeRate);
  });
  // Only an exact match selects the 48 kHz table; every other rate gets the 96 kHz one, so callers
  // should pass one of the two constants.
  return sampleRate == kPrototypeRate ? t48 : t96;
}

}  // namespace filters

using filters::GridTrigPoint;

void BuildSin2Table48k() {
  Sin2Table48k.assign(filters::kPrototypePoints, 0.0);
  for (int i = 0; i < filters::kPrototypePoints; ++i) {
    // This is the half angle w/2, the variable the cascade's closed-form power terms are written
    // in. At 12000 Hz it is pi/4 and the entry is 0.5; at 24000 Hz the entry is 1.
    const double s = std::sin(filters::GridFrequency(i) * filters::kPi / 48000.0);
    Sin2Table48k[std::size_t(i)] = s * s;
  }
}

std::span<const double> filters::Sin2Of48k() {
  if (Sin2Table48k.size() != std::size_t(kPrototypePoints)) BuildSin2Table48k();
  return Sin2Table48k;
}

std::vector<float> CalcBiquadMagnitude(const BiquadRecord& r) {
  return filters::Magnitude(r, filters::kDisplayRate, filters::DisplayPoints());
}

std::vector<float> CalcBiquadMagnitude48k(const BiquadRecord& r) {
  return filters::Magnitude(r, filters::kPrototypeRate, filters::kPrototypePoints);
}

std::vector<float> CalcBiquadPhase(const BiquadRecord& r) {
  return filters::Phase(r, filters::PassDesignRate(), filters::DisplayPoints());
}

std::vector<float> CalcBiquadPhase48k(const BiquadRecord& r) {
  return filters::Phase(r, filters::kPrototypeRate, filters::kPrototypePoints);
}

std::vector<float> CalcNxfMagnitude(std::int16_t side, const BiquadRecord& first,
                                    const BiquadRecord& second) {
  return filters::NxfMagnitude(side, first, second, filters::PassDesignRate(),
                               filters::DisplayPoints(), false);
}

std::vector<float> CalcNxfMagnitude48k(std::int16_t side, const BiquadRecord& first,
                                       const BiquadRecord& second) {
  return filters::NxfMagnitude(side, first, second, filters::kPrototypeRate,
                               filters::kPrototypePoints, true);
}

std::vector<float> CalcNxfPhase(std::int16_t, const BiquadRecord& first,
                                const BiquadRecord& second) {
  return filters::NxfPhase(first, second, filters::PassDesignRate(), filters::DisplayPoints());
}

std::vector<float> CalcNxfPhase48k(std::int16_t, const BiquadRecord& first,
                                   const BiquadRecord& second) {
  return filters::NxfPhase(first, second, filters::kPrototypeRate, filters::kPrototypePoints);
}

// Computes |(v + 1) + k A| / 2, where A is the all-pass and v the linear gain. With k = 1 - v the
// response is 1 where A = 1 and v where A = -1; k = v - 1 swaps the two, which turns a high shelf
// into a low one. For gain 6, v = 1.995 and k = -0.995, so A = -1 gives (2.995 + 0.995) / 2 =
// 1.995, the full 6 dB, and A = 1 gives 0 dB.
std::vector<float> CalcDynEqResponse(std::int16_t highShelf, std::int16_t kind, double gain,
                                     const BiquadRecord& r) {
  using filters::Complex;
  const auto trig = filters::GridTrig(filters::kDisplayRate);
  const int n = filters::DisplayPoints();
  const double v = std::pow(10.0, gain / 20.0);
  const double k = kind == 1 ? 1 - v : (highShelf != 0 ? 1 - v : v - 1);
  std::vector<double> amp(static_cast<std::size_t>(n), 0.0);
  // Point 0 keeps amplitude 0, so fdMagnToMagndB has to return a finite level for 0, or the check
  // below would throw on every call.
  for (int i = 1; i < n; ++i) {
    const GridTrigPoint& p = trig[std::size_t(i)];
    const Complex a = kind == 1
                          ? filters::Divide(filters::Numerator(r, p), filters::Denominator(r, p))
                          : filters::FirstOrderAllPass(r.b0, p);
    const double re = (v + 1) + k * a.re;
    const double im = k * a.im;
    amp[std::size_t(i)] = std::sqrt(0.25 * re * re + 0.25 * im * im);
  }
  std::vector<double> db(amp.size());
  fdMagnToMagndB(amp.data(), db.data(), n);
  std::vector<float> out(amp.size());
  for (std::size_t i = 0; i < db.size(); ++i) {
    out[i] = static_cast<float>(db[i]);
    // Tested after narrowing, so a double too large for a float is caught as well.
    if (!std::isfinite(out[i])) throw filters::NumericFailure("dynamic-EQ response");
  }
  return out;
}

double Atan2(double y, double x) {
  using filters::kPi;
  if (x > 0) return std::atan(y / x);
  if (x < 0) {
    if (y == 0) return kPi;
    // atan sees only the ratio and folds the left half-plane onto the right. For (-1, -1) it gives
    // pi/4, and subtracting pi yields the true -3 pi/4.
    return std::atan(y / x) + (y > 0 ? kPi : -kPi);
  }
  if (y == 0) return 0.0;
  return y > 0 ? kPi / 2 : -kPi / 2;
}

std::span<const double> filters::Sin2Of96k() {
  if (Sin2Table96k.size() == std::size_t(GridPoints)) return Sin2Table96k;
  // Built once, on the first call that finds the start-up table not yet sized. Later calls return
  // the start-up table as soon as it is there, while spans handed out earlier still point into
  // this one.
  static const std::vector<double> own = [] {
    std::vector<double> t(static_cast<std::size_t>(GridPoints), 0.0);
    for (int i = 0; i < GridPoints; ++i) {
      const double s = std::sin(kPi / 96000 * GridFrequency(i));
      t[std::size_t(i)] = s * s;
    }
    return t;
  }();
  return own;
}
