#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/aeq_stages.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/vec_kernels.h"

namespace audio {

using namespace stage_e;

bool ComputeCorrection(const IrState& ir, const CutState& cut, const SmoothState& sm, const TargetState& tg,
                       const AeqParamSet& p, double autoLo, double autoHi, FirDesigner& firDesigner, AeqResults* out,
                       const std::function<bool()>& cancelled) {
  AeqResults& r = *out;
  const double peak = ir.peak;
  const Vec& f = cut.freq;
  const std::size_t m = f.size();
  const int kind = std::clamp(p.CorrectionKind, 0, 2);
  const bool firKind = kind != 1;
  // The IIR cannot correct phase: its switch is ignored there.
  const bool phaseOn = firKind && p.CorrPhase.Enabled;

  // Automatic ranges: a gated IR holds nothing below 1.5 / window; the FIR stops at its
  // fixed frequency. Below the split the taps hold too few periods (three of 512 at 48 kHz)
  // to resolve a mode or to come back to 0 dB: the bells of FIR + IIR take the low end
  // there. The FIR alone first starts lower, where 512 taps hold under two periods, and
  // keeps that start only where it leaves the low end better than the room: a broad dip
  // there is filled, while a room whose low end that start would spoil starts at the split.
  // The frequency of which the taps hold one period: also how finely they resolve.
  const double onePeriod = kLabRate / std::max(p.Fir.Taps, 8);
  const double split = std::max(300.0, 3.0 * onePeriod);
  const double roomLo = std::max({autoLo, 1.5 / std::max(cut.lengthSec, 1e-6), 20.0});
  std::vector<double> starts{split};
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
  // The FIR's level; the bells keep the room's own.
  static const Vec none;
  const Vec& level = firKind ? LevelThroughCorrection(sm, tg.target) : none;
  // What the start chosen leaves for what follows the design.
  std::vector<IirBand> bells;
  CVec iirC, firC;
  bool phaseLeftOut = false;
  // The way the last run of these settings on this IR went: a drag step starts where it
  // ended (see CorrectionPath).
  CorrectionPath& path = sm.path;
  const Vec key = PathKey(p);
  if (path.key != key) {
    path = CorrectionPath();
    path.key = key;
  }
  // The last designs are moved out, not copied: each run writes its own.
  const LastDesign lastPhaseDesign = std::move(path.phaseDesign), lastMagnitudeDesign = std::move(path.magnitudeDesign),
                   lastDipsDesign = std::move(path.dipsDesign);
  // Read from the last run as it ended, and only at the start it kept: what an attempt of
  // this run leaves is no start for the next attempt.
  const CorrectionPath last = path;
  const std::size_t firstAttempt = last.start >= 0 && std::size_t(last.start) < starts.size() ? std::size_t(last.start) : 0;
  for (std::size_t attempt = firstAttempt; attempt < starts.size(); ++attempt) {
    const bool lastsStart = int(attempt) == last.start;
    const bool lastStart = attempt + 1 == starts.size();
    double lo = kind == 0 ? std::max(roomLo, starts[attempt]) : roomLo;
    double hi = std::min(autoHi, 20000.0);
    if (firKind) hi = std::min(hi, p.Fir.FirFixedValue);
    // A loudspeaker whose range ends below where the FIR alone starts (a subwoofer) leaves
    // that FIR nothing to correct: it comes out as none.
    const bool nothingInRange = kind == 0 && p.CorrMagn.AutoRange && hi <= lo;
    if (hi < lo) hi = lo;
    const double phLo = std::min(std::max(lo, 200.0), hi);
    r.MagnCorrResult = p.CorrMagn;
    r.PhaseCorrResult = p.CorrPhase;
    r.MagnCorrResult.AutoMinFreq = lo;
    r.MagnCorrResult.AutoMaxFreq = hi;
    r.PhaseCorrResult.AutoMinFreq = phLo;
    r.PhaseCorrResult.AutoMaxFreq = hi;

    double mLo, mHi, pLo, pHi;
    RangeOf(p.CorrMagn, lo, hi, &mLo, &mHi);
    RangeOf(p.CorrPhase, phLo, hi, &pLo, &pHi);
    // A dip is filled no further than the 1/3-octave power average around it: narrow dips
    // (cancellations) are left. The FIR follows that level alone: the narrow cuts of dense
    // detail would leave its gain between them standing above its own average, as a boost of
    // narrow dips does. The bells cut the room's modes below the split as they are.
    // Past the range's ends nothing is boosted: a roll-off there is the loudspeaker's. Cuts
    // fall to 0 dB with the weight.
    const auto asked = [&](std::size_t k, double room) {
      const double e = tg.target[k] - room;
      return f[k] < mLo || f[k] > mHi ? std::min(e, 0.0) : e;
    };
    // The taps cannot step from a boost to none at a range's end: inside the range the FIR's
    // boost comes in over a quarter of the frequency of one of their periods, as short as the
    // passes still hold outside (an end at 20 Hz or 20 kHz has nothing heard past it).
    const auto firEnds = [&](std::size_t k) {
      const double x =
          std::min(mLo > 20 ? f[k] - mLo : 1e9, mHi < 20000 ? mHi - f[k] : 1e9) / (kFirEndFade * onePeriod);
      return x >= 1 ? 1.0 : x <= 0 ? 0.0 : 0.5 * (1 - std::cos(kPi * x));
    };
    // What the FIR is asked for at point k under the weight w, the correction proper.
    const auto firAsk = [&](std::size_t k, double w) {
      const double e = LimitCorrection(w * asked(k, level[k]), p.MaxBoost);
      return e > 0 ? e * firEnds(k) : e;
    };
    // A lower start is designed only where what the taps can make of its ask at the low end
    // (the ask averaged over their resolution, without the dips' bands) betters the room there.
    if (!lastStart) {
      std::size_t n = 0;
      while (n < m && f[n] <= kLowEnd + onePeriod) ++n;
      const Vec low(f.begin(), f.begin() + std::ptrdiff_t(n)), w = CorrectionWeight(low, mLo, mHi, {});
      Vec ask(n);
      for (std::size_t k = 0; k < n; ++k) ask[k] = firAsk(k, w[k]) + tg.post[k];
      if (!LowEndBetter(low, sm.magDb, tg.sum, ResolutionAverage(ask, f[1] - f[0], onePeriod), roomLo)) continue;
    }
    if (sm.octave.size() != m) sm.octave = PowerToDb(SmoothPowerFixed(sm.power, 1.0));
    const auto rangeWeight = [&](SmoothState::RangeWeight& w, const AeqParamCorrection& c, double lo,
                                 double hi) -> const SmoothState::RangeWeight& {
      const auto same = [](const AeqParamCorrBand& x, const AeqParamCorrBand& y) {
        return x.Freq == y.Freq && x.Amount == y.Amount && x.Bandwidth == y.Bandwidth;
      };
      if (!w.valid || w.lo != lo || w.hi != hi || w.automatic != c.AutoBands ||
          (!c.AutoBands && !std::equal(w.bands.begin(), w.bands.end(), c.Bands.begin(), c.Bands.end(), same))) {
        w.found = FindAutoBands(f, sm.magDb, sm.octave, lo, hi);
        w.weight = CorrectionWeight(f, lo, hi, c.AutoBands ? w.found : c.Bands);
        w.bands = c.Bands;
        w.automatic = c.AutoBands;
        w.lo = lo;
        w.hi = hi;
        w.valid = true;
      }
      return w;
    };
    const SmoothState::RangeWeight &magnW = rangeWeight(sm.magnWeight, p.CorrMagn, mLo, mHi),
                                   &phaseW = rangeWeight(sm.phaseWeight, p.CorrPhase, pLo, pHi);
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

    const Vec wm = p.CorrMagn.Enabled ? magnW.weight : Vec(m, 0.0);
    const Vec wp = phaseOn ? phaseW.weight : Vec(m, 0.0);
    r.AeqCorrCurveMagn = wm;
    r.AeqCorrCurvePhase = wp;

    Vec dm(m), dmFir(m), below(m), boostLimit(m), cutLimit(m);
    const double farLo = mLo / std::sqrt(2.0), farHi = mHi * std::sqrt(2.0);
    ForPointChunks(m, [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) {
        // 1 below split / 2^(1/3), 0 above split * 2^(1/3), a raised cosine in log f between;
        // the logarithm and cosine are taken only where the ends' clamps may not hold.
        const double ratio = std::max(f[k], 1.0) / split;
        const double x = ratio < 0.75 ? 0.0 : ratio > 1.3 ? 1.0 : std::clamp(std::log2(ratio) * 1.5 + 0.5, 0.0, 1.0);
        below[k] = x == 0 ? 1.0 : x == 1 ? 0.0 : 0.5 * (1 + std::cos(kPi * x));
        const double third = sm.third[k], mode = below[k] * std::max(0.0, sm.magDb[k] - third);
        dm[k] = LimitCorrection(wm[k] * asked(k, third + mode), p.MaxBoost);
        dmFir[k] = firKind ? firAsk(k, wm[k]) : 0.0;
        // The post curve is asked for on top of the correction.
        // Held from 20 Hz to 20 kHz, the band the rules are read on.
        const bool heard = f[k] >= 20 && f[k] <= 20000;
        const bool outside = heard && (f[k] < mLo || f[k] > mHi), far = heard && (f[k] < farLo || f[k] > farHi);
        boostLimit[k] = (outside ? kOutsideLimit : std::max(0.0, p.MaxBoost)) + std::max(0.0, tg.post[k]);
        cutLimit[k] = far ? -kOutsideLimit + std::min(0.0, tg.post[k]) : -1e9;
      }
    });
    // No narrow dip filled, no narrow boost (the post curve on top is asked as it stands).
    // The two asks apart, jobs of the pool.
    numeric::RunOnPool(firKind ? 2 : 1, CorrectionThreads(), [&](int i) {
      Vec& ask = i == 0 ? dm : dmFir;
      ask = NoNarrowBoost(f, std::move(ask), cut.magDb, mLo, mHi);
    });
    for (std::size_t k = 0; k < m; ++k) {
      dm[k] += tg.post[k];
      dmFir[k] += tg.post[k];
    }

    // IIR part: all of it for kind 1, the low end (and broad features) for kind 2; `alone`,
    // all of it for kind 2 too, where its FIR came out as none. At most `count` bells.
    BellCurves bellResponses;
    Vec iirDb(m, 0.0);
    // Counts the IIR parts taken: a FIR design's readings hold for the one they were read on.
    int iirTaken = 0;
    const auto noBells = [&] {
      ++iirTaken;
      bells.clear();
      iirDb.assign(m, 0.0);
      iirC.assign(m, Cplx(1.0, 0.0));
    };
    // The IIR part from the bells' responses after their limits.
    const auto takeBellResponses = [&] {
      ++iirTaken;  // no bells left reads the FIR alone
      if (bells.empty()) return;
      if (path.bells->productOf == BellResponses::CodesOf(bells)) {
        // The rules after the last limits changed nothing: their sum is the IIR part's.
        iirC = std::move(path.bells->product);
        iirDb = std::move(path.bells->productDb);
        path.bells->productOf.clear();
      } else {
        // The product of the bells' responses, bell after bell.
        iirC.assign(m, Cplx(1.0, 0.0));
        for (const auto& h : bellResponses) MulResponse(*h, iirC, 0, m);
        iirDb = DbOf(iirC);
      }
    };
    // dm less its mean boost over the range that the target's shape makes (its level is the
    // user's ask), which the figures do not read: they are taken about their own mean. See
    // fewerBellsWhileWorse. Found only where it is asked for; empty where that mean is no
    // boost.
    Vec levelFreeAsk;
    bool levelFreeFound = false;
    const auto levelFreeAskOf = [&]() -> const Vec& {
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
    };
    // The weight of the fit's points under the low end's top (see kLowEndHeld).
    double lowEndWeight = 1.0;
    const auto fitBells = [&](bool alone, int count, bool levelFree = false) {
      noBells();
      if (kind == 0) return true;
      const Vec& ask = levelFree ? levelFreeAskOf() : dm;
      const bool share = kind == 2 && !alone;
      IirRequest ir;
      // Points past the range's shoulders too, where the bells are to leave 0 dB.
      const double a = std::max(10.0, mLo / 2.5), b = std::min(22000.0, share ? mHi : mHi * 2);
      const double shoulderLo = mLo / std::sqrt(2.0), shoulderHi = mHi * std::sqrt(2.0);
      constexpr int kPoints = 300;
      for (int i = 0; i < kPoints && b > a; ++i) {
        const double x = a * std::pow(b / a, double(i) / (kPoints - 1));
        ir.freq.push_back(x);
        const double t = x * (m - 1) / 24000.0;
        const std::size_t j = std::min(m - 2, std::size_t(t));
        const double u = t - double(j);
        ir.target.push_back(ask[j] * (1 - u) + ask[j + 1] * u);
        double w = wm[j] * (1 - u) + wm[j + 1] * u;
        if (share && x > split) w *= 0.2;
        if (x < shoulderLo || x > shoulderHi) w = std::max(w, kOutsideWeight);
        if (x < kLowEnd) w *= lowEndWeight;
        ir.weight.push_back(w);
      }
      ir.count = std::clamp(count, 0, kMaxIirBands);
      ir.minGain = std::max(-15.0, p.Iir.MinGain);
      ir.maxGain = std::min(15.0, std::min(p.Iir.MaxGain, std::max(0.0, p.MaxBoost)));
      ir.loFreq = mLo;
      ir.hiFreq = mHi;
      if (cancelled()) return false;
      // From the bands the last step's fit ended on, or the first fit's where they stand nearer.
      ir.warm = last.iirFit;
      ir.seed = last.iirFirst;
      ir.cancelled = cancelled;
      if (!ir.freq.empty()) bells = DesignIir(ir, &path.iirFit);
      if (cancelled()) return false;
      if (path.iirFirst.empty()) path.iirFirst = path.iirFit;
      if (auto points = IirPointsOf(f); !path.bells || path.bells->points != points) {
        path.bells = std::make_shared<BellResponses>();
        path.bells->points = std::move(points);
      }
      path.bells->NextStep();
      bellResponses = LimitIirBoost(bells, f, boostLimit, cutLimit, *path.bells);
      // A bell widened can reach past the range or its half-octave, a boost stepped down can
      // leave a cut's skirt past the floor: the limits again, and what they step down kept
      // wide again (the last round with no boost widened).
      for (int round = 0; round < 3; ++round)
        if (KeepBellsWide(bells, bellResponses, f, cut.magDb, mLo, mHi, round < 2, *path.bells,
                          share ? onePeriod : 0.0))
          bellResponses = LimitIirBoost(bells, f, boostLimit, cutLimit, *path.bells);
        else
          break;
      takeBellResponses();
      return true;
    };
    if (!fitBells(false, p.Iir.FilterCount)) return false;

    // Worse than the room over the range, or over its low end (by more than `lowSlack`),
    // where the taps hold fewest periods: the points' figures with the correction's dB
    // `corrDb`.
    const double lfHi = std::clamp(kLowEnd, mLo, mHi);
    const double uncorrected = OctaveDeviation(f, sm.magDb, tg.sum, mLo, mHi, nullptr);
    const double uncorrectedLow = OctaveDeviation(f, sm.magDb, tg.sum, mLo, lfHi, nullptr);
    const auto worseOnPoints = [&](const Vec& corrDb, double lowSlack) {
      return OctaveDeviation(f, sm.magDb, tg.sum, mLo, mHi, &corrDb) > std::max(uncorrected, kFlatDeviation) ||
             OctaveDeviation(f, sm.magDb, tg.sum, mLo, lfHi, &corrDb) >
                 std::max(uncorrectedLow, kFlatDeviation) + lowSlack;
    };
    // The same on the 1/3-octave band levels, which the FIR follows and a listener hears:
    // unsmoothed, a reverberant room's narrow detail swamps the figures of the points, and a
    // design that lowers them can still ripple the band levels worse than the room's. The
    // bands read running sums of the room's power, with `corrected` times the correction's
    // (firC and iirC), as far as the range's last band reaches.
    const std::size_t bandPoints = std::min(m, std::size_t(mHi * std::exp2(1.0 / 6) / (f[1] - f[0])) + 2);
    const auto bandSums = [&](bool corrected) {
      Vec sums(bandPoints + 1, 0.0);
      for (std::size_t k = 0; k < bandPoints; ++k)
        sums[k + 1] = sums[k] + sm.power[k] * (corrected ? std::norm(firC[k]) * std::norm(iirC[k]) : 1.0);
      return sums;
    };
    const Vec roomSums = bandSums(false);
    const double uncorrectedBands = BandDeviation(f, roomSums, tg.sum, mLo, mHi),
                 uncorrectedBandsLow = BandDeviation(f, roomSums, tg.sum, mLo, lfHi);
    const auto worseInBands = [&](double lowSlack = 0.0) {
      const Vec sums = bandSums(true);
      return BandDeviation(f, sums, tg.sum, mLo, mHi) > std::max(uncorrectedBands, kFlatDeviation) ||
             BandDeviation(f, sums, tg.sum, mLo, lfHi) > std::max(uncorrectedBandsLow, kFlatDeviation) + lowSlack;
    };
    // Bells fitted closely to their ask can be left worse than the room by the rules that
    // follow the fit: 30-50 bells in a reverberant hall stand in pairs, and a boost widened
    // or stepped down leaves the cut beside it; a target far off the room's level asks a
    // broad boost or cut the rules take back at the range's ends. Then half as many bells are
    // fitted afresh, while `worse` holds of the correction as it stands. A broad bell in the
    // target far above the room asks a boost at the range's start or end that the bells
    // cannot follow under the rules (nothing boosted outside): with `shapeAtLast`, before
    // none, the ask less its mean boost, its shape alone, is fitted the same way from as many
    // bells as at first (with `shape`, from the start: that fit is made here), and then once
    // more with the low end held (kLowEndHeld), while it is worse or leaves a narrow maximum
    // that the last limits made. A drag's next step starts from the fit of the ask itself, as
    // it did before these.
    const auto fewerBellsWhileWorse = [&](const auto& worse, bool shapeAtLast, bool shape = false) {
      Vec fitOfAsk;
      if (shape) {
        fitOfAsk = path.iirFit;
        if (!fitBells(true, p.Iir.FilterCount, true)) return false;
      }
      const int first = int(bells.size());
      bool levelFree = shape, retried = shape;
      while (!bells.empty() && (worse() || (retried && NarrowMaximum(f, iirDb).found))) {
        int fewer = int(bells.size()) / 2;
        if (fewer < 1 && shapeAtLast && lowEndWeight == 1.0) {
          if (fitOfAsk.empty()) fitOfAsk = path.iirFit;
          if (!levelFree && !levelFreeAskOf().empty())
            levelFree = true;
          else
            lowEndWeight = kLowEndHeld;
          retried = true;
          fewer = first;
        }
        if (fewer < 1) {
          noBells();
          r.BellsWorseThanRoom = true;
          break;
        }
        if (!fitBells(true, fewer, levelFree)) return false;
      }
      lowEndWeight = 1.0;
      if (!fitOfAsk.empty()) path.iirFit = std::move(fitOfAsk);
      return true;
    };
    // Bells are kept while no worse than that with the correction's dB `corrDb`.
    const auto bellsWorse = [&](const Vec& corrDb) {
      return worseOnPoints(corrDb, kBellsLowSlack) || worseInBands(kBellsLowSlack);
    };
    r.BellsWorseThanRoom = false;

    // FIR part.
    firC.assign(m, Cplx(1.0, 0.0));
    if (kind == 1 && !fewerBellsWhileWorse([&] { return bellsWorse(iirDb); }, true)) return false;
    phaseLeftOut = false;
    r.AeqFirTaps = Vec();
    r.AeqLatencySamples = 0;
    if (firKind) {
      FirRequest fr;
      fr.freq = f;
      // What the FIR is asked for on top of bells of dB `bellsDb`.
      const auto firAskOn = [&](const Vec& bellsDb) {
        Vec ask(m);
        for (std::size_t k = 0; k < m; ++k) ask[k] = (kind == 2 ? 1 - below[k] : 1.0) * (dmFir[k] - bellsDb[k]);
        // No narrower than 1/3 octave above its own level: what a dip's flanks or dense cuts
        // leave standing comes down to the level around it.
        const Vec level = SmoothMagnitudeDbFixed(ask, 1.0 / 3);
        for (std::size_t k = 0; k < m; ++k) ask[k] = std::min(ask[k], level[k] + kAboveLevel);
        return ask;
      };
      fr.magDb = firAskOn(iirDb);
      // The post curve's share of the FIR's ask.
      Vec firPost(m);
      for (std::size_t k = 0; k < m; ++k) firPost[k] = (kind == 2 ? 1 - below[k] : 1.0) * tg.post[k];
      fr.weight.resize(m);
      for (std::size_t k = 0; k < m; ++k) fr.weight[k] = std::max({wm[k], wp[k], kOutsideWeight});
      fr.phaseOn = phaseOn;
      Vec excessPhase;
      if (phaseOn) {
        if (sm.excessWeight != wp) {
          sm.excess = ExcessPhase(f, sm.magDb, sm.phaseRad, wp);
          sm.excessWeight = wp;
        }
        excessPhase = sm.excess;
      }
      fr.fir = p.Fir;
      Vec magDb = fr.magDb;
      Vec db;  // of the whole correction
      FirDesign d;
      // One transform and its buffers serve every response of the design: past the taps its
      // input stays zero. The FIR's bins, the whole correction's dB and their excesses are
      // taken chunk by chunk, the chunks' worst in order.
      ForwardTransform fft(cut.Nc);
      std::fill(fft.Input(), fft.Input() + cut.Nc, 0.0);
      std::size_t written = 0;
      CVec total(bells.empty() ? 0 : m);
      const std::size_t chunks = (m + kChunk - 1) / kChunk;
      std::vector<Excess> overOf(chunks), underOf(chunks);
      const auto response = [&] {
        double* x = fft.Input();
        std::fill(std::copy(d.taps.begin(), d.taps.end(), x), x + std::max(written, d.taps.size()), 0.0);
        written = d.taps.size();
        const Cplx* bins = reinterpret_cast<const Cplx*>(fft.Run());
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
      };
      // Where the FIR's own gain stands more than kRipple over its 1/3-octave level inside the
      // range, as a narrow dip's boost would: by how much, in `over`. Read on a transform of
      // the taps 16 times their length, which resolves every feature they can make, and taken
      // to the points between its bins; in powers, the dB of a bin taken only where it stands
      // over the level.
      Vec over(m, 0.0);
      const double rippleLo = mLo * std::exp2(1.0 / 6), rippleHi = mHi * std::exp2(-1.0 / 6);
      const double rippleRatio = std::pow(10.0, kRipple / 10);
      const int rippleN = std::max(8192, NextPow2(16 * std::max(p.Fir.Taps, 8)));
      const std::size_t rippleBins = std::size_t(rippleN / 2 + 1);
      ForwardTransform rippleFft(rippleN);
      Vec binPower(rippleBins), binOver(rippleBins);
      // The two parts of the last reading: the FIR's own gain over its level (the passes
      // leave kRippleTolerance of it), and the correction's narrow maxima (kNarrowMargin).
      double rippleGain = 0, rippleNarrow = 0;
      // And its narrow parts apart: over the dips' caps at their centres, over the cuts of the
      // narrow maxima (0 where none is past the rule), and whether a maximum stands clearly
      // over the rule's height (see clearPeak).
      double overCaps = 0, overCuts = 0;
      bool clearLeft = false;
      // A narrow maximum of the correction proper standing clearly over the rule's height. The
      // passes read maxima on the caps of the room's narrow dips, as the design is asked for;
      // a cap inside a maximum leaves a dent that parts it in two too low to count, where the
      // taps made none, and the passes leave it as it stands.
      // A drag step after one that designed again for it (see the slopes) reads so from its
      // first design, and the step after that as a fresh run does: read so on every step, a
      // Max Boost drag back to where it started corrected the range 0.17 dB worse than afresh.
      const bool uncappedFromStart = lastsStart && last.readUncapped;
      bool readUncapped = uncappedFromStart, uncappedNeeded = false;
      // Whether the last reading read a cut without the dips' caps (then it holds only with
      // readUncapped as it was).
      bool readWithoutCaps = false;
      const auto clearPeak = [&](const Vec& proper) {
        return NarrowMaximum(f, proper, kNarrowHeightRule + kNarrowMargin, 0.0, onePeriod, kRulesTop);
      };
      // And where the correction proper stands as a narrow maximum or over a narrow dip: by how
      // much over what the rules leave of it.
      const auto RippleOverLevel = [&] {
        double* x = rippleFft.Input();
        const std::size_t taps = std::min(d.taps.size(), std::size_t(rippleN));
        std::fill(std::copy(d.taps.begin(), d.taps.begin() + std::ptrdiff_t(taps), x), x + rippleN, 0.0);
        const Cplx* bins = reinterpret_cast<const Cplx*>(rippleFft.Run());
        for (std::size_t j = 0; j < rippleBins; ++j) binPower[j] = std::max(std::norm(bins[j]), 1e-24);
        const Vec level = SmoothPowerFixed(binPower, 1.0 / 3);
        const double binHz = double(kLabRate) / rippleN;
        Vec proper(m);
        for (std::size_t k = 0; k < m; ++k) proper[k] = db[k] - tg.post[k];
        // The dips' caps at their centres alone, two bins each: the bin and its cap, in order.
        std::vector<std::pair<std::size_t, double>> centreCaps;
        for (const BinCap& c : NarrowDipCaps(f, proper, cut.magDb, mLo, mHi, true))
          for (std::size_t k = c.from; k < c.to; ++k) centreCaps.push_back({k, c.cap});
        std::sort(centreCaps.begin(), centreCaps.end());
        rippleGain = rippleNarrow = 0;
        double overDips = 0, overMaxima = 0;
        // The bins just past the band's ends count too: the points between them and the
        // ends are read on them, and a boost fading out at a range's end stands highest there.
        for (std::size_t j = 0; j < rippleBins; ++j) {
          binOver[j] = 0.0;
          const double fj = double(j) * binHz;
          if (fj <= rippleLo - binHz || fj >= rippleHi + binHz || !(binPower[j] > rippleRatio * level[j])) continue;
          binOver[j] = 10 * std::log10(binPower[j] / level[j]) - kRipple;
          rippleGain = std::max(rippleGain, binOver[j]);
        }
        // The passes take out what stands over the caps across a narrow dip, but one is
        // needed only where the rule reads the dip, at its centre; and what stands over the
        // cuts that leave each maximum kMinBoostWidth wide, or, within kMinBoostWidth of
        // `nearHz`, `width` wide; with `uncapped`, there also over that cut without the dips'
        // caps.
        const auto readOver = [&](double width, double nearHz, bool uncapped) {
          // The readings are independent of each other: jobs of the pool.
          Vec kept, keptAtCentres, wider, widerAtCentres, alone;
          numeric::RunOnPool(nearHz > 0 ? (uncapped ? 5 : 4) : 2, CorrectionThreads(), [&](int i) {
            switch (i) {
              case 0: kept = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi); break;
              case 1: keptAtCentres = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi, true, true); break;
              case 2: wider = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi, true, false, width); break;
              case 3: widerAtCentres = NoNarrowBoost(f, proper, cut.magDb, mLo, mHi, true, true, width); break;
              default: alone = NoNarrowBoost(f, proper, cut.magDb, 1.0, 0.0, true, false, width); break;
            }
          });
          if (nearHz > 0 && uncapped)
            for (std::size_t k = 0; k < m; ++k) {
              wider[k] = std::min(wider[k], alone[k]);
              widerAtCentres[k] = std::min(widerAtCentres[k], alone[k]);
            }
          const double nearLo = nearHz * std::exp2(-kMinBoostWidth), nearHi = nearHz * std::exp2(kMinBoostWidth);
          // Every point on its own, in chunks over the pool; the chunks' largest taken after.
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
              const bool near = nearHz > 0 && f[k] >= nearLo && f[k] <= nearHi;
              over[k] = std::max(over[k], proper[k] - (near ? wider : kept)[k]);
              double dipsAtCentre = proper[k];
              while (nextCap < centreCaps.size() && centreCaps[nextCap].first < k) ++nextCap;
              for (std::size_t i = nextCap; i < centreCaps.size() && centreCaps[i].first == k; ++i)
                dipsAtCentre = std::min(dipsAtCentre, centreCaps[i].second);
              dips = std::max(dips, proper[k] - dipsAtCentre);
              maxima = std::max(maxima, dipsAtCentre - (near ? widerAtCentres : keptAtCentres)[k]);
            }
            dipsOf[from / kChunk] = dips;
            maximaOf[from / kChunk] = maxima;
          }, kChunk);
          overDips = overMaxima = 0;
          for (std::size_t c = 0; c < chunks; ++c) {
            overDips = std::max(overDips, dipsOf[c]);
            overMaxima = std::max(overMaxima, maximaOf[c]);
          }
        };
        readOver(kMinBoostWidth, 0.0, false);
        // The rules' own margins are not worth a design. But a maximum the rule finds that
        // stands within them of the cut to its width is read against a wider cut: a pass
        // does not follow a cut to the hundredth of an octave, and would leave it as narrow.
        // After a design left one standing clearly over the rule's height (see clearPeak), its
        // cut is read without the dips' caps too.
        const NarrowPeak found = NarrowMaximum(f, proper, kNarrowHeightRule - kRuleMargin, 0.0, onePeriod, kRulesTop);
        const NarrowPeak clear = clearPeak(proper);
        clearLeft = clear.found;
        readWithoutCaps = found.found && overMaxima <= kNarrowMargin && clear.found;
        if (found.found && overMaxima <= kNarrowMargin) {
          const bool uncapped = readUncapped && clear.found;
          readOver(kMinBoostWidth + kNarrowAim, uncapped ? clear.at : found.at, uncapped);
        }
        const bool narrowMaximum = found.found && overMaxima > kNarrowMargin;
        rippleNarrow = std::max(overDips > kDipCentreMargin ? overDips : 0.0, narrowMaximum ? overMaxima : 0.0);
        overCaps = overDips;
        overCuts = narrowMaximum ? overMaxima : 0.0;
        return std::max(rippleGain, rippleNarrow);
      };
      const Vec& wanted = tg.sum;
      const auto worseThanRoom = [&] { return worseOnPoints(db, 0.0); };
      // The design's ripple may pass the limit: the target comes down where it did (the
      // weights, and so the factored system, stay). Gives what the passes leave over it;
      // nothing more is tried on a phase design already worse than the room. `ripple` is
      // what the last design left over kRipple.
      // The passes search only near the first design's delay, and the first design near the
      // delay the last run chose: a pass or a drag step costs one panel of solves, not the
      // search.
      double ripple = 0;
      std::size_t excessAt = 0;  // where the last design passed a limit most
      bool stopped = false;
      // A design's response and readings (ripple, over and their parts), kept for the step: a
      // drag step's design afresh mostly comes to the same first design and first pass as the
      // step's own, and a design put back is read again.
      struct Reading {
        Vec taps;
        int iir = 0;
        bool uncapped = false, withoutCaps = false;
        CVec firC;
        Vec db, over;
        Excess excess;
        double rippleGain = 0, rippleNarrow = 0, overCaps = 0, overCuts = 0;
        bool clearLeft = false;
      };
      constexpr std::size_t kReadingsKept = 4;
      std::vector<Reading> readings;
      // The last design's reading stays in firC, db and over (`live` holds the rest) until
      // another is read: readings move between those and the kept ones, never copied (each
      // is a megabyte).
      Reading live;
      bool livePending = false;
      const auto matches = [&](const Reading& x) {
        return x.iir == iirTaken && (!x.withoutCaps || x.uncapped == readUncapped) && x.taps == d.taps;
      };
      const auto keepLive = [&] {
        live.firC = std::move(firC);
        live.db = std::move(db);
        live.over = std::move(over);
        readings.push_back(std::move(live));
        firC.clear();
        db.clear();
        over.clear();
        livePending = false;
      };
      const auto readDesign = [&]() -> Excess {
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
        if (livePending && matches(live)) return taken();
        for (std::size_t i = 0; i < readings.size(); ++i)
          if (matches(readings[i])) {
            Reading x = std::move(readings[i]);
            readings.erase(readings.begin() + std::ptrdiff_t(i));
            if (livePending) keepLive();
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
          keepLive();
          firC = std::move(spare.firC);
          db = std::move(spare.db);
          over = std::move(spare.over);
        }
        over.resize(m);
        const Excess e = response();
        ripple = RippleOverLevel();
        live = {d.taps, iirTaken, readUncapped, readWithoutCaps, {}, {}, {}, e, rippleGain, rippleNarrow,
                overCaps, overCuts, clearLeft};
        livePending = true;
        return e;
      };
      // Takes out of the target, less the FIR's own post shaping, a narrow maximum (after
      // adding `plus`, when given).
      const auto noNarrowBoost = [&](const Vec* plus) {
        for (std::size_t k = 0; k < m; ++k) fr.magDb[k] += (plus ? (*plus)[k] : 0.0) - firPost[k];
        fr.magDb = NoNarrowBoost(f, std::move(fr.magDb), cut.magDb, mLo, mHi);
        for (std::size_t k = 0; k < m; ++k) fr.magDb[k] += firPost[k];
      };
      // What the magnitude design breaks of the rules by its own reading, past their margin; 0
      // where it keeps them. The dips' caps stand kCapUnderRule under the rule, kRipple under
      // 1 dB; in a drag step the FIR's own gain kGainReadMargin under it.
      const double gainRule = 1.0 - kRipple - (lastsStart ? kGainReadMargin : 0.0);
      const auto breaks = [&](double past) {
        return std::max({past - kRuleBreak, overCaps - kCapUnderRule, overCuts, rippleGain - gainRule,
                         clearLeft ? kNarrowMargin : 0.0, 0.0});
      };
      // Whether a drag step's own magnitude design ended its passes on its narrow excess, as
      // they raised it or left it clearly over the rule (see rises).
      bool narrowEnded = false;
      // A target drag step after one that kept the dips' slope: that slope's design starts from
      // the last one's (see CorrectionPath::dipSlopeKept).
      const bool dipsCarried = lastsStart && last.dipSlopeKept && last.narrowBoost == p.MaxBoost;
      const auto designFrom = [&](bool phase, bool warm, bool lastResort = false) {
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
        if (std::any_of(plus.begin(), plus.end(), [](double v) { return v != 0; })) noNarrowBoost(&plus);
        fr.phaseOn = phase;
        fr.phaseRad.assign(phase ? m : 0, 0.0);
        for (std::size_t k = 0; k < fr.phaseRad.size(); ++k) fr.phaseRad[k] = -wp[k] * excessPhase[k];
        fr.nearDelay = !warm ? -1 : phase ? last.phaseDelay : lastResort ? last.dipsDelay : last.magnitudeDelay;
        if (cancelled()) return stopped = true, 0.0;
        d = firDesigner.Design(fr);
        (phase ? path.phaseDelay : path.magnitudeDelay) = d.delay;
        fr.nearDelay = d.delay;
        // Plain variables, not a structured binding: the lambda below reads them.
        double excess = 0;
        std::size_t at = 0;
        if (phase) {
          std::tie(excess, at) = response();
          if (worseThanRoom()) return excess;
          ripple = RippleOverLevel();
        } else {
          std::tie(excess, at) = readDesign();
        }
        // A drag step after one whose design came from the way out's boost slopes takes no
        // passes where its first design breaks the rules: on the demo room, as a
        // target level drag went on, every such step's passes raised the FIR's own gain over
        // its level (0.11, 0.28, 0.32, 0.21, 0.17 dB past the rule's aim) and went to the
        // way out, where the slope took it within the rules with its passes again.
        const bool afterSlope = warm && !phase && !lastResort && lastsStart && last.boostSlopeKept && breaks(excess) > 0;
        // And one after the dips' slope whose first design leaves a narrow maximum clearly over
        // the rule goes to that slope at once: on the room the lab measures first, from +9.5 dB
        // up, each such step's two passes left it clearly over (1.07, 0.14, 0.16 dB), and the
        // dips' slope took it out with its first design.
        const bool afterDips = warm && !phase && !lastResort && dipsCarried && clearLeft;
        if (afterDips) narrowEnded = true;
        const int passes = afterSlope || afterDips ? 0 : phase && warm ? kStepPhasePasses : kLimitPasses;
        // A fresh magnitude design still past Max Boost after its passes takes more: the
        // lowerings for the limit and for the ripple can pull against each other for a few.
        // As a `lastResort`, so does one whose own gain stands past 1 dB over its level, while
        // each of those passes breaks the rules by no more than kRuleBreak past the least
        // before it, and the one that breaks them least is kept: over a reverberant room's
        // dense dips the passes can take the design further from them.
        // A limit outside the range in the heard band is left to the slopes (see breaks).
        const auto morePasses = [&](int pass) {
          if (pass < passes) return excess > kBoostTolerance || rippleGain > kRippleTolerance || rippleNarrow > 0;
          // A drag step's magnitude design whose passes leave only the FIR's own gain past
          // the rule, by less than kGainPastRule, takes one pass more: the way out took three
          // designs for thousandths of a dB there (the boosts' 48 dB/octave slope and two
          // passes), one step in five of a target level drag in the benchmarks' room.
          if (!phase && lastsStart && !lastResort && !afterSlope && pass == passes && excess <= kRuleBreak && rippleNarrow == 0 &&
              !clearLeft && rippleGain > gainRule && rippleGain < gainRule + kGainPastRule)
            return true;
          const double fe = f[at];
          const bool outside = fe >= 20 && fe <= 20000 && (fe < mLo || fe > mHi);
          return !phase && !warm && pass < kRescuePasses &&
                 ((excess > kRuleBreak && !outside) || (lastResort && rippleGain > 1.0 - kRipple));
        };
        struct Pass {
          FirDesign d;
          double breaks;
          Vec narrow, given;
        };
        std::optional<Pass> least;
        // Whether the design as it stands breaks the rules less than every pass before it.
        const auto weigh = [&] {
          const double now = breaks(excess);
          if (least && now >= least->breaks) return false;
          least = Pass{d, now, narrow, fr.magDb};
          return true;
        };
        if (lastResort) weigh();
        int rises = 0;  // passes in a row that raised the narrow excess
        for (int pass = 0; morePasses(pass); ++pass) {
          for (std::size_t k = 0; k < m; ++k) {
            if (db[k] - boostLimit[k] > 0) fr.magDb[k] -= (1.5 + pass) * (db[k] - boostLimit[k]) + kBoostTolerance / 2;
            if (cutLimit[k] - db[k] > 0) fr.magDb[k] += (1.5 + pass) * (cutLimit[k] - db[k]) + kBoostTolerance / 2;
            fr.magDb[k] -= (1.5 + pass) * over[k];
            narrow[k] -= (1.5 + pass) * over[k];
          }
          // What the passes took out may leave a narrow maximum standing between.
          noNarrowBoost(nullptr);
          if (cancelled()) return stopped = true, 0.0;
          d = firDesigner.Design(fr);
          const double excessBefore = excess, narrowBefore = rippleNarrow, gainBefore = rippleGain;
          const bool clearBefore = clearLeft;
          std::tie(excess, at) = readDesign();
          if (lastResort && !weigh() && pass >= passes && breaks(excess) > least->breaks + kRuleBreak) break;
          // A phase design whose boost a pass does not halve is given up: it is left out, and
          // the magnitude designed alone follows. So is, in a drag step, one whose narrow
          // maximum a pass does not halve: the one pass left would not take the rest.
          if (phase && excess > 4 * kBoostTolerance && excess > 0.5 * excessBefore) break;
          if (phase && warm && narrowBefore > 0 && rippleNarrow > 0.5 * narrowBefore) break;
          // A drag step's magnitude design past a limit by more than the rules' margin that a
          // pass takes less than a third off is designed afresh at once (see design).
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
        if (least && least->breaks < breaks(excess)) {
          d = std::move(least->d);
          narrow = std::move(least->narrow);
          fr.magDb = std::move(least->given);
          std::tie(excess, at) = readDesign();
        }
        excessAt = at;
        (phase ? path.phaseNarrow : path.magnitudeNarrow) = std::move(narrow);
        (phase ? path.phaseDesign : path.magnitudeDesign) = {fr.magDb, db, iirDb, magDb};
        path.narrowBoost = p.MaxBoost;
        return excess;
      };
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
      bool dipsFirstKept = false;
      // The ask `ask` with its boosts, less the FIR's own post shaping, no steeper than `slope`
      // (the same ask for 0).
      const auto askSloped = [&](const Vec& ask, double slope) {
        Vec sloped(m);
        for (std::size_t k = 0; k < m; ++k) sloped[k] = ask[k] - firPost[k];
        if (slope > 0) sloped = BoostsNoSteeper(f, sloped, slope);
        for (std::size_t k = 0; k < m; ++k) sloped[k] += firPost[k];
        return sloped;
      };
      // The dips' slope's design kept: its path apart, the magnitude's own put back to that of
      // `delay`, `narrow` and `design`.
      const auto dipsPathApart = [&](int delay, Vec narrow, LastDesign design) {
        path.dipsDelay = path.magnitudeDelay;
        path.dipsNarrow = std::move(path.magnitudeNarrow);
        path.dipsDesign = std::move(path.magnitudeDesign);
        path.magnitudeDelay = delay;
        path.magnitudeNarrow = std::move(narrow);
        path.magnitudeDesign = std::move(design);
      };
      const auto design = [&](bool phase) {
        if (!phase && dipsCarried) {
          const Vec steep = magDb;
          magDb = askSloped(steep, kDipCapSlopes[0]);
          const double excess = designFrom(false, true, true);
          if (stopped) return excess;
          magDb = steep;
          if (breaks(excess) <= 0 && !worseThanRoom()) {
            dipsFirstKept = true;
            return excess;
          }
        }
        double excess = designFrom(phase, lastsStart);
        if (!stopped && lastsStart && !phase && (excess > kRuleBreak || (kind == 0 && worseThanRoom())))
          excess = designFrom(phase, false);
        return excess;
      };
      // A phase the taps cannot follow costs magnitude, and its ringing can pass the boost
      // limit: such a phase correction is left out, the magnitude designed alone as without
      // PHASE. So is one that leaves the magnitude well short of what was asked for, over the
      // range or over its low end, or that ripples the gain as a narrow dip's boost would.
      // A phase left out on this IR at these settings stays out for the drag: it is not
      // designed again each step.
      const bool tryPhase = phaseOn && !(lastsStart && last.phaseLeftOut);
      double excess = design(tryPhase);
      if (stopped) return false;
      if (phaseOn && !tryPhase) {
        phaseLeftOut = true;
      } else if (phaseOn && (excess > kBoostTolerance || worseThanRoom())) {
        phaseLeftOut = true;
        excess = design(false);
      } else if (phaseOn) {
        // Against what the magnitude asked for would give (a magnitude design comes close
        // to it), without a second design.
        const auto deviations = [&](const Vec& corr) {
          return std::pair{OctaveDeviation(f, sm.magDb, wanted, mLo, mHi, &corr),
                           OctaveDeviation(f, sm.magDb, wanted, mLo, lfHi, &corr)};
        };
        Vec askedDb(m);
        for (std::size_t k = 0; k < m; ++k) askedDb[k] = magDb[k] + iirDb[k];
        const auto withPhase = deviations(db), ideal = deviations(askedDb);
        // The FIR's own gain no more than 1 dB above its 1/3-octave level in the range.
        if (withPhase.first > ideal.first + kPhaseCost || withPhase.second > ideal.second + kPhaseCost ||
            ripple > 1.0 - kRipple) {
          phaseLeftOut = true;
          excess = design(false);
        }
      }
      if (stopped) return false;
      bool slopeKept = false, dipsKept = false;
      if ((!phaseOn || phaseLeftOut) && breaks(excess) > 0) {
        const bool clearFirst = clearLeft;
        // The slopes help the narrow rules and the limits outside the range, in the heard band;
        // Max Boost passed is the taps' ripple, which they do not change.
        const double fe = f[excessAt], firstExcess = excess;
        const bool narrowBreaks = breaks(-1e9) > 0;
        const bool steepBreaks =
            narrowBreaks || (excess > kRuleBreak && fe >= 20 && fe <= 20000 && (fe < mLo || fe > mHi));
        const Vec steep = magDb;
        // The ask with its boosts no steeper than `slope` (the same ask for 0), into magDb: by
        // how much it was lowered.
        const auto askNoSteeper = [&](double slope) {
          magDb = askSloped(steep, slope);
          double lowered = 0;
          for (std::size_t k = 0; k < m; ++k) lowered = std::max(lowered, steep[k] - magDb[k]);
          return lowered;
        };
        // A design kept, with what its path keeps, and put back.
        struct Kept {
          FirDesign d;
          int delay;
          Vec narrow;
          LastDesign design;
        };
        const auto keep = [&] { return Kept{d, path.magnitudeDelay, path.magnitudeNarrow, path.magnitudeDesign}; };
        const auto putBack = [&](Kept k) {
          d = std::move(k.d);
          path.magnitudeDelay = k.delay;
          path.magnitudeNarrow = std::move(k.narrow);
          path.magnitudeDesign = std::move(k.design);
          excess = readDesign().first;
        };
        Kept best = keep();
        double bestBreaks = breaks(excess);
        bool bestNow = true;  // the design as it stands is the best
        // One that keeps the rules but leaves the response worse than the room is no way out of
        // a correction that is better: the correction would come out as none.
        const bool firstWorse = worseThanRoom();
        // The design just made against the best so far, kept where it breaks the rules less and
        // is no worse than the room: whether it keeps them.
        const auto weighDesign = [&] {
          bestNow = (firstWorse || !worseThanRoom()) && breaks(excess) < bestBreaks;
          if (!bestNow) return false;
          bestBreaks = breaks(excess);
          if (bestBreaks == 0) return true;
          best = keep();
          return false;
        };
        readUncapped = true;
        uncappedNeeded = clearFirst;
        // A drag step whose own passes raised its narrow excess goes to the dips' slopes at
        // once: on the room the lab measures first, the same ask afresh and the boosts' slopes
        // each raised it the same way, four or five designs each, where the dips' slope took
        // it out with one pass. So does one that left a narrow maximum clearly over the rule
        // under the dips' caps: the same ask read without them took four or five designs
        // there too, and on every drag of the benchmark the dips' slope came out with fewer
        // designs in all, and as near a fresh run or nearer.
        const bool dipsFirst = lastsStart && (narrowEnded || clearFirst);
        for (double slope : kBoostSlopes) {
          if (dipsFirst) break;
          // An ask the slope leaves within the rules' margin is not worth a design.
          const double lowered = askNoSteeper(slope);
          if (slope > 0 ? !steepBreaks || lowered < kRuleBreak : !clearFirst) continue;
          excess = designFrom(false, false);
          if (stopped) return false;
          if (weighDesign()) {
            slopeKept = slope > 0;
            break;
          }
        }
        // Past the limit just outside an end, where the taps ring on the step from the boost to
        // none: the ask's boost faded in there over `fadeLo` or `fadeHi` (kFirEndFadeDb), then
        // twice that, and at the other end too where the ringing moves there.
        const auto endBoost = [&](bool low) {
          double most = 0;
          for (std::size_t k = 0; k < m; ++k)
            if (low ? f[k] >= mLo && f[k] <= mLo + onePeriod : f[k] >= mHi - onePeriod && f[k] <= mHi)
              most = std::max(most, steep[k] - firPost[k]);
          return most;
        };
        double fadeLo = 0, fadeHi = 0, endExcess = firstExcess, endAt = fe;
        for (int round = 0; round < kEndFadeRounds && bestBreaks > 0 && !dipsFirst; ++round) {
          const bool low = endAt < mLo;
          if (endExcess <= kRuleBreak || endAt < 20 || endAt > 20000 || (!low && endAt <= mHi) ||
              std::fabs(endAt - (low ? mLo : mHi)) > kEndRingPeriods * onePeriod)
            break;
          double& fade = low ? fadeLo : fadeHi;
          fade = fade > 0 ? 2 * fade : onePeriod * std::max(1.0, endBoost(low) / kFirEndFadeDb);
          for (std::size_t k = 0; k < m; ++k) {
            const double boost = steep[k] - firPost[k];
            magDb[k] = steep[k];
            if (boost <= 0 || f[k] < mLo || f[k] > mHi) continue;
            const double x = std::min(fadeLo > 0 ? (f[k] - mLo) / fadeLo : 1.0, fadeHi > 0 ? (mHi - f[k]) / fadeHi : 1.0);
            if (x < 1) magDb[k] = firPost[k] + boost * 0.5 * (1 - std::cos(kPi * x));
          }
          excess = designFrom(false, false);
          if (stopped) return false;
          endExcess = excess;
          endAt = f[excessAt];
          if (weighDesign()) break;
        }
        // None keeps them: the one of them all that breaks them least (a slope between can).
        if (!bestNow) putBack(std::move(best));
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
        std::optional<Kept> beforeDips;
        for (double capSlope : kDipCapSlopes) {
          if (!narrowBreaks || breaks(excess) <= 0 || askNoSteeper(capSlope) < kRuleBreak) break;
          const double before = breaks(excess);
          Kept chosen = keep();
          if (!beforeDips) beforeDips = chosen;
          excess = designFrom(false, dipsCarried && capSlope == kDipCapSlopes[0], true);
          if (stopped) return false;
          const double keptUnder = firstWorse ? std::min(before, kRuleMargin) : before;
          if ((!firstWorse && worseThanRoom()) || breaks(excess) >= keptUnder) putBack(std::move(chosen));
          else dipsKept = true;
        }
        if (dipsKept) dipsPathApart(beforeDips->delay, std::move(beforeDips->narrow), std::move(beforeDips->design));
        readUncapped = uncappedFromStart;
        magDb = steep;
      }
      path.phaseLeftOut = phaseLeftOut;
      path.readUncapped = uncappedNeeded;
      path.boostSlopeKept = slopeKept;
      path.dipSlopeKept = dipsKept || dipsFirstKept;
      if (dipsFirstKept) {
        // The magnitude's own path stays where the last step left it.
        dipsPathApart(last.magnitudeDelay, last.magnitudeNarrow, lastMagnitudeDesign);
        path.readUncapped = uncappedFromStart;
      }
      // A lower start that leaves the range or the low end below it no better than the room
      // gives way to the next.
      const bool noBetter = nothingInRange || worseThanRoom() || worseInBands();
      if (!lastStart && (noBetter || !LowEndBetter(f, sm.magDb, wanted, db, roomLo))) continue;
      // Still worse than the room: the delay alone.
      if (noBetter) {
        phaseLeftOut = phaseOn;
        std::fill(d.taps.begin(), d.taps.end(), 0.0);
        d.taps[std::size_t(std::clamp(d.latency, 0, int(d.taps.size()) - 1))] = 1.0;
        response();
        // The bells of FIR + IIR were fitted to leave the FIR the range above the split: alone
        // they can leave it worse than the room. They are fitted for all of it then, fewer
        // while even so they leave it worse, and dropped at last.
        if (kind == 2 && !bells.empty() && (worseThanRoom() || worseInBands())) {
          const auto bellsAloneWorse = [&] {
            response();
            return bellsWorse(db);
          };
          if (!fitBells(true, p.Iir.FilterCount)) return false;
          if (!fewerBellsWhileWorse(bellsAloneWorse, false)) return false;
          response();
          // No bells either: the FIR designed on none, which a bass boost in the target needs.
          // The rules take that boost back at the range's start, the bells kept left the low
          // end worse than the room, and the FIR designed on them was judged by it. It stays
          // where it betters the room and keeps the rules.
          if (bells.empty()) {
            const FirDesign bare = d;
            magDb = firAskOn(iirDb);
            excess = designFrom(false, false);
            if (stopped) return false;
            if (worseThanRoom() || worseInBands() || breaks(excess) > 0) {
              d = bare;
              response();
              // Nor that: the bells alone fitted to the ask's shape, as the IIR's are.
              if (!levelFreeAskOf().empty()) {
                if (!fewerBellsWhileWorse(bellsAloneWorse, false, true)) return false;
                response();
                r.BellsWorseThanRoom = bells.empty();
              }
            }
          }
        }
      }
      // Under their first period the taps add a few hundredths of a dB sloping over a bell's
      // flank: a maximum the bells alone kept wide enough came out 0.319 octave wide at 79 Hz
      // in the 1.6 s room. There the bells are kept wide with the taps' dB added to theirs,
      // where that takes the maximum out and leaves the correction no worse than the room.
      if (kind == 2 && !bells.empty()) {
        Vec proper(m);
        for (std::size_t k = 0; k < m; ++k) proper[k] = db[k] - tg.post[k];
        const auto narrowUnderTaps = [&] { return NarrowMaximum(f, proper, kNarrowHeightRule, 0.0, 0.0, onePeriod).found; };
        if (narrowUnderTaps()) {
          Vec taps(m);
          for (std::size_t k = 0; k < m; ++k) taps[k] = proper[k] - iirDb[k];
          const std::vector<IirBand> keptBells = bells;
          const BellCurves keptResponses = bellResponses;
          const CVec keptC = iirC;
          const Vec keptDb = iirDb;
          if (KeepBellsWide(bells, bellResponses, f, cut.magDb, mLo, mHi, false, *path.bells, onePeriod, &taps)) {
            bellResponses = LimitIirBoost(bells, f, boostLimit, cutLimit, *path.bells);
            takeBellResponses();
            response();
            for (std::size_t k = 0; k < m; ++k) proper[k] = db[k] - tg.post[k];
            if (bells.empty() || narrowUnderTaps() || worseThanRoom() || worseInBands()) {
              bells = keptBells;
              bellResponses = keptResponses;
              ++iirTaken;
              iirC = keptC;
              iirDb = keptDb;
              response();
            }
          }
        }
      }
      r.AeqFirTaps = d.taps;
      r.AeqLatencySamples = d.latency;
    }
    path.start = int(attempt);
    break;
  }
  // A phase correction left out is none: the lab says so from the curve.
  if (phaseLeftOut) r.AeqCorrCurvePhase = Vec(m, 0.0);
  r.AeqLatencyMs = r.AeqLatencySamples / 48.0;
  r.AeqIirFreq.clear();
  r.AeqIirGainCode.clear();
  r.AeqIirQCode.clear();
  for (const auto& b : bells) {
    r.AeqIirFreq.push_back(b.freqHz);
    r.AeqIirGainCode.push_back(b.gainCode);
    r.AeqIirQCode.push_back(b.qCode);
  }

  // Predictions from what the device will run.
  CVec c(m);
  for (std::size_t k = 0; k < m; ++k) c[k] = firC[k] * iirC[k];
  // The cut, its smoothing and the IR's times stay with sm: the same response to the bit
  // predicts the same.
  Predictions& known = sm.predicted;
  if (m > 0 && known.latency == r.AeqLatencySamples && known.peak == peak && known.response.size() == m &&
      std::memcmp(known.response.data(), c.data(), m * sizeof(Cplx)) == 0) {
    CopyPredictions(known.results, r);
    return true;
  }
  // The spectrum and the two impulse responses first, then the corrected spectra and the
  // responses' levels: each step's parts are independent, jobs of the pool.
  Vec aeqMagn, aeqPhase, correctionLin, correctedLin;
  // The corrected cut as a measurement through the correction takes it: the window where the
  // correction's delay puts the direct sound, `latency` samples on, over the IR convolved
  // with the correction. The windowed cut times the correction differs at the window's
  // ends, where it keeps the correction's tail past the stop and leaves out what it brings
  // in of the room's tail from beyond: in a long reverberant room that was half a dB in the
  // bass. The IR's samples that end with the window, one transform long, convolved on that
  // transform are exact over the window for as much of the correction as precedes it there
  // (at least the 8192 samples the transform holds past the cut).
  const int latency = r.AeqLatencySamples, count = int(cut.hc.size()), nc = cut.Nc;
  CVec windowedCut;
  const auto throughCorrection = [&] {
    if (known.segmentLatency != latency || known.segment.size() != m) {
      Vec s(std::size_t(nc), 0.0);
      const int first = cut.firstSample + latency + count - nc + ir.nNeg;
      for (int j = std::max(0, -first); j < nc && first + j < ir.N; ++j) s[std::size_t(j)] = ir.h[std::size_t(first + j)];
      known.segment = ForwardReal(s.data(), nc);
      known.segmentLatency = latency;
    }
    CVec y(m);
    for (std::size_t k = 0; k < m; ++k) y[k] = known.segment[k] * c[k];
    const Vec z = InverseReal(y, nc);
    Vec buf(std::size_t(nc), 0.0);
    for (int i = 0, j = int(Wrap(cut.firstSample + latency, nc)); i < count; ++i, j = j + 1 == nc ? 0 : j + 1)
      buf[std::size_t(j)] = z[std::size_t(nc - count + i)] * cut.window[std::size_t(i)];
    windowedCut = ForwardReal(buf.data(), nc);
  };
  const auto spectrum = [&] {
    Vec unwrap, groupDly;
    SpectrumArrays(c, f, 0.0, aeqMagn, aeqPhase, unwrap, groupDly);
    r.AeqPhaseUnwrap = std::move(unwrap);
    r.AeqGroupDly = std::move(groupDly);
  };
  const auto correctionIr = [&] {
    const Vec ci = InverseReal(c, cut.Nc);
    const std::size_t n = std::min<std::size_t>(kCorrectionTail, ci.size());
    correctionLin.assign(ci.begin(), ci.begin() + std::ptrdiff_t(n));
    for (double& v : correctionLin) v *= 100.0;
  };
  const auto correctedIr = [&] {
    CVec y(m);
    for (std::size_t k = 0; k < m; ++k) y[k] = cut.spectrum[k] * c[k];
    const Vec yt = InverseReal(y, cut.Nc);
    const std::size_t n = std::min<std::size_t>(cut.hc.size() + kCorrectionTail, std::size_t(cut.Nc));
    correctedLin.resize(n);
    const std::size_t nc = std::size_t(cut.Nc);
    for (std::size_t i = 0, j = Wrap(cut.firstSample, cut.Nc); i < n; ++i, j = j + 1 == nc ? 0 : j + 1)
      correctedLin[i] = 100.0 * yt[j] / peak;
  };
  numeric::RunOnPool(4, CorrectionThreads(), [&](int i) {
    i == 0 ? spectrum() : i == 1 ? correctionIr() : i == 2 ? correctedIr() : throughCorrection();
  });
  // The corrected cut's dB and phase; the smoothed one is that smoothed as the verify
  // smooths what it measures, the phase about the correction's delay, which the verify's
  // alignment takes out. Each point is worked out on its own, in chunks as the levels are;
  // the unwrap runs over them all after.
  Vec sumMagn(m), sumPhase(m);
  const auto corrected = [&](int chunk) {
    const std::size_t from = std::size_t(chunk) * kChunk, to = std::min(m, from + kChunk);
    const auto& kernels = numeric::Kernels();
    kernels.InterleavedToDbPhase(reinterpret_cast<const double*>(windowedCut.data() + from), sumMagn.data() + from,
                                 sumPhase.data() + from, std::int32_t(to - from));
    // Under 1e-10 (-200 dB) the floor.
    for (std::size_t k = from; k < to; ++k) sumMagn[k] = sumMagn[k] > -200.0 ? sumMagn[k] + cut.levelShift : -200.0;
    kernels.WrapPhase(sumPhase.data() + from, sumPhase.data() + from, std::int32_t(to - from));
  };
  Vec correctionDb(correctionLin.size()), correctedDb(correctedLin.size());
  const int pointChunks = int((m + kChunk - 1) / kChunk);
  const int correctionChunks = int((correctionLin.size() + kChunk - 1) / kChunk);
  const int correctedChunks = int((correctedLin.size() + kChunk - 1) / kChunk);
  const auto levels = [&](const Vec& lin, Vec& db, int chunk) {
    const std::size_t from = std::size_t(chunk) * kChunk;
    LevelDb(lin.data() + from, db.data() + from, std::min(lin.size() - from, kChunk));
  };
  numeric::RunOnPool(pointChunks + correctionChunks + correctedChunks, CorrectionThreads(), [&](int i) {
    if (i < pointChunks)
      corrected(i);
    else if (i < pointChunks + correctionChunks)
      levels(correctionLin, correctionDb, i - pointChunks);
    else
      levels(correctedLin, correctedDb, i - pointChunks - correctionChunks);
  });
  PhaseArrays(f, sumPhase, r.IrCutEqPhaseUnwrap, r.IrCutEqGroupDly);
  r.IrCutEqMagn = std::move(sumMagn);
  r.IrCutEqPhase = std::move(sumPhase);
  const bool smoothMagn = AnySmoothing(p.SmoothMagn), smoothPhase = AnySmoothing(p.SmoothPhase);
  r.IrCutSmoothEqMagn = r.IrCutEqMagn;
  r.IrCutSmoothEqPhase = r.IrCutEqPhase;
  r.IrCutSmoothEqPhaseUnwrap = r.IrCutEqPhaseUnwrap;
  r.IrCutSmoothEqGroupDly = r.IrCutEqGroupDly;
  // One after the other: each smoothing spreads its own points over the pool.
  if (smoothMagn) r.IrCutSmoothEqMagn = SmoothMagnitudeDb(r.IrCutEqMagn, p.SmoothMagn);
  if (smoothPhase) {
    const double delay = 2 * kPi * r.AeqLatencySamples / kLabRate;
    Vec ph(m);
    for (std::size_t k = 0; k < m; ++k) ph[k] = r.IrCutEqPhase[k] + delay * f[k];
    ph = SmoothPhase(ph, p.SmoothPhase);
    for (std::size_t k = 0; k < m; ++k) ph[k] -= delay * f[k];
    numeric::Kernels().WrapPhase(ph.data(), ph.data(), std::int32_t(m));
    PhaseArrays(f, ph, r.IrCutSmoothEqPhaseUnwrap, r.IrCutSmoothEqGroupDly);
    r.IrCutSmoothEqPhase = std::move(ph);
  }
  r.AeqTime = TimeAxisOf(r.Times, 0, correctionLin.size());
  r.AeqLin = std::move(correctionLin);
  r.AeqDb = std::move(correctionDb);
  r.IrCutEqTime = TimeAxisOf(r.Times, cut.firstSample, correctedLin.size());
  r.IrCutEqLin = std::move(correctedLin);
  r.IrCutEqDb = std::move(correctedDb);
  r.AeqMagn = std::move(aeqMagn);
  r.AeqPhase = std::move(aeqPhase);
  known.response = std::move(c);
  known.latency = r.AeqLatencySamples;
  known.peak = peak;
  CopyPredictions(r, known.results);
  return true;
}

}  // namespace audio
