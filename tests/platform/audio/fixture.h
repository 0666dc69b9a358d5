#pragma once
// Small responses for the engine's tests: textbook (RBJ) sections at 48 kHz, IR
// triples on the engine's uniform grid, and an engine that computes inside the call.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_engine.h"
#include "pi.h"

namespace audio_test {

using audio::Cplx;
using audio::Vec;

// RBJ cookbook sections (our record keeps the denominator signs inverted).
inline BiquadRecord Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  BiquadRecord r;
  r.b0 = b0 / a0;
  r.b1 = b1 / a0;
  r.b2 = b2 / a0;
  r.a1 = -a1 / a0;
  r.a2 = -a2 / a0;
  return r;
}
inline BiquadRecord RbjPeak(double f0, double gainDb, double q, double fs = 48000) {
  const double a = std::pow(10.0, gainDb / 40), w = 2 * kPi * f0 / fs, al = std::sin(w) / (2 * q);
  return Normalised(1 + al * a, -2 * std::cos(w), 1 - al * a, 1 + al / a, -2 * std::cos(w), 1 - al / a);
}
inline BiquadRecord RbjHighPass(double f0, double q, double fs = 48000) {
  const double w = 2 * kPi * f0 / fs, al = std::sin(w) / (2 * q), c = std::cos(w);
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}
inline BiquadRecord RbjAllPass(double f0, double q, double fs = 48000) {
  const double w = 2 * kPi * f0 / fs, al = std::sin(w) / (2 * q), c = std::cos(w);
  return Normalised(1 - al, -2 * c, 1 + al, 1 + al, -2 * c, 1 - al);
}

struct Triple {
  Vec f, magDb, phaseDeg;
};

// A response on the uniform grid 0..24000 Hz of n points (an FFT grid of 2 (n - 1)).
inline Triple UniformTriple(const std::function<Cplx(double)>& h, int n = 16385) {
  Triple t;
  for (int k = 0; k < n; ++k) {
    const double f = k * 24000.0 / (n - 1);
    const Cplx v = h(f);
    t.f.push_back(f);
    t.magDb.push_back(std::max(-200.0, 20 * std::log10(std::abs(v))));
    t.phaseDeg.push_back(std::arg(v) * 180 / kPi);
  }
  return t;
}

inline std::function<Cplx(double)> Cascade(std::vector<BiquadRecord> s, double fs = 48000) {
  return [s, fs](double f) {
    Cplx v = 1.0;
    for (const auto& x : s) v *= audio::SectionResponse(x, f, fs);
    return v;
  };
}

// Parameters that tests start from: manual ranges, no automatic bands, smoothing off.
inline audio::AeqParamSet BaseParams() {
  audio::AeqParamSet p;
  p.CorrMagn.AutoRange = false;
  p.CorrMagn.MinFreq = 200;
  p.CorrMagn.MaxFreq = 16000;
  p.CorrPhase.Enabled = false;
  return p;
}

inline std::unique_ptr<audio::AeqEngine> RunSync(const audio::AeqParamSet& p, const Triple& t) {
  auto e = std::make_unique<audio::AeqEngine>();
  e->setSynchronousForTests(true);
  e->SetParameters(p);
  e->SetImpulseResponse(t.f, t.magDb, t.phaseDeg);
  return e;
}

// Largest |a - b| over the bins of freq in [lo, hi].
inline double MaxDiff(const Vec& freq, const Vec& a, const Vec& b, double lo, double hi) {
  double m = 0;
  for (std::size_t k = 0; k < freq.size(); ++k)
    if (freq[k] >= lo && freq[k] <= hi) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

}  // namespace audio_test
