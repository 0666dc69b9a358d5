// The ask: the target less the room, for the bells (dm) and for the FIR (dmFir), shaped by
// the rules (no narrow dip filled, no narrow boost, nothing boosted past the range, the boost
// limit, the FIR's boost faded in at the range's ends and kept near its 1/3-octave level),
// with the limits its correction is held to. Takes the ranges and weights; gives the asks,
// the limits and the part below the split.

#include <algorithm>
#include <cmath>

#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"

namespace audio::stage_e {

// The room's level as its 1/3-octave smoothing reads it through a smooth correction that
// brings that smoothing to the target: a correction that follows the room's smoothed level
// alone leaves the corrected level off where the level changes within a third of an
// octave. Each pass adds what the corrected level still misses (in powers: the room
// through the correction is room x target / level, and the level takes read / target).
// Kept in sm for the target it was found for.
const Vec& LevelThroughCorrection(const SmoothState& sm, const Vec& target) {
  const std::size_t m = sm.power.size();
  if (sm.levelTarget == target && sm.level.size() == m) return sm.level;
  Vec t(target.size()), level = sm.thirdPower, db(level.size());
  // Each point's steps inside the smoothing's jobs: the target's powers and the through
  // values are all made before the first point's level moves, and the last pass gives its
  // levels in dB.
  for (int pass = 0; pass < kLevelPasses; ++pass)
    SmoothPowerFixedBy(
        m, 1.0 / 3,
        [&](std::size_t from, std::size_t to, double* through) {
          for (std::size_t k = from; k < to; ++k) {
            if (pass == 0) t[k] = PowerOfDb(target[k]);
            through[k] = sm.power[k] * t[k] / std::max(level[k], 1e-30);
          }
        },
        [&](std::size_t from, std::size_t to, const double* read) {
          for (std::size_t k = from; k < to; ++k) {
            level[k] *= read[k] / std::max(t[k], 1e-30);
            if (pass + 1 == kLevelPasses) db[k] = DbOfPower(level[k]);
          }
        });
  sm.levelTarget = target;
  sm.level = std::move(db);
  return sm.level;
}

// The mean of db over a window of `width` Hz about each point of a grid from 0 Hz in
// steps of `step`, the response taken as even about 0 Hz.
Vec ResolutionAverage(const Vec& db, double step, double width) {
  const std::ptrdiff_t n = std::ptrdiff_t(db.size()), half = std::max<std::ptrdiff_t>(1, std::lround(width / 2 / step));
  // Prefix sums over the points -half .. n - 1 + half, mirrored at both ends.
  const auto at = [&](std::ptrdiff_t k) { return db[std::size_t(k < 0 ? -k : k >= n ? 2 * (n - 1) - k : k)]; };
  Vec sum(std::size_t(n + 2 * half + 1), 0.0), out(db.size());
  for (std::ptrdiff_t k = -half; k < n + half; ++k) sum[std::size_t(k + half + 1)] = sum[std::size_t(k + half)] + at(k);
  for (std::ptrdiff_t k = 0; k < n; ++k)
    out[std::size_t(k)] = (sum[std::size_t(k + 2 * half + 1)] - sum[std::size_t(k)]) / double(2 * half + 1);
  return out;
}

// The ask (dB on a uniform grid from 0 Hz) with its boosts no steeper than `slope` dB an
// octave: the largest such curve under their part over 0 dB. Cuts stay as they are.
Vec BoostsNoSteeper(const Vec& f, const Vec& ask, double slope) {
  const std::size_t m = f.size();
  Vec g(m), out = ask;
  for (std::size_t k = 0; k < m; ++k) g[k] = std::max(ask[k], 0.0);
  for (std::size_t k = 2; k < m; ++k) g[k] = std::min(g[k], g[k - 1] + slope * std::log2(f[k] / f[k - 1]));
  for (std::size_t k = m - 1; k-- > 1;) g[k] = std::min(g[k], g[k + 1] + slope * std::log2(f[k + 1] / f[k]));
  for (std::size_t k = 1; k < m; ++k)
    if (ask[k] > 0) out[k] = g[k];
  return out;
}

// A dip is filled no further than the 1/3-octave power average around it: narrow dips
// (cancellations) are left. The FIR follows that level alone: the narrow cuts of dense
// detail would leave its gain between them standing above its own average, as a boost of
// narrow dips does. The bells cut the room's modes below the split as they are.
// Past the range's ends nothing is boosted: a roll-off there is the loudspeaker's. Cuts
// fall to 0 dB with the weight.
double Attempt::Asked(std::size_t k, double room) const {
  const double e = tg.target[k] - room;
  return (f[k] < mLo || f[k] > mHi) && keepOutside ? std::min(e, 0.0) : e;
}

// The taps cannot step from a boost to none at a range's end: they spread the ask over
// about one of their periods, and a boost at an end spills past it by about half its mean
// over the first half period inside. Where that spill stays under kEndSpill (a small boost,
// or a cut), the boost is asked for to the end; elsewhere it comes in over kFirEndFade of
// a period, as short as the passes still hold outside. An end at 20 Hz or 20 kHz has
// nothing heard past it.
void Attempt::EndsToFade() {
  fadeLo = fadeHi = false;
  if (!firKind || !keepOutside) return;
  // The points of the grid (uniform from 0 Hz) from `from` to `to` alone.
  const double step = f[1] - f[0];
  const auto spill = [&](double from, double to) {
    double sum = 0;
    int n = 0;
    for (std::size_t k = std::size_t(std::ceil(from / step)); k < m && f[k] <= to; ++k) {
      sum += std::max(0.0, LimitCorrection(tg.target[k] - level[k], maxBoost));
      ++n;
    }
    return n > 0 ? sum / n / 2 : 0.0;
  };
  const double half = onePeriod / 2;
  fadeLo = mLo > 20 && spill(mLo, mLo + half) > kEndSpill;
  fadeHi = mHi < 20000 && spill(mHi - half, mHi) > kEndSpill;
}

double Attempt::FirEnds(std::size_t k) const {
  const double x = std::min(fadeLo ? f[k] - mLo : 1e9, fadeHi ? mHi - f[k] : 1e9) / (kFirEndFade * onePeriod);
  return x >= 1 ? 1.0 : x <= 0 ? 0.0 : 0.5 * (1 - std::cos(kPi * x));
}

// What the FIR is asked for at point k under the weight w, the correction proper.
double Attempt::FirAsk(std::size_t k, double w) const {
  const double e = LimitCorrection(w * Asked(k, level[k]), maxBoost);
  return e > 0 ? e * FirEnds(k) : e;
}

// The asks and the limits, on the ranges and weights; the FIR's ask `withFir` (else see
// FirAsks).
void Attempt::Asks(bool withFir) {
  dm = Vec(m);
  if (withFir) dmFir = Vec(m);
  below = Vec(m);
  boostLimit = Vec(m);
  cutLimit = Vec(m);
  const double farLo = mLo / std::sqrt(2.0), farHi = mHi * std::sqrt(2.0);
  ForPointChunks(m, [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      // 1 below split / 2^(1/3), 0 above split * 2^(1/3), a raised cosine in log f between;
      // the logarithm and cosine are taken only where the ends' clamps may not hold.
      const double ratio = std::max(f[k], 1.0) / split;
      const double x = ratio < 0.75 ? 0.0 : ratio > 1.3 ? 1.0 : std::clamp(std::log2(ratio) * 1.5 + 0.5, 0.0, 1.0);
      below[k] = x == 0 ? 1.0 : x == 1 ? 0.0 : 0.5 * (1 + std::cos(kPi * x));
      const double third = sm.third[k], mode = below[k] * std::max(0.0, sm.magDb[k] - third);
      dm[k] = LimitCorrection(wm[k] * Asked(k, third + mode), maxBoost);
      if (withFir) dmFir[k] = firKind ? FirAsk(k, wm[k]) : 0.0;
      // The post curve is asked for on top of the correction.
      // Held from 20 Hz to 20 kHz, the band the rules are read on.
      const bool heard = f[k] >= 20 && f[k] <= 20000;
      const bool outside = heard && keepOutside && (f[k] < mLo || f[k] > mHi),
                 far = heard && keepOutside && (f[k] < farLo || f[k] > farHi);
      boostLimit[k] = (outside ? kOutsideLimit : std::max(0.0, maxBoost)) + std::max(0.0, tg.post[k]);
      cutLimit[k] = far ? -kOutsideLimit + std::min(0.0, tg.post[k]) : -1e9;
    }
  });
  // No narrow dip filled, no narrow boost (the post curve on top is asked as it stands).
  // The asks apart, jobs of the pool; and the bells' other asks (see FitBells), where a rule
  // shapes them: without the dips' caps, and that with narrow maxima's floors filled where
  // that changes it less than their cut.
  const bool open = kind != 0 && RuleOn(Rule::NoNarrowDip), fill = kind != 0 && RuleOn(Rule::NoNarrowMaximum);
  otherAsks = (open ? 1 : 0) + (fill ? 1 : 0);
  // A drag step whose fit starts from the last one's on dm fits no other: they wait for a
  // fit that asks for them (see OtherAsks).
  othersMade = !(IirStartUsable(last.iirFit, p.Iir.FilterCount) && last.iirAsk == 0);
  if (othersMade)
    dmOthers.assign(std::size_t(otherAsks), dm);
  else
    dmUnshaped = dm;
  const int jobs = firKind && withFir ? 2 : 1;
  numeric::RunOnPool(jobs + int(dmOthers.size()), CorrectionThreads(), [&](int i) {
    if (i < jobs) {
      Vec& ask = i == 0 ? dm : dmFir;
      ask = NoNarrowBoost(f, std::move(ask), cut.magDb, mLo, mHi);
      return;
    }
    OtherAsk(std::size_t(i - jobs));
  });
  for (std::size_t k = 0; k < m; ++k) {
    dm[k] += tg.post[k];
    if (withFir) dmFir[k] += tg.post[k];
  }
  for (std::size_t j = 0; j < dmOthers.size(); ++j) OtherAskPost(j);
}

// The FIR's ask where Asks left it out: as it makes it, after the bells' part (`below`).
void Attempt::FirAsks() {
  dmFir = Vec(m);
  ForPointChunks(m, [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) dmFir[k] = firKind ? FirAsk(k, wm[k]) : 0.0;
  });
  if (firKind) dmFir = NoNarrowBoost(f, std::move(dmFir), cut.magDb, mLo, mHi);
  for (std::size_t k = 0; k < m; ++k) dmFir[k] += tg.post[k];
}

// The other ask j shaped by the rules (see Asks), from dm as the limits left it.
void Attempt::OtherAsk(std::size_t j) {
  const bool open = RuleOn(Rule::NoNarrowDip), fill = RuleOn(Rule::NoNarrowMaximum);
  const bool capped = !open, filled = fill && j + 1 == std::size_t(otherAsks);
  dmOthers[j] = NoNarrowBoost(f, std::move(dmOthers[j]), cut.magDb, capped ? mLo : 1.0, capped ? mHi : 0.0, true,
                              false, kMinBoostWidth, filled ? mLo : 0.0, filled ? mHi : 0.0);
}

// And the post curve on top of it.
void Attempt::OtherAskPost(std::size_t j) {
  for (std::size_t k = 0; k < m; ++k) dmOthers[j][k] += tg.post[k];
}

const std::vector<Vec>& Attempt::OtherAsks() {
  if (!othersMade) {
    othersMade = true;
    dmOthers.assign(std::size_t(otherAsks), dmUnshaped);
    numeric::RunOnPool(otherAsks, CorrectionThreads(), [&](int j) { OtherAsk(std::size_t(j)); });
    for (std::size_t j = 0; j < dmOthers.size(); ++j) OtherAskPost(j);
  }
  return dmOthers;
}

// Ask `which` of the bells: 0 dm, then the others.
const Vec& Attempt::AskOf(int which) { return which > 0 ? OtherAsks()[std::size_t(which - 1)] : dm; }

// dm less its mean boost over the range that the target's shape makes (its level is the
// user's ask), which the figures do not read: they are taken about their own mean. See
// FewerBellsWhileWorse. Found only where it is asked for; empty where that mean is no
// boost.
const Vec& Attempt::LevelFreeAskOf() {
  if (!levelFreeFound) {
    levelFreeFound = true;
    double sw = 0, sum = 0;
    for (std::size_t k = 0; k < m; ++k)
      if (f[k] >= mLo && f[k] <= mHi) {
        sw += wm[k] / f[k];
        sum += wm[k] / f[k] * (dm[k] - tg.post[k]);
      }
    const double meanBoost = sw > 0 ? sum / sw - std::max(0.0, p.Target.TargetLevel) : 0.0;
    if (meanBoost > 0) {
      levelFreeAsk = dm;
      for (std::size_t k = 0; k < m; ++k) levelFreeAsk[k] -= wm[k] * meanBoost;
    }
  }
  return levelFreeAsk;
}

// The share of what the bells leave (`left` dB at point k) that the FIR is asked for: all of
// it but for FIR + IIR, where it comes in over the split as the bells' part goes. Above the
// split its cuts are asked for in full within kFirCutsTakenOver: the bells, weighted down
// there, leave them to the taps. Its boosts keep the fade: a dip's fill near where the taps
// resolve no more spreads under the split, onto the low end the bells were fitted to.
double Attempt::FirShare(std::size_t k, double left) const {
  if (kind != 2) return 1.0;
  const double faded = 1 - below[k];
  if (left >= 0 || f[k] <= split) return faded;
  // Read at every point of every FIR ask: the logarithm only where the share still rises.
  static const double whole = std::exp2(kFirCutsTakenOver);
  if (f[k] >= split * whole) return 1.0;
  return std::max(faded, std::min(1.0, 0.5 + 0.5 * std::log2(f[k] / split) / kFirCutsTakenOver));
}

// What the FIR is asked for on top of bells of dB `bellsDb`.
Vec Attempt::FirAskOn(const Vec& bellsDb) const {
  Vec ask(m);
  for (std::size_t k = 0; k < m; ++k) {
    const double left = dmFir[k] - bellsDb[k];
    ask[k] = FirShare(k, left) * left;
  }
  // No narrower than 1/3 octave above its own level: what a dip's flanks or dense cuts
  // leave standing comes down to the level around it.
  if (!RuleOn(Rule::FirNearLevel)) return ask;
  const Vec level = SmoothMagnitudeDbFixed(ask, 1.0 / 3);
  for (std::size_t k = 0; k < m; ++k) ask[k] = std::min(ask[k], level[k] + kAboveLevel);
  return ask;
}

}  // namespace audio::stage_e
