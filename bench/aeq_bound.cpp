// How near the target any low end that keeps the rules can bring a room of the correction
// table, FIR + IIR at the first settings: a search (simulated annealing) from the lab's own
// correction over the gain below the bells' top, its taps above left as they are. It gives
// the best "predicted dB" (in range) and "LF after dB" it found, each 1/3 octave's share of
// them, and the curve: a bound to set against what the lab's fit leaves.
//
// The corrected response is the lab's predicted one with the change added in dB below the
// top (nil above it, so the taps' share and their rule stand as they are). The rules are
// read on the gain as the room table reads them, or more strictly (`strict`): a maximum's
// floor the lowest point on its way to anything higher, so that a dimple on a boost's top
// does not make it two boosts on a high floor, and a narrow dip capped over the whole of its
// half depth, not at its lowest point alone.
//
// Usage: bench_aeq_bound [gain|bells] [literal|strict] [room index] [iterations] [seed]
//                        [LF weight, or 0: the larger of each figure over its goal] [first temperature]
//   gain:  the gain itself, moved by bumps and steps 1/32 to 1 octave wide;
//   bells: as many bells as the channel has, on the device's codes, with the bells' own
//          rules; the taps take back their skirts' change above the top, as the lab's FIR
//          is designed on the room through the bells. The lab's results with the bells
//          found in its bells' place then go through the table's own check of the rules.

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_rules.h"
#include "platform/audio/room_table.h"
#include "platform/numeric/bell.h"
#include "platform/numeric/q_table.h"

namespace {

using namespace room_table;
using audio::Vec;

// The top of the change: where the FIR + IIR split hands the range to the taps. The bells
// stand under kBellsTop and are read up to kSkirtsTop, where what is left of their skirts
// is no more than a few hundredths of a dB.
constexpr double kTop = 300, kBellsTop = 250, kSkirtsTop = 2400;
// The figures' goals for the search that weighs the larger of the two over its goal.
constexpr double kRangeGoal = 0.70, kLowGoal = 0.65;

struct Case {
  Vec f, after, target, gain, roomPoints, points;
  double lo = 0, hi = 0, speakerLo = 0, step = 0, maxBoost = 0;
  std::size_t changed = 0;  // the bins a change moves: below the top, or the bells' skirts' top
  Vec sums;  // the lab's corrected response's power, summed bin by bin
  Vec rangeCentres, lowCentres, rangeTarget, lowTarget;
  bool strict = false;
};

struct Figures {
  double range = 0, low = 0;
};

// The deviation of the band levels from the target's over `centres`, the bins' power summed
// in `sums` (as BandLevels reads them).
double BandDeviation(const Case& c, const Vec& sums, const Vec& centres, const Vec& target) {
  const std::size_t n = c.f.size();
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const double a = centres[i] * std::exp2(-1.0 / 6), b = centres[i] * std::exp2(1.0 / 6);
    std::size_t k = std::size_t(std::ceil(a / c.step)), last = std::min(n - 1, std::size_t(b / c.step));
    if (last < k) k = last = std::min(n - 1, std::size_t(std::lround(centres[i] / c.step)));
    const double d = 10 * std::log10(std::max((sums[last + 1] - sums[k]) / double(last - k + 1), 1e-30)) - target[i];
    s1 += d;
    s2 += d * d;
  }
  const double m = s1 / double(centres.size());
  return std::sqrt(std::max(0.0, s2 / double(centres.size()) - m * m));
}

Figures FiguresOf(const Case& c, const Vec& change) {
  Vec sums(c.f.size() + 1, 0.0);
  for (std::size_t k = 0; k < c.changed; ++k) sums[k + 1] = sums[k] + std::pow(10.0, (c.after[k] + change[k]) / 10);
  const double moved = sums[c.changed] - c.sums[c.changed];
  for (std::size_t k = c.changed + 1; k < sums.size(); ++k) sums[k] = c.sums[k] + moved;
  return {BandDeviation(c, sums, c.rangeCentres, c.rangeTarget), BandDeviation(c, sums, c.lowCentres, c.lowTarget)};
}

// Whether a maximum of g below point `top` stands `height` dB or more over its floor and is
// narrower than `minWidth` octaves half way down, the floor the higher of 0 dB and of the
// lowest points on its way each side to anything higher (to the end where nothing is).
bool NarrowBoostStrictly(const Vec& g, std::size_t top, double height, double minWidth) {
  for (std::size_t i = 1; i + 1 < g.size() && i < top; ++i) {
    if (g[i] <= 0 || g[i] < g[i - 1] || g[i] <= g[i + 1]) continue;
    double left = g[i], right = g[i];
    for (std::size_t j = i; j-- > 0 && g[j] <= g[i];) left = std::min(left, g[j]);
    for (std::size_t j = i + 1; j < g.size() && g[j] <= g[i]; ++j) right = std::min(right, g[j]);
    const double floor = std::max({0.0, left, right}), level = (g[i] + floor) / 2;
    if (g[i] - floor < height) continue;
    if (audio::CrossingOf(g, i, 1, level, false) - audio::CrossingOf(g, i, -1, level, false) <
        minWidth * audio::kRulePointsPerOctave - 1e-6)
      return true;
  }
  return false;
}

// Whether the lab's gain with `change` keeps the rules the change can break, as the table's
// check reads them (the boost limit, nothing outside, no narrow dip filled, no narrow boost),
// and more strictly where the case asks.
bool KeepsRules(const Case& c, const Vec& change) {
  static const audio::RuleCheck how;
  Vec g = c.gain;
  for (std::size_t k = 0; k < c.changed; ++k) g[k] += change[k];
  for (std::size_t k = 0; k < c.changed; ++k) {
    const double fk = c.f[k];
    if (audio::BoostChecked(fk) && g[k] > c.maxBoost + how.boostMargin) return false;
    if (fk < how.lowest) continue;
    if (fk < c.lo && g[k] > how.outsideLimit) return false;
    if (fk < c.lo / std::sqrt(2.0) && std::fabs(g[k]) > how.outsideLimit) return false;
  }
  const Vec at = PointsOf(c.f, g, c.points);
  for (const audio::NarrowDip& d : audio::NarrowDipsOn(c.points, c.roomPoints, at, c.lo, c.hi)) {
    const double cap = std::max(0.0, d.sides) + how.dipFill;
    if (at[d.i] > cap) return false;
    if (c.strict)
      for (auto j = std::size_t(std::ceil(d.a)); double(j) <= d.b; ++j)
        if (at[j] > cap) return false;
  }
  if (!audio::NarrowMaximaOn(c.points, at, how.maximumHeight, how.minWidth - 1e-9, 0.0, 1e300).empty()) return false;
  // The taps' own maxima stand as the lab left them: only those a third of an octave past the
  // top and under count.
  const double top = std::log2(kTop * std::exp2(1.0 / 3) / how.lowest) * how.pointsPerOctave;
  return !c.strict || !NarrowBoostStrictly(at, std::size_t(std::lround(top)), how.maximumHeight, how.minWidth);
}

// A bell on the device's codes: Hz, gain code (0.5 dB steps, 30 at 0 dB), Q code.
struct Bell {
  int hz = 100, gain = 30, q = 16;
  double Db() const { return audio::GainOfCode(gain); }
  double Q() const { return IirQTable[std::size_t(q)]; }
};

// The bells' summed dB over the changed bins; each bell's own kept in `known` by its codes.
Vec BellsDb(const Case& c, const std::vector<Bell>& bells, std::unordered_map<std::int64_t, Vec>& known) {
  Vec db(c.changed, 0.0);
  for (const Bell& b : bells) {
    if (b.Db() == 0) continue;
    const std::int64_t key = (std::int64_t(b.hz) << 32) | (std::int64_t(b.gain) << 16) | b.q;
    auto it = known.find(key);
    if (it == known.end()) {
      if (known.size() > 1000) known.clear();  // a few tens of MB
      Vec own(c.changed, 0.0);
      const BiquadRecord s = DesignBell(b.hz, b.Q(), b.Db());
      for (std::size_t k = 1; k < c.changed; ++k) own[k] = 20 * std::log10(std::abs(audio::SectionResponse(s, c.f[k])));
      it = known.emplace(key, std::move(own)).first;
    }
    for (std::size_t k = 0; k < c.changed; ++k) db[k] += it->second[k];
  }
  return db;
}

bool BellsKeepRules(const Case& c, const std::vector<Bell>& bells) {
  for (const Bell& b : bells) {
    if (b.gain < 0 || b.gain > 60 || b.q < 0 || b.q >= int(IirQTable.size()) || b.hz < 10 || b.hz > kBellsTop)
      return false;
    if (b.Db() > 0 && (b.hz < c.lo || audio::BoostHalfGainWidth(b.hz, b.Q(), b.Db()) < audio::kMinBoostWidth))
      return false;
  }
  return true;
}

// The search: from `state`, moves kept where they keep the rules and anneal down `cost`.
template <typename State, typename Move, typename ChangeOf>
State Anneal(const Case& c, State state, int iterations, unsigned seed, double lowWeight, double temperature, Move move,
             ChangeOf changeOf, Figures& best) {
  const auto cost = [&](const Figures& x) {
    return lowWeight > 0 ? x.range + lowWeight * x.low : std::max(x.range / kRangeGoal, x.low / kLowGoal);
  };
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  best = FiguresOf(c, changeOf(state));
  State kept = state;
  double now = cost(best), least = now;
  const double cooling = std::pow(1e-3, 1.0 / iterations);
  for (int it = 0; it < iterations; ++it, temperature *= cooling) {
    State next = state;
    if (!move(next, rng)) continue;
    const Vec change = changeOf(next);
    if (!KeepsRules(c, change)) continue;
    const Figures x = FiguresOf(c, change);
    const double v = cost(x);
    if (v < now || u(rng) < std::exp(-(v - now) / temperature)) {
      state = std::move(next);
      now = v;
      if (v < least) least = v, kept = state, best = x;
    }
  }
  return kept;
}

// Each 1/3 octave's share of a figure's variance below 400 Hz, and its bands' deviations.
void PrintShares(const Case& c, const Vec& change, const Vec& centres, const Vec& target, const char* what) {
  Vec after = c.after;
  for (std::size_t k = 0; k < c.changed; ++k) after[k] += change[k];
  const Vec bands = BandLevels(c.f, after, centres);
  double mean = 0, total = 0;
  for (std::size_t i = 0; i < centres.size(); ++i) mean += (bands[i] - target[i]) / double(centres.size());
  for (std::size_t i = 0; i < centres.size(); ++i) total += std::pow(bands[i] - target[i] - mean, 2);
  std::printf("%s: each 1/3 octave's share\n", what);
  for (std::size_t g = 0; g < centres.size() && centres[g] < 400; g += 16) {
    double s = 0, most = -1e9, least = 1e9;
    for (std::size_t i = g; i < std::min(centres.size(), g + 16); ++i) {
      const double d = bands[i] - target[i] - mean;
      s += d * d, most = std::max(most, d), least = std::min(least, d);
    }
    std::printf("  from %6.1f Hz: %5.1f %%, bands %+5.2f to %+5.2f dB\n", centres[g], 100 * s / total, least, most);
  }
}

// The lab's results with the bells found in place of its own: what the table's own check of
// the rules finds in them.
void PrintBreaks(const Case& c, const audio::AeqResults& r, const audio::AeqParamSet& p, const std::vector<Bell>& found,
                 const Vec& change) {
  audio::AeqResults coded = r;
  std::vector<std::int32_t> hz, gains, qs;
  for (const Bell& b : found)
    if (b.Db() != 0) hz.push_back(b.hz), gains.push_back(b.gain), qs.push_back(b.q);
  Vec magn = r.AeqMagn, eq = r.IrCutEqMagn;
  for (std::size_t k = 0; k < c.changed; ++k) magn[k] += change[k], eq[k] += change[k];
  coded.AeqMagn = magn;
  coded.IrCutEqMagn = eq;
  coded.AeqIirFreq = hz;
  coded.AeqIirGainCode = gains;
  coded.AeqIirQCode = qs;
  const std::vector<audio::RuleBreak> breaks = audio::RuleBreaks(coded, p);
  std::printf("%zu rules broken as the table checks them\n", breaks.size());
  for (const audio::RuleBreak& b : breaks) std::printf("  %s: %s\n", b.what.c_str(), b.read.c_str());
}

Case CaseOf(const audio::AeqResults& r, double speakerLo, bool strict, bool bells) {
  Case c;
  c.strict = strict;
  c.lo = r.MagnCorrResult.AutoMinFreq;
  c.hi = r.MagnCorrResult.AutoMaxFreq;
  c.speakerLo = speakerLo;
  c.maxBoost = FirstSettings(Kind::FirIir).MaxBoost;
  c.f = r.IrCutFreqLin;
  c.step = c.f[1] - c.f[0];
  c.after = r.IrCutEqMagn;
  c.target = r.TargetPostEqMagn;
  c.gain = r.AeqMagn;
  for (std::size_t k = 0; k < c.gain.size(); ++k) c.gain[k] -= r.PostEqMagn[k];
  c.points = Centres(20, 20000);
  c.roomPoints = PointsOf(c.f, r.IrCutMagn, c.points);
  c.rangeCentres = Centres(c.lo, c.hi);
  c.lowCentres = Centres(speakerLo, 200);
  c.rangeTarget = BandLevels(c.f, c.target, c.rangeCentres);
  c.lowTarget = BandLevels(c.f, c.target, c.lowCentres);
  c.changed = std::size_t((bells ? kSkirtsTop : kTop) / c.step) + 1;
  c.sums.assign(c.f.size() + 1, 0.0);
  for (std::size_t k = 0; k < c.f.size(); ++k) c.sums[k + 1] = c.sums[k] + std::pow(10.0, c.after[k] / 10);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool bells = argc > 1 && std::strcmp(argv[1], "bells") == 0;
  const bool strict = argc > 2 && std::strcmp(argv[2], "strict") == 0;
  const std::vector<Room> rooms = Rooms();
  const std::size_t which = std::min(rooms.size() - 1, std::size_t(argc > 3 ? std::atoi(argv[3]) : 0));
  const int iterations = argc > 4 ? std::atoi(argv[4]) : 150000;
  const unsigned seed = unsigned(argc > 5 ? std::atoi(argv[5]) : 1);
  const double lowWeight = argc > 6 ? std::atof(argv[6]) : 1.0;
  const double temperature = argc > 7 ? std::atof(argv[7]) : 0.02;
  const Room& room = rooms[which];
  audio::SimOptions o;
  o.room = room.ir;
  o.gain = 0.25;  // as the room table measures it
  o.snrDb = 60;
  sound_test::Rig rig(o);
  const audio_test::Triple measured = TripleOf(rig.Measure());
  if (measured.f.empty()) {
    std::printf("the simulated card measured nothing\n");
    return 1;
  }
  const double speakerLo = SpeakerLowPoint(measured);
  const audio::AeqParamSet p = FirstSettings(Kind::FirIir);
  const auto engine = audio_test::RunSync(p, measured);
  const audio::AeqResults& r = engine->Results();
  const Case c = CaseOf(r, speakerLo, strict, bells);
  const Figures lab = FiguresOf(c, Vec(c.changed, 0.0));
  std::printf("%s, FIR + IIR, first settings, range %.1f-%.0f Hz: the lab's %.3f / %.3f dB\n", room.name.c_str(), c.lo,
              c.hi, lab.range, lab.low);
  std::uniform_real_distribution<double> u(0, 1);
  Figures best;
  Vec change;
  if (bells) {
    std::vector<Bell> own, start;
    for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i) own.push_back({r.AeqIirFreq[i], r.AeqIirGainCode[i], r.AeqIirQCode[i]});
    for (const Bell& b : own) std::printf("  the lab's bell %d Hz %+.1f dB Q %.2f\n", b.hz, b.Db(), b.Q());
    start = own;
    while (int(start.size()) < p.Iir.FilterCount) start.push_back({});
    std::unordered_map<std::int64_t, Vec> known;
    const Vec ownDb = BellsDb(c, own, known);
    const auto changeOf = [&](const std::vector<Bell>& b) {
      Vec d = BellsDb(c, b, known);
      for (std::size_t k = 0; k < d.size(); ++k) d[k] -= ownDb[k];
      return d;
    };
    // One bell's place, gain or Q (or all three) moved by some codes, now and then one
    // placed anew.
    const auto move = [&](std::vector<Bell>& b, std::mt19937& rng) {
      Bell& x = b[std::size_t(u(rng) * double(b.size())) % b.size()];
      const double size = std::pow(10.0, -2 + 2 * u(rng));
      const auto steps = [&](double most) { return (u(rng) < 0.5 ? -1 : 1) * (1 + int(u(rng) * most * size)); };
      const int what = int(u(rng) * 4);
      if (what == 0 || what == 3) {
        const int hz = int(std::lround(x.hz * std::exp2((u(rng) - 0.5) * size)));
        x.hz = hz != x.hz ? hz : x.hz + steps(1);
      }
      if (what == 1 || what == 3) x.gain += steps(16);
      if (what == 2 || what == 3) x.q += steps(12);
      if (u(rng) < 0.01)
        x = {int(std::lround(20 * std::pow(kBellsTop / 20, u(rng)))), 10 + int(u(rng) * 40), int(u(rng) * 80)};
      return BellsKeepRules(c, b);
    };
    const std::vector<Bell> found = Anneal(c, start, iterations, seed, lowWeight, temperature, move, changeOf, best);
    for (const Bell& b : found)
      if (b.Db() != 0) std::printf("  bell %d Hz %+.1f dB Q %.2f\n", b.hz, b.Db(), b.Q());
    change = changeOf(found);
    PrintBreaks(c, r, p, found, change);
  } else {
    // A bump or a step 1/32 to 1 octave wide, up or down by 0.03-2 dB, anywhere below the top.
    const auto move = [&](Vec& d, std::mt19937& rng) {
      const double at = 20 * std::pow(kTop / 20, u(rng)), width = std::exp2(-5 + 5 * u(rng));
      const double by = (u(rng) < 0.5 ? -1 : 1) * std::pow(10.0, -1.5 + 1.8 * u(rng));
      const bool step = u(rng) < 0.3;
      for (std::size_t k = 1; k < d.size() && c.f[k] <= kTop; ++k) {
        const double x = std::log2(c.f[k] / at) / width;
        d[k] += by * (step ? (std::fabs(x) <= 1 ? 1.0 : 0.0) : std::exp(-x * x));
      }
      return true;
    };
    change = Anneal(c, Vec(c.changed, 0.0), iterations, seed, lowWeight, temperature, move,
                    [](const Vec& d) { return d; }, best);
  }
  std::printf("%s, %s reading: %.3f / %.3f dB\n", bells ? "bells" : "gain", strict ? "strict" : "the table's", best.range,
              best.low);
  PrintShares(c, change, c.rangeCentres, c.rangeTarget, "in range");
  PrintShares(c, change, c.lowCentres, c.lowTarget, "LF");
  std::printf("the gain below 250 Hz, the lab's and the one found (dB):\n");
  const Vec shown = Centres(20, 250);
  for (std::size_t i = 0; i < shown.size(); i += 2) {
    const double fc = shown[i];
    const std::size_t k = std::size_t(std::lround(fc / c.step));
    std::printf("  %6.1f Hz  room %+6.2f  lab %+6.2f  found %+7.2f\n", fc, r.IrCutMagn[k] - c.target[k], c.gain[k],
                c.gain[k] + change[k]);
  }
  return 0;
}
