#pragma once
// Requests that drive the IIR fit and the correction stage through many paths: sums of
// bells over different ranges, counts and gain limits, and whole engine runs per kind.

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "fixture.h"
#include "platform/audio/aeq_correction.h"

namespace audio_test {

inline std::vector<audio::IirRequest> FitCases() {
  std::vector<audio::IirRequest> cases;
  std::mt19937 rng(11);
  auto uni = [&](double a, double b) { return a + (b - a) * (double(rng()) / double(rng.max())); };
  for (int c = 0; c < 16; ++c) {
    audio::IirRequest r;
    const double lo = uni(20, 200), hi = uni(2000, 20000);
    const int points = c % 3 == 0 ? 600 : 300;
    const bool lowEnd = c % 4 == 1;  // the mixed kind's weights: a fifth above a split
    std::vector<BiquadRecord> room;
    for (int b = 0, n = 2 + c % 6; b < n; ++b) room.push_back(RbjPeak(uni(lo, hi), uni(-10, 10), uni(0.7, 9), 96000));
    const auto h = Cascade(room, 96000);
    for (int i = 0; i < points; ++i) {
      const double f = std::max(20.0, lo / 1.5) * std::pow(std::min(20000.0, hi * 1.5) / std::max(20.0, lo / 1.5),
                                                           double(i) / (points - 1));
      r.freq.push_back(f);
      r.target.push_back(-20 * std::log10(std::abs(h(f))));
      double w = f >= lo && f <= hi ? 1.0 : 0.0;
      if (lowEnd && f > 300) w *= 0.2;
      r.weight.push_back(w);
    }
    r.count = 1 + c % 10 + (c > 8 ? 10 : 0);
    r.minGain = c % 5 == 2 ? -6 : -15;
    r.maxGain = c % 3 == 1 ? 3 : 6;
    r.loFreq = lo;
    r.hiFreq = hi;
    cases.push_back(r);
  }
  return cases;
}

// Every number a fit gives, in order.
inline Vec FitNumbers(const std::vector<audio::IirBand>& bands) {
  Vec v;
  for (const auto& b : bands) v.insert(v.end(), {b.freq, b.gain, b.q, double(b.freqHz), double(b.gainCode), double(b.qCode)});
  return v;
}

// A loudspeaker in a room: direct sound, reflections, a decaying tail and room modes.
inline Triple RoomTriple() {
  Vec raw(24000, 0.0);
  raw[1200] = 1.0;
  raw[1370] += 0.4;
  raw[1700] -= 0.3;
  std::mt19937 rng(5);
  std::normal_distribution<double> n(0, 1);
  for (int i = 2000; i < 24000; ++i) raw[std::size_t(i)] += 0.04 * std::exp(-(i - 2000) / 4000.0) * n(rng);
  for (const auto& s : {RbjPeak(70, 8, 6), RbjPeak(130, -5, 4), RbjPeak(1500, -4, 1), RbjPeak(6000, 3, 3)}) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : raw) {
      const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
    }
  }
  Triple t;
  audio::AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000);
  return t;
}

// Neighbouring dips: bells that each keep the boost limit overlap above it.
inline Triple DipsTriple() {
  return UniformTriple(Cascade({RbjPeak(300, -9, 4), RbjPeak(400, -9, 4), RbjPeak(5000, -10, 3),
                                RbjPeak(6300, -10, 3), RbjPeak(90, -12, 5)}));
}

// Engine runs of the correction: per kind, the longest window, and the boost limit at work.
struct StageCase {
  const char* name;
  int kind;
  bool longest;
  bool dips = false;
};
inline const StageCase kStageCases[] = {{"iir", 1, false},
                                        {"mixed", 2, false},
                                        {"fir longest window", 0, true},
                                        {"mixed longest window", 2, true},
                                        {"iir on dips", 1, false, true},
                                        {"mixed on dips", 2, false, true}};

inline std::unique_ptr<audio::AeqEngine> RunStage(const StageCase& c, const Triple& room) {
  const Triple t = c.dips ? DipsTriple() : room;
  audio::AeqParamSet p = BaseParams();
  p.CorrectionKind = c.kind;
  p.MaxBoost = 6;
  p.CorrMagn.MinFreq = 40;
  if (c.longest) {
    p.IrWindow.AutoWindow = false;
    p.IrWindow.CutStartMode0 = -0.1;
    p.IrWindow.CutStopMode0 = 0.5;
  }
  return RunSync(p, t);
}

// Every array and number the correction stage gives, in order.
inline Vec StageNumbers(const audio::AeqResults& r) {
  Vec v;
  for (const audio::ResultVec* a : {&r.AeqFirTaps, &r.AeqMagn, &r.AeqPhase, &r.AeqPhaseUnwrap, &r.AeqGroupDly,
                                    &r.AeqLin, &r.AeqDb, &r.IrCutEqLin, &r.IrCutEqDb, &r.IrCutEqMagn,
                                    &r.IrCutEqPhase, &r.IrCutSmoothEqMagn, &r.IrCutSmoothEqPhase}) {
    const Vec& x = *a;
    v.push_back(double(x.size()));
    v.insert(v.end(), x.begin(), x.end());
  }
  v.push_back(r.AeqLatencySamples);
  for (auto x : r.AeqIirFreq) v.push_back(x);
  for (auto x : r.AeqIirGainCode) v.push_back(x);
  for (auto x : r.AeqIirQCode) v.push_back(x);
  return v;
}

inline bool SameBits(const Vec& a, const Vec& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace audio_test
