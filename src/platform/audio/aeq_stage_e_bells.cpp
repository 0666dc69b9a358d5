// The bells' limits, which step their codes: the summed boost under its limit and the cuts
// over their floor (LimitIirBoost), and the bells kept wide and off the room's narrow dips
// (KeepBellsWide). Take the bells fitted and give them stepped, with each one's response.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/vec_kernels.h"

namespace audio {

BellResponses BellResponses::Beside(const BellResponses& from) {
  BellResponses fit;
  fit.points = from.points;
  fit.ruleBins = from.ruleBins;
  fit.rulePoints = from.rulePoints;
  fit.ruleAt = from.ruleAt;
  fit.shared = &from;
  return fit;
}

void BellResponses::Take(BellResponses&& fit) {
  // The same codes give the same curves wherever they were taken: what either lacks is filled.
  for (auto& [key, c] : fit.now) {
    Curves& mine = now[key];
    if (!mine.full) mine.full = std::move(c.full);
    if (mine.coarse.empty()) mine.coarse = std::move(c.coarse);
    if (mine.ruleDb.empty()) mine.ruleDb = std::move(c.ruleDb);
  }
  if (!rulePoints && fit.rulePoints) {
    ruleBins = std::move(fit.ruleBins);
    rulePoints = std::move(fit.rulePoints);
    ruleAt = std::move(fit.ruleAt);
  }
  // Only a fit that summed bells wrote a product.
  if (!fit.product.empty()) {
    productOf = std::move(fit.productOf);
    product = std::move(fit.product);
    productDb = std::move(fit.productDb);
  }
}

}  // namespace audio

namespace audio::stage_e {

namespace {


// Q codes a boost may widen by before it steps down: a wider boost keeps what it gives.
constexpr int kBoostWidenings = 3;

}  // namespace

// Points from..to - 1 of c in dB, into v: through their powers, on the vector kernels'
// logarithm.
void DbOf(const CVec& c, Vec& v, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to; ++k) v[k] = std::max(c[k].real() * c[k].real() + c[k].imag() * c[k].imag(), 1e-24);
  numeric::Kernels().PowerToDb(v.data() + from, v.data() + from, std::int32_t(to - from));
}
// Every point's dB, in chunks of points over the pool.
Vec DbOf(const CVec& c) {
  Vec v(c.size());
  ForPointChunks(c.size(), [&](std::size_t from, std::size_t to) { DbOf(c, v, from, to); });
  return v;
}

// The bells' whole responses, those not known yet taken in chunks over the pool.
BellCurves ResponsesOf(const std::vector<IirBand>& bells, BellResponses& known) {
  const std::size_t m = known.points->z1.size(), chunks = (m + kChunk - 1) / kChunk;
  std::vector<std::pair<const IirBand*, CVec*>> fresh;
  for (const IirBand& b : bells) {
    BellResponses::Curves& c = known.Of(b);
    if (c.full) continue;
    auto h = std::make_shared<CVec>();
    fresh.push_back({&b, h.get()});
    c.full = std::move(h);
  }
  // Each curve's memory first touched on a thread of its own: new pages cost a fault each.
  numeric::RunOnPool(int(fresh.size()), CorrectionThreads(), [&](int i) { fresh[std::size_t(i)].second->assign(m, Cplx(1.0, 0.0)); });
  numeric::RunOnPool(int(fresh.size() * chunks), CorrectionThreads(), [&](int i) {
    const auto [b, h] = fresh[std::size_t(i) / chunks];
    const std::size_t from = std::size_t(i) % chunks * kChunk, to = std::min(m, from + kChunk);
    MulBellResponse(*b, *known.points, *h, from, to);
  });
  BellCurves out;
  for (const IirBand& b : bells) out.push_back(known.Of(b).full);
  return out;
}

// Bells that each keep the limit can sum above it where they overlap: the boosting band
// that gives most at the worst point steps down one gain code until the sum holds; so does
// the cutting band that takes most where the sum lies under `floor`, up. Gives the response
// of each bell kept. Only the checked points' dB are taken. The steps are found first on a
// grid of 96 points an octave, where a bell's dB cost little; every point then steps on
// where one between the grid's still passes. The responses come from and go to `known`.
BellCurves LimitIirBoost(std::vector<IirBand>& bells, const Vec& f, const Vec& limit, const Vec& floor,
                         BellResponses& known) {
  const std::size_t m = f.size(), chunks = (m + kChunk - 1) / kChunk;
  // One code on the band that gives most at the point (its dB there from dbAt), down for a
  // boost, up for a cut; false when none is left.
  const auto step = [&](bool up, const auto& dbAt) {
    std::size_t pick = bells.size();
    for (std::size_t j = 0; j < bells.size(); ++j)
      if ((up ? bells[j].gainCode < 30 : bells[j].gainCode > 30) &&
          (pick == bells.size() || (up ? dbAt(j) < dbAt(pick) : dbAt(j) > dbAt(pick))))
        pick = j;
    if (pick == bells.size()) return pick;
    IirBand& b = bells[pick];
    b.gainCode += up ? 1 : -1;
    b.gain = GainOfCode(b.gainCode);
    // A lower boost is a narrower one on the device: it keeps its least width.
    b.qCode = std::min(b.qCode, MaxBoostQCode(b.freqHz, b.gainCode));
    return pick;
  };
  {
    Vec fc, lc, flc;
    const double binHz = m > 1 ? f[1] - f[0] : 1.0;
    for (int i = 0;; ++i) {
      const double x = 10 * std::exp2(i / 96.0);
      if (x > 22000) break;
      const std::size_t k = std::min(m - 1, std::size_t(std::lround(x / binHz)));
      fc.push_back(x);
      lc.push_back(limit[k]);
      flc.push_back(floor[k]);
    }
    const auto dbOf = [&](const IirBand& b) -> const Vec* {
      Vec& v = known.Of(b).coarse;
      if (v.empty()) v = IirResponseDb({b}, fc);
      return &v;
    };
    std::vector<const Vec*> db(bells.size());
    Vec sum(fc.size(), 0.0);
    for (std::size_t j = 0; j < bells.size(); ++j) {
      db[j] = dbOf(bells[j]);
      for (std::size_t k = 0; k < fc.size(); ++k) sum[k] += (*db[j])[k];
    }
    for (int guard = 0; guard < 60 * int(bells.size()); ++guard) {
      const Excess worst = WorstExcess(fc, sum, lc), lowest = WorstExcess(fc, flc, sum);
      const bool up = lowest.first > worst.first;
      const auto [excess, at] = up ? lowest : worst;
      if (excess <= kBoostTolerance) break;
      const std::size_t pick = step(up, [&, at = at](std::size_t j) { return (*db[j])[at]; });
      if (pick == bells.size()) break;
      const Vec* next = dbOf(bells[pick]);
      for (std::size_t k = 0; k < fc.size(); ++k) sum[k] += (*next)[k] - (*db[pick])[k];
      db[pick] = next;
    }
  }
  const int threads = CorrectionThreads();
  BellCurves resp = ResponsesOf(bells, known);
  // The sum's dB (that of the bells' product, on the checked points) and each chunk's worst
  // excess, chunk by chunk; the chunks' worst taken in order.
  Vec sum(m, 0.0);
  std::vector<Excess> worstOf(chunks), lowestOf(chunks);
  CVec& product = known.product;
  Vec& db = known.productDb;
  product.resize(m);
  db.resize(m);
  auto chunkSum = [&](std::size_t c) {
    const std::size_t from = c * kChunk, to = std::min(m, from + kChunk);
    std::fill(product.begin() + std::ptrdiff_t(from), product.begin() + std::ptrdiff_t(to), Cplx(1.0, 0.0));
    for (const auto& h : resp) MulResponse(*h, product, from, to);
    DbOf(product, db, from, to);
    for (std::size_t k = from; k < to; ++k) sum[k] = BoostChecked(f[k]) ? db[k] : 0.0;
    worstOf[c] = WorstExcess(f, sum, limit, from, to);
    lowestOf[c] = WorstExcess(f, floor, sum, from, to);
  };
  numeric::RunOnPool(int(chunks), threads, [&](int c) { chunkSum(std::size_t(c)); });
  for (int guard = 0; guard < 60 * int(bells.size()); ++guard) {
    Excess worst{-1e9, 0}, lowest{-1e9, 0};
    for (std::size_t c = 0; c < chunks; ++c) {
      if (worstOf[c].first > worst.first) worst = worstOf[c];
      if (lowestOf[c].first > lowest.first) lowest = lowestOf[c];
    }
    const bool up = lowest.first > worst.first;
    const auto [excess, at] = up ? lowest : worst;
    if (excess <= kBoostTolerance) break;
    const std::size_t pick = step(up, [&, at = at](std::size_t j) { return 10 * std::log10(std::max(std::norm((*resp[j])[at]), 1e-24)); });
    if (pick == bells.size()) break;
    resp[pick] = ResponsesOf({bells[pick]}, known).front();
    numeric::RunOnPool(int(chunks), threads, [&](int c) { chunkSum(std::size_t(c)); });
  }
  known.productOf = BellResponses::CodesOf(bells);
  for (std::size_t j = bells.size(); j-- > 0;)
    if (bells[j].gainCode == 30) {
      bells.erase(bells.begin() + std::ptrdiff_t(j));
      resp.erase(resp.begin() + std::ptrdiff_t(j));
      known.productOf.clear();
    }
  return resp;
}

namespace {

// The bins the rules read and their points, taken once for the grid f into `known`.
void KeepRuleBins(const Vec& f, BellResponses& known) {
  if (known.rulePoints) return;
  known.ruleBins = RuleBins(f);
  Vec readFreq(known.ruleBins.size());
  for (std::size_t i = 0; i < readFreq.size(); ++i) readFreq[i] = f[known.ruleBins[i]];
  known.rulePoints = std::make_shared<const IirPoints>(readFreq);
  known.ruleAt.assign(f.size(), -1);
  for (std::size_t i = 0; i < known.ruleBins.size(); ++i) known.ruleAt[known.ruleBins[i]] = std::ptrdiff_t(i);
}

// Each bell's dB on the bins the rules read (the i-th at read[i]; 0 dB elsewhere) and their
// sum on the whole grid, kept as bells change.
struct RuleSums {
  std::vector<IirBand>& bells;
  BellCurves& resp;
  const Vec& f;
  BellResponses& known;
  const std::vector<std::size_t>& read;
  std::vector<Vec> db;
  Vec total;
  std::vector<int> widenings;  // each bell's Q codes widened as a boost

  RuleSums(std::vector<IirBand>& b, BellCurves& r, const Vec& freq, BellResponses& k, const Vec* plus)
      : bells(b), resp(r), f(freq), known(k), read(k.ruleBins), db(b.size()), total(freq.size(), 0.0),
        widenings(b.size(), 0) {
    for (std::size_t j = 0; j < bells.size(); ++j) {
      BellResponses::Curves& c = known.Of(bells[j]);
      db[j] = c.full == resp[j] ? RuleDbOf(c) : DbOnRead(*resp[j]);
      for (std::size_t i = 0; i < read.size(); ++i) total[read[i]] += db[j][i];
    }
    if (plus)
      for (std::size_t k2 : read) total[k2] += (*plus)[k2];
  }
  double DbAt(std::size_t j, std::size_t k) const {
    return known.ruleAt[k] < 0 ? 0.0 : db[j][std::size_t(known.ruleAt[k])];
  }
  Vec DbOnRead(const CVec& full) const {
    CVec h(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) h[i] = full[read[i]];
    return DbOf(h);
  }
  // A whole response's dB on the bins read, once for each bell's codes.
  const Vec& RuleDbOf(BellResponses::Curves& c) const {
    if (c.ruleDb.empty()) c.ruleDb = DbOnRead(*c.full);
    return c.ruleDb;
  }
  // Bell j's dB taken again after its codes changed.
  void Renew(std::size_t j) {
    Vec next;
    if (BellResponses::Curves& c = known.Of(bells[j]); c.full) {
      next = RuleDbOf(c);
    } else {
      CVec h(read.size(), Cplx(1.0, 0.0));
      MulBellResponse(bells[j], *known.rulePoints, h);
      next = DbOf(h);
    }
    for (std::size_t i = 0; i < read.size(); ++i) total[read[i]] += next[i] - db[j][i];
    db[j] = std::move(next);
  }
  void Drop(std::size_t j) {
    for (std::size_t i = 0; i < read.size(); ++i) total[read[i]] -= db[j][i];
    bells.erase(bells.begin() + std::ptrdiff_t(j));
    resp.erase(resp.begin() + std::ptrdiff_t(j));
    db.erase(db.begin() + std::ptrdiff_t(j));
    widenings.erase(widenings.begin() + std::ptrdiff_t(j));
  }
  // Bell j's gain one code nearer 0 dB, its Q within what a boost of that gain may take.
  void StepTowardsZero(std::size_t j) {
    IirBand& b = bells[j];
    b.gainCode += b.gainCode > 30 ? -1 : 1;
    b.gain = GainOfCode(b.gainCode);
    b.qCode = std::min(b.qCode, MaxBoostQCode(b.freqHz, b.gainCode));
    Renew(j);
  }
};

// A narrow dip of the room (roomDb inside [lo, hi]) filled: the boost that gives most at the
// worst point steps down a gain code. False where no dip is filled or no boost gives to it.
// `capAt` is the caller's, kept from call to call.
bool StepDownFillingBoost(RuleSums& s, const Vec& roomDb, double lo, double hi, Vec& capAt) {
  const std::vector<std::size_t>& read = s.read;
  // What the dips' caps take off at each bin read (where caps overlap, the lowest holds):
  // the caps laid on the bins once, the worst's excess kept.
  capAt.assign(read.size(), std::numeric_limits<double>::infinity());
  for (const BinCap& c : NarrowDipCaps(s.f, s.total, roomDb, lo, hi))
    for (auto i = std::lower_bound(read.begin(), read.end(), c.from); i != read.end() && *i < c.to; ++i) {
      double& at = capAt[std::size_t(i - read.begin())];
      at = std::min(at, c.cap);
    }
  const auto over = [&](std::size_t i) { return s.total[read[i]] - std::min(s.total[read[i]], capAt[i]); };
  std::size_t worstAt = 0;
  double worstOver = read.empty() ? 0.0 : over(0);
  for (std::size_t i = 1; i < read.size(); ++i)
    if (const double o = over(i); o > worstOver) {
      worstOver = o;
      worstAt = i;
    }
  const std::size_t worst = read.empty() ? 0 : read[worstAt];
  if (worstOver < 0.05) return false;
  const std::vector<IirBand>& bells = s.bells;
  std::size_t pick = bells.size();
  for (std::size_t j = 0; j < bells.size(); ++j)
    if (bells[j].gainCode > 30 && s.DbAt(j, worst) > 0 && (pick == bells.size() || s.DbAt(j, worst) > s.DbAt(pick, worst)))
      pick = j;
  if (pick == bells.size()) return false;
  s.StepTowardsZero(pick);
  if (bells[pick].gainCode == 30) s.Drop(pick);
  return true;
}

// The narrow maximum `peak` of the bells' sum mended by a step: the boosting band that lifts
// it most over the minimum beside it widens by a Q code (`widenBoosts`, up to
// kBoostWidenings), else steps down a gain code with the cut that makes that minimum; with no
// boost under it, the nearest cut widens by a Q code. False where no band can step.
bool MendNarrowMaximum(RuleSums& s, const NarrowPeak& peak, bool widenBoosts) {
  std::vector<IirBand>& bells = s.bells;
  const std::size_t m = s.f.size();
  const double step = s.f[1] - s.f[0];
  const auto bin = [&](double hz) { return std::min(m - 1, std::size_t(std::lround(hz / step))); };
  const std::size_t at = bin(peak.at), floorAt = bin(peak.floorAt);
  const auto lift = [&](std::size_t j) { return s.DbAt(j, at) - s.DbAt(j, floorAt); };
  std::size_t pick = bells.size();
  for (std::size_t j = 0; j < bells.size(); ++j)
    if (bells[j].gainCode > 30 && lift(j) > 0.25 && (pick == bells.size() || lift(j) > lift(pick))) pick = j;
  if (pick == bells.size()) {
    std::size_t widest = bells.size();
    for (std::size_t j = 0; j < bells.size(); ++j)
      if (bells[j].gainCode < 30 && bells[j].qCode > 0 && (widest == bells.size() || s.DbAt(j, at) < s.DbAt(widest, at)))
        widest = j;
    if (widest == bells.size()) return false;
    bells[widest].qCode -= 1;
    s.Renew(widest);
    return true;
  }
  std::size_t against = bells.size();
  for (std::size_t j = 0; j < bells.size(); ++j)
    if (bells[j].gainCode < 30 && lift(j) < -0.25 && (against == bells.size() || lift(j) < lift(against)))
      against = j;
  if (widenBoosts && bells[pick].qCode > 0 && s.widenings[pick] < kBoostWidenings) {
    bells[pick].qCode -= 1;
    ++s.widenings[pick];
    s.Renew(pick);
    return true;
  }
  for (std::size_t j : {pick, against})
    if (j != bells.size()) s.StepTowardsZero(j);
  for (std::size_t j = bells.size(); j-- > 0;)
    if (bells[j].gainCode == 30) s.Drop(j);
  return true;
}

}  // namespace

// Bells that each keep their least width can sum to a narrow maximum (a boost beside a
// cut): it is mended a step at a time (see MendNarrowMaximum) until no narrow maximum is left
// (below underFirTop read under the rule by a margin; 0 for none); then the boosts that fill
// a narrow dip of the room (roomDb inside [lo, hi]) step down. Gives whether a bell was
// widened or a boost stepped down: either can take the sum past a limit (a boost beside a
// deep cut held the cut's skirt within the floor).
// The rules read a curve only at the bins about their points: the bells' dB are kept there
// alone (0 elsewhere), and the whole response of a bell changed is taken at the end (from
// `known` where it is there). `plus`, dB on f, is read with the bells' sum (the taps'
// share of the correction).
bool KeepBellsWide(std::vector<IirBand>& bells, BellCurves& resp, const Vec& f, const Vec& roomDb, double lo,
                   double hi, bool widenBoosts, BellResponses& known, double underFirTop, const Vec* plus) {
  bool changed = false;
  KeepRuleBins(f, known);
  RuleSums s(bells, resp, f, known, plus);
  Vec capAt;
  for (int guard = 0; guard < (20 + (widenBoosts ? kBoostWidenings : 0)) * int(bells.size()) && !bells.empty();
       ++guard) {
    NarrowPeak peak = NarrowMaximum(f, s.total);
    // Below underFirTop a FIR's first period still adds a few hundredths to the bells'
    // maxima, which took them past the rule's 2 dB: there they are kept under it by a margin.
    if (!peak.found && underFirTop > 0) peak = NarrowMaximumUnderRule(f, s.total, underFirTop);
    const bool stepped =
        peak.found ? MendNarrowMaximum(s, peak, widenBoosts) : StepDownFillingBoost(s, roomDb, lo, hi, capAt);
    if (!stepped) break;
    changed = true;
  }
  resp = ResponsesOf(bells, known);
  return changed;
}

}  // namespace audio::stage_e
