// The bells' fit: the IIR part of a correction, all of it for the IIR, the low end (and broad
// features) for FIR + IIR. Takes the bells' ask (dm) with its weights and limits; gives the
// bells after their limits and rules (see aeq_stage_e_bells.cpp), their responses and their
// product (iirC, iirDb), fewer bells while they leave the room worse, and the bells kept wide
// with the taps' share added once the FIR is designed.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/audio/aeq_rules.h"
#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/q_table.h"

namespace audio::stage_e {

namespace {

// How much nearer the ask (weighted rms dB) a fit with the rules inside must end, after the
// rules, than the free fit for it to be kept: a drag's steps follow the way the first fit
// took, and the free one's steps keep their designs few.
constexpr double kRulesInsideGain = 0.02;
// The ways a fit is made: 0 freely, 1 the rules inside, 2 those from the joint refinement
// on, 3 the rules and the dips' caps inside.
constexpr int kUnderCaps = 3;
// How far (dB) the fit with the rules inside may stand over a narrow dip's cap before one
// more is made under the caps: a few hundredths the dips' mend leaves alone.
constexpr double kCapsPassed = 0.05;
// How much nearer the target's bands (dB) the fit from a stopped start must leave them to be
// kept: the fit kept otherwise leaves the drags' steps their way.
constexpr double kStoppedGain = 0.02;
// A boost asked at the range's start under this (dB) is left to the fit's own placement.
constexpr double kStartBoostStopped = 2.0;
// The pair that stops a boost at the start: the boost's Q there (the fit's bounds keep it
// wide enough), and the cut's place (a share of the start's frequency) and Q. A cut is free
// of the boosts' width, and one about 1/4 octave wide still leaves 0 dB half an octave below
// the start.
constexpr double kStartBoostQ = 2.0, kStartCutAt = 0.9, kStartCutQ = 4.0;

// The point of the fit's range start where a boost is asked for and nothing is boosted below
// (the fit's points reaching past): a bell's skirt, at least 1/3 octave wide at half gain,
// spills past such a start, and a fit started on the ask's extrema keeps its boosts off the
// start instead, leaving the first bands short. The points' count where none.
std::size_t StartToStop(const IirRequest& r) {
  const std::size_t n = r.freq.size();
  if (r.upper.empty() || n < 3 || !RuleOn(Rule::NothingOutside) || r.count < 3 || !(r.loFreq > 20)) return n;
  std::size_t k = 0;
  while (k < n && r.freq[k] < std::ceil(r.loFreq)) ++k;
  if (k == 0 || k + 1 >= n || r.freq.front() > r.loFreq * std::exp2(-1.0 / 6)) return n;
  return r.target[k] > kStartBoostStopped && r.weight[k] > 0 ? k : n;
}

// How much worse one of a fit's two figures (the range's, its low end's) may be than
// another's for the fit to be kept on a better sum: more would trade the range for the low
// end, or back, past what the figures hold as no move.
constexpr double kFigureSlack = 0.05;

// The least figure (dB) a refinement's cost is weighed by: under it the figure's slope
// would weigh a few hundredths more than the other's whole.
constexpr double kFigureFloor = 0.05;
// How much better the refined bells' figures' sum must be to be kept: less is within what the
// taps' design after them moves.
constexpr double kRefinedGain = 0.02;

// Whether figures a are better than b: their sum lower by more than `margin`, neither worse
// by more than the slack.
bool FiguresBetter(const std::pair<double, double>& a, const std::pair<double, double>& b, double margin) {
  return a.first + a.second < b.first + b.second - margin && a.first <= b.first + kFigureSlack &&
         a.second <= b.second + kFigureSlack;
}

}  // namespace

void Attempt::NoBells() {
  ++iirTaken;
  bells.clear();
  iirDb.assign(m, 0.0);
  iirC.assign(m, Cplx(1.0, 0.0));
}

// The IIR part from the bells' responses after their limits.
void Attempt::TakeBellResponses() {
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
}

// The bells' fit request on `ask`: its points (past the range's shoulders too, where the
// bells are to leave 0 dB), weights and limits, and in `underCaps` the upper limits with the
// room's narrow dips' caps (none where `dipCaps` is empty).
IirRequest Attempt::BellsRequest(const Vec& ask, bool share, int count, const std::vector<BinCap>& dipCaps,
                                 Vec& underCaps) const {
  IirRequest ir;
  underCaps.clear();
  const double a = std::max(10.0, mLo / 2.5), b = std::min(22000.0, share ? mHi : mHi * 2);
  const double shoulderLo = mLo / std::sqrt(2.0), shoulderHi = mHi * std::sqrt(2.0);
  const double firstBandFrom = mLo * std::exp2(-1.0 / 6);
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
    // Below the range's first band, where the room stands under the target, the ask's 0 dB
    // is a bound, not a level: the upper limit keeps nothing boosted there, and a cut that
    // steepens the boost's edge at the start takes nothing from the bands the range is judged
    // by. Bells that share the range with the taps keep it a level: their fits are weighed
    // with the taps' estimate, and freed there they traded the low end for the start.
    if (!share && keepOutside && x >= shoulderLo && x < firstBandFrom && tg.target[j] > sm.third[j]) w = 0;
    if (x < shoulderLo || x > shoulderHi) w = std::max(w, kOutsideWeight);
    if (x < kLowEnd) w *= lowEndWeight;
    ir.weight.push_back(w);
    // The limits the bells' sum keeps, the nearer of the two bins' about the point.
    ir.upper.push_back(std::min(boostLimit[j], boostLimit[j + 1]));
    double under = ir.upper.back();
    for (const BinCap& c : dipCaps)
      if (j + 1 >= c.from && j < c.to) under = std::min(under, c.cap);
    underCaps.push_back(under);
    ir.lower.push_back(std::max(cutLimit[j], cutLimit[j + 1]));
  }
  if (std::all_of(ir.lower.begin(), ir.lower.end(), [](double v) { return v < -1e8; })) ir.lower.clear();
  ir.count = std::clamp(count, 0, kMaxIirBands);
  ir.minGain = std::max(-15.0, p.Iir.MinGain);
  ir.maxGain = std::min(15.0, std::min(p.Iir.MaxGain, std::max(0.0, maxBoost)));
  ir.loFreq = mLo;
  ir.hiFreq = mHi;
  if (RuleOn(Rule::NoNarrowMaximum)) ir.minBoostWidth = kMinBoostWidth;
  // From the bands the last step's fit ended on, or the first fit's where they stand nearer.
  ir.warm = last.iirFit;
  ir.seed = last.iirFirst;
  ir.cancelled = cancelled;
  return ir;
}

// IIR part: all of it for kind 1, the low end (and broad features) for kind 2; `alone`,
// all of it for kind 2 too, where its FIR came out as none. At most `count` bells.
bool Attempt::FitBells(bool alone, int count, bool levelFree) {
  NoBells();
  if (kind == 0) return true;
  const bool share = kind == 2 && !alone;
  // From a nearby fit's bands (a drag's step), once, the way that fit was made (under the
  // rules, without the dips' caps, on the ask it was made on: a step's fit keeps its cost).
  const bool warm = IirStartUsable(last.iirFit, count);
  // The asks: the bells' own, and those the rules shape less (see Asks). The dips' caps are
  // read on the ask's sides, where the rule reads the bells' own, and a narrow maximum's cut
  // on its floor, which a shallow valley beside it can set high: each can take a broad
  // feature from the fit, where the mends after it and the fit under the caps keep the
  // rules instead.
  const int others = levelFree ? 0 : otherAsks;
  const int firstAsk = warm ? std::min(last.iirAsk, others) : 0, lastAsk = warm ? firstAsk : others;
  if (cancelled()) return false;
  if (auto points = IirPointsOf(f); !path.bells || path.bells->points != points) {
    path.bells = std::make_shared<BellResponses>();
    path.bells->points = std::move(points);
  }
  path.bells->NextStep();
  std::vector<int> asks;
  for (int which = firstAsk; which <= lastAsk; ++which) {
    // One the rules left as the one before it is not fitted again.
    if (which == firstAsk || (levelFree ? LevelFreeAskOf() : AskOf(which)) != AskOf(which - 1)) asks.push_back(which);
  }
  std::vector<std::optional<FittedBells>> fits(asks.size());
  std::vector<StoppedAhead> stopped(asks.size());
  if (!FitAsks(asks, share, count, warm, levelFree, lastAsk > firstAsk, fits, stopped)) return false;
  std::vector<const FittedBells*> kept;
  for (const std::optional<FittedBells>& fitted : fits) kept.push_back(fitted ? &*fitted : nullptr);
  const std::size_t chosen = ChosenFit(kept);
  if (chosen == fits.size()) {
    if (path.iirFirst.empty()) path.iirFirst = path.iirFit;
    TakeBellResponses();
    return true;
  }
  std::optional<FittedBells>& best = fits[chosen];
  // Only afresh: a drag's steps start from the fit the path took.
  if (!warm && last.iirFit.empty()) {
    const Vec& ask = levelFree ? LevelFreeAskOf() : AskOf(best->ask);
    if (StoppedAhead& ahead = stopped[chosen]; ahead.made) {
      path.bells->Take(std::move(ahead.own));
      best = std::move(ahead.fit);
    } else {
      Vec underCaps;
      const IirRequest ir = BellsRequest(ask, share, count, {}, underCaps);
      const bool weighed = lastAsk > firstAsk || share;
      if (share && lastAsk == firstAsk) best->figures = BandFigures(best->responses, share);
      if (!FitFromStoppedStart(ir, share, weighed, *best, *path.bells)) return false;
    }
    if (share && !RefineOnBands(ask, count, *best)) return false;
  }
  bells = std::move(best->bells);
  bellResponses = std::move(best->responses);
  path.iirFit = std::move(best->params);
  path.iirRulesInside = best->rulesInside;
  path.iirAsk = best->ask;
  if (path.iirFirst.empty()) path.iirFirst = path.iirFit;
  TakeBellResponses();
  return true;
}

// Which of the asks' `fits` (null where none) is kept: the asks differ, so their fits are
// weighed by the band levels they leave. Another's fit is kept over that of the bells' own
// ask where it betters them by more than the slack: within it the figures hold no move, and a
// drag's steps follow the ask the fit kept. Their count where none is.
std::size_t Attempt::ChosenFit(const std::vector<const FittedBells*>& fits) {
  std::size_t best = fits.size();
  for (std::size_t i = 0; i < fits.size(); ++i) {
    if (!fits[i]) continue;
    if (best == fits.size() ||
        FiguresBetter(fits[i]->figures, fits[best]->figures, fits[best]->ask == 0 ? kFigureSlack : 0.0))
      best = i;
  }
  return best;
}

// The bells fitted to each of `asks` (see FitBells) into `fits`, with their band figures
// where `weighed`. On more than one thread every way of every ask is fitted side by side on
// the pool, each on responses of its own; then the ways made one after another would have
// taken (see FitWays) are kept in that order, and their responses brought back in it. A
// fresh fit's stopped start is made in `stopped` on the kept fit of the ask chosen among
// those weighed so far while others still fit, and dropped once the choice passes over it.
// False where cancelled.
bool Attempt::FitAsks(const std::vector<int>& asks, bool share, int count, bool warm, bool levelFree, bool weighed,
                      std::vector<std::optional<FittedBells>>& fits, std::vector<StoppedAhead>& stopped) {
  std::vector<AskWays> ways;
  std::vector<const Vec*> askOf;
  for (int which : asks) {
    askOf.push_back(&(levelFree ? LevelFreeAskOf() : AskOf(which)));
    ways.push_back(WaysOf(*askOf.back(), which, share, count, warm));
  }
  if (asks.size() < 2 || CorrectionThreads() == 1) {
    for (std::size_t i = 0; i < ways.size(); ++i)
      if (!FitWays(ways[i], share, *path.bells, fits[i])) return false;
    // Each fit's figures are its own to write: side by side on the pool.
    if (weighed)
      numeric::RunOnPool(int(fits.size()), CorrectionThreads(), [&](int i) {
        if (std::optional<FittedBells>& fit = fits[std::size_t(i)]) fit->figures = BandFigures(fit->responses, share);
      });
    return true;
  }
  // Each ask's ways, in their order; that under the caps only where the ask has caps.
  std::vector<std::pair<std::size_t, int>> jobs;
  std::vector<std::atomic<int>> left(ways.size());
  for (std::size_t i = 0; i < ways.size(); ++i)
    for (int way = ways[i].firstWay; way <= ways[i].lastWay && !ways[i].ir.freq.empty(); ++way)
      if (way != kUnderCaps || ways[i].capped) {
        jobs.push_back({i, way});
        ++left[i];
      }
  std::vector<WayFit> out(jobs.size());
  std::vector<BellResponses> own;
  for (std::size_t j = 0; j < jobs.size(); ++j) own.push_back(BellResponses::Beside(*path.bells));
  std::vector<char> done(jobs.size(), 0);
  // Ways one after another would not make (see takenOf), dropped once that is known: those
  // after a free way the rules left as it was, and that under the caps after a fit with the
  // rules inside that keeps them.
  std::vector<std::atomic<bool>> unneeded(jobs.size());
  const auto drop = [&](std::size_t i, int fromWay) {
    for (std::size_t l = 0; l < jobs.size(); ++l)
      if (jobs[l].first == i && jobs[l].second >= fromWay) unneeded[l] = true;
  };
  // The job of an ask's free way makes its way with the rules late too (see PlacedAlike).
  const auto alikeJob = [&](std::size_t j) {
    for (std::size_t l = j + 1; l < jobs.size() && jobs[l].first == jobs[j].first; ++l)
      if (jobs[l].second == 2) return l;
    return j;
  };
  // The ways of ask i made one after another would have taken, in their order.
  const auto takenOf = [&](std::size_t i) {
    std::vector<std::size_t> taken;
    bool overCaps = false;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      const auto [ask, way] = jobs[j];
      if (ask != i || (way == kUnderCaps && !overCaps)) continue;
      overCaps = overCaps || out[j].overCaps;
      taken.push_back(j);
      if (!NextWay(out[j], way)) break;
    }
    return taken;
  };
  std::vector<FittedBells*> kept(ways.size(), nullptr);
  const bool ahead = !warm && last.iirFit.empty();
  std::vector<std::atomic<bool>> dropped(ways.size()), begun(ways.size()), weighedAsk(ways.size());
  for (std::size_t i = 0; i < ways.size(); ++i) weighedAsk[i] = left[i] == 0;
  // Ask i's ways have all run: its kept fit weighed. The choice among the asks weighed up to
  // the first still fitting passes over all but one of them for good: those are dropped, and
  // that one is stopped at the start while the others fit.
  const auto askDone = [&](std::size_t i) {
    for (std::size_t j : takenOf(i))
      if (Keeps(out[j].fit, kept[i])) kept[i] = &out[j].fit;
    if (kept[i] && weighed) kept[i]->figures = BandFigures(kept[i]->responses, share);
    weighedAsk[i] = true;
    std::size_t upTo = 0;
    while (upTo < ways.size() && weighedAsk[upTo]) ++upTo;
    const std::size_t c = ChosenFit({kept.begin(), kept.begin() + std::ptrdiff_t(upTo)});
    for (std::size_t k = 0; k < upTo; ++k)
      if (k != c) dropped[k] = true;
    if (!ahead || upTo == ways.size() || c >= upTo || dropped[c] || begun[c].exchange(true)) return;
    StoppedAhead& a = stopped[c];
    a.fit = *kept[c];
    a.own = BellResponses::Beside(*path.bells);
    Vec underCaps;
    a.made = FitFromStoppedStart(BellsRequest(*askOf[c], share, count, {}, underCaps), share, weighed, a.fit, a.own,
                                 &dropped[c]) &&
             !dropped[c];
  };
  // The FIR's phase design reads the room's excess phase, not the bells: a job beside theirs,
  // the first, which the caller mostly takes (it keeps the transforms the phase is taken on).
  const int phaseBeside = phaseOn ? 1 : 0;
  numeric::RunOnPool(int(jobs.size()) + phaseBeside, CorrectionThreads(), [&](int jn) {
    if (jn < phaseBeside) return RoomExcessPhase();
    const std::size_t j = std::size_t(jn - phaseBeside);
    const auto [i, way] = jobs[j];
    if (way == 2 && PlacedAlike(ways[i])) {
      done[j] = 1;
    } else if (way == 0 && PlacedAlike(ways[i])) {
      const std::size_t l = alikeJob(j);
      done[j] = done[l] =
          FitPlacedAlike(ways[i], share, own[j], out[j], own[l], out[l], &unneeded[l], [&, i = i] { drop(i, 1); });
    } else {
      done[j] = FitWay(ways[i], way, share, own[j], out[j], nullptr, &unneeded[j]);
      if (done[j] && way == 0 && !out[j].mended) drop(i, 1);
      if (done[j] && way == 1 && !out[j].overCaps) drop(i, kUnderCaps);
    }
    if (left[i].fetch_sub(1) == 1) askDone(i);
  });
  if (!std::all_of(done.begin(), done.end(), [](char d) { return d != 0; })) return false;
  for (std::size_t i = 0; i < ways.size(); ++i)
    for (std::size_t j : takenOf(i)) {
      path.bells->Take(std::move(own[j]));
      KeepWay(std::move(out[j]), jobs[j].second, fits[i]);
    }
  return true;
}

// The fit to `ask` (the `which`-th, see FitBells) the ways it is made: its requests, and
// the ways it takes.
Attempt::AskWays Attempt::WaysOf(const Vec& ask, int which, bool share, int count, bool warm) const {
  // The room's narrow dips cap the bells' sum where the rule after the fit reads them (on
  // the sum; here on the ask it follows): a fit placed afresh is made once more under them
  // where the one with the rules inside passes them, so that their mend after it need not
  // step its boosts down.
  const std::vector<BinCap> dipCaps = warm ? std::vector<BinCap>{} : NarrowDipCaps(f, ask, cut.magDb, mLo, mHi);
  AskWays a;
  a.which = which;
  a.capped = !dipCaps.empty();
  a.ir = BellsRequest(ask, share, count, dipCaps, a.underCaps);
  a.freely = a.ir;
  a.freely.upper.clear();
  a.freely.lower.clear();
  a.freely.minBoostWidth = 0;
  // The other asks are those the rules shape less: fitted freely, they are mended after the
  // fit and never kept, so they start with the rules inside.
  a.firstWay = warm ? (last.iirRulesInside ? 1 : 0) : which > 0 ? 1 : 0;
  a.lastWay = warm ? a.firstWay : kUnderCaps;
  return a;
}

// The run's cancel, or `dropped` come to hold.
std::function<bool()> Attempt::CancelledOr(const std::atomic<bool>* dropped) const {
  return [this, dropped] { return cancelled() || dropped->load(); };
}

// Whether `a`'s free way and that with the rules late are both made: neither reads the limits
// or the least width before the joint refinement, so both start it from the same placing.
bool Attempt::PlacedAlike(const AskWays& a) { return a.firstWay == 0 && a.lastWay >= 2; }

// The ways 0 and 2 of `a` (see PlacedAlike) side by side from the one placing, each into its
// own; `unmended` called where the rules left the free fit as it was, way 2 given up where
// `dropped2` comes to hold. False where cancelled.
bool Attempt::FitPlacedAlike(const AskWays& a, bool share, BellResponses& known0, WayFit& out0,
                             BellResponses& known2, WayFit& out2, const std::atomic<bool>* dropped2,
                             const std::function<void()>& unmended) {
  const std::optional<Vec> placed = PlaceIir(a.freely);
  if (!placed) return false;
  char done[2] = {0, 0};
  numeric::RunOnPool(2, CorrectionThreads(), [&](int k) {
    if (k == 1) {
      done[1] = FitWay(a, 2, share, known2, out2, &*placed, dropped2);
      return;
    }
    done[0] = FitWay(a, 0, share, known0, out0, &*placed);
    if (done[0] && !out0.mended) unmended();
  });
  return done[0] && done[1];
}

// The bells fitted the way `way` (see AskWays) on `a`'s request, after the rules, into `out`;
// from `placed` where given (see PlacedAlike), given up where `dropped` comes to hold. False
// where cancelled.
bool Attempt::FitWay(const AskWays& a, int way, bool share, BellResponses& known, WayFit& out, const Vec* placed,
                     const std::atomic<bool>* dropped) {
  IirRequest ir = way == 0 ? a.freely : a.ir;
  ir.rulesLate = way == 2;
  if (way == kUnderCaps) ir.upper = a.underCaps;
  if (dropped) ir.cancelled = CancelledOr(dropped);
  FittedBells& c = out.fit;
  c.bells = DesignIir(ir, &c.params, placed);
  if (cancelled()) return false;
  if (dropped && dropped->load()) return true;
  if (way == 1 && a.capped) {
    const Vec sum = IirResponseDb(c.bells, ir.freq);
    for (std::size_t i = 0; i < sum.size() && !out.overCaps; ++i) out.overCaps = sum[i] > a.underCaps[i] + kCapsPassed;
  }
  const auto codes = BellResponses::CodesOf(c.bells);
  c.responses = BellsUnderRules(c.bells, share, known);
  c.error = WeightedRms(IirResponseDb(c.bells, ir.freq), ir.target, ir.weight);
  out.mended = BellResponses::CodesOf(c.bells) != codes;
  c.rulesInside = way > 0;
  c.ask = a.which;
  return true;
}

// Whether a way's fit `c` is kept over `best` (none where null): it ends nearer the ask.
bool Attempt::Keeps(const FittedBells& c, const FittedBells* best) {
  return !best || c.error < best->error - (best->rulesInside ? 0.0 : kRulesInsideGain);
}

// Whether the way after `way` is made, `w` its fit.
bool Attempt::NextWay(const WayFit& w, int way) { return way != 0 || w.mended; }

// A way's fit into `best` where it is kept; whether the next way is to be made.
bool Attempt::KeepWay(WayFit&& w, int way, std::optional<FittedBells>& best) {
  const bool next = NextWay(w, way);
  if (Keeps(w.fit, best ? &*best : nullptr)) best = std::move(w.fit);
  return next;
}

// The bells fitted to `a`'s ask the ways a fit is made, one after another, into `best`.
// Placed afresh, fitted freely first: where the limits and rules after it change nothing,
// that is the fit. Otherwise the fit with the rules inside it, all the way and from its
// joint refinement on, and all the way under the dips' caps too where the one with the rules
// inside passes them: the one the rules after it leave nearest the ask is kept. False where
// cancelled.
bool Attempt::FitWays(const AskWays& a, bool share, BellResponses& known, std::optional<FittedBells>& best) {
  if (a.ir.freq.empty()) return true;
  std::optional<Vec> placed;
  if (PlacedAlike(a) && !(placed = PlaceIir(a.freely))) return false;
  bool overCaps = false;
  for (int way = a.firstWay; way <= a.lastWay; ++way) {
    if (way == kUnderCaps && !overCaps) break;
    WayFit w;
    if (!FitWay(a, way, share, known, w, (way == 0 || way == 2) && placed ? &*placed : nullptr)) return false;
    overCaps = overCaps || w.overCaps;
    if (!KeepWay(std::move(w), way, best)) break;
  }
  return true;
}

// The 1/3-octave band levels' deviation from the target of the room through bells of
// responses `resp`, over the range and over its low end: the figures the correction is
// judged by. Where the bells share the range with the FIR, the FIR is taken as what its taps
// can make of its ask on those bells (that ask averaged over their resolution): the bells'
// skirts past the split are the FIR's to undo, and it can only as far as it resolves them.
std::pair<double, double> Attempt::BandFigures(const BellCurves& resp, bool share) const {
  const Vec sums = BandSumsOf(resp, share);
  const double lowTop = std::clamp(kLowEnd, mLo, mHi);
  return {BandDeviation(f, sums, tg.sum, mLo, mHi), BandDeviation(f, sums, tg.sum, mLo, lowTop)};
}

// The running sums of the power BandFigures reads, as far as its bands reach; in `firPower`
// the FIR's share of it, point by point.
Vec Attempt::BandSumsOf(const BellCurves& resp, bool share, Vec* firPower) const {
  const std::size_t n = std::min(m, std::size_t(mHi * std::exp2(1.0 / 6) / (f[1] - f[0])) + 2);
  CVec product(n, Cplx(1.0, 0.0));
  ForPointChunks(n, [&](std::size_t a, std::size_t b) {
    for (const auto& h : resp) MulResponse(*h, product, a, b);
  });
  Vec firDb(n, 0.0);
  if (share) {
    ForPointChunks(n, [&](std::size_t a, std::size_t b) {
      for (std::size_t k = a; k < b; ++k) {
        const double left = dmFir[k] - 10 * std::log10(std::norm(product[k]));
        firDb[k] = FirShare(k, left) * left;
      }
    });
    firDb = ResolutionAverage(firDb, f[1] - f[0], onePeriod);
  }
  // Each point's power side by side, then their running sums in order.
  Vec power(n), fir(n, 1.0);
  ForPointChunks(n, [&](std::size_t a, std::size_t b) {
    for (std::size_t k = a; k < b; ++k) {
      if (share) fir[k] = std::pow(10.0, firDb[k] / 10);
      power[k] = sm.power[k] * std::norm(product[k]) * fir[k];
    }
  });
  Vec sums(n + 1, 0.0);
  for (std::size_t k = 0; k < n; ++k) sums[k + 1] = sums[k] + power[k];
  if (firPower) *firPower = std::move(fir);
  return sums;
}


// The band figures of bells as the rows of a least-squares cost, from their power product on
// the bins from..from + n - 1 and then at the dips' points (see RefineOnBands): each figure's
// square over the figure as it stands (near it, the figures' sum's own slope), and what the
// bells stand over a narrow dip's rule.
struct BandRows {
  std::size_t from = 0, n = 0, held = 0, low = 0;
  std::vector<std::pair<std::size_t, std::size_t>> bins;  // each band's, of those held
  Vec base;  // the room's power through the taps' estimate on the bins
  Vec wanted;  // less the target's level at each band held
  double heldMean = 0, nHeld = 0, nAll = 0, rangeW = 0, lowW = 0;
  std::vector<Vec> dips;

  std::size_t Count() const { return held + 1 + low + dips.size(); }
  void Of(const Vec& power, double* rows) const {
    thread_local Vec partial, e;  // read side by side: each thread its own
    partial.resize(n + 1);
    e.resize(held);
    partial[0] = 0;
    for (std::size_t k = 0; k < n; ++k) partial[k + 1] = partial[k] + base[k] * power[k];
    double rangeSum = heldMean * nHeld, lowSum = 0;
    for (std::size_t i = 0; i < held; ++i) {
      const auto [a, b] = bins[i];
      const double mean = (partial[b + 1 - from] - partial[a - from]) / double(b - a + 1);
      e[i] = 10 * std::log10(std::max(mean, 1e-30)) + wanted[i];
      rangeSum += e[i];
      if (i < low) lowSum += e[i];
    }
    const double rangeMean = rangeSum / nAll, lowMean = lowSum / double(low);
    for (std::size_t i = 0; i < held; ++i) *rows++ = rangeW * (e[i] - rangeMean);
    // The bands above the held ones move the range's variance only through its mean.
    *rows++ = rangeW * std::sqrt(nHeld) * (heldMean - rangeMean);
    for (std::size_t i = 0; i < low; ++i) *rows++ = lowW * (e[i] - lowMean);
    // The dips' rule on the bells' sum, as the rules after the fit read it: at most the
    // rule's fill over the higher of 0 dB and the dip's lower side, less the ask's margin.
    const double ruleW = std::sqrt(kRefineLimitWeight);
    const auto gain = [&](std::size_t j) { return 10 * std::log10(power[n + j]); };
    for (std::size_t d = 0; d < dips.size(); ++d) {
      const double cap = std::max(0.0, std::min(gain(3 * d + 1), gain(3 * d + 2))) + RuleCheck{}.dipFill;
      *rows++ = ruleW * std::max(0.0, gain(3 * d) - (cap - kCapUnderRule));
    }
  }
};

// The rows of `best`'s band figures (see BandRows): the bands over the range and its low end
// whose points the taps take no share of, read on the room through the FIR's estimate on
// `best`; those above held as they stand. False where there are too few.
bool Attempt::BandRowsOf(const FittedBells& best, BandRows& out) const {
  Vec fir;
  const Vec sums = BandSumsOf(best.responses, true, &fir);
  std::vector<std::pair<std::size_t, std::size_t>> bins;
  const Vec e = BandErrors(f, sums, tg.sum, mLo, mHi, &bins);
  std::size_t top = 0;
  while (top < m && below[top] >= 1.0) ++top;
  std::size_t held = 0;
  while (held < bins.size() && bins[held].second < top) ++held;
  const std::size_t low = BandCentres(mLo, std::clamp(kLowEnd, mLo, mHi)).size();
  if (held < 2 || low > held || low < 2) return false;
  out.held = held;
  out.low = low;
  out.bins.assign(bins.begin(), bins.begin() + std::ptrdiff_t(held));
  out.from = bins.front().first;
  out.n = bins[held - 1].second + 1 - out.from;
  for (std::size_t i = held; i < e.size(); ++i) out.heldMean += e[i];
  out.nHeld = double(e.size() - held);
  out.nAll = double(e.size());
  out.heldMean = out.nHeld > 0 ? out.heldMean / out.nHeld : 0;
  out.rangeW = std::sqrt(1 / std::max(best.figures.first, kFigureFloor) / out.nAll);
  out.lowW = std::sqrt(1 / std::max(best.figures.second, kFigureFloor) / double(low));
  for (std::size_t k = out.from; k < out.from + out.n; ++k) out.base.push_back(sm.power[k] * fir[k]);
  for (std::size_t i = 0; i < held; ++i) {
    const auto [a, b] = bins[i];
    out.wanted.push_back(e[i] - 10 * std::log10(std::max((sums[b + 1] - sums[a]) / double(b - a + 1), 1e-30)));
  }
  out.dips = NarrowDipPoints(f, cut.magDb, f[out.from], f[out.from + out.n - 1]);
  return true;
}

// The bells `best` of FIR + IIR refined on the figures they are judged by (see BandFigures):
// a fit to the ask point by point leaves the band levels short where a mode the bells cut
// sits beside a start they cannot boost past, or a dip they must not fill. The points past
// the bands refined keep their fit to `ask`. Kept where the figures after the rules are
// better. False where the run was cancelled.
bool Attempt::RefineOnBands(const Vec& ask, int count, FittedBells& best) {
  BandRows rows;
  if (best.bells.empty() || !BandRowsOf(best, rows)) return true;
  IirPowerCost cost;
  cost.freq.assign(f.begin() + std::ptrdiff_t(rows.from), f.begin() + std::ptrdiff_t(rows.from + rows.n));
  cost.from = cost.freq.front();
  cost.to = cost.freq.back();
  for (const Vec& d : rows.dips) cost.freq.insert(cost.freq.end(), d.begin(), d.end());
  cost.rows = rows.Count();
  cost.rowsOf = [&rows](const Vec& power, double* out) { rows.Of(power, out); };
  // From the bells as the rules left them: the fit's own may stand past them.
  Vec params;
  for (const IirBand& b : best.bells)
    params.insert(params.end(), {std::log(double(b.freqHz)), GainOfCode(b.gainCode),
                                 std::log(IirQTable[std::size_t(b.qCode)])});
  Vec underCaps;
  const std::optional<std::vector<IirBand>> refined =
      RefineIir(BellsRequest(ask, true, count, {}, underCaps), cost, params);
  if (!refined) return false;
  if (refined->empty()) return true;
  FittedBells c;
  c.bells = *refined;
  c.responses = BellsUnderRules(c.bells, true, *path.bells);
  c.figures = BandFigures(c.responses, true);
  if (!FiguresBetter(c.figures, best.figures, kRefinedGain)) return true;
  // A drag's steps start from the fit to the ask, as the free fit's codes do.
  c.params = std::move(best.params);
  c.error = best.error;
  c.rulesInside = best.rulesInside;
  c.ask = best.ask;
  best = std::move(c);
  return true;
}

// A boost asked at a start nothing is boosted below: the fit `best` once more from its own
// bands with a boost at the start and a cut below it (see StartToStop), kept where the bands
// it leaves follow the target better, over the range and its low end alike. `weighed`: the
// figures of `best` are those of its responses already. Its responses from and to `known`.
// False where the run was cancelled, or `dropped` came to hold.
bool Attempt::FitFromStoppedStart(const IirRequest& ir, bool share, bool weighed, FittedBells& best,
                                  BellResponses& known, const std::atomic<bool>* dropped) {
  const std::size_t k = StartToStop(ir);
  if (k >= ir.freq.size() || best.params.empty()) return true;
  IirRequest stopped = ir;
  stopped.rulesLate = false;
  stopped.warm = best.params;
  if (dropped) stopped.cancelled = CancelledOr(dropped);
  // Its weakest bands make room for the pair.
  Vec& w = stopped.warm;
  while (w.size() / 3 + 2 > std::size_t(ir.count) && !w.empty()) {
    std::size_t weakest = 0;
    for (std::size_t b = 3; b < w.size(); b += 3)
      if (std::fabs(w[b + 1]) < std::fabs(w[weakest + 1])) weakest = b;
    w.erase(w.begin() + std::ptrdiff_t(weakest), w.begin() + std::ptrdiff_t(weakest + 3));
  }
  w.insert(w.end(), {std::log(ir.freq[k]), ir.target[k], std::log(kStartBoostQ), std::log(ir.freq[k] * kStartCutAt),
                     -ir.target[k], std::log(kStartCutQ)});
  FittedBells c;
  c.bells = DesignIir(stopped, &c.params);
  if (cancelled() || (dropped && dropped->load())) return false;
  c.responses = BellsUnderRules(c.bells, share, known);
  c.rulesInside = true;
  c.ask = best.ask;
  c.figures = BandFigures(c.responses, share);
  const auto [range, low] = c.figures;
  const auto [rangeBefore, lowBefore] = weighed ? best.figures : BandFigures(best.responses, share);
  if (low <= lowBefore && range <= rangeBefore && low + range < lowBefore + rangeBefore - kStoppedGain)
    best = std::move(c);
  return true;
}

// The limits and rules on bells fitted: the summed boost under its limit, the bells kept
// wide and off the room's narrow dips. Gives their responses.
BellCurves Attempt::BellsUnderRules(std::vector<IirBand>& fitted, bool share, BellResponses& known) {
  BellCurves responses = LimitIirBoost(fitted, f, boostLimit, cutLimit, known);
  // A bell widened can reach past the range or its half-octave, a boost stepped down can
  // leave a cut's skirt past the floor: the limits again, and what they step down kept
  // wide again (the last round with no boost widened).
  for (int round = 0; round < 3; ++round)
    if (KeepBellsWide(fitted, responses, f, cut.magDb, mLo, mHi, round < 2, known, share ? onePeriod : 0.0))
      responses = LimitIirBoost(fitted, f, boostLimit, cutLimit, known);
    else
      break;
  return responses;
}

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
bool Attempt::FewerBellsWhileWorse(const std::function<bool()>& worse, bool shapeAtLast, bool shape) {
  Vec fitOfAsk;
  bool askRulesInside = path.iirRulesInside;
  if (shape) {
    fitOfAsk = path.iirFit;
    if (!FitBells(true, p.Iir.FilterCount, true)) return false;
  }
  const int first = int(bells.size());
  bool levelFree = shape, retried = shape;
  while (!bells.empty() && (worse() || (retried && NarrowMaximum(f, iirDb).found))) {
    int fewer = int(bells.size()) / 2;
    if (fewer < 1 && shapeAtLast && lowEndWeight == 1.0) {
      if (fitOfAsk.empty()) {
        fitOfAsk = path.iirFit;
        askRulesInside = path.iirRulesInside;
      }
      if (!levelFree && !LevelFreeAskOf().empty())
        levelFree = true;
      else
        lowEndWeight = kLowEndHeld;
      retried = true;
      fewer = first;
    }
    if (fewer < 1) {
      NoBells();
      r.BellsWorseThanRoom = true;
      break;
    }
    if (!FitBells(true, fewer, levelFree)) return false;
  }
  lowEndWeight = 1.0;
  if (!fitOfAsk.empty()) {
    path.iirFit = std::move(fitOfAsk);
    path.iirRulesInside = askRulesInside;
  }
  return true;
}

// Bells are kept while no worse than that with the correction's dB `corrDb`.
bool Attempt::BellsWorse(const Vec& corrDb) const {
  return WorseOnPoints(corrDb, kBellsLowSlack) || WorseInBands(kBellsLowSlack);
}

// Under their first period the taps add a few hundredths of a dB sloping over a bell's
// flank: a maximum the bells alone kept wide enough came out 0.319 octave wide at 79 Hz
// in the 1.6 s room. There the bells are kept wide with the taps' dB added to theirs,
// where that takes the maximum out and leaves the correction no worse than the room.
void Attempt::BellsUnderTaps() {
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
      TakeBellResponses();
      Response();
      for (std::size_t k = 0; k < m; ++k) proper[k] = db[k] - tg.post[k];
      if (bells.empty() || narrowUnderTaps() || WorseThanRoom() || WorseInBands()) {
        bells = keptBells;
        bellResponses = keptResponses;
        ++iirTaken;
        iirC = keptC;
        iirDb = keptDb;
        Response();
      }
    }
  }
}

}  // namespace audio::stage_e
