#pragma once
// The narrow boosts of a sum of bells as the IIR fit pays for them, and the same read again
// of a sum moved a little (one parameter of one band) without a scan of it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace audio {

// A boost's sum is kept wide from this height at its centre (the rule counts from 2 dB), and
// this far over half that height at the width's ends: the codes then stand clear of the rule.
inline constexpr double kWideFrom = 1.5, kWideMargin = 0.02;
// What an octave of a boost's narrowness costs, as dB of excess over a limit.
inline constexpr double kWideDbPerOctave = 20.0;
// What rounding may add to a point's move (dB) when a sum's narrowness is read from a nearby
// sum's maxima.
inline constexpr double kTraceSlack = 1e-9;

// On points at octaves logF (rising), against the least width minWidth (octaves).
struct BoostNarrowness {
  const std::vector<double>& logF;
  double minWidth = 0;

  // A maximum over 0 dB the narrowness read: its neighbouring minima a and b, whether it
  // stands kWideFrom over its floor, and then the points each half-height crossing lies
  // between (k and the next point out, or k twice at an end).
  struct Peak {
    std::size_t i, a, b;
    bool counts = false;
    std::size_t lk = 0, ln = 0, rk = 0, rn = 0;
  };
  // The sum's narrow boosts (its dB at point k from dbAt): for each maximum over 0 dB
  // standing kWideFrom or more over its floor (0 dB or the higher neighbouring minimum,
  // whichever is higher), how much narrower than the least width it is at half that height,
  // squared and summed (in dB: kWideDbPerOctave). The maxima read go to `peaks` if given.
  template <typename DbAt>
  double Sum(const DbAt& dbAt, std::vector<Peak>* peaks = nullptr) const {
    const std::size_t n = logF.size();
    double sum = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const double top = dbAt(i);
      if (!(top > 0 && top >= dbAt(i - 1) && top > dbAt(i + 1))) continue;
      Peak p{i, i, i};
      while (p.a > 0 && dbAt(p.a - 1) <= dbAt(p.a)) --p.a;
      while (p.b + 1 < n && dbAt(p.b + 1) <= dbAt(p.b)) ++p.b;
      const double floor = std::max({0.0, dbAt(p.a), dbAt(p.b)});
      p.counts = !(top - floor < kWideFrom);
      if (p.counts) {
        const double half = (top + floor) / 2;
        const auto walk = [&](int dir, std::size_t& k, std::size_t& next) {
          for (k = i;; k = next) {
            next = k;
            if ((dir < 0 && k == 0) || (dir > 0 && k + 1 == n)) return;
            next = dir < 0 ? k - 1 : k + 1;
            if (dbAt(next) <= half) return;
          }
        };
        walk(-1, p.lk, p.ln);
        walk(1, p.rk, p.rn);
        sum += PeakCost(dbAt, p);
      }
      if (peaks) peaks->push_back(p);
    }
    return sum;
  }
  // A counted maximum's share of the narrowness, from the points its scan found.
  template <typename DbAt>
  double PeakCost(const DbAt& dbAt, const Peak& p) const {
    const double top = dbAt(p.i), floor = std::max({0.0, dbAt(p.a), dbAt(p.b)});
    const double half = (top + floor) / 2;
    const auto crossing = [&](std::size_t k, std::size_t next) {
      if (next == k) return logF[k];
      const double v = dbAt(next);
      const double u = (dbAt(k) - half) / (dbAt(k) - v);
      return logF[k] + u * (logF[next] - logF[k]);
    };
    const double deficit = minWidth + kWideMargin - (crossing(p.rk, p.rn) - crossing(p.lk, p.ln));
    return deficit > 0 ? (kWideDbPerOctave * deficit) * (kWideDbPerOctave * deficit) : 0.0;
  }

  // What a scan of a sum decided, each decision with how far the sum stood from deciding
  // otherwise: a sum that moves less than that about reads the same maxima.
  struct Trace {
    enum Kind : std::uint8_t { kLe, kTall, kUnderHalf };
    struct Check {
      double margin;
      std::uint32_t peak, x, y;
      Kind kind;
      bool holds;  // dbAt(x) <= dbAt(y); the peak counts; dbAt(x) <= its half height
    };
    std::vector<Peak> peaks;
    std::vector<Check> checks;
    double sum = 0;
  };
  template <typename DbAt>
  void TraceOf(const DbAt& dbAt, Trace& t) const {
    t.peaks.clear();
    t.checks.clear();
    t.sum = Sum(dbAt, &t.peaks);
    using K = Trace::Kind;
    for (std::uint32_t pi = 0; pi < t.peaks.size(); ++pi) {
      const Peak& p = t.peaks[pi];
      const auto le = [&](std::size_t x, std::size_t y) {
        t.checks.push_back({std::fabs(dbAt(y) - dbAt(x)), pi, std::uint32_t(x), std::uint32_t(y), K::kLe,
                            dbAt(x) <= dbAt(y)});
      };
      // The maximum itself, then the walks down to its minima, each with the step it stopped at.
      le(p.i - 1, p.i);
      le(p.i, p.i + 1);
      for (std::size_t k = p.a; k < p.i; ++k) le(k, k + 1);
      if (p.a > 0) le(p.a - 1, p.a);
      for (std::size_t k = p.i; k < p.b; ++k) le(k + 1, k);
      if (p.b + 1 < logF.size()) le(p.b + 1, p.b);
      const double top = dbAt(p.i), floor = std::max({0.0, dbAt(p.a), dbAt(p.b)});
      t.checks.push_back({std::fabs(top - floor - kWideFrom), pi, 0, 0, K::kTall, p.counts});
      if (!p.counts) continue;
      const double half = (top + floor) / 2;
      const auto under = [&](std::size_t x) {
        t.checks.push_back({std::fabs(dbAt(x) - half), pi, std::uint32_t(x), 0, K::kUnderHalf, dbAt(x) <= half});
      };
      for (std::size_t k = p.lk; k < p.i; ++k) under(k);
      if (p.ln != p.lk) under(p.ln);
      for (std::size_t k = p.i + 1; k <= p.rk; ++k) under(k);
      if (p.rn != p.rk) under(p.rn);
    }
  }
  // Sum(dbAt) for a sum no point of which moved more than `moved` dB from the one
  // `t` was read of, from the maxima read there; none where the sum may have moved far enough
  // to decide otherwise. Where it gives a value, it is Sum(dbAt)'s, bit for bit.
  template <typename DbAt>
  std::optional<double> Near(const Trace& t, const DbAt& dbAt, double moved) const {
    // Each decision compares two values each of which moved at most `moved`. A maximum the
    // trace has not read stands at most `reach` over its floor, so it cannot count.
    const double reach = 2 * moved + kTraceSlack;
    if (!(reach < kWideFrom)) return std::nullopt;
    for (const auto& c : t.checks) {
      if (c.margin > reach) continue;
      const Peak& p = t.peaks[c.peak];
      const double top = dbAt(p.i), floor = std::max({0.0, dbAt(p.a), dbAt(p.b)});
      bool now = false;
      switch (c.kind) {
        case Trace::kLe: now = dbAt(c.x) <= dbAt(c.y); break;
        case Trace::kTall: now = !(top - floor < kWideFrom); break;
        case Trace::kUnderHalf: now = dbAt(c.x) <= (top + floor) / 2; break;
      }
      if (now != c.holds) return std::nullopt;
    }
    double sum = 0;
    for (const Peak& p : t.peaks)
      if (p.counts) sum += PeakCost(dbAt, p);
    return sum;
  }
};

}  // namespace audio
