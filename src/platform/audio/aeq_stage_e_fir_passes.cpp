// The FIR's design to an ask and its passes: each design from where the last step's ended
// (or afresh), the passes that take out what passed a limit or a rule, and the way out where
// they leave a rule broken (the boosts no steeper than a slope, the boost faded in at a
// range's end, the dips' slopes), and the delay alone where no design betters the room.
// Takes the FIR's ask (magDb), its weights and limits, the readings (aeq_stage_e_fir.cpp);
// gives the taps in d, the path the next step starts from, and what passed a limit most.

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "platform/audio/aeq_stage_e.h"

namespace audio::stage_e {

// The design's ripple may pass the limit: the target comes down where it did (the
// weights, and so the factored system, stay). Gives what the passes leave over it;
// nothing more is tried on a phase design already worse than the room. `ripple` is
// what the last design left over kRipple.
// The passes search only near the first design's delay, and the first design near the
// delay the last run chose: a pass or a drag step costs one panel of solves, not the
// search.
double Attempt::DesignFrom(bool phase, bool warm, bool lastResort) {
  PassRun run{phase, warm, lastResort, AskFrom(phase, warm, lastResort)};
  if (cancelled()) return stopped = true, 0.0;
  d = firDesigner.Design(fr);
  (phase ? path.phaseDelay : path.magnitudeDelay) = d.delay;
  fr.nearDelay = d.delay;
  if (phase) {
    std::tie(run.excess, run.at) = Response();
    if (WorseThanRoom()) return run.excess;
    ripple = RippleOverLevel();
  } else {
    std::tie(run.excess, run.at) = ReadDesign();
  }
  // A drag step after one whose design came from the way out's boost slopes takes no
  // passes where its first design breaks the rules: on the demo room, as a
  // target level drag went on, every such step's passes raised the FIR's own gain over
  // its level (0.11, 0.28, 0.32, 0.21, 0.17 dB past the rule's aim) and went to the
  // way out, where the slope took it within the rules with its passes again.
  run.afterSlope = warm && !phase && !lastResort && lastsStart && last.boostSlopeKept && Breaks(run.excess) > 0;
  // And one after the dips' slope whose first design leaves a narrow maximum clearly over
  // the rule goes to that slope at once: on the room the lab measures first, from +9.5 dB
  // up, each such step's two passes left it clearly over (1.07, 0.14, 0.16 dB), and the
  // dips' slope took it out with its first design.
  const bool afterDips = warm && !phase && !lastResort && dipsCarried && clearLeft;
  if (afterDips) narrowEnded = true;
  run.passes = run.afterSlope || afterDips ? 0 : phase && warm ? kStepPhasePasses : kLimitPasses;
  if (!Passes(run)) return stopped = true, 0.0;
  excessAt = run.at;
  (phase ? path.phaseNarrow : path.magnitudeNarrow) = std::move(run.narrow);
  (phase ? path.phaseDesign : path.magnitudeDesign) = {fr.magDb, db, iirDb, magDb};
  path.narrowBoost = p.MaxBoost;
  return run.excess;
}

// The request of a design's first try: the ask, under what the last step's design left
// where it carries on from it, the phase, and the delays to search; gives the narrow part
// taken out of the ask.
Vec Attempt::AskFrom(bool phase, bool warm, bool lastResort) {
  fr.magDb = magDb;
  const Vec& lastNarrow = phase ? last.phaseNarrow : lastResort ? last.dipsNarrow : last.magnitudeNarrow;
  const LastDesign& lastDesign = phase ? lastPhaseDesign : lastResort ? lastDipsDesign : lastMagnitudeDesign;
  const bool carry = warm && last.narrowBoost == p.MaxBoost;
  // A Max Boost change that leaves the FIR's ask as it was takes the narrow part too.
  const bool sameAsk = warm && lastDesign.ask.size() == m && lastDesign.ask == magDb;
  Vec narrow = (carry || sameAsk) && lastNarrow.size() == m ? lastNarrow : Vec(m, 0.0);
  // The ask kept under what the last step's design left to the boost limit, where its
  // response follows the ask's and the bells' change: a target drag step's first
  // design then mostly keeps the limit, where each took one or two passes to.
  Vec plus = narrow;
  if (carry && lastDesign.given.size() == m)
    for (std::size_t k = 0; k < m; ++k) {
      const double cap = lastDesign.given[k] + lastDesign.bellsDb[k] - iirDb[k] +
                         (boostLimit[k] - lastDesign.db[k]) - kBoostTolerance;
      plus[k] += std::min(0.0, cap - (magDb[k] + narrow[k]));
    }
  if (std::any_of(plus.begin(), plus.end(), [](double v) { return v != 0; })) NoNarrowBoostInAsk(&plus);
  fr.phaseOn = phase;
  fr.phaseRad.assign(phase ? m : 0, 0.0);
  for (std::size_t k = 0; k < fr.phaseRad.size(); ++k) fr.phaseRad[k] = -wp[k] * excessPhase[k];
  fr.nearDelay = !warm ? -1 : phase ? last.phaseDelay : lastResort ? last.dipsDelay : last.magnitudeDelay;
  return narrow;
}

// Whether a design takes another pass: while it passes a limit or a rule, up to its passes.
// A fresh magnitude design still past Max Boost after its passes takes more: the
// lowerings for the limit and for the ripple can pull against each other for a few.
// As a `lastResort`, so does one whose own gain stands past 1 dB over its level, while
// each of those passes breaks the rules by no more than kRuleBreak past the least
// before it, and the one that breaks them least is kept: over a reverberant room's
// dense dips the passes can take the design further from them.
// A limit outside the range in the heard band is left to the slopes (see Breaks).
bool Attempt::MorePasses(const PassRun& run, int pass) const {
  const bool phase = run.phase, warm = run.warm, lastResort = run.lastResort;
  const double excess = run.excess;
  if (pass < run.passes) return excess > kBoostTolerance || rippleGain > kRippleTolerance || rippleNarrow > 0;
  // A drag step's magnitude design whose passes leave only the FIR's own gain past
  // the rule, by less than kGainPastRule, takes one pass more: the way out took three
  // designs for thousandths of a dB there (the boosts' 48 dB/octave slope and two
  // passes), one step in five of a target level drag in the benchmarks' room.
  if (!phase && lastsStart && !lastResort && !run.afterSlope && pass == run.passes && excess <= kRuleBreak &&
      rippleNarrow == 0 && !clearLeft && rippleGain > gainRule && rippleGain < gainRule + kGainPastRule)
    return true;
  const double fe = f[run.at];
  const bool outside = fe >= 20 && fe <= 20000 && (fe < mLo || fe > mHi);
  return !phase && !warm && pass < kRescuePasses &&
         ((excess > kRuleBreak && !outside) || (lastResort && rippleGain > 1.0 - kRipple));
}

// The passes of a design, from its first reading in `run`: each lowers the ask where the
// last design passed a limit or a rule, and designs again. False where the run was
// cancelled.
bool Attempt::Passes(PassRun& run) {
  const bool phase = run.phase, warm = run.warm, lastResort = run.lastResort;
  const int passes = run.passes;
  double& excess = run.excess;
  std::size_t& at = run.at;
  Vec& narrow = run.narrow;
  struct Pass {
    FirDesign d;
    double breaks;
    Vec narrow, given;
  };
  std::optional<Pass> least;
  // Whether the design as it stands breaks the rules less than every pass before it.
  const auto weigh = [&] {
    const double now = Breaks(excess);
    if (least && now >= least->breaks) return false;
    least = Pass{d, now, narrow, fr.magDb};
    return true;
  };
  if (lastResort) weigh();
  int rises = 0;  // passes in a row that raised the narrow excess
  for (int pass = 0; MorePasses(run, pass); ++pass) {
    for (std::size_t k = 0; k < m; ++k) {
      if (db[k] - boostLimit[k] > 0) fr.magDb[k] -= (1.5 + pass) * (db[k] - boostLimit[k]) + kBoostTolerance / 2;
      if (cutLimit[k] - db[k] > 0) fr.magDb[k] += (1.5 + pass) * (cutLimit[k] - db[k]) + kBoostTolerance / 2;
      fr.magDb[k] -= (1.5 + pass) * over[k];
      narrow[k] -= (1.5 + pass) * over[k];
    }
    // What the passes took out may leave a narrow maximum standing between.
    NoNarrowBoostInAsk(nullptr);
    if (cancelled()) return false;
    d = firDesigner.Design(fr);
    const double excessBefore = excess, narrowBefore = rippleNarrow, gainBefore = rippleGain;
    const bool clearBefore = clearLeft;
    std::tie(excess, at) = ReadDesign();
    if (lastResort && !weigh() && pass >= passes && Breaks(excess) > least->breaks + kRuleBreak) break;
    // A phase design whose boost a pass does not halve is given up: it is left out, and
    // the magnitude designed alone follows. So is, in a drag step, one whose narrow
    // maximum a pass does not halve: the one pass left would not take the rest.
    if (phase && excess > 4 * kBoostTolerance && excess > 0.5 * excessBefore) break;
    if (phase && warm && narrowBefore > 0 && rippleNarrow > 0.5 * narrowBefore) break;
    // A drag step's magnitude design past a limit by more than the rules' margin that a
    // pass takes less than a third off is designed afresh at once (see Design).
    if (!phase && warm && excess > kRuleBreak && excess > 2.0 / 3 * excessBefore) break;
    // One whose pass leaves only the FIR's own gain past its tolerance, within the rule,
    // and took less than kRippleStep off it, ends its passes: those after such a pass
    // moved it by hundredths up and down (0.08, 0.10, 0.09, 0.07 dB).
    if (!phase && warm && excess <= kBoostTolerance && rippleNarrow == 0 && rippleGain <= gainRule &&
        rippleGain > gainBefore - kRippleStep)
      break;
    // So does a drag step's magnitude design, afresh too, whose pass leaves only a limit
    // passed, by no more than kSlowLimit, and took less than half of it off: the passes
    // after such a one took hundredths each (0.088, 0.070, 0.053, 0.037 dB over Max
    // Boost at +14 dB on the strong modes).
    if (!phase && lastsStart && !lastResort && rippleNarrow == 0 && rippleGain <= kRippleTolerance &&
        excess > kBoostTolerance && excess <= kSlowLimit && excess > 0.5 * excessBefore)
      break;
    // And a drag step's magnitude design whose narrow excess two passes in a row raised:
    // the taps do not follow the cut there, and the passes after such two raised it on
    // (0.25, 0.26, 0.29, 0.31, 0.32 dB, the same in each way out after them). Or that two
    // passes in a row left clearly over the rule's height: on the strong modes at +2 dB the
    // two took it to 0.22 and 0.18 dB, the passes after them to 0.13 and 0.27, where the
    // dips' slope took it out with one design.
    rises = narrowBefore > 0 && rippleNarrow > narrowBefore ? rises + 1 : 0;
    const bool clearTwice = pass >= 1 && clearBefore && clearLeft;
    if (!phase && !lastResort && lastsStart && (rises >= 2 || clearTwice)) {
      narrowEnded = narrowEnded || warm;
      break;
    }
  }
  if (least && least->breaks < Breaks(excess)) {
    d = std::move(least->d);
    narrow = std::move(least->narrow);
    fr.magDb = std::move(least->given);
    std::tie(excess, at) = ReadDesign();
  }
  return true;
}

// The ask `ask` with its boosts, less the FIR's own post shaping, no steeper than `slope`
// (the same ask for 0).
Vec Attempt::AskSloped(const Vec& ask, double slope) const {
  Vec sloped(m);
  for (std::size_t k = 0; k < m; ++k) sloped[k] = ask[k] - firPost[k];
  if (slope > 0) sloped = BoostsNoSteeper(f, sloped, slope);
  for (std::size_t k = 0; k < m; ++k) sloped[k] += firPost[k];
  return sloped;
}

// The dips' slope's design kept: its path apart, the magnitude's own put back to that of
// `delay`, `narrow` and `design`.
void Attempt::DipsPathApart(int delay, Vec narrow, LastDesign design) {
  path.dipsDelay = path.magnitudeDelay;
  path.dipsNarrow = std::move(path.magnitudeNarrow);
  path.dipsDesign = std::move(path.magnitudeDesign);
  path.magnitudeDelay = delay;
  path.magnitudeNarrow = std::move(narrow);
  path.magnitudeDesign = std::move(design);
}

// A drag step's magnitude design that leaves a limit passed by more than the rules'
// margin, or a FIR alone that leaves the response worse than the room, from where the
// last step ended, is designed again as a fresh run designs it: the step would else come
// out as none where a fresh run does not.
// A step after one that kept the dips' slope asks for that slope at once, from where the
// last one's design ended, and keeps it where it keeps the rules: on the room the lab
// measures first, the steps of a drag after it each took a design more for an ask
// without the slope that left a narrow maximum clearly over the rule. The drag keeps the
// slope to its end there, a tenth of a dB further from the target; the run at rest
// starts afresh.
double Attempt::Design(bool phase) {
  if (!phase && dipsCarried) {
    const Vec steep = magDb;
    magDb = AskSloped(steep, kDipCapSlopes[0]);
    const double excess = DesignFrom(false, true, true);
    if (stopped) return excess;
    magDb = steep;
    if (Breaks(excess) <= 0 && !WorseThanRoom()) {
      dipsFirstKept = true;
      return excess;
    }
  }
  double excess = DesignFrom(phase, lastsStart);
  if (!stopped && lastsStart && !phase && (excess > kRuleBreak || (kind == 0 && WorseThanRoom())))
    excess = DesignFrom(phase, false);
  return excess;
}

// A magnitude design that breaks the rules after its passes: the way out. False where the
// run was cancelled.
bool Attempt::WayOut(double& excess) {
  WayOutRun w;
  w.clearFirst = clearLeft;
  // The slopes help the narrow rules and the limits outside the range, in the heard band;
  // Max Boost passed is the taps' ripple, which they do not change.
  w.fe = f[excessAt];
  w.firstExcess = excess;
  w.narrowBreaks = Breaks(-1e9) > 0;
  w.steepBreaks = w.narrowBreaks || (excess > kRuleBreak && w.fe >= 20 && w.fe <= 20000 && (w.fe < mLo || w.fe > mHi));
  w.steep = magDb;
  w.best = KeepDesign();
  w.bestBreaks = Breaks(excess);
  // One that keeps the rules but leaves the response worse than the room is no way out of
  // a correction that is better: the correction would come out as none.
  w.firstWorse = WorseThanRoom();
  readUncapped = true;
  uncappedNeeded = w.clearFirst;
  // A drag step whose own passes raised its narrow excess goes to the dips' slopes at
  // once: on the room the lab measures first, the same ask afresh and the boosts' slopes
  // each raised it the same way, four or five designs each, where the dips' slope took
  // it out with one pass. So does one that left a narrow maximum clearly over the rule
  // under the dips' caps: the same ask read without them took four or five designs
  // there too, and on every drag of the benchmark the dips' slope came out with fewer
  // designs in all, and as near a fresh run or nearer.
  const bool dipsFirst = lastsStart && (narrowEnded || w.clearFirst);
  if (!dipsFirst && (!BoostSlopes(w, excess) || !EndFades(w, excess))) return false;
  // None keeps them: the one of them all that breaks them least (a slope between can).
  if (!w.bestNow) PutBack(std::move(w.best), excess);
  if (!DipSlopes(w, excess)) return false;
  readUncapped = uncappedFromStart;
  magDb = w.steep;
  return true;
}

// A design kept, with what its path keeps, and put back.
Attempt::KeptDesign Attempt::KeepDesign() const {
  return KeptDesign{d, path.magnitudeDelay, path.magnitudeNarrow, path.magnitudeDesign};
}

void Attempt::PutBack(KeptDesign k, double& excess) {
  d = std::move(k.d);
  path.magnitudeDelay = k.delay;
  path.magnitudeNarrow = std::move(k.narrow);
  path.magnitudeDesign = std::move(k.design);
  excess = ReadDesign().first;
}

// The ask `steep` with its boosts no steeper than `slope` (the same ask for 0), into magDb:
// by how much it was lowered.
double Attempt::AskNoSteeper(const Vec& steep, double slope) {
  magDb = AskSloped(steep, slope);
  double lowered = 0;
  for (std::size_t k = 0; k < m; ++k) lowered = std::max(lowered, steep[k] - magDb[k]);
  return lowered;
}

// The design just made against the best so far, kept where it breaks the rules less and
// is no worse than the room: whether it keeps them.
bool Attempt::WeighDesign(WayOutRun& w, double excess) {
  w.bestNow = (w.firstWorse || !WorseThanRoom()) && Breaks(excess) < w.bestBreaks;
  if (!w.bestNow) return false;
  w.bestBreaks = Breaks(excess);
  if (w.bestBreaks == 0) return true;
  w.best = KeepDesign();
  return false;
}

// The ask's boosts no steeper than each slope in turn, until one keeps the rules. False
// where the run was cancelled.
bool Attempt::BoostSlopes(WayOutRun& w, double& excess) {
  for (double slope : kBoostSlopes) {
    // An ask the slope leaves within the rules' margin is not worth a design.
    const double lowered = AskNoSteeper(w.steep, slope);
    if (slope > 0 ? !w.steepBreaks || lowered < kRuleBreak : !w.clearFirst) continue;
    excess = DesignFrom(false, false);
    if (stopped) return false;
    if (WeighDesign(w, excess)) {
      slopeKept = slope > 0;
      break;
    }
  }
  return true;
}

// The most the ask boosts within one period of the taps inside the range's low or high end.
double Attempt::EndBoost(const Vec& steep, bool low) const {
  double most = 0;
  for (std::size_t k = 0; k < m; ++k)
    if (low ? f[k] >= mLo && f[k] <= mLo + onePeriod : f[k] >= mHi - onePeriod && f[k] <= mHi)
      most = std::max(most, steep[k] - firPost[k]);
  return most;
}

// Past the limit just outside an end, where the taps ring on the step from the boost to
// none: the ask's boost faded in there over `fadeLo` or `fadeHi` (kFirEndFadeDb), then
// twice that, and at the other end too where the ringing moves there. False where the run
// was cancelled.
bool Attempt::EndFades(WayOutRun& w, double& excess) {
  double fadeLo = 0, fadeHi = 0, endExcess = w.firstExcess, endAt = w.fe;
  for (int round = 0; round < kEndFadeRounds && w.bestBreaks > 0; ++round) {
    const bool low = endAt < mLo;
    if (endExcess <= kRuleBreak || endAt < 20 || endAt > 20000 || (!low && endAt <= mHi) ||
        std::fabs(endAt - (low ? mLo : mHi)) > kEndRingPeriods * onePeriod)
      break;
    double& fade = low ? fadeLo : fadeHi;
    fade = fade > 0 ? 2 * fade : onePeriod * std::max(1.0, EndBoost(w.steep, low) / kFirEndFadeDb);
    for (std::size_t k = 0; k < m; ++k) {
      const double boost = w.steep[k] - firPost[k];
      magDb[k] = w.steep[k];
      if (boost <= 0 || f[k] < mLo || f[k] > mHi) continue;
      const double x = std::min(fadeLo > 0 ? (f[k] - mLo) / fadeLo : 1.0, fadeHi > 0 ? (mHi - f[k]) / fadeHi : 1.0);
      if (x < 1) magDb[k] = firPost[k] + boost * 0.5 * (1 - std::cos(kPi * x));
    }
    excess = DesignFrom(false, false);
    if (stopped) return false;
    endExcess = excess;
    endAt = f[excessAt];
    if (WeighDesign(w, excess)) break;
  }
  return true;
}

// Still past the narrow rules: the dips' slope, which costs the most of the ask, kept
// where it breaks them less than the design before it. Its passes go on while the FIR's
// own gain stands past 1 dB over its level: under a big treble boost in the target the
// design before it filled dips by 3-9 dB, and this one ended a hair past that level
// after the passes of a design. Where the first was worse than the room, it is kept
// only where it breaks them by less than the rules' margin: a FIR still worse gives way
// to what follows the delay alone (see noBetter), which keeps them, where this one
// could leave the room barely bettered and the rules broken. Then the gentler slopes.
// The design before the dips' slope, whose path the next step's first design starts
// from where the slope is kept: started from the slope's own, the steps back down
// each left a narrow maximum clearly over the rule and took the slope again.
// False where the run was cancelled.
bool Attempt::DipSlopes(WayOutRun& w, double& excess) {
  std::optional<KeptDesign> beforeDips;
  for (double capSlope : kDipCapSlopes) {
    if (!w.narrowBreaks || Breaks(excess) <= 0 || AskNoSteeper(w.steep, capSlope) < kRuleBreak) break;
    const double before = Breaks(excess);
    KeptDesign chosen = KeepDesign();
    if (!beforeDips) beforeDips = chosen;
    excess = DesignFrom(false, dipsCarried && capSlope == kDipCapSlopes[0], true);
    if (stopped) return false;
    const double keptUnder = w.firstWorse ? std::min(before, kRuleMargin) : before;
    if ((!w.firstWorse && WorseThanRoom()) || Breaks(excess) >= keptUnder) PutBack(std::move(chosen), excess);
    else dipsKept = true;
  }
  if (dipsKept) DipsPathApart(beforeDips->delay, std::move(beforeDips->narrow), std::move(beforeDips->design));
  return true;
}

// Still worse than the room: the delay alone.
// False where the run was cancelled.
bool Attempt::DelayAlone(double& excess) {
  phaseLeftOut = phaseOn;
  std::fill(d.taps.begin(), d.taps.end(), 0.0);
  d.taps[std::size_t(std::clamp(d.latency, 0, int(d.taps.size()) - 1))] = 1.0;
  Response();
  // The bells of FIR + IIR were fitted to leave the FIR the range above the split: alone
  // they can leave it worse than the room. They are fitted for all of it then, fewer
  // while even so they leave it worse, and dropped at last.
  if (kind == 2 && !bells.empty() && (WorseThanRoom() || WorseInBands())) {
    const auto bellsAloneWorse = [&] {
      Response();
      return BellsWorse(db);
    };
    if (!FitBells(true, p.Iir.FilterCount)) return false;
    if (!FewerBellsWhileWorse(bellsAloneWorse, false)) return false;
    Response();
    // No bells either: the FIR designed on none, which a bass boost in the target needs.
    // The rules take that boost back at the range's start, the bells kept left the low
    // end worse than the room, and the FIR designed on them was judged by it. It stays
    // where it betters the room and keeps the rules.
    if (bells.empty()) {
      const FirDesign bare = d;
      magDb = FirAskOn(iirDb);
      excess = DesignFrom(false, false);
      if (stopped) return false;
      if (WorseThanRoom() || WorseInBands() || Breaks(excess) > 0) {
        d = bare;
        Response();
        // Nor that: the bells alone fitted to the ask's shape, as the IIR's are.
        if (!LevelFreeAskOf().empty()) {
          if (!FewerBellsWhileWorse(bellsAloneWorse, false, true)) return false;
          Response();
          r.BellsWorseThanRoom = bells.empty();
        }
      }
    }
  }
  return true;
}

}  // namespace audio::stage_e
