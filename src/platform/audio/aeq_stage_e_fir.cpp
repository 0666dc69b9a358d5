// The FIR's readings: what a design gives and what of the rules it breaks. Takes the FIR's
// ask on top of the bells (see aeq_stage_e_ask.cpp) and a design's taps; gives the whole
// correction's response and dB, where it passes a limit most, the FIR's own gain over its
// 1/3-octave level and the narrow dips and maxima it leaves (`over`, what the passes take
// out), the readings kept for the step so that a design met again is not read again.

#include <algorithm>
#include <cmath>

#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"

namespace audio::stage_e {

namespace {

// The readings a step keeps besides the live one.
constexpr std::size_t kReadingsKept = 4;

}  // namespace

// What the FIR's request and readings take of the bells: its ask on top of theirs.
void Attempt::FirSetup() {
  if (!firPrepared) FirPrepare();
  fr.magDb = FirAskOn(iirDb);
  magDb = fr.magDb;
  total = CVec(bells.empty() ? 0 : m);
}

// The rest of the request, its weights and the transforms its readings take: of the ranges,
// the weights and the last step alone.
void Attempt::FirPrepare() {
  firPrepared = true;
  fr.freq = f;
  // The post curve's share of the FIR's ask.
  firPost = Vec(m);
  for (std::size_t k = 0; k < m; ++k) firPost[k] = (kind == 2 ? 1 - below[k] : 1.0) * tg.post[k];
  fr.weight.resize(m);
  for (std::size_t k = 0; k < m; ++k) fr.weight[k] = std::max({wm[k], wp[k], kOutsideWeight});
  fr.phaseOn = phaseOn;
  if (phaseOn) {
    RoomExcessPhase();
    excessPhase = sm.excess;
  }
  fr.fir = p.Fir;
  // One transform and its buffers serve every response of the design: past the taps its
  // input stays zero. The FIR's bins, the whole correction's dB and their excesses are
  // taken chunk by chunk, the chunks' worst in order.
  fft.emplace(cut.Nc);
  std::fill(fft->Input(), fft->Input() + cut.Nc, 0.0);
  chunks = (m + kChunk - 1) / kChunk;
  overOf = std::vector<Excess>(chunks);
  underOf = std::vector<Excess>(chunks);
  // Where the FIR's own gain stands more than kRipple over its 1/3-octave level inside the
  // range, as a narrow dip's boost would: by how much, in `over`. Read on a transform of
  // the taps 16 times their length, which resolves every feature they can make, and taken
  // to the points between its bins; in powers, the dB of a bin taken only where it stands
  // over the level.
  over = Vec(m, 0.0);
  rippleLo = mLo * std::exp2(1.0 / 6);
  rippleHi = mHi * std::exp2(-1.0 / 6);
  rippleRatio = std::pow(10.0, kRipple / 10);
  rippleN = std::max(8192, NextPow2(16 * std::max(p.Fir.Taps, 8)));
  rippleBins = std::size_t(rippleN / 2 + 1);
  rippleFft.emplace(rippleN);
  binPower = Vec(rippleBins);
  binOver = Vec(rippleBins);
  // A drag step after one that designed again for it (see the slopes) reads so from its
  // first design, and the step after that as a fresh run does: read so on every step, a
  // Max Boost drag back to where it started corrected the range 0.17 dB worse than afresh.
  uncappedFromStart = lastsStart && last.readUncapped;
  readUncapped = uncappedFromStart;
  gainRule = 1.0 - kRipple - (lastsStart ? kGainReadMargin : 0.0);
  // A target drag step after one that kept the dips' slope: that slope's design starts from
  // the last one's (see CorrectionPath::dipSlopeKept).
  dipsCarried = lastsStart && last.dipSlopeKept && last.narrowBoost == p.MaxBoost;
}

// The room's excess phase under the phase's weights, kept for the runs after while they hold.
void Attempt::RoomExcessPhase() {
  if (sm.excessWeight != wp) {
    sm.excess = ExcessPhase(f, sm.magDb, sm.phaseRad, wp);
    sm.excessWeight = wp;
  }
}

Excess Attempt::Response() { return ResponseOf(TapsTransform()); }

// The taps' transform on the correction's grid.
const Cplx* Attempt::TapsTransform() {
  double* x = fft->Input();
  std::fill(std::copy(d.taps.begin(), d.taps.end(), x), x + std::max(written, d.taps.size()), 0.0);
  written = d.taps.size();
  return reinterpret_cast<const Cplx*>(fft->Run());
}

// The correction's response and dB from the taps' transform `bins`, and where it passes a
// limit most.
Excess Attempt::ResponseOf(const Cplx* bins) {
  firC.resize(m);
  db.resize(m);
  ForPointChunks(m, [&](std::size_t from, std::size_t to) {
    std::copy(bins + from, bins + to, firC.begin() + std::ptrdiff_t(from));
    if (bells.empty()) {
      DbOf(firC, db, from, to);  // the IIR part is 1
    } else {
      for (std::size_t k = from; k < to; ++k) total[k] = firC[k] * iirC[k];
      DbOf(total, db, from, to);
    }
    overOf[from / kChunk] = WorstExcess(f, db, boostLimit, from, to);
    underOf[from / kChunk] = WorstExcess(f, cutLimit, db, from, to);
  }, kChunk);
  Excess over{-1e9, 0}, under{-1e9, 0};
  for (std::size_t c = 0; c < chunks; ++c) {
    if (overOf[c].first > over.first) over = overOf[c];
    if (underOf[c].first > under.first) under = underOf[c];
  }
  return over.first >= under.first ? over : under;
}

// A narrow maximum of the correction proper standing clearly over the rule's height. The
// passes read maxima on the caps of the room's narrow dips, as the design is asked for;
// a cap inside a maximum leaves a dent that parts it in two too low to count, where the
// taps made none, and the passes leave it as it stands.
NarrowPeak Attempt::ClearPeak(const Vec& proper) const {
  return NarrowMaximum(f, proper, kNarrowHeightRule + kNarrowMargin, 0.0, onePeriod, kRulesTop);
}

// And where the correction proper stands as a narrow maximum or over a narrow dip: by how
// much over what the rules leave of it.
double Attempt::RippleOverLevel() { return RippleOverLevel(RippleLevel()); }

// The taps' own gain on the finer transform (into binPower) and its 1/3-octave level: of
// the taps alone.
Vec Attempt::RippleLevel() {
  double* x = rippleFft->Input();
  const std::size_t taps = std::min(d.taps.size(), std::size_t(rippleN));
  std::fill(std::copy(d.taps.begin(), d.taps.begin() + std::ptrdiff_t(taps), x), x + rippleN, 0.0);
  const Cplx* bins = reinterpret_cast<const Cplx*>(rippleFft->Run());
  for (std::size_t j = 0; j < rippleBins; ++j) binPower[j] = std::max(std::norm(bins[j]), 1e-24);
  return SmoothPowerFixed(binPower, 1.0 / 3);
}

// The FIR's own gain over `level` on the finer transform's bins, in binOver; the most of it
// in rippleGain. The bins just past the band's ends count too: the points between them and
// the ends are read on them, and a boost fading out at a range's end stands highest there.
void Attempt::GainOverLevel(const Vec& level) {
  const double binHz = double(kLabRate) / rippleN;
  const bool levelRule = RuleOn(Rule::FirNearLevel);
  for (std::size_t j = 0; j < rippleBins; ++j) {
    binOver[j] = 0.0;
    const double fj = double(j) * binHz;
    if (!levelRule || fj <= rippleLo - binHz || fj >= rippleHi + binHz || !(binPower[j] > rippleRatio * level[j]))
      continue;
    binOver[j] = 10 * std::log10(binPower[j] / level[j]) - kRipple;
    rippleGain = std::max(rippleGain, binOver[j]);
  }
}

// The dips' caps of the correction proper at their centres alone, two bins each: the bin
// and its cap, in order.
Attempt::CentreCaps Attempt::CapsAtCentres(const Vec& proper) const {
  CentreCaps centreCaps;
  for (const BinCap& c : NarrowDipCaps(f, proper, cut.magDb, mLo, mHi, true))
    for (std::size_t k = c.from; k < c.to; ++k) centreCaps.push_back({k, c.cap});
  std::sort(centreCaps.begin(), centreCaps.end());
  return centreCaps;
}

// Into `over`, and by how much the correction proper stands over the dips' caps at their
// centres and over the maxima's cuts (`cuts`; within kMinBoostWidth of `nearHz`, `near`
// instead): what the passes take out, point by point in chunks over the pool, the chunks'
// largest taken after.
std::pair<double, double> Attempt::OverCuts(const Vec& proper, const CentreCaps& centreCaps, const BoostCuts& cuts,
                                            const BoostCuts* near, double nearHz) {
  const double binHz = double(kLabRate) / rippleN;
  const double nearLo = nearHz * std::exp2(-kMinBoostWidth), nearHi = nearHz * std::exp2(kMinBoostWidth);
  const std::size_t chunks = (m + kChunk - 1) / kChunk;
  Vec dipsOf(chunks, 0.0), maximaOf(chunks, 0.0);
  ForPointChunks(m, [&](std::size_t from, std::size_t to) {
    double dips = 0, maxima = 0;
    std::size_t nextCap = std::size_t(
        std::lower_bound(centreCaps.begin(), centreCaps.end(), from,
                         [](const std::pair<std::size_t, double>& c, std::size_t k) { return c.first < k; }) -
        centreCaps.begin());
    for (std::size_t k = from; k < to; ++k) {
      const double t = f[k] / binHz;
      const std::size_t j = std::min(rippleBins - 2, std::size_t(t));
      const double u = t - double(j);
      over[k] = f[k] >= rippleLo && f[k] <= rippleHi ? binOver[j] * (1 - u) + binOver[j + 1] * u : 0.0;
      // Below one period of the taps they shape no narrow maximum: what stands there
      // is the bells', and a design more would take hundredths off it.
      if (f[k] > kRulesTop || f[k] < onePeriod) continue;
      const BoostCuts& c = near && f[k] >= nearLo && f[k] <= nearHi ? *near : cuts;
      over[k] = std::max(over[k], proper[k] - c.capped[k]);
      double dipsAtCentre = proper[k];
      while (nextCap < centreCaps.size() && centreCaps[nextCap].first < k) ++nextCap;
      for (std::size_t i = nextCap; i < centreCaps.size() && centreCaps[i].first == k; ++i)
        dipsAtCentre = std::min(dipsAtCentre, centreCaps[i].second);
      dips = std::max(dips, proper[k] - dipsAtCentre);
      maxima = std::max(maxima, dipsAtCentre - c.atCentres[k]);
    }
    dipsOf[from / kChunk] = dips;
    maximaOf[from / kChunk] = maxima;
  }, kChunk);
  double overDips = 0, overMaxima = 0;
  for (std::size_t c = 0; c < chunks; ++c) {
    overDips = std::max(overDips, dipsOf[c]);
    overMaxima = std::max(overMaxima, maximaOf[c]);
  }
  return {overDips, overMaxima};
}

double Attempt::RippleOverLevel(const Vec& level) {
  Vec proper(m);
  for (std::size_t k = 0; k < m; ++k) proper[k] = db[k] - tg.post[k];
  rippleGain = rippleNarrow = 0;
  // The rules' own margins are not worth a design. But a maximum the rule finds that
  // stands within them of the cut to its width is read against a wider cut: a pass
  // does not follow a cut to the hundredth of an octave, and would leave it as narrow.
  // After a design left one standing clearly over the rule's height (see ClearPeak), its
  // cut is read without the dips' caps too.
  const NarrowPeak found = NarrowMaximum(f, proper, kNarrowHeightRule - kRuleMargin, 0.0, onePeriod, kRulesTop);
  const NarrowPeak clear = ClearPeak(proper);
  const bool uncapped = readUncapped && clear.found;
  const double nearHz = uncapped ? clear.at : found.at, width = kMinBoostWidth + kNarrowAim;
  // The passes take out what stands over the caps across a narrow dip, but one is
  // needed only where the rule reads the dip, at its centre; and what stands over the
  // cuts that leave each maximum kMinBoostWidth wide, or, within kMinBoostWidth of
  // `nearHz`, `width` wide (read only after the first reading, but made beside it);
  // with `uncapped`, there also over that cut without the dips' caps. The readings are
  // independent of each other: jobs of the pool.
  BoostCuts cuts, wider;
  Vec alone;
  CentreCaps centreCaps;
  numeric::RunOnPool(found.found ? (uncapped ? 7 : 6) : 4, CorrectionThreads(), [&](int i) {
    switch (i) {
      case 0: cuts.capped = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi); break;
      case 1: cuts.atCentres = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi, true, true); break;
      case 2: centreCaps = CapsAtCentres(proper); break;
      case 3: GainOverLevel(level); break;
      case 4: wider.capped = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi, true, false, width); break;
      case 5: wider.atCentres = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi, true, true, width); break;
      default: alone = NoNarrowBoost(f, proper, cut.magDb, 1.0, 0.0, true, false, width); break;
    }
  });
  auto [overDips, overMaxima] = OverCuts(proper, centreCaps, cuts, nullptr, 0.0);
  clearLeft = clear.found;
  readWithoutCaps = found.found && overMaxima <= kNarrowMargin && clear.found;
  if (found.found && overMaxima <= kNarrowMargin) {
    if (uncapped)
      for (std::size_t k = 0; k < m; ++k) {
        wider.capped[k] = std::min(wider.capped[k], alone[k]);
        wider.atCentres[k] = std::min(wider.atCentres[k], alone[k]);
      }
    std::tie(overDips, overMaxima) = OverCuts(proper, centreCaps, cuts, &wider, nearHz);
  }
  const bool narrowMaximum = found.found && overMaxima > kNarrowMargin;
  rippleNarrow = std::max(overDips > kDipCentreMargin ? overDips : 0.0, narrowMaximum ? overMaxima : 0.0);
  overCaps = overDips;
  overCuts = narrowMaximum ? overMaxima : 0.0;
  return std::max(rippleGain, rippleNarrow);
}

bool Attempt::WorseThanRoom() const { return WorseOnPoints(db, 0.0); }

bool Attempt::Matches(const Reading& x) const {
  return x.iir == iirTaken && (!x.withoutCaps || x.uncapped == readUncapped) && x.taps == d.taps;
}

// The last design's reading stays in firC, db and over (`live` holds the rest) until
// another is read: readings move between those and the kept ones, never copied (each
// is a megabyte).
void Attempt::KeepLive() {
  live.firC = std::move(firC);
  live.db = std::move(db);
  live.over = std::move(over);
  readings.push_back(std::move(live));
  firC.clear();
  db.clear();
  over.clear();
  livePending = false;
}

// A design's response and readings (ripple, over and their parts), kept for the step: a
// drag step's design afresh mostly comes to the same first design and first pass as the
// step's own, and a design put back is read again.
Excess Attempt::ReadDesign() {
  // The live reading's figures.
  const auto taken = [&] {
    rippleGain = live.rippleGain;
    rippleNarrow = live.rippleNarrow;
    ripple = std::max(rippleGain, rippleNarrow);  // as RippleOverLevel gives it
    overCaps = live.overCaps;
    overCuts = live.overCuts;
    clearLeft = live.clearLeft;
    return live.excess;
  };
  if (livePending && Matches(live)) return taken();
  for (std::size_t i = 0; i < readings.size(); ++i)
    if (Matches(readings[i])) {
      Reading x = std::move(readings[i]);
      readings.erase(readings.begin() + std::ptrdiff_t(i));
      if (livePending) KeepLive();
      firC = std::move(x.firC);
      db = std::move(x.db);
      over = std::move(x.over);
      live = std::move(x);
      livePending = true;
      return taken();
    }
  if (livePending) {
    // The oldest kept reading gives its vectors to the new one.
    Reading spare;
    if (readings.size() == kReadingsKept) {
      spare = std::move(readings.front());
      readings.erase(readings.begin());
    }
    KeepLive();
    firC = std::move(spare.firC);
    db = std::move(spare.db);
    over = std::move(spare.over);
  }
  over.resize(m);
  // The taps' two transforms side by side, the response read from the first while the
  // finer one's level is taken: that level reads the taps alone.
  Excess e;
  Vec level;
  numeric::RunOnPool(2, CorrectionThreads(), [&](int i) {
    if (i == 0)
      e = ResponseOf(TapsTransform());
    else
      level = RippleLevel();
  });
  ripple = RippleOverLevel(level);
  live = {d.taps, iirTaken, readUncapped, readWithoutCaps, {}, {}, {}, e, rippleGain, rippleNarrow,
          overCaps, overCuts, clearLeft};
  livePending = true;
  return e;
}

// Takes out of the target, less the FIR's own post shaping, a narrow maximum (after
// adding `plus`, when given).
void Attempt::NoNarrowBoostInAsk(const Vec* plus) {
  for (std::size_t k = 0; k < m; ++k) fr.magDb[k] += (plus ? (*plus)[k] : 0.0) - firPost[k];
  fr.magDb = NoNarrowBoost(f, std::move(fr.magDb), cut.magDb, mLo, mHi);
  for (std::size_t k = 0; k < m; ++k) fr.magDb[k] += firPost[k];
}

// What the magnitude design breaks of the rules by its own reading, past their margin; 0
// where it keeps them. The dips' caps stand kCapUnderRule under the rule, kRipple under
// 1 dB; in a drag step the FIR's own gain kGainReadMargin under it.
double Attempt::Breaks(double past) const {
  return std::max({past - kRuleBreak, overCaps - kCapUnderRule, overCuts, rippleGain - gainRule,
                   clearLeft ? kNarrowMargin : 0.0, 0.0});
}

}  // namespace audio::stage_e
