#pragma once
// The straightforward evaluation the engine's curves are checked and timed against: each
// stage's sections designed from the slot's program as the engine designs them, then
// H(e^jw) evaluated directly with std::complex at every grid point, 20 log10 |H| and
// arg H, and a plain unwrap. Shared by the filter tests and the benchmarks.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "filters/band_response.h"
#include "filters/biquad.h"
#include "filters/xover_response.h"
#include "tables/grids.h"
#include "tables/value_tables.h"

namespace direct_ref {

using Complex = std::complex<double>;

// One band or crossover side: a cascade of sections, or an NXF pair, or flat.
struct Stage {
  bool flat = true;           // both curves zero
  bool flatMagnitude = false; // all-pass bands: magnitude zero, phase computed
  std::vector<BiquadRecord> cascade;
  bool nxf = false;
  BiquadRecord a, b;
  int side = 0;
};

inline Stage BandStage(std::int16_t slot, std::int16_t ch, std::int16_t band) {
  Stage s;
  FilterParams p = ReadBandParams(slot, ch, band);
  if (p.Bypass == 1 || p.Type < 0 || p.Type > 16 || (p.Type <= 6 && p.Gain == 0)) return s;
  const double f = std::clamp(p.Frequency, filters::kBandMinFrequency, filters::kBandMaxFrequency);
  const double g = std::clamp(p.Gain, -filters::kBandMaxGain, filters::kBandMaxGain);
  const double q = p.Q;
  BiquadRecord r;
  switch (p.Type) {
    case 0: r = DesignBell(f, q, g); break;
    case 1: case 2: case 3: case 4: case 5: case 6: r = DesignShelving(p.Type, f, q, g); break;
    case 7: r = DesignLowHighPass(1, 1, f, 1.0); break;
    case 8: r = DesignLowHighPass(2, 1, f, 0.707); break;
    case 9: r = DesignLowHighPass(2, 1, f, q); break;
    case 10: r = DesignLowHighPass(1, 0, f, 1.0); break;
    case 11: r = DesignLowHighPass(2, 0, f, 0.707); break;
    case 12: r = DesignLowHighPass(2, 0, f, q); break;
    case 13: case 14: r = DesignBandPassNotch(p.Type, f, q, g); break;
    case 15: r = DesignAllPass(1, f, q); break;
    default: r = DesignAllPass(2, f, q); break;
  }
  s.flat = false;
  s.flatMagnitude = p.Type >= 15;
  s.cascade = {r};
  return s;
}

inline Stage SideStage(std::int16_t slot, std::int16_t ch, std::int16_t side) {
  Stage s;
  s.side = side;
  const FilterParams p = ReadXoverParams(slot, ch, side);
  const double f = std::clamp(p.Frequency,
                              side == 0 ? filters::kHighPassMinFrequency : filters::kLowPassMinFrequency,
                              filters::kXoverMaxFrequency);
  auto s1 = [&] { return DesignLowHighPass(1, side, f, 1.0); };
  auto s2 = [&](double q) { return DesignLowHighPass(2, side, f, q); };
  switch (p.Type) {
    case 1: s.cascade = {s1()}; break;
    case 2: s.cascade = {s2(0.707)}; break;
    case 3: s.cascade = {s1(), s1()}; break;
    case 4: s.cascade = {s2(0.48)}; break;
    case 5: s.cascade = {s1(), s2(1.0)}; break;
    case 6: s.cascade = {s2(0.54), s2(1.3)}; break;
    case 7: s.cascade = {s2(0.707), s2(0.707)}; break;
    case 8: s.cascade = {s2(0.54), s2(0.806)}; break;
    case 9: s.cascade = {s2(0.518), s2(0.7), s2(1.932)}; break;
    case 10: s.cascade = {s2(0.54), s2(0.707), s2(1.3)}; break;
    case 11: s.cascade = {s2(0.51), s2(0.6), s2(0.9), s2(2.583)}; break;
    case 12: s.cascade = {s2(0.54), s2(0.54), s2(1.3), s2(1.3)}; break;
    default:
      if (p.Type >= 15 && p.Type <= 22) {
        s.nxf = true;
        s.a = DesignAllPass(1, f, 1.0);
        s.b = DesignAllPass(2, f, NxfXoverFactors[std::size_t(p.Type - 15)]);
      } else {
        return s;
      }
      break;
  }
  s.flat = false;
  return s;
}

inline Complex Direct(const BiquadRecord& r, Complex z1) {
  return (r.b0 + r.b1 * z1 + r.b2 * z1 * z1) / (1.0 - r.a1 * z1 - r.a2 * z1 * z1);
}

inline Complex UnitDelay(int i, double fs = 96000.0) {
  return std::polar(1.0, -2 * M_PI * (i * GridStepHz) / fs);
}

// The plain unwrap: each point moved by whole turns next to the one before it.
inline void Unwrap(std::vector<double>& p) {
  for (std::size_t i = 1; i < p.size(); ++i)
    p[i] += 2 * M_PI * std::round((p[i - 1] - p[i]) / (2 * M_PI));
}

inline double Db(double power) { return power > 1e-30 ? 10 * std::log10(power) : -300.0; }

// The stage's magnitude (dB) and unwrapped phase (radians) at every grid point, as the
// engine keeps them: a cascade floors at -300 dB and has amplitude 0 and phase 0 at
// 0 Hz; an NXF side is -12 dB + 20 log10 |(A1 +- A2)^2| with the phase of the stronger
// of the two combinations.
inline void Curves(const Stage& s, std::vector<double>& mag, std::vector<double>& phase) {
  mag.assign(std::size_t(GridPoints), 0.0);
  phase.assign(std::size_t(GridPoints), 0.0);
  if (s.flat) return;
  for (int i = 0; i < GridPoints; ++i) {
    const Complex z1 = UnitDelay(i);
    if (s.nxf) {
      const Complex a1 = (s.a.b0 + z1) / (1.0 + s.a.b0 * z1), a2 = Direct(s.b, z1);
      const Complex sp = (a1 + a2) * (a1 + a2), sm = -(a1 - a2) * (a1 - a2);
      const double m = std::abs(s.side == 1 ? sp : sm);
      mag[std::size_t(i)] = m > 0 ? -12 + 20 * std::log10(m) : -4012.0;
      phase[std::size_t(i)] = float(std::abs(sm)) >= float(std::abs(sp)) ? std::arg(sm) : std::arg(sp);
      continue;
    }
    Complex h = 1.0;
    for (const BiquadRecord& r : s.cascade) h *= Direct(r, z1);
    mag[std::size_t(i)] = i == 0 || s.flatMagnitude ? (s.flatMagnitude ? 0.0 : -300.0) : Db(std::norm(h));
    phase[std::size_t(i)] = i == 0 ? 0.0 : std::arg(h);
  }
  Unwrap(phase);
}

}  // namespace direct_ref
