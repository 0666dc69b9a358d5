// The ranges and starts. Takes the settings, the cut's length and the automatic range; gives
// the starts to try (the split, and for the FIR alone a lower one first), each start's
// magnitude and phase ranges with their weights and bands (into the results too), whether
// a lower start is worth its design, and the room's figures a correction is judged by (its
// points' and its 1/3-octave bands' deviation from the target, over the range and its low end).

#include <algorithm>
#include <cmath>

#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/point_chunks.h"

namespace audio::stage_e {

void RangeOf(const AeqParamCorrection& c, double autoLo, double autoHi, double* lo, double* hi) {
  if (c.AutoRange) {
    *lo = autoLo;
    *hi = autoHi;
  } else {
    *lo = std::min(c.MinFreq, c.MaxFreq);
    *hi = std::max(c.MinFreq, c.MaxFreq);
  }
}

void BandArrays(const std::vector<AeqParamCorrBand>& b, Vec& f, Vec& a, Vec& bw) {
  f.clear();
  a.clear();
  bw.clear();
  for (const auto& x : b) {
    f.push_back(x.Freq);
    a.push_back(x.Amount);
    bw.push_back(x.Bandwidth);
  }
}

// The centres of the 1/3-octave bands over lo..hi: 48 an octave from lo.
Vec BandCentres(double lo, double hi) {
  Vec c;
  const double ratio = std::exp2(1.0 / 48);
  for (double x = lo; x <= hi * (1 + 1e-12); x *= ratio) c.push_back(x);
  return c;
}

// The 1/3-octave band levels over lo..hi (the mean power over the points of [c 2^-1/6,
// c 2^1/6], at the centres c of BandCentres) less `wanted` at their centres; `sums` are
// the running sums of a power on the uniform grid f from 0 Hz (sums[k] that of the points
// below k), as far as the bands reach. With `bins`, each band's first and last point (the
// same where the band holds none but its nearest).
Vec BandErrors(const Vec& f, const Vec& sums, const Vec& wanted, double lo, double hi,
               std::vector<std::pair<std::size_t, std::size_t>>* bins) {
  Vec out;
  if (f.size() < 2 || sums.size() < 2 || !(lo > 0) || hi < lo) return out;
  const std::size_t last = std::min(f.size(), sums.size() - 1) - 1;
  const double step = f[1] - f[0], below = std::exp2(-1.0 / 6) / step, above = std::exp2(1.0 / 6) / step;
  for (double c : BandCentres(lo, hi)) {
    const std::size_t a = std::min(last, std::size_t(std::ceil(c * below))), b = std::min(last, std::size_t(c * above));
    const double t = c / step;
    const std::size_t near = std::min(last, std::size_t(t + 0.5)), j = std::min(last - 1, std::size_t(t));
    const double power = b >= a ? (sums[b + 1] - sums[a]) / double(b - a + 1) : sums[near + 1] - sums[near];
    out.push_back(10 * std::log10(std::max(power, 1e-30)) - (wanted[j] + (wanted[j + 1] - wanted[j]) * (t - double(j))));
    if (bins) bins->push_back(b >= a ? std::pair{a, b} : std::pair{near, near});
  }
  return out;
}

// The standard deviation of those.
double BandDeviation(const Vec& f, const Vec& sums, const Vec& wanted, double lo, double hi) {
  double s1 = 0, s2 = 0;
  const Vec e = BandErrors(f, sums, wanted, lo, hi);
  for (double x : e) {
    s1 += x;
    s2 += x * x;
  }
  if (e.empty()) return 0;
  const double mean = s1 / double(e.size());
  return std::sqrt(std::max(0.0, s2 / double(e.size()) - mean * mean));
}

// Whether the room corrected by corr (on the points of f) is clearly better than the
// room over its low end, from lowEnd up.
bool LowEndBetter(const Vec& f, const Vec& room, const Vec& wanted, const Vec& corr, double lowEnd) {
  return OctaveDeviation(f, room, wanted, lowEnd, kLowEnd, &corr) <
         OctaveDeviation(f, room, wanted, lowEnd, kLowEnd, nullptr) - kLowStartGain;
}

// Automatic ranges: a gated IR holds nothing below 1.5 / window; the FIR stops at its
// fixed frequency. Below the split the taps hold too few periods (three of 512 at 48 kHz)
// to resolve a mode or to come back to 0 dB: the bells of FIR + IIR take the low end
// there. The FIR alone first starts lower, where 512 taps hold under two periods, and
// keeps that start only where it leaves the low end better than the room: a broad dip
// there is filled, while a room whose low end that start would spoil starts at the split.
// The frequency of which the taps hold one period: also how finely they resolve.
void StartsOf(Run& run) {
  const CutState& cut = run.cut;
  const SmoothState& sm = run.sm;
  const AeqParamSet& p = run.p;
  const std::size_t m = run.m;
  const int kind = run.kind;
  double& onePeriod = run.onePeriod;
  double& split = run.split;
  double& roomLo = run.roomLo;
  std::vector<double>& starts = run.starts;
  onePeriod = kLabRate / std::max(p.Fir.Taps, 8);
  split = std::max(300.0, 3.0 * onePeriod);
  roomLo = std::max({run.autoLo, 1.5 / std::max(cut.lengthSec, 1e-6), 20.0});
  starts = {split};
  if (kind == 0) {
    const double low = std::max(kFirAloneLow, kFirAlonePeriods * onePeriod);
    if (p.CorrMagn.Enabled && p.CorrMagn.AutoRange && low < split && roomLo < low) starts.insert(starts.begin(), low);
  }
  if (sm.thirdPower.size() != m) {
    sm.power = DbToPower(sm.magDb);
    sm.thirdPower = SmoothPowerFixed(sm.power, 1.0 / 3);
    sm.third = PowerToDb(sm.thirdPower);
    sm.level.clear();
  }
  // Found with the start's ranges (see Attempt::FirLevel), where sm keeps it.
  static const Vec none;
  run.level = run.firKind ? &sm.level : &none;
}

// The start's ranges: the magnitude's and the phase's, as the results give them.
void Attempt::Ranges() {
  lastsStart = int(attempt) == last.start;
  lastStart = attempt + 1 == run.starts.size();
  lo = kind == 0 ? std::max(roomLo, run.starts[attempt]) : roomLo;
  hi = std::min(run.autoHi, 20000.0);
  if (firKind) hi = std::min(hi, p.Fir.FirFixedValue);
  // A loudspeaker whose range ends below where the FIR alone starts (a subwoofer) leaves
  // that FIR nothing to correct: it comes out as none.
  nothingInRange = kind == 0 && p.CorrMagn.AutoRange && hi <= lo;
  if (hi < lo) hi = lo;
  phLo = std::min(std::max(lo, 200.0), hi);
  keepOutside = RuleOn(Rule::NothingOutside);
  maxBoost = RuleOn(Rule::BoostLimit) ? p.MaxBoost : kNoBoostLimit;
  r.MagnCorrResult = p.CorrMagn;
  r.PhaseCorrResult = p.CorrPhase;
  r.MagnCorrResult.AutoMinFreq = lo;
  r.MagnCorrResult.AutoMaxFreq = hi;
  r.PhaseCorrResult.AutoMinFreq = phLo;
  r.PhaseCorrResult.AutoMaxFreq = hi;
  RangeOf(p.CorrMagn, lo, hi, &mLo, &mHi);
  RangeOf(p.CorrPhase, phLo, hi, &pLo, &pHi);
  beside = kind != 0 && IirStartUsable(last.iirFit, p.Iir.FilterCount);
  if (!beside) FirLevel();
}

// The FIR's level and the ends its boost fades in at: of the target and the ranges alone.
void Attempt::FirLevel() {
  if (firKind) LevelThroughCorrection(sm, tg.target);
  EndsToFade();
}

// A lower start is designed only where what the taps can make of its ask at the low end
// (the ask averaged over their resolution, without the dips' bands) betters the room there.
bool Attempt::LowerStartWorthIt() const {
  std::size_t n = 0;
  while (n < m && f[n] <= kLowEnd + onePeriod) ++n;
  const Vec low(f.begin(), f.begin() + std::ptrdiff_t(n)), w = CorrectionWeight(low, mLo, mHi, {});
  Vec ask(n);
  for (std::size_t k = 0; k < n; ++k) ask[k] = FirAsk(k, w[k]) + tg.post[k];
  return LowEndBetter(low, sm.magDb, tg.sum, ResolutionAverage(ask, f[1] - f[0], onePeriod), roomLo);
}

namespace {

// Whether `w` is the weight of range lo..hi with the bands of `c`.
bool RangeWeightHolds(const SmoothState::RangeWeight& w, const AeqParamCorrection& c, double lo, double hi) {
  const auto same = [](const AeqParamCorrBand& x, const AeqParamCorrBand& y) {
    return x.Freq == y.Freq && x.Amount == y.Amount && x.Bandwidth == y.Bandwidth;
  };
  return w.valid && w.lo == lo && w.hi == hi && w.automatic == c.AutoBands &&
         (c.AutoBands || std::equal(w.bands.begin(), w.bands.end(), c.Bands.begin(), c.Bands.end(), same));
}

}  // namespace

const SmoothState::RangeWeight& Attempt::RangeWeightOf(SmoothState::RangeWeight& w, const AeqParamCorrection& c,
                                                     double lo, double hi) const {
  if (!RangeWeightHolds(w, c, lo, hi)) {
    w.found = FindAutoBands(f, sm.magDb, sm.octave, lo, hi);
    w.weight = CorrectionWeight(f, lo, hi, c.AutoBands ? w.found : c.Bands);
    w.bands = c.Bands;
    w.automatic = c.AutoBands;
    w.lo = lo;
    w.hi = hi;
    w.valid = true;
  }
  return w;
}

// The weights of the ranges, their bands found where automatic.
void Attempt::Weights() {
  if (sm.octave.size() != m) sm.octave = PowerToDb(SmoothPowerFixed(sm.power, 1.0));
  // The magnitude's and the phase's each write their own: side by side where both are new.
  const SmoothState::RangeWeight* of[2] = {nullptr, nullptr};
  const bool bothNew = !RangeWeightHolds(sm.magnWeight, p.CorrMagn, mLo, mHi) &&
                       !RangeWeightHolds(sm.phaseWeight, p.CorrPhase, pLo, pHi);
  numeric::RunOnPool(2, bothNew ? CorrectionThreads() : 1, [&](int i) {
    of[i] = i == 0 ? &RangeWeightOf(sm.magnWeight, p.CorrMagn, mLo, mHi)
                   : &RangeWeightOf(sm.phaseWeight, p.CorrPhase, pLo, pHi);
  });
  const SmoothState::RangeWeight &magnW = *of[0], &phaseW = *of[1];
  const auto& autoMagn = magnW.found;
  const auto& autoPhase = phaseW.found;
  r.MagnCorrResult.Bands = autoMagn;
  r.PhaseCorrResult.Bands = autoPhase;
  {
    Vec mf, ma, mb, pf, pa, pb;
    BandArrays(autoMagn, mf, ma, mb);
    BandArrays(autoPhase, pf, pa, pb);
    r.AutoCorrMagnFreq = std::move(mf);
    r.AutoCorrMagnAmount = std::move(ma);
    r.AutoCorrMagnBw = std::move(mb);
    r.AutoCorrPhaseFreq = std::move(pf);
    r.AutoCorrPhaseAmount = std::move(pa);
    r.AutoCorrPhaseBw = std::move(pb);
  }

  wm = p.CorrMagn.Enabled ? magnW.weight : Vec(m, 0.0);
  wp = phaseOn ? phaseW.weight : Vec(m, 0.0);
  r.AeqCorrCurveMagn = wm;
  r.AeqCorrCurvePhase = wp;
}

// Worse than the room over the range, or over its low end (by more than `lowSlack`),
// where the taps hold fewest periods: the points' figures with the correction's dB
// `corrDb`.
void Attempt::Figures() {
  lfHi = std::clamp(kLowEnd, mLo, mHi);
  uncorrected = OctaveDeviation(f, sm.magDb, tg.sum, mLo, mHi, nullptr);
  uncorrectedLow = OctaveDeviation(f, sm.magDb, tg.sum, mLo, lfHi, nullptr);
  bandPoints = std::min(m, std::size_t(mHi * std::exp2(1.0 / 6) / (f[1] - f[0])) + 2);
  roomSums = BandSums(false);
  uncorrectedBands = BandDeviation(f, roomSums, tg.sum, mLo, mHi);
  uncorrectedBandsLow = BandDeviation(f, roomSums, tg.sum, mLo, lfHi);
}

bool Attempt::WorseOnPoints(const Vec& corrDb, double lowSlack) const {
  return OctaveDeviation(f, sm.magDb, tg.sum, mLo, mHi, &corrDb) > std::max(uncorrected, kFlatDeviation) ||
         OctaveDeviation(f, sm.magDb, tg.sum, mLo, lfHi, &corrDb) >
             std::max(uncorrectedLow, kFlatDeviation) + lowSlack;
}

// The same on the 1/3-octave band levels, which the FIR follows and a listener hears:
// unsmoothed, a reverberant room's narrow detail swamps the figures of the points, and a
// design that lowers them can still ripple the band levels worse than the room's. The
// bands read running sums of the room's power, with `corrected` times the correction's
// (firC and iirC), as far as the range's last band reaches.
Vec Attempt::BandSums(bool corrected) const {
  Vec sums(bandPoints + 1, 0.0);
  for (std::size_t k = 0; k < bandPoints; ++k)
    sums[k + 1] = sums[k] + sm.power[k] * (corrected ? std::norm(firC[k]) * std::norm(iirC[k]) : 1.0);
  return sums;
}

bool Attempt::WorseInBands(double lowSlack) const {
  const Vec sums = BandSums(true);
  return BandDeviation(f, sums, tg.sum, mLo, mHi) > std::max(uncorrectedBands, kFlatDeviation) ||
         BandDeviation(f, sums, tg.sum, mLo, lfHi) > std::max(uncorrectedBandsLow, kFlatDeviation) + lowSlack;
}

}  // namespace audio::stage_e
