// The one check of the rules, and their switches.

#include "platform/audio/aeq_rules.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_results.h"
#include "platform/audio/aeq_params.h"
#include "platform/numeric/q_table.h"

namespace audio {

namespace {

// Checks a finished correction against the rules and lists every breach with its place, its excess
// and the reading in words. RuleBreaks drives it: it judges the boosting bells from their codes,
// then splits the predicted curve into the FIR's share and the correction without the post-EQ, and
// last reads room and correction on log-spaced points for the narrow rules. The dip and maximum
// finders share two walkers, NeighbourOf for the extremes and CrossingOf for the half-height
// points. Each finding goes through Breaks::Check, which drops it when its rule is switched off in
// the process-wide flags.
constexpr int kRuleCount = int(std::size(kRules));
// Indexed by the Rule's integer value. A rule added to kRules needs one more `true` here, as an
// element without an initialiser starts as false, which is switched off.
std::atomic<bool> rulesOn[kRuleCount] = {true, true, true, true, true, true};

// A place of 0 Hz is left out of the text, for readings that belong to no single frequency.
std::string Read(double value, const char* what, double atHz = 0) {
  return std::to_string(value) + " " + what + (atHz > 0 ? " at " + std::to_string(int(std::lround(atHz))) + " Hz" : "");
}

// The check's points from lo to hi, and a dB curve on a uniform grid from 0 Hz read (linearly)
// at them.
Vec PointsFrom(const RuleCheck& how) {
  Vec c;
  // Each point is computed from i, so rounding does not build up along the grid; the 1e-12 keeps a
  // last point that rounding puts a hair past `highest`. With 48 an octave from 20 Hz to 20 kHz, i
  // runs to 478, at about 19.9 kHz.
  for (int i = 0; how.lowest * std::exp2(i / how.pointsPerOctave) <= how.highest * (1 + 1e-12); ++i)
    c.push_back(how.lowest * std::exp2(i / how.pointsPerOctave));
  return c;
}
// `freq` must start at 0 Hz, be evenly spaced and hold two points or more, since its first step
// alone gives the scale. At a 2 Hz step, 25 Hz gives t = 12.5, half way between db[12] and db[13].
Vec ValuesAt(const Vec& freq, const Vec& db, const Vec& points) {
  Vec v;
  for (double f : points) {
    const double t = f / (freq[1] - freq[0]);
    // The last segment also serves points at or past the grid's end, which are then extrapolated
    // from it, so db[j + 1] stays inside the array.
    const std::size_t j = std::min(freq.size() - 2, std::size_t(t));
    v.push_back(db[j] + (db[j + 1] - db[j]) * (t - double(j)));
  }
  return v;
}

struct Breaks {
  std::vector<RuleBreak> list;
  void Check(Rule rule, bool holds, const char* what, double atHz, double by, std::string read) {
    if (!holds && RuleOn(rule)) list.push_back({rule, what, atHz, by, std::move(read)});
  }
};

// No narrow dip filled: at a narrow dip of the room the correction gives at most dipFill over
// the higher of 0 dB and the lower of its own gains minWidth either side; and no boost of
// the correction standing maximumHeight over its floor is narrower than minWidth half way
// down to it.
void CheckNarrow(Breaks& out, const AeqResults& r, const Vec& corr, double lo, double hi, const RuleCheck& how) {
  const Vec& f = r.IrCutFreqLin;
  const Vec c = PointsFrom(how);
  const Vec room = ValuesAt(f, r.IrCutMagn, c), gain = ValuesAt(f, corr, c);
  for (const NarrowDip& d : NarrowDipsOn(c, room, gain, lo, hi)) {
    // Sides that are cut count as 0 dB: with sides at -2 dB and a gain of 3.5 dB, `over` is 3.5,
    // which breaks a dipFill of 3 by 0.5.
    const double over = gain[d.i] - std::max(0.0, d.sides);
    out.Check(Rule::NoNarrowDip, gain[d.i] <= std::max(0.0, d.sides) + how.dipFill, "a narrow dip filled", c[d.i],
              over - how.dipFill, Read(over, "dB over its sides", c[d.i]));
  }
  // The search spans all the points rather than lo to hi, and the 1e-9 spares a boost of just
  // minWidth from rounding. What comes back is already a breach, hence the plain `false` below.
  for (const NarrowMax& x : NarrowMaximaOn(c, gain, how.maximumHeight, how.minWidth - 1e-9, 0.0, 1e300)) {
    const double height = gain[x.i] - x.floor;
    out.Check(Rule::NoNarrowMaximum, false, "a narrow boost", c[x.i], how.minWidth - x.width,
              Read(height, "dB high, ") + Read(x.width, "octave wide", c[x.i]));
  }
}

}  // namespace

// Where v crosses `level` walking from i in direction dir, as a fractional index (the end
// of v where it never does); `below`: the walk stays where v < level.
double CrossingOf(const Vec& v, std::size_t i, int dir, double level, bool below) {
  std::size_t j = i;
  for (;;) {
    if ((dir < 0 && j == 0) || (dir > 0 && j + 1 == v.size())) return double(j);
    const std::size_t n = dir < 0 ? j - 1 : j + 1;
    if (below ? v[n] >= level : v[n] <= level) {
      // A flat step at the level crosses where it starts.
      const double d = v[n] - v[j];
      const double t = d != 0 ? (level - v[j]) / d : 0.0;
      // The clamp covers a start already past the level, where t can fall outside 0..1. Normally,
      // from 4 dB at j = 10 to 2 dB at 9, a level of 3 gives t = 0.5 and the result 9.5.
      return double(j) + dir * std::clamp(t, 0.0, 1.0);
    }
    j = n;
  }
}
// The nearest local maximum (or minimum) of v from i in direction dir.
std::size_t NeighbourOf(const Vec& v, std::size_t i, int dir, bool max) {
  std::size_t j = i;
  while (!((dir < 0 && j == 0) || (dir > 0 && j + 1 == v.size()))) {
    const std::size_t n = dir < 0 ? j - 1 : j + 1;
    // Equal values do not stop the walk, so it crosses a plateau and ends on its far edge. If the
    // first step already goes the wrong way, the result is i itself.
    if (max ? v[n] < v[j] : v[n] > v[j]) break;
    j = n;
  }
  return j;
}

std::vector<NarrowDip> NarrowDipsOn(const Vec& c, const Vec& room, const Vec& g, double lo, double hi) {
  std::vector<NarrowDip> dips;
  const std::size_t n = c.size();
  // The minimum width in points: 1/3 octave would be 16 of them.
  const std::size_t third = std::size_t(std::lround(kMinBoostWidth * kRulePointsPerOctave));
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // Ties pass on both sides, so a dip with a flat floor can be listed once for each point of
    // that floor.
    if (c[i] < lo || c[i] > hi || room[i] > room[i - 1] || room[i] > room[i + 1]) continue;
    // Depth is taken from the lower shoulder: shoulders at -1 and 2 dB over a floor of -9 dB give
    // 8 dB, and a half-depth level of -5 dB.
    const double depth =
        std::min(room[NeighbourOf(room, i, -1, true)], room[NeighbourOf(room, i, 1, true)]) - room[i];
    if (depth < 6) continue;
    const double half = room[i] + depth / 2;
    const double a = CrossingOf(room, i, -1, half, true), b = CrossingOf(room, i, 1, half, true);
    if ((b - a) / kRulePointsPerOctave >= kMinBoostWidth) continue;
    // Near the ends of the grid the side points are held to its first and last point.
    const std::size_t l = i >= third ? i - third : 0, r = std::min(n - 1, i + third);
    dips.push_back({i, a, b, std::min(g[l], g[r])});
  }
  return dips;
}

std::vector<NarrowMax> NarrowMaximaOn(const Vec& c, const Vec& g, double height, double minWidth, double lo,
                                      double hi) {
  std::vector<NarrowMax> maxima;
  for (std::size_t i = 1; i + 1 < c.size(); ++i) {
    // The unequal tests make a flat top count once, at its last point.
    if (c[i] < lo || c[i] > hi || g[i] <= 0 || g[i] < g[i - 1] || g[i] <= g[i + 1]) continue;
    const std::size_t l = NeighbourOf(g, i, -1, false), r = NeighbourOf(g, i, 1, false);
    // The higher minimum sets the floor unless it lies under 0 dB; `low` names it in either case.
    // A 5 dB top between minima of -3 and 1 dB has floor 1, height 4 and its width read at 3 dB.
    const std::size_t low = g[l] >= g[r] ? l : r;
    const double floor = std::max(0.0, g[low]);
    if (g[i] - floor < height) continue;
    const double level = (g[i] + floor) / 2;
    const double width = (CrossingOf(g, i, 1, level, false) - CrossingOf(g, i, -1, level, false)) / kRulePointsPerOctave;
    if (width >= minWidth) continue;
    maxima.push_back({i, low, floor, width});
  }
  return maxima;
}

Excess WorstExcess(const Vec& f, const Vec& db, const Vec& limit, std::size_t from, std::size_t to) {
  // Where no point is checked, this seed is returned: an excess far below any margin, at index 0.
  Excess worst{-1e9, 0};
  for (std::size_t k = from; k < to; ++k)
    if (BoostChecked(f[k]) && db[k] - limit[k] > worst.first) worst = {db[k] - limit[k], k};
  return worst;
}
Excess WorstExcess(const Vec& f, const Vec& db, const Vec& limit) { return WorstExcess(f, db, limit, 0, f.size()); }

const char* RuleKey(Rule rule) {
  switch (rule) {
    case Rule::BoostLimit: return "boost";
    case Rule::NothingOutside: return "outside";
    case Rule::NoNarrowDip: return "dips";
    case Rule::NoNarrowMaximum: return "maxima";
    case Rule::WideBells: return "bells";
    case Rule::FirNearLevel: return "level";
  }
  return "";
}

bool RuleOfKey(const std::string& key, Rule* rule) {
  // `*rule` is written only on a match, so a caller's value survives an unknown key.
  for (Rule x : kRules)
    if (key == RuleKey(x)) {
      *rule = x;
      return true;
    }
  return false;
}

// Relaxed order is enough because a flag guards no other data; a switch made during a check may
// reach only its later tests.
void SetRuleOn(Rule rule, bool on) { rulesOn[int(rule)].store(on, std::memory_order_relaxed); }
bool RuleOn(Rule rule) { return rulesOn[int(rule)].load(std::memory_order_relaxed); }

std::vector<RuleBreak> RuleBreaks(const AeqResults& r, const AeqParamSet& p, const RuleCheck& how) {
  Breaks out;
  const Vec& f = r.AeqFreqLin;
  const double lo = r.MagnCorrResult.AutoMinFreq, hi = r.MagnCorrResult.AutoMaxFreq;
  for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i) {
    // The width and range tests below are for boosts, so bells with codes of 30 or less skip them.
    // The three code arrays run in parallel, one entry a bell.
    if (r.AeqIirGainCode[i] <= 30) continue;
    const double at = r.AeqIirFreq[i];
    const double width = BoostHalfGainWidth(at, IirQTable[std::size_t(r.AeqIirQCode[i])], GainOfCode(r.AeqIirGainCode[i]));
    out.Check(Rule::WideBells, width >= how.minWidth - how.widthTolerance, "a narrow boosting bell", at,
              how.minWidth - width, Read(width, "octave wide", at));
    out.Check(Rule::NothingOutside, at >= lo, "a boost below the range", at, lo - at, Read(lo, "Hz the range's start", at));
    out.Check(Rule::NothingOutside, at <= hi, "a boost above the range", at, at - hi, Read(hi, "Hz the range's top", at));
  }
  // The FIR's own gain: the bells' taken off the correction's.
  std::vector<IirBand> bells(r.AeqIirFreq.size());
  for (std::size_t i = 0; i < bells.size(); ++i) {
    bells[i].freqHz = r.AeqIirFreq[i];
    bells[i].gainCode = r.AeqIirGainCode[i];
    bells[i].qCode = r.AeqIirQCode[i];
  }
  // Both start as the whole predicted curve, in dB, so that parts come off by subtraction: at 6 dB
  // in all, with bells giving 4 and the post-EQ 1, `fir` is 2 and `corr` is 5.
  Vec fir = r.AeqMagn, corr = r.AeqMagn;
  const Vec bellsDb = IirResponseDb(bells, f);
  for (std::size_t k = 0; k < fir.size(); ++k) {
    fir[k] -= bellsDb[k];
    corr[k] -= r.PostEqMagn[k];  // asked for on top of the correction
  }
  const Vec smoothed = SmoothMagnitudeDbFixed(fir, 1.0 / 3);
  // The limit is held against the whole curve, post-EQ included, unlike the range and narrow
  // rules, which read `corr`.
  const auto [overLimit, overLimitAt] = WorstExcess(f, r.AeqMagn, Vec(f.size(), p.MaxBoost));
  // farOutside starts at 0 because it takes absolute values; the others may stay negative. With no
  // point to read, the seeds pass their checks at margins of 0 or more.
  double overSmoothed = -1e9, boostOutside = -1e9, farOutside = 0;
  double overSmoothedAt = 0, boostOutsideAt = 0, farOutsideAt = 0;
  const auto most = [](double& now, double& at, double value, double hz) {
    if (value > now) now = value, at = hz;
  };
  for (std::size_t k = 0; k < f.size(); ++k) {
    // Where the whole 1/3 octave lies in the range: the range's own ends are no dips.
    if (f[k] >= lo * std::exp2(1.0 / 6) && f[k] <= hi * std::exp2(-1.0 / 6))
      most(overSmoothed, overSmoothedAt, fir[k] - smoothed[k], f[k]);
    if (f[k] < how.lowest || f[k] > how.highest) continue;
    // Just outside the range only a boost counts and a cut may still fade out. For a range of 300
    // to 8000 Hz, cuts count too below about 212 Hz and above about 11314 Hz, where a boost enters
    // both readings.
    if (f[k] < lo || f[k] > hi) most(boostOutside, boostOutsideAt, corr[k], f[k]);
    if (f[k] < lo / std::sqrt(2.0) || f[k] > hi * std::sqrt(2.0)) most(farOutside, farOutsideAt, std::fabs(corr[k]), f[k]);
  }
  // Kind 1 is bells alone, with no FIR to judge.
  if (p.CorrectionKind != 1)
    out.Check(Rule::FirNearLevel, overSmoothed <= how.firOverLevel, "the FIR follows a narrow dip", overSmoothedAt,
              overSmoothed - how.firOverLevel, Read(overSmoothed, "dB over its 1/3 octave"));
  // An empty grid leaves the index at 0, which must not be read.
  out.Check(Rule::BoostLimit, overLimit <= how.boostMargin, "past Max Boost", f.empty() ? 0.0 : f[overLimitAt],
            overLimit - how.boostMargin, Read(overLimit, "dB over"));
  out.Check(Rule::NothingOutside, boostOutside <= how.outsideLimit, "a boost outside the range", boostOutsideAt,
            boostOutside - how.outsideLimit, Read(boostOutside, "dB"));
  out.Check(Rule::NothingOutside, farOutside <= how.outsideLimit, "off 0 dB half an octave past the range",
            farOutsideAt, farOutside - how.outsideLimit, Read(farOutside, "dB"));
  CheckNarrow(out, r, corr, lo, hi, how);
  return out.list;
}

}  // namespace audio
