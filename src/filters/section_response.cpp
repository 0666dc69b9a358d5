#include "filters/section_response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "filters/grid_access.h"
#include "filters/stage_eval.h"
#include "filters/state.h"
#include "platform/numeric/numeric.h"
#include "ui/common/numbers.h"

namespace filters {

namespace {

// A numerator that comes out negative but above -this is rounding of an exact 0 (a notch
// centred on a grid frequency, say): the point gets the dB floor. A denominator of 0 or
// less stays a failure (a pole on the unit circle).
constexpr double kRoundingZero = 1e-12;

std::vector<GridTrigPoint> BuildTrig(double fs) {
  const int n = DisplayPoints();
  std::vector<GridTrigPoint> t(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double w = kTwoPi * GridFrequency(i) / fs;
    t[std::size_t(i)] = {std::cos(w), std::sin(w), std::cos(2 * w), std::sin(2 * w)};
  }
  return t;
}

std::vector<float> Magnitude(const BiquadRecord& r, std::span<const double> sin2) {
  std::vector<double> amp(sin2.size());
  std::vector<float> out(sin2.size(), 0.0f);
  if (!EvalAmplitudes(r, sin2, amp)) return out;  // a numeric failure reads as 0 dB
  std::vector<double> db(sin2.size());
  LinTodB(amp.data(), db.data(), static_cast<std::int32_t>(amp.size()));
  for (std::size_t i = 0; i < db.size(); ++i) {
    const float v = static_cast<float>(db[i]);
    if (!std::isfinite(v)) break;  // what is converted so far stays, the rest is 0
    out[i] = v;
  }
  return out;
}

std::vector<float> Phase(const BiquadRecord& r, double fs, int points) {
  std::vector<float> out(static_cast<std::size_t>(points));
  EvalPhase(r, fs, out);
  return out;
}

struct AllPassPair {
  Complex a1, a2;
};
inline AllPassPair NxfPair(const BiquadRecord& first, const BiquadRecord& second,
                           const GridTrigPoint& p) {
  return {FirstOrderAllPass(first.b0, p), Divide(Numerator(second, p), Denominator(second, p))};
}

// |S| with S = (A1 + A2)^2 for side 1, -(A1 - A2)^2 for the other sides.
inline double NxfLevel(std::int16_t side, const AllPassPair& ap) {
  const Complex u = side == 1 ? Complex{ap.a1.re + ap.a2.re, ap.a1.im + ap.a2.im}
                              : Complex{ap.a1.re - ap.a2.re, ap.a1.im - ap.a2.im};
  // S = u^2 (or -u^2): its modulus.
  const double sr = u.re * u.re - u.im * u.im;
  const double si = 2 * u.re * u.im;
  return std::sqrt(sr * sr + si * si);
}

std::vector<float> NxfMagnitude(std::int16_t side, const BiquadRecord& first,
                                const BiquadRecord& second, double fs, int points,
                                bool prototype) {
  const auto trig = GridTrig(fs);
  std::vector<float> out(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double m = NxfLevel(side, NxfPair(first, second, trig[std::size_t(i)]));
    const double db = prototype ? 10 * SafeLog10(m * m * 0.0625) : -12 + 20 * SafeLog10(m);
    const float v = static_cast<float>(db);
    if (!std::isfinite(v)) throw NumericFailure("NXF magnitude");
    out[std::size_t(i)] = v;
  }
  return out;
}

std::vector<float> NxfPhase(const BiquadRecord& first, const BiquadRecord& second, double fs,
                            int points) {
  const auto trig = GridTrig(fs);
  std::vector<float> out(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const AllPassPair ap = NxfPair(first, second, trig[std::size_t(i)]);
    const Complex up{ap.a1.re + ap.a2.re, ap.a1.im + ap.a2.im};
    const Complex um{ap.a1.re - ap.a2.re, ap.a1.im - ap.a2.im};
    const Complex sp{up.re * up.re - up.im * up.im, 2 * up.re * up.im};
    const Complex sm{-(um.re * um.re - um.im * um.im), -2 * um.re * um.im};
    const float mp = static_cast<float>(std::sqrt(sp.re * sp.re + sp.im * sp.im));
    const float mm = static_cast<float>(std::sqrt(sm.re * sm.re + sm.im * sm.im));
    out[std::size_t(i)] =
        static_cast<float>(mm >= mp ? Atan2(sm.im, sm.re) : Atan2(sp.im, sp.re));
  }
  return out;
}

}  // namespace

std::span<const GridTrigPoint> GridTrig(double sampleRate) {
  // The two rates the engine evaluates at; built on first use and kept.
  static std::once_flag once;
  static std::vector<GridTrigPoint> t96, t48;
  std::call_once(once, [] {
    t96 = BuildTrig(kDisplayRate);
    t48 = BuildTrig(kPrototypeRate);
  });
  return sampleRate == kPrototypeRate ? t48 : t96;
}

bool EvalAmplitudes(const BiquadRecord& r, std::span<const double> sin2, std::span<double> out) {
  const double nA = (r.b0 + r.b1 + r.b2) / 2 * ((r.b0 + r.b1 + r.b2) / 2);
  const double nB = 4 * r.b0 * r.b2;
  const double nC = r.b1 * (r.b0 + r.b2);
  const double dA = (1 - r.a1 - r.a2) / 2 * ((1 - r.a1 - r.a2) / 2);
  const double dB = -4 * r.a2;
  const double dC = -r.a1 * (1 - r.a2);
  const std::size_t n = std::min(sin2.size(), out.size());
  if (n == 0) return true;
  out[0] = 0.0;
  bool ok = true;
  for (std::size_t i = 1; i < n; ++i) {
    const double phi = sin2[i];
    double num = nA - ((1 - phi) * nB + nC) * phi;
    const double den = dA - ((1 - phi) * dB + dC) * phi;
    if (num < 0 && num > -kRoundingZero) num = 0;
    const double ratio = num / den;
    // Written so that NaN fails too; an infinite ratio is a division by (almost) 0.
    ok &= (num >= 0) & (den > 0) & (ratio <= std::numeric_limits<double>::max());
    out[i] = std::sqrt(ratio);
  }
  return ok;
}

void EvalPhase(const BiquadRecord& r, double sampleRate, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  AddSectionPhase(r, sampleRate, out);
}

}  // namespace filters

using filters::GridTrigPoint;

void BuildSin2Table48k() {
  Sin2Table48k.assign(filters::kPrototypePoints, 0.0);
  for (int i = 0; i < filters::kPrototypePoints; ++i) {
    const double s = std::sin(filters::GridFrequency(i) * filters::kPi / 48000.0);
    Sin2Table48k[std::size_t(i)] = s * s;
  }
}

std::span<const double> filters::Sin2Of48k() {
  if (Sin2Table48k.size() != std::size_t(kPrototypePoints)) BuildSin2Table48k();
  return Sin2Table48k;
}

std::vector<float> CalcBiquadMagnitude(const BiquadRecord& r) {
  return filters::Magnitude(r, filters::Sin2Of96k());
}

std::vector<float> CalcBiquadMagnitude48k(const BiquadRecord& r) {
  return filters::Magnitude(r, filters::Sin2Of48k());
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

std::vector<float> CalcDynEqResponse(std::int16_t highShelf, std::int16_t kind, double gain,
                                     const BiquadRecord& r) {
  using filters::Complex;
  const auto trig = filters::GridTrig(filters::kDisplayRate);
  const int n = filters::DisplayPoints();
  const double v = std::pow(10.0, gain / 20.0);
  const double k = kind == 1 ? 1 - v : (highShelf != 0 ? 1 - v : v - 1);
  std::vector<double> amp(static_cast<std::size_t>(n), 0.0);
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
    if (!std::isfinite(out[i])) throw filters::NumericFailure("dynamic-EQ response");
  }
  return out;
}

double Atan2(double y, double x) {
  using filters::kPi;
  if (x > 0) return std::atan(y / x);
  if (x < 0) {
    if (y == 0) return kPi;
    return std::atan(y / x) + (y > 0 ? kPi : -kPi);
  }
  if (y == 0) return 0.0;
  return y > 0 ? kPi / 2 : -kPi / 2;
}

std::span<const double> filters::Sin2Of96k() {
  if (Sin2Table96k.size() == std::size_t(GridPoints)) return Sin2Table96k;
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
