// A simulated loudspeaker in a room for the lab's benchmarks: 1 s at 48 kHz, the direct
// sound at 50 ms, three reflections, a decaying noise tail and four bells.

#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "platform/numeric/bell.h"

namespace bench {

using Vec = std::vector<double>;

// Direct-form run of one section over x.
inline void Filter(const BiquadRecord& s, Vec& x) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}

inline BiquadRecord Peak(double f0, double g, double q) {
  const double a = std::pow(10.0, g / 40), w = 2 * 3.14159265358979 * f0 / 48000, al = std::sin(w) / (2 * q);
  const double a0 = 1 + al / a;
  BiquadRecord r;
  r.b0 = (1 + al * a) / a0;
  r.b1 = -2 * std::cos(w) / a0;
  r.b2 = (1 - al * a) / a0;
  r.a1 = 2 * std::cos(w) / a0;
  r.a2 = -(1 - al / a) / a0;
  return r;
}

// A loudspeaker (four bells) in a room: reflections and a decaying noise tail.
inline Vec RoomIr() {
  Vec x(48000, 0.0);
  x[2400] = 1.0;
  std::mt19937 rng(3);
  std::normal_distribution<double> n(0, 1);
  const int refl[] = {2400 + 170, 2400 + 420, 2400 + 900};
  const double gain[] = {0.45, -0.3, 0.25};
  for (int i = 0; i < 3; ++i) x[std::size_t(refl[i])] += gain[i];
  for (int i = 2400 + 1200; i < 48000; ++i) x[std::size_t(i)] += 0.05 * std::exp(-(i - 3600) / 6000.0) * n(rng);
  for (int i = 0; i < 48000; ++i) x[std::size_t(i)] += 1e-5 * n(rng);
  for (const auto& s : {Peak(80, 8, 6), Peak(500, 3, 2), Peak(1500, -4, 1), Peak(6000, 3, 3)}) Filter(s, x);
  return x;
}

}  // namespace bench
