#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_narrowness.h"
#include "platform/audio/aeq_rules.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/audio/aeq_lanes.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/q_table.h"
#include "platform/numeric/vec_kernels.h"

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

double RaisedCosine(double x, double fullWidth) {  // 1 at 0, 0 at +-fullWidth/2
  if (!(fullWidth > 0) || std::fabs(x) >= fullWidth / 2) return 0.0;
  return 0.5 * (1 + std::cos(2 * kPi * x / fullWidth));
}

double Interp(const Vec& grid, const Vec& v, double f) {  // uniform grid from 0
  const int m = int(grid.size());
  if (m < 2) return v.empty() ? 0.0 : v[0];
  const double x = f / grid[1];
  if (x <= 0) return v[0];
  const int i = int(x);
  if (i >= m - 1) return v[std::size_t(m) - 1];
  const double t = x - i;
  return v[std::size_t(i)] * (1 - t) + v[std::size_t(i) + 1] * t;
}

// Lags n0 .. n1 - 1 of FirDesigner's correlation (of t): C(n) and S(n) summed in four
// lanes over the points (a tail in lane 0), then each point's rotation advanced by one lag.
// cr, ci hold the rotations of lag n0 on entry and those of lag n1 on return. Two lags are
// summed in one pass over the points, so that their sums' chains run side by side; the
// AVX-512 build takes eight points at a time and adds their two fours in turn. Each lag's
// sums are those of one lag a pass, bit for bit.
template <int Isa, int Lags, int Inputs>
inline __attribute__((always_inline)) void LagSums(const double* const* gr, const double* const* gi, const double* sr,
                                                   const double* si, double* cr, double* ci, std::size_t np, int t,
                                                   int n, double* const* c) {
  using namespace lanes;
  const std::size_t body = np / 4 * 4, body8 = Isa == 2 ? np / 8 * 8 : 0;
  D4 sc[Inputs][Lags], ss[Inputs][Lags];
  for (int q = 0; q < Inputs; ++q)
    for (int l = 0; l < Lags; ++l) sc[q][l] = ss[q][l] = Splat(0.0);
  if constexpr (Isa == 2) {
    for (std::size_t k = 0; k < body8; k += 8) {
      D8 a = Load<D8>(cr + k), b = Load<D8>(ci + k);
      const D8 xr = Load<D8>(sr + k), xi = Load<D8>(si + k);
      D8 g[Inputs], h[Inputs];
      for (int q = 0; q < Inputs; ++q) {
        g[q] = Load<D8>(gr[q] + k);
        h[q] = Load<D8>(gi[q] + k);
      }
      for (int l = 0; l < Lags; ++l) {
        for (int q = 0; q < Inputs; ++q) {
          const D8 pc = g[q] * a, ps = h[q] * b;
          sc[q][l] += __builtin_shufflevector(pc, pc, 0, 1, 2, 3);
          sc[q][l] += __builtin_shufflevector(pc, pc, 4, 5, 6, 7);
          ss[q][l] += __builtin_shufflevector(ps, ps, 0, 1, 2, 3);
          ss[q][l] += __builtin_shufflevector(ps, ps, 4, 5, 6, 7);
        }
        const D8 na = a * xr - b * xi, nb = a * xi + b * xr;
        a = na;
        b = nb;
      }
      Store(cr + k, a);
      Store(ci + k, b);
    }
  }
  for (std::size_t k = body8; k < body; k += 4) {
    D4 a = Load(cr + k), b = Load(ci + k);
    const D4 xr = Load(sr + k), xi = Load(si + k);
    D4 g[Inputs], h[Inputs];
    for (int q = 0; q < Inputs; ++q) {
      g[q] = Load(gr[q] + k);
      h[q] = Load(gi[q] + k);
    }
    for (int l = 0; l < Lags; ++l) {
      for (int q = 0; q < Inputs; ++q) {
        sc[q][l] += g[q] * a;
        ss[q][l] += h[q] * b;
      }
      const D4 na = a * xr - b * xi, nb = a * xi + b * xr;
      a = na;
      b = nb;
    }
    Store(cr + k, a);
    Store(ci + k, b);
  }
  double sc0[Inputs][Lags], ss0[Inputs][Lags];
  for (int q = 0; q < Inputs; ++q)
    for (int l = 0; l < Lags; ++l) {
      sc0[q][l] = sc[q][l][0];
      ss0[q][l] = ss[q][l][0];
    }
  for (std::size_t k = body; k < np; ++k) {
    double a = cr[k], b = ci[k];
    for (int l = 0; l < Lags; ++l) {
      for (int q = 0; q < Inputs; ++q) {
        sc0[q][l] += gr[q][k] * a;
        ss0[q][l] += gi[q][k] * b;
      }
      const double na = a * sr[k] - b * si[k], nb = a * si[k] + b * sr[k];
      a = na;
      b = nb;
    }
    cr[k] = a;
    ci[k] = b;
  }
  for (int q = 0; q < Inputs; ++q)
    for (int l = 0; l < Lags; ++l) {
      const double cs = (sc0[q][l] + sc[q][l][1]) + (sc[q][l][2] + sc[q][l][3]),
                   sn = (ss0[q][l] + ss[q][l][1]) + (ss[q][l][2] + ss[q][l][3]);
      c[q][std::size_t(t - 1 + n + l)] = cs - sn;
      if (n + l > 0) c[q][std::size_t(t - 1 - n - l)] = cs + sn;
    }
}
template <int Isa, int Inputs>
inline __attribute__((always_inline)) void CorrelationSumsOf(const double* const* gr, const double* const* gi,
                                                             const double* sr, const double* si, double* cr,
                                                             double* ci, std::size_t np, int t, int n0, int n1,
                                                             double* const* c) {
  int n = n0;
  for (; n + 2 <= n1; n += 2) LagSums<Isa, 2, Inputs>(gr, gi, sr, si, cr, ci, np, t, n, c);
  if (n < n1) LagSums<Isa, 1, Inputs>(gr, gi, sr, si, cr, ci, np, t, n, c);
}
template <int Isa>
inline __attribute__((always_inline)) void CorrelationSumsBody(const double* gr, const double* gi, const double* sr,
                                                               const double* si, double* cr, double* ci,
                                                               std::size_t np, int t, int n0, int n1, double* c) {
  CorrelationSumsOf<Isa, 1>(&gr, &gi, sr, si, cr, ci, np, t, n0, n1, &c);
}
AEQ_LANES_DISPATCH_512(CorrelationSums, CorrelationSumsBody,
                       (const double* gr, const double* gi, const double* sr, const double* si, double* cr, double* ci,
                        std::size_t np, int t, int n0, int n1, double* c),
                       (gr, gi, sr, si, cr, ci, np, t, n0, n1, c))

// Rows i0 .. i0 + R - 1 of L y = b (Up false: m holds L by rows, the rows above are done)
// or of L^T x = y (Up true: m holds L by columns, the rows below are done), on W vectors V
// of columns (a row of y holds W times V's lanes).
template <typename V, int R, bool Up, int W>
inline __attribute__((always_inline)) void SubstituteRows(const double* m, std::size_t ld, int n, int i0, double* y) {
  using namespace lanes;
  constexpr std::size_t N = sizeof(V) / sizeof(double), S = N * W;
  V acc[R][W];
  const double* mr[R];
#pragma GCC unroll 4
  for (int r = 0; r < R; ++r) {
    mr[r] = m + std::size_t(i0 + r) * ld;
    for (int w = 0; w < W; ++w) acc[r][w] = Load<V>(y + S * std::size_t(i0 + r) + N * w);
  }
  for (int j = Up ? i0 + R : 0; j < (Up ? n : i0); ++j) {
    V yj[W];
    for (int w = 0; w < W; ++w) yj[w] = Load<V>(y + S * std::size_t(j) + N * w);
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r) {
      const V l = Splat<V>(mr[r][j]);
      for (int w = 0; w < W; ++w) acc[r][w] -= l * yj[w];
    }
  }
  for (int k = 0; k < R; ++k) {  // the block's own triangle, from the side already done
    const int r = Up ? R - 1 - k : k;
    for (int kq = 0; kq < k; ++kq) {
      const int q = Up ? R - 1 - kq : kq;
      const V l = Splat<V>(mr[r][i0 + q]);
      for (int w = 0; w < W; ++w) acc[r][w] -= l * acc[q][w];
    }
    const V d = Splat<V>(mr[r][i0 + r]);
    for (int w = 0; w < W; ++w) {
      acc[r][w] /= d;
      Store(y + S * std::size_t(i0 + r) + N * w, acc[r][w]);
    }
  }
}
// L L^T X = B for the columns of B in place: n rows of W V's columns. lower holds L by
// columns and rows holds it by rows (both with stride ld). Four rows are solved together:
// each row of B loaded serves all four, and their sums stay in registers. Every column is
// solved alike, whatever the width and the lanes.
template <typename V, int W>
inline __attribute__((always_inline)) void CholeskySolveColumns(const double* lower, const double* rows, int ld, int n,
                                                                double* y) {
  const std::size_t s = std::size_t(ld);
  int i = 0;
  for (; i + 4 <= n; i += 4) SubstituteRows<V, 4, false, W>(rows, s, n, i, y);
  for (; i < n; ++i) SubstituteRows<V, 1, false, W>(rows, s, n, i, y);
  for (i = n; i >= 4; i -= 4) SubstituteRows<V, 4, true, W>(lower, s, n, i - 4, y);
  for (; i > 0; --i) SubstituteRows<V, 1, true, W>(lower, s, n, i - 1, y);
}
// Eight columns: two fours, or one eight in the AVX-512 build.
template <int Isa>
inline __attribute__((always_inline)) void CholeskySolve8Body(const double* lower, const double* rows, int ld, int n,
                                                              double* b) {
  if constexpr (Isa == 2) CholeskySolveColumns<lanes::D8, 1>(lower, rows, ld, n, b);
  else CholeskySolveColumns<lanes::D4, 2>(lower, rows, ld, n, b);
}
template <int>
inline __attribute__((always_inline)) void CholeskySolve4Body(const double* lower, const double* rows, int ld, int n,
                                                              double* b) {
  CholeskySolveColumns<lanes::D4, 1>(lower, rows, ld, n, b);
}
AEQ_LANES_DISPATCH_512(CholeskySolve8, CholeskySolve8Body,
                       (const double* lower, const double* rows, int ld, int n, double* b), (lower, rows, ld, n, b))
AEQ_LANES_DISPATCH(CholeskySolve4, CholeskySolve4Body,
                   (const double* lower, const double* rows, int ld, int n, double* b), (lower, rows, ld, n, b))

}  // namespace

Vec CorrectionWeight(const Vec& freq, double lo, double hi,
                     const std::vector<AeqParamCorrBand>& bands) {
  Vec w(freq.size(), 0.0);
  if (hi < lo) std::swap(lo, hi);
  // A band leaves the weight as it is where its cosine is 0 (outside its width) or where
  // it takes nothing (amount 1): only the bins it changes evaluate it. The edges are
  // widened a little; inside them the full expression decides.
  struct Reach {
    double lo, hi;
    const AeqParamCorrBand* band;
  };
  std::vector<Reach> reach;
  for (const auto& b : bands) {
    if (!(b.Freq > 0) || !(b.Bandwidth > 0) || std::clamp(b.Amount, 0.0, 1.0) == 1.0) continue;
    const double half = std::exp2(b.Bandwidth / 2);
    reach.push_back({b.Freq / half * (1 - 1e-9), b.Freq * half * (1 + 1e-9), &b});
  }
  const double zeroBelow = lo / std::sqrt(2.0) * (1 - 1e-9), zeroAbove = hi * std::sqrt(2.0) * (1 + 1e-9);
  // Every point on its own: chunks of points over the pool.
  ForPointChunks(freq.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const double f = freq[k];
      if (f <= 0 || f < zeroBelow || f > zeroAbove) continue;
      double v = 1.0;
      if (f < lo) v = RaisedCosine(std::log2(lo / f), 1.0);
      else if (f > hi) v = RaisedCosine(std::log2(f / hi), 1.0);
      for (const Reach& r : reach)
        if (f >= r.lo && f <= r.hi)
          v *= 1 - (1 - std::clamp(r.band->Amount, 0.0, 1.0)) *
                       RaisedCosine(std::log2(f / r.band->Freq), r.band->Bandwidth);
      w[k] = v;
    }
  });
  return w;
}

std::vector<AeqParamCorrBand> FindAutoBands(const Vec& freq, const Vec& magDb, double lo, double hi) {
  return FindAutoBands(freq, magDb, SmoothMagnitudeDbFixed(magDb, 1.0), lo, hi);
}

std::vector<AeqParamCorrBand> FindAutoBands(const Vec& freq, const Vec& magDb, const Vec& ref, double lo,
                                            double hi) {
  const std::size_t m = freq.size();
  Vec dip(m, 0.0);
  for (std::size_t k = 0; k < m; ++k) dip[k] = ref[k] - magDb[k];
  struct Found { double f, depth, width; };
  std::vector<Found> found;
  for (std::size_t k = 1; k + 1 < m; ++k) {
    if (freq[k] < lo || freq[k] > hi) continue;
    if (dip[k] <= 6.0 || dip[k] < dip[k - 1] || dip[k] < dip[k + 1]) continue;
    const double half = dip[k] / 2;
    std::size_t a = k, b = k;
    while (a > 1 && dip[a - 1] > half) --a;
    while (b + 1 < m && dip[b + 1] > half) ++b;
    const double width = std::log2(freq[b] / freq[a]) + 1e-12;
    if (width >= 0.5) continue;
    found.push_back({freq[k], dip[k], width});
    k = b;
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.depth > y.depth; });
  if (found.size() > std::size_t(kMaxAutoBands)) found.resize(std::size_t(kMaxAutoBands));
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.f < y.f; });
  std::vector<AeqParamCorrBand> bands;
  constexpr double kWidths[] = {1.0, 0.5, 0.333, 0.166};
  for (const auto& d : found) {
    AeqParamCorrBand b;
    b.Freq = std::round(d.f);
    b.Amount = std::clamp(1 - (d.depth - 6) / 12, 0.0, 1.0);
    // A band twice the dip's half-depth width covers the dip and its flanks.
    double best = kWidths[0];
    for (double w : kWidths)
      if (std::fabs(std::log2(w / (2 * d.width))) < std::fabs(std::log2(best / (2 * d.width)))) best = w;
    b.Bandwidth = best;
    bands.push_back(b);
  }
  return bands;
}

namespace {

// Margins under the rules' own figures, for what the design's ripple adds.
constexpr double kDipFillMargin = 0.5, kNarrowHeight = 2.0 - 0.25, kWidthMargin = 0.01;

// a at the fractional bins x of a uniform grid.
double BinAt(const Vec& a, double x) {
  const std::size_t j = std::min(a.size() - 2, std::size_t(std::max(0.0, x)));
  return a[j] + (a[j + 1] - a[j]) * (std::max(0.0, x) - double(j));
}

// The points from 20 Hz to 20 kHz (or the grid's top) at 48 an octave: the rules read the
// heard band, and a maximum whose flank falls on past 20 kHz is as wide as they read it there.
Vec OctavePoints(const Vec& freq) {
  // The rules read every curve of a step on the same grid: its points are kept (a thread's
  // last grid) and copied.
  thread_local double top = -1;
  thread_local Vec c;
  if (freq.back() != top) {
    c.clear();
    const double hi = std::min(freq.back(), 20000.0 * (1 + 1e-12));
    for (int i = 0; 20.0 * std::exp2(double(i) / kRulePointsPerOctave) <= hi; ++i)
      c.push_back(20.0 * std::exp2(double(i) / kRulePointsPerOctave));
    top = freq.back();
  }
  return c;
}
Vec PointsOf(const Vec& freq, const Vec& v, const Vec& c) {
  Vec p(c.size());
  const double step = freq[1] - freq[0];
  for (std::size_t i = 0; i < c.size(); ++i) p[i] = BinAt(v, c[i] / step);
  return p;
}

}  // namespace

std::vector<std::size_t> RuleBins(const Vec& freq) {
  std::vector<std::size_t> bins;
  if (freq.size() < 3) return bins;
  const double step = freq[1] - freq[0];
  for (double c : OctavePoints(freq)) {
    const std::size_t j = std::min(freq.size() - 2, std::size_t(std::max(0.0, c / step)));
    for (std::size_t k : {j, j + 1})
      if (bins.empty() || bins.back() < k) bins.push_back(k);
  }
  return bins;
}

std::vector<Vec> NarrowDipPoints(const Vec& freq, const Vec& roomDb, double lo, double hi) {
  std::vector<Vec> out;
  if (freq.size() < 3 || !RuleOn(Rule::NoNarrowDip)) return out;
  const Vec c = OctavePoints(freq);
  if (c.size() < 3) return out;
  const std::size_t third = std::size_t(std::lround(kMinBoostWidth * kRulePointsPerOctave));
  for (const NarrowDip& d : NarrowDipsOn(c, PointsOf(freq, roomDb, c), Vec(c.size(), 0.0), lo, hi))
    out.push_back({c[d.i], c[d.i >= third ? d.i - third : 0], c[std::min(c.size() - 1, d.i + third)]});
  return out;
}

NarrowPeak NarrowMaximum(const Vec& freq, const Vec& db) {
  // With a margin on the width for what the rest of the correction adds.
  return NarrowMaximum(freq, db, 2.0, kWidthMargin, 0.0, 1e300);
}

NarrowPeak NarrowMaximumUnderRule(const Vec& freq, const Vec& db, double hi) {
  return NarrowMaximum(freq, db, kNarrowHeight, kWidthMargin, 0.0, hi);
}

NarrowPeak NarrowMaximum(const Vec& freq, const Vec& db, double height, double widthMargin, double lo, double hi) {
  NarrowPeak peak;
  if (freq.size() < 3 || !RuleOn(Rule::NoNarrowMaximum)) return peak;
  const Vec c = OctavePoints(freq), g = PointsOf(freq, db, c);
  // The highest, the first of those as high.
  double highest = -1e300;
  for (const NarrowMax& x : NarrowMaximaOn(c, g, height, kMinBoostWidth + widthMargin, lo, hi))
    if (g[x.i] > highest) {
      highest = g[x.i];
      peak = {true, c[x.i], c[x.low]};
    }
  return peak;
}

namespace {

// The bins from point a to b (fractional) of the octave points of a uniform grid.
std::pair<std::size_t, std::size_t> BinsBetween(const Vec& freq, double a, double b) {
  const std::size_t m = freq.size();
  const double step = freq[1] - freq[0];
  const double fa = 20.0 * std::exp2(a / kRulePointsPerOctave), fb = 20.0 * std::exp2(b / kRulePointsPerOctave);
  std::size_t k = std::size_t(std::ceil(fa / step)), to = k;
  while (to < m && freq[to] <= fb) ++to;
  return {k, std::max(k, to)};
}

// The caps of the room's narrow dips on the ask, read on the octave points c.
std::vector<BinCap> DipCapsOn(const Vec& freq, const Vec& c, const Vec& ask, const Vec& roomDb, double lo, double hi,
                              bool centres) {
  std::vector<BinCap> caps;
  const std::size_t m = freq.size();
  const double step = freq[1] - freq[0];
  const Vec room = PointsOf(freq, roomDb, c), g = PointsOf(freq, ask, c);
  for (const NarrowDip& d : NarrowDipsOn(c, room, g, lo, hi)) {
    const std::size_t i = d.i;
    const double a = d.a, b = d.b;
    const double cap = std::max(0.0, d.sides) + 3.0 - kDipFillMargin;
    if (centres) {
      // The two bins the centre's value is read between.
      const std::size_t j = std::min(m - 2, std::size_t(c[i] / step));
      caps.push_back({j, j + 2, cap});
    } else {
      const auto [from, to] = BinsBetween(freq, a, b);
      caps.push_back({from, to, cap});
    }
  }
  return caps;
}

// A narrow maximum x of g (the ask's values at the points c) is cut to `level` from point
// `from` to `to`; its floor is the higher of its neighbouring minima, which a shallow valley
// between it and the next maximum can set high. Where that valley lies within fillLo..fillHi
// and filling it up to the lower of the two maxima changes the ask less than the cut, the
// valley is filled on `out` instead: the maximum then stands on a wider shoulder. Whether it
// was.
bool FloorFilled(const Vec& freq, const Vec& c, const Vec& g, const NarrowMax& x, double level, double from,
                 double to, double fillLo, double fillHi, Vec& out) {
  if (!(fillLo < fillHi)) return false;
  const int dir = x.low > x.i ? 1 : -1;
  const std::size_t i = x.i, past = NeighbourOf(g, x.low, dir, true);
  // The maximum past the floor as its bins hold it (its point reads between two): filled up
  // to a hair under that, the valley would be a minimum again.
  double top = g[past];
  const auto [topA, topB] = BinsBetween(freq, std::max(0.0, double(past) - 1), double(past) + 1);
  for (std::size_t k = topA; k < std::min(topB, out.size()); ++k) top = std::max(top, out[k]);
  const double fillTo = std::min(g[i], top);
  const std::size_t a = std::min(i, past), b = std::max(i, past);
  if (!(fillTo > x.floor) || c[a] < fillLo || c[b] > fillHi) return false;
  double cutCost = 0, fillCost = 0;
  for (std::size_t k = std::size_t(std::ceil(from)); k <= std::size_t(to) && k < g.size(); ++k)
    cutCost += std::max(0.0, g[k] - level);
  for (std::size_t k = a; k <= b; ++k) fillCost += std::max(0.0, fillTo - g[k]);
  if (fillCost >= cutCost) return false;
  // To the maximum's top and a point past it, where its bins fall under the level again.
  const double edgeA = dir < 0 ? std::max(0.0, double(a) - 1) : double(a);
  const double edgeB = dir > 0 ? double(b) + 1 : double(b);
  const auto [binA, binB] = BinsBetween(freq, edgeA, edgeB);
  for (std::size_t k = binA; k < std::min(binB, out.size()); ++k) out[k] = std::max(out[k], fillTo);
  return true;
}

}  // namespace

std::vector<BinCap> NarrowDipCaps(const Vec& freq, const Vec& ask, const Vec& roomDb, double lo, double hi,
                                  bool centres) {
  if (freq.size() < 3 || !RuleOn(Rule::NoNarrowDip)) return {};
  const Vec c = OctavePoints(freq);
  if (c.size() < 3) return {};
  return DipCapsOn(freq, c, ask, roomDb, lo, hi, centres);
}

Vec NoNarrowBoost(const Vec& freq, Vec ask, const Vec& roomDb, double lo, double hi, bool maxima, bool centres,
                  double minWidth, double fillLo, double fillHi) {
  Vec out = std::move(ask);
  const std::size_t m = freq.size();
  if (m < 3) return out;
  const Vec c = OctavePoints(freq);
  const std::size_t n = c.size();
  if (n < 3) return out;
  const auto pointsOf = [&](const Vec& v) { return PointsOf(freq, v, c); };
  // Bins from point a to b (fractional) held to at most `cap`.
  const auto capBins = [&](double a, double b, double cap) {
    const auto [from, to] = BinsBetween(freq, a, b);
    for (std::size_t k = from; k < to; ++k) out[k] = std::min(out[k], cap);
  };
  // The room's narrow dips.
  if (RuleOn(Rule::NoNarrowDip))
    for (const BinCap& b : DipCapsOn(freq, c, out, roomDb, lo, hi, centres))
      for (std::size_t k = b.from; k < std::min(b.to, m); ++k) out[k] = std::min(out[k], b.cap);
  // Narrow maxima, cut down until they are wide enough; a cut can join two, so again.
  for (int pass = 0; pass < (maxima && RuleOn(Rule::NoNarrowMaximum) ? 4 : 0); ++pass) {
    const Vec g = pointsOf(out);
    bool cut = false;
    for (const NarrowMax& x : NarrowMaximaOn(c, g, kNarrowHeight, minWidth, 0.0, 1e300)) {
      const std::size_t i = x.i;
      const double floor = x.floor;
      const auto width = [&](double level) {
        return (CrossingOf(g, i, 1, level, false) - CrossingOf(g, i, -1, level, false)) / kRulePointsPerOctave;
      };
      // The level y where the maximum is minWidth wide: cut at 2y - floor, whose half height
      // is y.
      double a = floor, b = (g[i] + floor) / 2;
      for (int it = 0; it < 30; ++it) ((width((a + b) / 2) >= minWidth) ? a : b) = (a + b) / 2;
      // Or down to under the height that counts, whichever keeps more.
      const double level = std::min(g[i], std::max(2 * a - floor, floor + kNarrowHeight));
      const double from = CrossingOf(g, i, -1, level, false), to = CrossingOf(g, i, 1, level, false);
      cut = true;
      if (!FloorFilled(freq, c, g, x, level, from, to, fillLo, fillHi, out)) capBins(from, to, level);
    }
    if (!cut) break;
  }
  return out;
}

namespace {
// The deepest cut the asks hold: a bound on the taps' range that room modes standing 30 dB
// over the mid band, and a target set under it, still lie within (at -24 dB such modes kept
// 4-7 dB of their height).
constexpr double kDeepestCut = -40.0;
}  // namespace

double LimitCorrection(double db, double maxBoost) {
  // A quadratic knee up to 1 dB wide: equal below it, never above maxBoost, no corner
  // for the FIR to ring on.
  const double m = std::max(0.0, maxBoost);
  const double k = std::min(1.0, m);
  double v = db;
  if (db >= m + k) v = m;
  else if (db > m - k) v = db - (db - (m - k)) * (db - (m - k)) / (4 * k);
  return std::max(v, kDeepestCut);
}

double OctaveDeviation(const Vec& f, const Vec& magDb, const Vec& wanted, double lo, double hi, const Vec* corr) {
  double sw = 0, s1 = 0, s2 = 0;
  for (std::size_t k = 0; k < f.size(); ++k) {
    if (f[k] < lo || f[k] > hi || f[k] <= 0) continue;
    const double w = 1 / f[k], e = magDb[k] + (corr ? (*corr)[k] : 0.0) - wanted[k];
    sw += w;
    s1 += w * e;
    s2 += w * e * e;
  }
  if (sw <= 0) return 0;
  const double mean = s1 / sw;
  return std::sqrt(std::max(0.0, s2 / sw - mean * mean));
}

double WeightedRms(const Vec& a, const Vec& b, const Vec& w) {
  double s = 0, sw = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && i < w.size(); ++i) {
    s += w[i] * (a[i] - b[i]) * (a[i] - b[i]);
    sw += w[i];
  }
  return sw > 0 ? std::sqrt(s / sw) : 0.0;
}

// ---------------------------------------------------------------------------- FIR

namespace {

// Error of a design on the bins of a 4096-point transform: weighted rms of the dB error
// in the weighted band, plus the rms phase error / 10 degrees when the phase counts.
// The bins' weights and wanted values are taken once a design; each candidate's error runs
// on a transform and buffers the designer keeps for its column.
struct ErrorBins {
  static constexpr int kN = 4096;
  std::vector<int> bin;
  Vec f, w, db, phase;
  double sw = 0;
  // The transform and buffers of one column's error at a time (the designer keeps them).
  struct Scratch {
    ForwardTransform fft{kN};
    Vec binDb = Vec(kN / 2 + 1), binPhase = Vec(kN / 2 + 1), phaseError;
  };
  // A design that does not correct the phase takes no phase of the bins.
  ErrorBins(const FirRequest& r, const Vec& phaseTarget) {
    for (int k = 1; k <= kN / 2; ++k) {
      const double fk = double(k) * kLabRate / kN;
      const double wk = Interp(r.freq, r.weight, fk);
      if (wk <= 0) continue;
      bin.push_back(k);
      f.push_back(fk);
      w.push_back(wk / fk);  // equal weight per octave
      db.push_back(Interp(r.freq, r.magDb, fk));
      if (r.phaseOn) phase.push_back(Interp(r.freq, phaseTarget, fk));
      sw += wk / fk;
    }
  }
  double Of(const Vec& h, int l, bool withPhase, Scratch& s) const {
    if (sw <= 0) return 0;
    ForwardTransform& fft = s.fft;
    Vec &binDb = s.binDb, &binPhase = s.binPhase, &phaseError = s.phaseError;
    phaseError.resize(bin.size());
    double* x = fft.Input();
    const std::size_t taps = std::min<std::size_t>(h.size(), kN);
    std::copy(h.begin(), h.begin() + std::ptrdiff_t(taps), x);
    std::fill(x + taps, x + kN, 0.0);
    numeric::Kernels().InterleavedToDbPhase(fft.Run(), binDb.data(), binPhase.data(), kN / 2 + 1);
    double e = 0, p = 0;
    for (std::size_t i = 0; i < bin.size(); ++i) {
      const std::size_t k = std::size_t(bin[i]);
      const double d = std::max(binDb[k], -240.0) - db[i];
      e += w[i] * d * d;
      if (withPhase) phaseError[i] = binPhase[k] - (phase[i] - 2 * kPi * f[i] * l / kLabRate);
    }
    if (!withPhase) return std::sqrt(e / sw);
    numeric::Kernels().WrapPhase(phaseError.data(), phaseError.data(), std::int32_t(bin.size()));
    for (std::size_t i = 0; i < bin.size(); ++i) {
      const double dp = phaseError[i] * 180 / kPi;
      p += w[i] * dp * dp;
    }
    return std::sqrt(e / sw) + std::sqrt(p / sw) / 10;
  }
};

// A design solved for: its taps, latency, error and delay (FirDesign's).
struct Candidate {
  Vec h;
  int latency;
  double err;
  int delay;
};

int MainTap(const Vec& h) {
  int best = 0;
  for (std::size_t i = 1; i < h.size(); ++i)
    if (std::fabs(h[i]) > std::fabs(h[std::size_t(best)])) best = int(i);
  return best;
}

}  // namespace

struct FirDesigner::Impl {
  // The last designs given and what they were asked for: a step's first design and its
  // passes, with and without the phase, for the step before and this one.
  static constexpr std::size_t kGiven = 16;
  std::vector<std::pair<FirRequest, FirDesign>> given;
  int taps = 0;
  Vec weightKey;
  Eigen::MatrixXd lower;  // Cholesky factor of the normal matrix
  Eigen::MatrixXd lowerRows;  // its transpose: L by rows
  double lambda = 0;
  int factorizations = 0, designed = 0, asked = 0;
  Vec pf, pw;  // fit points and weights
  // The minimum phase of the last desired magnitude: the phase design and the magnitude
  // design that may follow it ask for the same one. A cepstrum of kDesignCepstrum points
  // (2.9 Hz a bin at 48 kHz) resolves far finer than the most taps can follow, and costs a
  // design a quarter of the room's.
  static constexpr int kDesignCepstrum = 16384;
  Vec minPhaseOf, minPhase;
  // The cepstrum's transforms, the designer's own: a design's phases are found on whichever
  // thread takes that job, and one new to it would make its buffers first.
  std::unique_ptr<TransformPair> cepstrum;
  const Vec& MinimumPhaseOf(const Vec& magDb) {
    if (minPhaseOf != magDb || minPhase.size() != magDb.size()) {
      if (!cepstrum) cepstrum = std::make_unique<TransformPair>(kDesignCepstrum);
      minPhase = MinimumPhase(magDb, *cepstrum);
      minPhaseOf = magDb;
    }
    return minPhase;
  }

  // The rotations of the correlation's points: one lag's step, and those of the first lag
  // of every block of kBlockLags lags as the lags taken in order reach them (for
  // `rotationTaps`).
  static constexpr int kBlockLags = 64;
  Vec stepR, stepI;
  std::vector<Vec> startR, startI;
  int rotationTaps = 0;

  void Prepare(const FirRequest& r) {
    constexpr int kPoints = 1500;
    if (pf.size() != std::size_t(kPoints)) {
      pf.resize(kPoints);
      for (int k = 0; k < kPoints; ++k) pf[std::size_t(k)] = 20.0 * std::pow(22000.0 / 20.0, double(k) / (kPoints - 1));
    }
    pw.resize(kPoints);
    for (int k = 0; k < kPoints; ++k) pw[std::size_t(k)] = std::max(Interp(r.freq, r.weight, pf[std::size_t(k)]), 0.02);
    const int t = r.fir.Taps;
    if (t == taps && pw == weightKey) return;
    // Each lag sums over the points in their order; lags in blocks over the pool.
    Vec lag(std::size_t(t), 0.0), w(kPoints);
    for (int k = 0; k < kPoints; ++k) w[std::size_t(k)] = 2 * kPi * pf[std::size_t(k)] / kLabRate;
    constexpr int kLags = 32;
    numeric::RunOnPool((t + kLags - 1) / kLags, CorrectionThreads(), [&](int b) {
      for (int d = b * kLags; d < std::min(t, b * kLags + kLags); ++d) {
        double sum = 0.0;
        for (int k = 0; k < kPoints; ++k) sum += pw[std::size_t(k)] * std::cos(w[std::size_t(k)] * d);
        lag[std::size_t(d)] = sum;
      }
    });
    lambda = 1e-4 * lag[0];
    Eigen::MatrixXd a(t, t);
    for (int i = 0; i < t; ++i)
      for (int j = 0; j < t; ++j) a(i, j) = lag[std::size_t(std::abs(i - j))] + (i == j ? lambda : 0.0);
    Eigen::LLT<Eigen::MatrixXd> llt(a);
    lower = llt.matrixL();
    lowerRows = lower.transpose();
    taps = t;
    weightKey = pw;
    ++factorizations;
  }

  // c(n) = sum W Re(H0 e^{jwn}) for n = -(T-1)..T-1, index n + T - 1. With g = W H0,
  // c(+-n) = C(n) -+ S(n), C = sum Re g cos wn and S = sum Im g sin wn: one rotation a
  // point and lag serves both signs, and the points of one lag sum in four lanes.
  // The rotations depend on the points alone, so the blocks of lags run as jobs of the
  // pool, each from its first lag's rotations: every lag is summed as in one run.
  // The rotations for the taps and points, once.
  void Rotations() {
    const int t = taps;
    const std::size_t np = pf.size();
    const int blocks = (t + kBlockLags - 1) / kBlockLags;
    if (rotationTaps != t || stepR.size() != np) {
      stepR.resize(np);
      stepI.resize(np);
      for (std::size_t k = 0; k < np; ++k) {
        const Cplx step = std::polar(1.0, 2 * kPi * pf[k] / kLabRate);
        stepR[k] = step.real();
        stepI[k] = step.imag();
      }
      startR.clear();
      startI.clear();
      Vec cr(np, 1.0), ci(np, 0.0), none(np, 0.0), sums(std::size_t(2 * t - 1));
      for (int b = 0; b < blocks; ++b) {
        startR.push_back(cr);
        startI.push_back(ci);
        CorrelationSums(none.data(), none.data(), stepR.data(), stepI.data(), cr.data(), ci.data(), np, t, b * kBlockLags,
                        std::min(t, b * kBlockLags + kBlockLags), sums.data());
      }
      rotationTaps = t;
    }
  }
  // The weighted desired response g = W H0, its parts apart.
  void Weighted(const CVec& h0, Vec& gr, Vec& gi) const {
    const std::size_t np = pf.size();
    gr.resize(np);
    gi.resize(np);
    for (std::size_t k = 0; k < np; ++k) {
      const Cplx g = h0[k] * pw[k];
      gr[k] = g.real();
      gi[k] = g.imag();
    }
  }
  // Block b of the lags of g's correlation into c.
  void SumBlock(const Vec& gr, const Vec& gi, int b, Vec& c) const {
    const int t = taps;
    Vec cr = startR[std::size_t(b)], ci = startI[std::size_t(b)];
    CorrelationSums(gr.data(), gi.data(), stepR.data(), stepI.data(), cr.data(), ci.data(), pf.size(), t,
                    b * kBlockLags, std::min(t, b * kBlockLags + kBlockLags), c.data());
  }
  Vec Correlation(const CVec& h0) {
    Rotations();
    Vec c;
    CorrelationInto(h0, c);
    return c;
  }
  // The same into c, the rotations made: its blocks over the pool.
  void CorrelationInto(const CVec& h0, Vec& c) const {
    const int blocks = (taps + kBlockLags - 1) / kBlockLags;
    Vec gr, gi;
    Weighted(h0, gr, gi);
    c.assign(std::size_t(2 * taps - 1), 0.0);
    numeric::RunOnPool(blocks, CorrectionThreads(), [&](int b) { SumBlock(gr, gi, b, c); });
  }

  // A right-hand side: the correlation c of a desired H0, delayed by l taps.
  struct Column {
    const Vec* c;
    int l;
  };
  // h for the `count` columns cs[first ..] (a panel, up to eight), over the first n taps,
  // into the same places of hs: the triangular solves run on eight at once (four or fewer
  // columns on a panel half as wide). Panels are independent of each other.
  void SolvePanel(const std::vector<Column>& cs, int n, std::size_t first, std::size_t count,
                  std::vector<Vec>& hs) const {
    const std::size_t rows = std::size_t(n);
    const std::size_t width = count <= 4 ? 4 : 8;
    Vec b(width * rows, 0.0);  // the columns side by side
    for (std::size_t j = 0; j < count; ++j) {
      const Vec& c = *cs[first + j].c;
      const int l = cs[first + j].l;
      for (int m = 0; m < n; ++m) {
        const int d = m - l;
        b[width * std::size_t(m) + j] = (d > -taps && d < taps) ? c[std::size_t(d + taps - 1)] : 0.0;
      }
      if (l >= 0 && l < n) b[width * std::size_t(l) + j] += lambda;
    }
    (width == 4 ? CholeskySolve4 : CholeskySolve8)(lower.data(), lowerRows.data(), taps, n, b.data());
    for (std::size_t j = 0; j < count; ++j) {
      Vec& h = hs[first + j];
      h.assign(std::size_t(taps), 0.0);
      for (std::size_t m = 0; m < rows; ++m) h[m] = b[width * m + j];
    }
  }
  Vec Solve(const Vec& c, int l, int n) const {
    std::vector<Vec> hs(1);
    SolvePanel({{&c, l}}, n, 0, 1, hs);
    return std::move(hs.front());
  }

  // The errors' transforms and buffers, one for each column of the widest search so far:
  // made for each column of each design, they took a third of its error's time.
  std::vector<std::unique_ptr<ErrorBins::Scratch>> errorScratch;
  void ScratchFor(std::size_t columns) {
    while (errorScratch.size() < columns) errorScratch.push_back(std::make_unique<ErrorBins::Scratch>());
  }

  struct Work;
};

// One request's design: the desired responses on the fit points, their correlations, and
// the candidates solved for.
struct FirDesigner::Impl::Work {
  Impl& d;
  const FirRequest& r;    // as asked
  const FirRequest& req;  // its taps in range
  const int t, lMin, lMax;
  // Phases on the fit points: the minimum phase of the desired magnitude, plus the extra
  // phase when the phase is corrected. Only the phase correction and the minimum-phase
  // design take them: the other designs are spared the cepstrum.
  const bool shapedUsed;
  // The magnitudes on the fit points, as both desired responses take them.
  Vec amplitude;
  CVec zeroPhase, shaped;
  Vec phaseTarget;
  std::optional<ErrorBins> bins;
  std::vector<Candidate> cands;

  Work(Impl& d, const FirRequest& r, const FirRequest& req, int t)
      : d(d), r(r), req(req), t(t), lMin(std::min(48, t / 2)), lMax(std::max(t - 48, lMin)),
        shapedUsed(r.phaseOn || r.fir.MinimumPhase || (!r.fir.LinearPhase && r.fir.AutoLatency)),
        amplitude(d.pf.size()), zeroPhase(d.pf.size()), shaped(shapedUsed ? d.pf.size() : 0) {}

  void Points() {
    ForPointChunks(d.pf.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) {
        amplitude[k] = std::pow(10.0, Interp(r.freq, r.magDb, d.pf[k]) / 20);
        zeroPhase[k] = amplitude[k];
      }
    }, 256);
  }

  // The phases and the shaped response (`shapedPoints` of it in chunks over the pool, or
  // alone where it shares the pool with other work).
  void ShapedSide(bool shapedPoints) {
    if (!shapedUsed) return;
    const Vec& minPhase = d.MinimumPhaseOf(r.magDb);
    phaseTarget.assign(r.freq.size(), 0.0);
    for (std::size_t k = 0; k < r.freq.size(); ++k)
      phaseTarget[k] = minPhase[k] + (r.phaseOn && k < r.phaseRad.size() ? r.phaseRad[k] : 0.0);
    const auto points = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) shaped[k] = std::polar(amplitude[k], Interp(r.freq, phaseTarget, d.pf[k]));
    };
    if (shapedPoints)
      ForPointChunks(d.pf.size(), points, 256);
    else
      points(0, d.pf.size());
  }

  // The columns: the minimum-phase design of the correlation `minimum` (solved at delay 0)
  // and the delayed designs of `delayed` on the search grid (or the one manual delay), in
  // that order.
  std::vector<Column> Columns(const Vec* minimum, const Vec* delayed, bool manual) const {
    std::vector<Column> cs;
    if (minimum) cs.push_back({minimum, 0});
    if (delayed && manual) {
      cs.push_back({delayed, std::clamp(int(std::lround(r.fir.Latency * kLabRate / 1000.0)), lMin, lMax)});
    } else if (delayed) {
      // Near a minimum-phase choice: the shortest delays, which it was chosen against.
      const int near = r.nearDelay == kMinimumPhaseDelay ? lMin : r.nearDelay;
      const std::size_t none = cs.size();
      for (int l = lMin; l <= lMax; l += 8)
        if (near < 0 || std::abs(l - near) <= kNearDelays) cs.push_back({delayed, l});
      if (cs.size() == none) cs.push_back({delayed, std::clamp(near, lMin, lMax)});
    }
    return cs;
  }

  // Panels of four where eights would leave threads idle (a drag step's few delays): a
  // panel half as wide solves in about half the time, each column to the same bits.
  static std::size_t PanelWidth(std::size_t columns) {
    return (columns + 7) / 8 < std::size_t(CorrectionThreads()) ? 4 : 8;
  }
  // The solves of the columns cs[from, to), a job a panel of `per` of them.
  void SolvePanels(const std::vector<Column>& cs, std::size_t from, std::size_t to, std::size_t per,
                   std::vector<Vec>& hs) const {
    numeric::RunOnPool(int((to - from + per - 1) / per), CorrectionThreads(), [&](int p) {
      const std::size_t first = from + per * std::size_t(p), end = std::min(to, first + per);
      d.SolvePanel(cs, t, first, end - first, hs);
    });
  }
  // Their errors, each column's a job of its own: a panel's, one after the other, held its
  // job up half as long again as its solve.
  void Errors(const std::vector<Column>& cs, std::size_t from, std::size_t to, const std::vector<Vec>& hs,
              Vec& err) const {
    numeric::RunOnPool(int(to - from), CorrectionThreads(), [&](int i) {
      const std::size_t j = from + std::size_t(i);
      err[j] = bins->Of(hs[j], cs[j].l, r.phaseOn, *d.errorScratch[j]);
    });
  }
  // The candidates in the columns' order (the minimum-phase one's latency its main tap).
  void Take(const std::vector<Column>& cs, std::vector<Vec>& hs, const Vec& err, bool minimum) {
    for (std::size_t j = 0; j < cs.size(); ++j) {
      const bool isMinimum = minimum && j == 0;
      const int latency = isMinimum ? MainTap(hs[j]) : cs[j].l;
      cands.push_back({std::move(hs[j]), latency, err[j], isMinimum ? kMinimumPhaseDelay : cs[j].l});
    }
  }
  // The candidates of the columns: their solves, then their errors.
  void Solve(const Vec* minimum, const Vec* delayed, bool manual) {
    const std::vector<Column> cs = Columns(minimum, delayed, manual);
    std::vector<Vec> hs(cs.size());
    Vec err(cs.size());
    SolvePanels(cs, 0, cs.size(), PanelWidth(cs.size()), hs);
    d.ScratchFor(cs.size());
    Errors(cs, 0, cs.size(), hs, err);
    Take(cs, hs, err, minimum != nullptr);
  }

  // The automatic delay: the minimum phase's chain (its phases, the shaped response's
  // correlation, its column) beside the delays' (the error's bins, the zero phase's
  // correlation, its columns and their errors), each over the pool; the minimum-phase
  // column's error after both, on the bins the other took.
  void BothChains() {
    Vec fromZeroPhase, fromShaped;
    const std::vector<Column> cs = Columns(&fromShaped, &fromZeroPhase, false);
    std::vector<Vec> hs(cs.size());
    Vec err(cs.size());
    const std::size_t per = PanelWidth(cs.size());
    d.Rotations();
    d.ScratchFor(cs.size());
    const Vec noPhase;  // the error reads no phase here
    numeric::RunOnPool(2, CorrectionThreads(), [&](int chain) {
      if (chain == 0) {
        ShapedSide(false);
        d.CorrelationInto(shaped, fromShaped);
        d.SolvePanel(cs, t, 0, 1, hs);
      } else {
        bins.emplace(req, noPhase);
        d.CorrelationInto(zeroPhase, fromZeroPhase);
        SolvePanels(cs, 1, cs.size(), per, hs);
        Errors(cs, 1, cs.size(), hs, err);
      }
    });
    err[0] = bins->Of(hs[0], cs[0].l, false, *d.errorScratch[0]);
    Take(cs, hs, err, true);
  }

  // The linear-phase design: odd length (an even count ends on a zero tap), exactly
  // symmetric about its centre tap.
  void Linear(const Vec& c) {
    const int n = (t % 2 == 0) ? t - 1 : t;
    const int l = (n - 1) / 2;
    Vec h = d.Solve(c, l, n);
    for (int i = 0; i < l; ++i) {
      const double m = 0.5 * (h[std::size_t(i)] + h[std::size_t(n - 1 - i)]);
      h[std::size_t(i)] = h[std::size_t(n - 1 - i)] = m;
    }
    cands.push_back({h, l, 0.0, -1});
  }

  // The candidates of the design the request asks for.
  void Search() {
    // The automatic delay correlates both responses.
    if (!r.phaseOn && !r.fir.MinimumPhase && !r.fir.LinearPhase && r.fir.AutoLatency) {
      BothChains();
      return;
    }
    ShapedSide(true);
    bins.emplace(req, phaseTarget);
    if (r.phaseOn) {
      const Vec c = d.Correlation(shaped);
      Solve(nullptr, &c, !r.fir.AutoLatency);
    } else if (r.fir.MinimumPhase) {
      const Vec c = d.Correlation(shaped);
      Solve(&c, nullptr, false);
    } else if (r.fir.LinearPhase) {
      Linear(d.Correlation(zeroPhase));
    } else {
      const Vec c = d.Correlation(zeroPhase);
      Solve(nullptr, &c, true);
    }
  }
};

FirDesigner::FirDesigner() : impl_(std::make_unique<Impl>()) {}
FirDesigner::~FirDesigner() = default;
int FirDesigner::Factorizations() const { return impl_->factorizations; }
int FirDesigner::Designed() const { return impl_->designed; }
int FirDesigner::Asked() const { return impl_->asked; }

namespace {

// The values first, then the curves, the one a step changes first: most requests that
// differ part at their first points, and the grid is the same for all.
bool SameRequest(const FirRequest& a, const FirRequest& b) {
  return a.nearDelay == b.nearDelay && a.phaseOn == b.phaseOn && a.fir == b.fir && a.magDb == b.magDb &&
         a.phaseRad == b.phaseRad && a.weight == b.weight && a.freq == b.freq;
}

}  // namespace

FirDesign FirDesigner::Design(const FirRequest& r) {
  auto& given = impl_->given;
  ++impl_->asked;
  const auto hit = std::find_if(given.begin(), given.end(), [&](const auto& g) { return SameRequest(g.first, r); });
  if (hit != given.end()) {
    std::rotate(given.begin(), hit, hit + 1);  // the most recent first
    return given.front().second;
  }
  FirDesign d = Afresh(r);
  ++impl_->designed;
  if (given.size() == Impl::kGiven) given.pop_back();
  given.emplace(given.begin(), r, d);
  return d;
}

namespace {

// The candidate the settings choose: the least error, or the least latency within a slack
// of it.
std::size_t PickOf(const AeqParamFir& fir, const std::vector<Candidate>& cands) {
  std::size_t pick = 0;
  if (cands.size() > 1) {
    double eMin = cands[0].err;
    for (const auto& c : cands) eMin = std::min(eMin, c.err);
    const bool err = fir.MinimizeError, lat = fir.MinimizeLatency;
    if (err && !lat) {
      for (std::size_t i = 0; i < cands.size(); ++i)
        if (cands[i].err < cands[pick].err) pick = i;
    } else {
      const double slack = (err && lat) ? 0.05 : 0.2;
      bool any = false;
      for (std::size_t i = 0; i < cands.size(); ++i)
        if (cands[i].err <= eMin + slack && (!any || cands[i].latency < cands[pick].latency)) {
          pick = i;
          any = true;
        }
    }
  }
  return pick;
}

// The chosen candidate on the device's tap steps, scaled into their range where it passes it.
FirDesign Quantised(const Candidate& c) {
  FirDesign out;
  const Vec& h = c.h;
  out.latency = c.latency;
  out.delay = c.delay;
  out.errorDb = c.err;
  auto quantise = [](Vec& v) {
    for (double& x : v) x = RoundHalfEven(x / kTapStep) * kTapStep;
  };
  Vec q = h;
  quantise(q);
  const double hi = *std::max_element(q.begin(), q.end()), lo = *std::min_element(q.begin(), q.end());
  if (hi > kTapMax || lo < kTapMin) {
    // Scaled here rather than by the upload, so that the prediction shows the real level.
    double s = 1.0;
    if (hi > kTapMax) s = std::min(s, kTapMax / hi);
    if (lo < kTapMin) s = std::min(s, kTapMin / lo);
    q = h;
    for (double& x : q) x *= s * (1 - 1e-9);
    quantise(q);
    for (double& x : q) x = std::clamp(x, kTapMin, kTapMax);
    out.scaled = true;
  }
  out.taps = std::move(q);
  return out;
}

}  // namespace

FirDesign FirDesigner::Afresh(const FirRequest& r) {
  Impl& d = *impl_;
  const int t = std::clamp(r.fir.Taps, 8, 4096);
  // The request with its taps in range: copied (its curves are large) only where they were not.
  FirRequest clamped;
  if (r.fir.Taps != t) {
    clamped = r;
    clamped.fir.Taps = t;
  }
  const FirRequest& req = r.fir.Taps != t ? clamped : r;
  d.Prepare(req);
  Impl::Work work(d, r, req, t);
  work.Points();
  work.Search();
  return Quantised(work.cands[PickOf(r.fir, work.cands)]);
}

// ---------------------------------------------------------------------------- IIR

namespace {

// Fewest Jacobian columns worth waking the pool for: one band's three.
constexpr int kSpreadColumns = 3;

numeric::ThreadSetting correctionThreads;
std::atomic<int> jacobianUlps{0};

// Column blocks of the normal matrix J^T J that the matrix library computes with the bits
// of the whole product: four columns or a multiple wide, as its kernel takes them, the
// last block holding the rest with at least one full four (a block of one column would
// be a matrix-vector product, summed in another order).
std::vector<std::pair<int, int>> NormalBlocks(int np) {
  constexpr int kWidth = 8;
  std::vector<std::pair<int, int>> blocks;
  int j0 = 0;
  for (; np - j0 >= 2 * kWidth; j0 += kWidth) blocks.push_back({j0, kWidth});
  if (np > j0) blocks.push_back({j0, np - j0});
  return blocks;
}

// |H|^2 through phi = sin^2(w/2): the textbook form stays exact at low frequencies, where
// the cos w form loses most of its digits to cancellation.
struct BellPoints {
  Vec phi;
};

BellPoints PointsOf(const Vec& freq) {
  BellPoints p;
  p.phi.resize(freq.size());
  for (std::size_t k = 0; k < freq.size(); ++k) {
    const double s = std::sin(kPi * freq[k] / kIirRate);
    p.phi[k] = s * s;
  }
  return p;
}

// out = max(num, 1e-300) / max(den, 1e-300) with num = t0 + (t1 + t2 phi) phi and den
// likewise from t3..t5.
template <int>
inline __attribute__((always_inline)) void BellPowerSetBody(const double* t, const double* phi, double* out,
                                                            std::size_t n) {
  using namespace lanes;
  const D4 n0 = Splat(t[0]), n1 = Splat(t[1]), n2 = Splat(t[2]), m0 = Splat(t[3]), m1 = Splat(t[4]),
           m2 = Splat(t[5]), floor = Splat(1e-300);
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const D4 ph = Load(phi + k);
    D4 num = n0 + (n1 + n2 * ph) * ph, den = m0 + (m1 + m2 * ph) * ph;
    num = num < floor ? floor : num;
    den = den < floor ? floor : den;
    Store(out + k, num / den);
  }
  for (; k < n; ++k) {
    const double ph = phi[k];
    out[k] = std::max(t[0] + (t[1] + t[2] * ph) * ph, 1e-300) / std::max(t[3] + (t[4] + t[5] * ph) * ph, 1e-300);
  }
}
AEQ_LANES_DISPATCH(BellPowerSet, BellPowerSetBody, (const double* t, const double* phi, double* out, std::size_t n),
                   (t, phi, out, n))

// The terms of a bell's |H|^2 in phi (see BellPowerSetBody).
void BellPowerTerms(double f, double q, double g, double* terms) {
  const BiquadRecord s = DesignBell(f, q, g);
  const double d1 = -s.a1, d2 = -s.a2;
  terms[0] = (s.b0 + s.b1 + s.b2) * (s.b0 + s.b1 + s.b2);
  terms[1] = -4 * (s.b0 * s.b1 + 4 * s.b0 * s.b2 + s.b1 * s.b2);
  terms[2] = 16 * s.b0 * s.b2;
  terms[3] = (1 + d1 + d2) * (1 + d1 + d2);
  terms[4] = -4 * (d1 + 4 * d2 + d1 * d2);
  terms[5] = 16 * d2;
}

// num/den of |H|^2 at the first n points into out.
void BellPowerInto(double f, double q, double g, const BellPoints& p, double* out, std::size_t n) {
  if (g == 0) {
    std::fill(out, out + n, 1.0);
    return;
  }
  double terms[6];
  BellPowerTerms(f, q, g, terms);
  BellPowerSet(terms, p.phi.data(), out, n);
}

// The same at every point, into out sized to them.
void BellPowerOn(double f, double q, double g, const BellPoints& p, Vec& out) {
  out.resize(p.phi.size());
  BellPowerInto(f, q, g, p, out.data(), out.size());
}

void AddBellDb(double f, double q, double g, const BellPoints& p, Vec& acc) {
  if (g == 0) return;
  double t[6];
  BellPowerTerms(f, q, g, t);
  for (std::size_t k = 0; k < acc.size(); ++k) {
    const double ph = p.phi[k];
    const double num = t[0] + (t[1] + t[2] * ph) * ph;
    const double den = t[3] + (t[4] + t[5] * ph) * ph;
    acc[k] += 10 * std::log10(std::max(num, 1e-300) / std::max(den, 1e-300));
  }
}

// log10 x as ln x times the library's own 1/ln 10 within an octave of 1, where its log10
// takes just those steps (its exponent term is 0): the same bits for half the work.
inline double Log10Near1(double x) {
  constexpr double kLog10OfE = 0x1.bcb7b1526e50ep-2;
  return x >= 0.5 && x < 2 ? kLog10OfE * std::log(x) : std::log10(x);
}

// The largest continuous Q a boost of each half dB may take (at 1 kHz, where the 96 kHz
// design has no warping to speak of), a little under the width's limit so that the
// quantised band keeps it.
double MaxBoostQNear(double gain) {
  static const std::array<double, 31> table = [] {
    std::array<double, 31> t{};
    for (std::size_t i = 1; i < t.size(); ++i) {
      const double g = 0.5 * double(i);
      double a = 0.1, b = 200.0;  // the width at a is above the limit, at b under it
      for (int it = 0; it < 60; ++it) {
        const double q = std::sqrt(a * b);
        (BoostHalfGainWidth(1000.0, q, g) >= kMinBoostWidth + 0.01 ? a : b) = q;
      }
      t[i] = a;
    }
    t[0] = t[1];
    return t;
  }();
  const double x = std::clamp(gain / 0.5, 0.0, 30.0);
  const std::size_t i = std::size_t(x);
  return std::min(table[i], table[std::min<std::size_t>(i + 1, 30)]);
}

// The damped tries of a Levenberg-Marquardt step on one linearisation, the normal matrix jtj
// (its lower triangle read) and jtr: the system damped by mu on its diagonal and solved, the
// step's cost given by `costOf(step)`, until one costs less than c0 (taken by `take`, mu / 3)
// or ten have not (mu x 4 each). Gives whether to go on: a step was taken that took at least
// `enough` of the cost off.
struct Damping {
  double mu = 1e-2;
  Eigen::MatrixXd a;
  Eigen::VectorXd step;
  Eigen::LDLT<Eigen::MatrixXd> ldlt;

  explicit Damping(int np) : a(np, np), step(np), ldlt(np) {}
  template <typename CostOf, typename Take>
  bool Step(const Eigen::MatrixXd& jtj, const Eigen::VectorXd& jtr, double& c0, double enough, const CostOf& costOf,
            const Take& take) {
    const int np = int(jtj.rows());
    for (int tries = 0; tries < 10; ++tries) {
      a = jtj;
      for (int i = 0; i < np; ++i) a(i, i) += mu * (jtj(i, i) + 1e-9);
      ldlt.compute(a);
      step = ldlt.solve(jtr);
      const double c1 = costOf(step);
      if (c1 < c0) {
        const bool small = c0 - c1 < enough * c0;
        take();
        c0 = c1;
        mu = std::max(mu / 3, 1e-9);
        return !small;
      }
      mu *= 4;
    }
    return false;
  }
};

// A dB past a limit costs this many times a dB of error at the heaviest weight: enough to
// keep the fit within a few hundredths of it, little enough to leave the steps smooth.
constexpr double kLimitWeight = 400.0;

struct Fit {
  const IirRequest& r;
  BellPoints pts;
  double loF, hiF;
  Vec sw;  // sqrt of the weights
  Vec logF;  // octaves of the points
  double limitW = 0;  // the weight of a point's excess over a limit

  bool limitsOn = true, wideOn = true;
  bool Limited() const { return limitsOn && (!r.upper.empty() || !r.lower.empty()); }
  bool Wide() const { return wideOn && r.minBoostWidth > 0; }
  // Made when read: a copy of the fit reads its own points.
  BoostNarrowness Narrow() const { return {logF, r.minBoostWidth}; }
  // The sum's narrow boosts (its dB at point k from dbAt), as BoostNarrowness::Sum.
  template <typename DbAt>
  double Narrowness(const DbAt& dbAt) const {
    return Narrow().Sum(dbAt);
  }
  // How far the model's dB v at point k stands past a limit (signed: over upper > 0, under
  // lower < 0), 0 within them.
  double Past(std::size_t k, double v) const {
    if (!r.upper.empty() && v > r.upper[k]) return v - r.upper[k];
    if (!r.lower.empty() && v < r.lower[k]) return v - r.lower[k];
    return 0.0;
  }

  bool Cancelled() const { return r.cancelled && r.cancelled(); }
  double BoostLo() const {
    return RuleOn(Rule::NothingOutside) ? std::clamp(std::ceil(r.loFreq), 20.0, 20000.0) : 20.0;
  }
  double BoostHi() const {
    return RuleOn(Rule::NothingOutside) ? std::clamp(std::floor(r.hiFreq), BoostLo(), 20000.0) : 20000.0;
  }

  explicit Fit(const IirRequest& req) : r(req), pts(PointsOf(req.freq)) {
    loF = std::max(20.0, req.loFreq / 1.2);
    hiF = std::min(20000.0, req.hiFreq * 1.2);
    sw.resize(req.weight.size());
    double heaviest = 0;
    for (std::size_t k = 0; k < sw.size(); ++k) {
      sw[k] = std::sqrt(std::max(0.0, req.weight[k]));
      heaviest = std::max(heaviest, req.weight[k]);
    }
    limitW = kLimitWeight * std::max(heaviest, 1e-6);
    for (double x : req.freq) logF.push_back(std::log2(std::max(x, 1e-9)));
  }

  void Clamp(double* p) const {  // log f, gain, log q
    p[1] = std::clamp(p[1], r.minGain, r.maxGain);
    // A boost's centre lies in the range: past it the roll-off is the loudspeaker's.
    if (p[1] > 0) p[0] = std::clamp(p[0], std::log(BoostLo()), std::log(BoostHi()));
    else p[0] = std::clamp(p[0], std::log(loF), std::log(hiF));
    // A boost no narrower than the least width: a narrow dip is not chased.
    const double top = p[1] > 0 ? std::log(std::max(0.4, MaxBoostQNear(p[1]))) : std::log(128.0);
    p[2] = std::clamp(p[2], std::log(0.4), top);
  }

  // Levenberg-Marquardt over the bands in `active` (others fixed in `base`, dB). The
  // bands multiply as powers, so a model costs one logarithm a point. It stops after a
  // step that took less than `enough` of the cost off.
  void Optimise(std::vector<double>& params, const std::vector<int>& active, const Vec& base, int iterations,
                double enough = 1e-7) const;
};

// One run of Fit::Optimise: the bands' powers and the model, the rows' weights and targets of
// an iteration, the Jacobian and its normal matrix, kept from iteration to iteration and try
// to try: no allocation each.
class FitRun {
 public:
  FitRun(const Fit& fit, std::vector<double>& params, const std::vector<int>& active, const Vec& base)
      : fit_(fit),
        r_(fit.r),
        params_(params),
        active_(active),
        base_(base),
        m_(fit.r.freq.size()),
        np_(int(active.size()) * 3),
        threads_(np_ >= kSpreadColumns ? CorrectionThreads() : 1),
        blocks_(NormalBlocks(np_)),
        limited_(fit.Limited()),
        rows_(m_ + (fit.Wide() ? 1 : 0)),
        limitS_(std::sqrt(fit.limitW)),
        narrow_(fit.Narrow()),
        power_(active.size()),
        trialPower_(active.size()),
        damping_(np_),
        jac_(rows_, np_),
        res_(rows_),
        jtj_(Eigen::MatrixXd::Zero(np_, np_)),
        jtr_(np_),
        ew_(fit.sw),
        et_(fit.r.target),
        jacobianScale_(1.0 + jacobianUlps.load(std::memory_order_relaxed) * std::ldexp(1.0, -52)) {
    for (std::size_t a = 0; a < active.size(); ++a) BandPower(&params[std::size_t(3 * active[a])], power_[a]);
    ModelOf(power_, cur_);
    c0_ = Cost(cur_);
  }

  // One iteration; whether to go on: a step was taken that took at least `enough` of the
  // cost off.
  bool Iterate(double enough) {
    Linearise();
    // The Jacobian and its normal matrix are spread over the pool where there is enough
    // work: each job writes columns of its own.
    numeric::RunOnPool(np_, threads_, column_);
    numeric::RunOnPool(int(blocks_.size()), threads_, normalBlock_);
    jtr_.noalias() = jac_.transpose() * res_;
    return damping_.Step(
        jtj_, jtr_, c0_, enough, [this](const Eigen::VectorXd& step) { return CostOfStep(step); },
        [this] { TakeStep(); });
  }

 private:
  void BandPowerInto(const double* p, double* out) const {
    BellPowerInto(std::exp(p[0]), std::exp(p[2]), p[1], fit_.pts, out, m_);
  }
  void BandPower(const double* p, Vec& out) const {
    out.resize(m_);
    BandPowerInto(p, out.data());
  }
  void ModelOf(const std::vector<Vec>& pw, Vec& out) const {
    out = base_;
    for (std::size_t k = 0; k < m_; ++k) {
      double prod = 1.0;
      for (const Vec& v : pw) prod *= v[k];
      out[k] += 10 * Log10Near1(prod);
    }
  }
  double Cost(const Vec& mdl) const {
    double c = 0;
    if (rows_ > m_) c += fit_.limitW * fit_.Narrowness([&](std::size_t k) { return mdl[k]; });
    for (std::size_t k = 0; k < m_; ++k) {
      const double e = fit_.sw[k] * (r_.target[k] - mdl[k]);
      c += e * e;
    }
    if (limited_)
      for (std::size_t k = 0; k < m_; ++k)
        if (const double x = fit_.Past(k, mdl[k]); x != 0) c += fit_.limitW * x * x;
    return c;
  }
  // The rows' weights, targets and residuals at the model as it stands: at a point past a
  // limit, the error's and the excess's squares are one square about their weighted mean
  // target. A row more where boosts are kept wide: the root of the sum's narrowness.
  void Linearise() {
    if (limited_)
      for (std::size_t k = 0; k < m_; ++k) {
        const double x = fit_.Past(k, cur_[k]), w2 = fit_.sw[k] * fit_.sw[k];
        ew_[k] = x != 0 ? std::sqrt(w2 + fit_.limitW) : fit_.sw[k];
        et_[k] = x != 0 ? (w2 * r_.target[k] + fit_.limitW * (cur_[k] - x)) / (w2 + fit_.limitW) : r_.target[k];
      }
    for (std::size_t k = 0; k < m_; ++k) res_(Eigen::Index(k)) = ew_[k] * (et_[k] - cur_[k]);
    if (rows_ > m_) {
      narrow_.TraceOf([&](std::size_t k) { return cur_[k]; }, trace_);
      curNarrow_ = std::sqrt(trace_.sum);
      res_(Eigen::Index(m_)) = -limitS_ * curNarrow_;
    }
  }
  // Column c: band c / 3 moved in its parameter c % 3, its power taken in the column itself
  // and turned into the derivative in place.
  void Column(int c) {
    const std::size_t a = std::size_t(c / 3), j = std::size_t(c % 3), b = std::size_t(3 * active_[a]);
    double p2[3] = {params_[b], params_[b + 1], params_[b + 2]};
    const double h = j == 1 ? 1e-3 : 1e-5;
    p2[j] += h;
    double* col = jac_.col(c).data();
    BandPowerInto(p2, col);
    const double* pw = power_[a].data();
    // The band's change in log10 at each point, taken once: the narrowness reads the
    // model moved by it several times a point.
    double most = 0;
    for (std::size_t k = 0; k < m_; ++k) {
      col[k] = Log10Near1(col[k] / pw[k]);
      most = std::max(most, std::fabs(col[k]));
    }
    if (rows_ > m_) {
      // The model with the band moved, read where the narrowness is: from the maxima of
      // the model unmoved, where the move cannot change which they are.
      const auto moved = [&](std::size_t k) { return cur_[k] + 10 * col[k]; };
      const std::optional<double> near = narrow_.Near(trace_, moved, 10 * most);
      col[m_] = limitS_ * (std::sqrt(near ? *near : fit_.Narrowness(moved)) - curNarrow_) / h;
    }
    for (std::size_t k = 0; k < m_; ++k) col[k] = ew_[k] * 10 * col[k] / h;
    if (jacobianScale_ != 1.0)
      for (std::size_t k = 0; k < rows_; ++k) col[k] *= jacobianScale_;
  }
  // A block of J^T J's columns, from its diagonal down: the solve reads no other triangle.
  void NormalBlock(int i) {
    const auto [j0, w] = blocks_[std::size_t(i)];
    jtj_.block(j0, j0, np_ - j0, w).noalias() = jac_.middleCols(j0, np_ - j0).transpose() * jac_.middleCols(j0, w);
  }
  // The cost of the bands moved by `step`, each kept in the fit's bounds: the trial's
  // parameters, powers and model kept for TakeStep.
  double CostOfStep(const Eigen::VectorXd& step) {
    trial_ = params_;
    for (std::size_t aIdx = 0; aIdx < active_.size(); ++aIdx) {
      const std::size_t b = std::size_t(3 * active_[aIdx]);
      for (std::size_t j = 0; j < 3; ++j) trial_[b + j] += step(Eigen::Index(3 * aIdx + j));
      fit_.Clamp(&trial_[b]);
      BandPower(&trial_[b], trialPower_[aIdx]);
    }
    ModelOf(trialPower_, mdl_);
    return Cost(mdl_);
  }
  void TakeStep() {
    params_.swap(trial_);
    power_.swap(trialPower_);
    cur_.swap(mdl_);
  }

  const Fit& fit_;
  const IirRequest& r_;
  std::vector<double>& params_;
  const std::vector<int>& active_;
  const Vec& base_;
  const std::size_t m_;
  const int np_, threads_;
  const std::vector<std::pair<int, int>> blocks_;
  const bool limited_;
  const std::size_t rows_;
  const double limitS_;
  const BoostNarrowness narrow_;
  BoostNarrowness::Trace trace_;  // of the model each column moves a little
  double curNarrow_ = 0, c0_ = 0;
  std::vector<Vec> power_, trialPower_;
  std::vector<double> trial_;
  Vec cur_, mdl_;
  Damping damping_;
  Eigen::MatrixXd jac_;
  Eigen::VectorXd res_;
  Eigen::MatrixXd jtj_;
  Eigen::VectorXd jtr_;
  Vec ew_, et_;  // the rows' weights and targets of this iteration
  const double jacobianScale_;  // 1 but where a test moves the Jacobian by a few last bits
  const std::function<void(int)> column_ = [this](int c) { Column(c); };
  const std::function<void(int)> normalBlock_ = [this](int i) { NormalBlock(i); };
};

void Fit::Optimise(std::vector<double>& params, const std::vector<int>& active, const Vec& base, int iterations,
                   double enough) const {
  FitRun run(*this, params, active, base);
  for (int it = 0; it < iterations && !Cancelled(); ++it)
    if (!run.Iterate(enough)) return;
}

}  // namespace

double BoostHalfGainWidth(double freqHz, double q, double gain) {
  if (!(gain > 0)) return 1e9;
  const BiquadRecord s = DesignBell(freqHz, q, gain);
  const auto db = [&](double f) { return 20 * std::log10(std::abs(SectionResponse(s, f))); };
  const double half = db(freqHz) / 2;
  // Each side by bisection in log f, within four octaves of the centre (and 47 kHz).
  const auto edge = [&](double dir) {
    double in = 0, out = 4;
    if (dir > 0) out = std::min(out, std::log2(47000.0 / freqHz));
    if (db(freqHz * std::exp2(dir * out)) >= half) return out;
    for (int it = 0; it < 30; ++it) {
      const double mid = (in + out) / 2;
      (db(freqHz * std::exp2(dir * mid)) >= half ? in : out) = mid;
    }
    return (in + out) / 2;
  };
  return edge(-1) + edge(1);
}

std::int32_t MaxBoostQCode(std::int32_t freqHz, std::int32_t gainCode) {
  if (gainCode <= 30 || !RuleOn(Rule::WideBells)) return std::int32_t(IirQTable.size()) - 1;
  // The width changes with frequency only through the 96 kHz design's warping, which
  // narrows a band as it rises: one code for each 1/6 octave, found at its top, serves it.
  const int bucket = std::max(0, int(std::ceil(6 * std::log2(std::max(freqHz, 1) / 20.0) - 1e-9)));
  static std::mutex mu;
  static std::map<std::pair<int, std::int32_t>, std::int32_t> known;
  {
    std::lock_guard<std::mutex> lock(mu);
    const auto it = known.find({bucket, gainCode});
    if (it != known.end()) return it->second;
  }
  const double f = std::min(20.0 * std::exp2(bucket / 6.0), 24000.0), g = GainOfCode(gainCode);
  // The width falls as Q rises: the last code that keeps it.
  int lo = -1, hi = int(IirQTable.size());
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (BoostHalfGainWidth(f, IirQTable[std::size_t(mid)], g) >= kMinBoostWidth ? lo : hi) = mid;
  }
  std::lock_guard<std::mutex> lock(mu);
  return known.emplace(std::pair{bucket, gainCode}, std::max(0, lo)).first->second;
}

void SetCorrectionThreads(int threads) { correctionThreads.Set(threads); }
void SetFitJacobianUlps(int ulps) { jacobianUlps.store(ulps, std::memory_order_relaxed); }
int CorrectionThreads() { return correctionThreads.Threads(); }

double GainOfCode(std::int32_t code) { return code * 0.5 - 15.0; }

int QCodeOf(double q) {
  int best = 0;
  for (int i = 1; i < int(IirQTable.size()); ++i)
    if (std::fabs(std::log(IirQTable[std::size_t(i)] / q)) < std::fabs(std::log(IirQTable[std::size_t(best)] / q))) best = i;
  return best;
}

namespace {

// A band's dB on the points p (v sized to them): its power's ratio, then the vector
// kernels' logarithm. The descent and the limits take hundreds a step.
void BandDbOn(const IirBand& b, const BellPoints& p, Vec& v) {
  BellPowerOn(b.freqHz, IirQTable[std::size_t(b.qCode)], GainOfCode(b.gainCode), p, v);
  numeric::Kernels().PowerToDb(v.data(), v.data(), std::int32_t(v.size()));
}

}  // namespace

Vec IirResponseDb(const std::vector<IirBand>& bands, const Vec& freq) {
  // A thread keeps the points of its last grid: the limits take bell after bell on one.
  thread_local Vec keptFreq;
  thread_local BellPoints p;
  if (p.phi.size() != freq.size() || keptFreq != freq) {
    p = PointsOf(freq);
    keptFreq = freq;
  }
  Vec acc(freq.size(), 0.0), db;
  for (const auto& b : bands) {
    BandDbOn(b, p, db);
    for (std::size_t k = 0; k < acc.size(); ++k) acc[k] += db[k];
  }
  return acc;
}

IirPoints::IirPoints(const Vec& freq) : z1(freq.size()), z2(freq.size()) {
  ForPointChunks(freq.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      z1[k] = std::polar(1.0, -2 * kPi * freq[k] / kIirRate);
      z2[k] = z1[k] * z1[k];
    }
  });
}

std::shared_ptr<const IirPoints> IirPointsOf(const Vec& freq) {
  thread_local std::shared_ptr<const IirPoints> kept;
  thread_local Vec keptFreq;
  if (!kept || keptFreq != freq) {
    kept = std::make_shared<const IirPoints>(freq);
    keptFreq = freq;
  }
  return kept;
}

namespace {
BiquadRecord SectionOf(const IirBand& b) {
  return DesignBell(b.freqHz, IirQTable[std::size_t(b.qCode)], GainOfCode(b.gainCode));
}
}  // namespace

void MulBellResponse(const IirBand& b, const IirPoints& p, CVec& h) { MulBellResponse(b, p, h, 0, h.size()); }

namespace {
// h times q at n points, four a time, all complex values stored as (re, im) pairs: q the
// section s = (b0, b1, b2, a1, a2) at the rotations z1, z2, or (s null) the values at z1.
// In real arithmetic: the library's complex division guards against overflow that a
// section's values never reach, at many times the cost; its product of finite values is
// the one here.
template <int>
inline __attribute__((always_inline)) void ResponseProductBody(const double* s, const double* z1, const double* z2,
                                                               double* h, std::size_t n) {
  using namespace lanes;
  const double none[5] = {};
  const double* c = s ? s : none;
  const D4 b0 = Splat(c[0]), b1 = Splat(c[1]), b2 = Splat(c[2]), a1 = Splat(c[3]), a2 = Splat(c[4]), one = Splat(1.0);
  // The last points through a block of four padded with zeros.
  double t1[8] = {}, t2[8] = {}, th[8] = {};
  for (std::size_t k = 0; k < n; k += 4) {
    const bool whole = k + 4 <= n;
    if (!whole) {
      std::copy(z1 + 2 * k, z1 + 2 * n, t1);
      if (s) std::copy(z2 + 2 * k, z2 + 2 * n, t2);
      std::copy(h + 2 * k, h + 2 * n, th);
    }
    const double* p1 = whole ? z1 + 2 * k : t1;
    double* ph = whole ? h + 2 * k : th;
    const D4 x1 = Load(p1), y1 = Load(p1 + 4), xh = Load(ph), yh = Load(ph + 4);
    const D4 r1 = __builtin_shufflevector(x1, y1, 0, 2, 4, 6), i1 = __builtin_shufflevector(x1, y1, 1, 3, 5, 7);
    const D4 hr = __builtin_shufflevector(xh, yh, 0, 2, 4, 6), hi = __builtin_shufflevector(xh, yh, 1, 3, 5, 7);
    D4 qr = r1, qi = i1;
    if (s) {
      const double* p2 = whole ? z2 + 2 * k : t2;
      const D4 x2 = Load(p2), y2 = Load(p2 + 4);
      const D4 r2 = __builtin_shufflevector(x2, y2, 0, 2, 4, 6), i2 = __builtin_shufflevector(x2, y2, 1, 3, 5, 7);
      const D4 nr = b0 + b1 * r1 + b2 * r2, ni = b1 * i1 + b2 * i2;
      const D4 dr = one - a1 * r1 - a2 * r2, di = -(a1 * i1 + a2 * i2);
      const D4 inv = one / (dr * dr + di * di);
      qr = (nr * dr + ni * di) * inv;
      qi = (ni * dr - nr * di) * inv;
    }
    const D4 pr = hr * qr - hi * qi, pi = hr * qi + hi * qr;
    Store(ph, __builtin_shufflevector(pr, pi, 0, 4, 1, 5));
    Store(ph + 4, __builtin_shufflevector(pr, pi, 2, 6, 3, 7));
    if (!whole) std::copy(th, th + 2 * (n - k), h + 2 * k);
  }
}
AEQ_LANES_DISPATCH(ResponseProduct, ResponseProductBody,
                   (const double* s, const double* z1, const double* z2, double* h, std::size_t n),
                   (s, z1, z2, h, n))
const double* Pairs(const CVec& v, std::size_t from) { return reinterpret_cast<const double*>(v.data() + from); }
double* Pairs(CVec& v, std::size_t from) { return reinterpret_cast<double*>(v.data() + from); }
}  // namespace

void MulBellResponse(const IirBand& b, const IirPoints& p, CVec& h, std::size_t from, std::size_t to) {
  const BiquadRecord x = SectionOf(b);
  const double section[5] = {x.b0, x.b1, x.b2, x.a1, x.a2};
  ResponseProduct(section, Pairs(p.z1, from), Pairs(p.z2, from), Pairs(h, from), to - from);
}

void MulResponse(const CVec& a, CVec& h, std::size_t from, std::size_t to) {
  ResponseProduct(nullptr, Pairs(a, from), nullptr, Pairs(h, from), to - from);
}

CVec IirResponse(const std::vector<IirBand>& bands, const Vec& freq) {
  const IirPoints p(freq);
  CVec h(freq.size(), Cplx(1.0, 0.0));
  for (const auto& b : bands) MulBellResponse(b, p, h);
  return h;
}

// The joint refinement's iterations from a nearby fit's bands, and the share of the cost
// a step must still take off to go on: past it the steps move the bands by less than
// their codes resolve. A drag step mostly takes every iteration; past 8 the code descent
// that follows ends no nearer a fresh run.
constexpr int kWarmIterations = 8;
constexpr double kWarmEnough = 2e-4;

// A trial of the descent below: at the first n points (a multiple of four) the sum with the
// band's trial response into trialDb, and each lane's weighted squared error against the
// target added into s[0..3], as the four scalar sums would take them.
template <int>
inline __attribute__((always_inline)) void TrialSumsBody(const double* rest, const double* v, const double* target,
                                                         const double* weight, double* trialDb, std::size_t n,
                                                         double* s) {
  using namespace lanes;
  D4 acc = Load(s);
  for (std::size_t k = 0; k + 4 <= n; k += 4) {
    const D4 t = Load(rest + k) + Load(v + k);
    Store(trialDb + k, t);
    const D4 e = Load(target + k) - t;
    acc += Load(weight + k) * e * e;
  }
  Store(s, acc);
}
AEQ_LANES_DISPATCH(TrialSums, TrialSumsBody,
                   (const double* rest, const double* v, const double* target, const double* weight, double* trialDb,
                    std::size_t n, double* s),
                   (rest, v, target, weight, trialDb, n, s))

// The fitted bands quantised to the device's codes, then a +-1 code descent on cached band
// responses, the bands that do nothing dropped; none where the run was cancelled.
namespace {

// The device's codes of a fit's bands: within the request's gains, a boost's centre in the
// range and its Q no higher than keeps the least width.
struct Coder {
  const Fit& fit;
  std::int32_t gLo, gHi;
  std::unordered_map<std::int64_t, std::int32_t> maxQ;

  explicit Coder(const Fit& f)
      : fit(f),
        gLo(std::max(0, std::int32_t(std::ceil((std::max(f.r.minGain, -15.0) + 15) / 0.5 - 1e-9)))),
        gHi(std::min(60, std::int32_t(std::floor((std::min(f.r.maxGain, 15.0) + 15) / 0.5 + 1e-9)))) {}
  std::int32_t MaxQCode(const IirBand& b) {
    if (b.gainCode <= 30) return std::int32_t(100);
    const auto [it, fresh] = maxQ.try_emplace((std::int64_t(b.freqHz) << 8) | b.gainCode, 0);
    if (fresh) it->second = MaxBoostQCode(b.freqHz, b.gainCode);
    return it->second;
  }
  // The band of parameters p (log f, gain, log q) on the nearest codes.
  IirBand Of(const double* p) {
    IirBand x;
    x.freq = std::exp(p[0]);
    x.gain = p[1];
    x.q = std::exp(p[2]);
    x.freqHz = std::int32_t(std::clamp(std::lround(x.freq), 20L, 20000L));
    x.gainCode = std::clamp(std::int32_t(std::lround((x.gain + 15) / 0.5)), gLo, gHi);
    if (x.gainCode > 30) x.freqHz = std::int32_t(std::clamp(double(x.freqHz), fit.BoostLo(), fit.BoostHi()));
    x.qCode = std::min(QCodeOf(x.q), MaxQCode(x));
    return x;
  }
  // Band t one step down (dir -1) or up in its frequency (which 0), gain or Q code. A step
  // that would make a boost too narrow, or boost outside, is no step.
  IirBand Step(IirBand t, int which, int dir) {
    const IirBand from = t;
    if (which == 0) t.freqHz = std::clamp(t.freqHz + dir * std::max(1, int(t.freqHz / 150)), 20, 20000);
    if (which == 1) t.gainCode = std::clamp(t.gainCode + dir, gLo, gHi);
    if (which == 2) t.qCode = std::clamp(t.qCode + dir, 0, 100);
    const bool boostOutside = t.gainCode > 30 && (t.freqHz < fit.BoostLo() || t.freqHz > fit.BoostHi());
    return t.qCode <= MaxQCode(t) && !boostOutside ? t : from;
  }
};

// Passes of a +-1 code descent over the first `count` bands: `stepBand(i)` tries band i's
// steps and gives whether it took one; until a pass takes none or `passes` have run. False
// where the fit was cancelled.
template <typename StepBand>
bool CodeDescent(const Fit& fit, int passes, std::size_t count, const StepBand& stepBand) {
  for (int pass = 0; pass < passes; ++pass) {
    if (fit.Cancelled()) return false;
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i)
      if (stepBand(i)) changed = true;
    if (!changed) break;
  }
  return true;
}

// The bands' dB responses the code descent tries (see QuantisedBands). It tries the same
// codes again pass after pass, and a drag's next step on the same points mostly the same
// codes again: each response is taken once (a thread keeps those of its last points). Past
// kTriedKept the responses go to `older`, and those the calls after do not take back go with
// the next turn: a drag's codes move on, while the ones about its bands stay.
class TriedResponses {
 public:
  // This thread's, turned for a descent on the points freq.
  static TriedResponses& For(const Vec& freq) {
    constexpr std::size_t kTriedKept = 512;
    thread_local TriedResponses t;
    if (t.freq_ != freq) {
      t.freq_ = freq;
      t.tried_.clear();
      t.older_.clear();
    } else if (t.tried_.size() > kTriedKept) {
      t.older_ = std::move(t.tried_);
      t.tried_.clear();
    }
    return t;
  }
  // Band b's dB on the points pts (those of the descent's freq).
  const Vec& Of(const IirBand& b, const BellPoints& pts) {
    auto [it, fresh] = tried_.try_emplace(CodesKey(b));
    if (!fresh) return it->second;
    if (const auto was = older_.find(it->first); was != older_.end())
      it->second = std::move(was->second);
    else
      BandDbOn(b, pts, it->second);
    return it->second;
  }

 private:
  Vec freq_;
  std::unordered_map<std::int64_t, Vec> tried_, older_;
};

}  // namespace

std::optional<std::vector<IirBand>> QuantisedBands(const IirRequest& r, const Fit& fit,
                                                   const std::vector<double>& params) {
  const std::size_t m = r.freq.size();
  Coder coder(fit);
  std::vector<IirBand> bands;
  for (std::size_t b = 0; b < params.size() / 3; ++b) bands.push_back(coder.Of(&params[3 * b]));
  TriedResponses& tried = TriedResponses::For(r.freq);
  const auto respOf = [&](const IirBand& b) -> const Vec& { return tried.Of(b, fit.pts); };
  std::vector<Vec> resp;
  Vec total(m, 0.0);
  for (const auto& b : bands) {
    resp.push_back(respOf(b));
    for (std::size_t k = 0; k < m; ++k) total[k] += resp.back()[k];
  }
  // The error with band b's response v in place of its own: the weights' sum is taken once,
  // and the total less band b's response once until either changes.
  double sw = 0;
  for (std::size_t k = 0; k < m; ++k) sw += r.weight[k];
  Vec rest(m);
  const std::size_t none = std::size_t(-1);
  std::size_t restOf = none;
  // What the sum (its dB at point k from dbAt) pays past the limits and for its narrow boosts.
  const auto pastLimits = [&](const auto& dbAt) {
    double sum = 0;
    if (fit.Limited())
      for (std::size_t k = 0; k < m; ++k)
        if (const double x = fit.Past(k, dbAt(k)); x != 0) sum += x * x;
    if (fit.Wide()) sum += fit.Narrowness(dbAt);
    return fit.limitW * sum;
  };
  const bool shaped = fit.Limited() || fit.Wide();
  Vec trialDb(m);  // the sum with a band's trial response, as the error reads it
  // With `under`, a trial whose error over the points alone is not under it gives that
  // error: the limits' and narrowness' share only adds to a sum that is not negative.
  auto errorWith = [&](std::size_t b, const Vec& v, std::optional<double> under = std::nullopt) {
    if (restOf != b) {
      for (std::size_t k = 0; k < m; ++k) rest[k] = total[k] - resp[b][k];
      restOf = b;
    }
    // Four sums side by side: the descent takes hundreds of these a step, each a chain of
    // additions one after the other otherwise.
    double s[4] = {0, 0, 0, 0};
    std::size_t k = m / 4 * 4;
    TrialSums(rest.data(), v.data(), r.target.data(), r.weight.data(), trialDb.data(), k, s);
    for (; k < m; ++k) {
      trialDb[k] = rest[k] + v[k];
      const double e = r.target[k] - trialDb[k];
      s[0] += r.weight[k] * e * e;
    }
    double sum = (s[0] + s[1]) + (s[2] + s[3]);
    if (sw > 0 && sum >= 0 && under && !(std::sqrt(sum / sw) < *under)) return std::sqrt(sum / sw);
    if (shaped) sum += pastLimits([&](std::size_t j) { return trialDb[j]; });
    return sw > 0 ? std::sqrt(sum / sw) : 0.0;
  };
  // The same of the bands' sum as it stands.
  const auto errorOfTotal = [&] {
    if (!shaped) return WeightedRms(total, r.target, r.weight);
    double sum = pastLimits([&](std::size_t k) { return total[k]; });
    for (std::size_t k = 0; k < m; ++k) sum += r.weight[k] * (r.target[k] - total[k]) * (r.target[k] - total[k]);
    return sw > 0 ? std::sqrt(sum / sw) : 0.0;
  };
  double err = errorOfTotal();
  // Each step taken as soon as it betters the error.
  const auto stepBand = [&](std::size_t i) {
    bool changed = false;
    for (int which = 0; which < 3; ++which) {
      for (int dir : {-1, 1}) {
        const IirBand trial = coder.Step(bands[i], which, dir);
        const Vec& v = respOf(trial);
        const double e = errorWith(i, v, err - 1e-9);
        if (e < err - 1e-9) {
          for (std::size_t k = 0; k < m; ++k) total[k] += v[k] - resp[i][k];
          resp[i] = v;
          bands[i] = trial;
          err = e;
          changed = true;
          restOf = none;
        }
      }
    }
    return changed;
  };
  if (!CodeDescent(fit, 20, bands.size(), stepBand)) return std::nullopt;
  // Drop the bands that do nothing or almost nothing.
  for (std::size_t i = bands.size(); i-- > 0;) {
    const double without = errorWith(i, Vec(m, 0.0));
    if (bands[i].gainCode == 30 || without < err + 0.01) {
      for (std::size_t k = 0; k < m; ++k) total[k] -= resp[i][k];
      bands.erase(bands.begin() + std::ptrdiff_t(i));
      resp.erase(resp.begin() + std::ptrdiff_t(i));
      err = errorOfTotal();
      restOf = none;
    }
  }
  return bands;
}

namespace {

// The bands `fit` starts its joint refinement from into `params` (log f, gain, log q a band):
// those of a nearby fit where usable, else a band on each of the target's extrema; then
// greedy, on the largest residual left while bands remain. False where cancelled.
bool PlaceBands(const IirRequest& r, const Fit& fit, std::vector<double>& params) {
  const std::size_t m = r.freq.size();
  const int count = std::clamp(r.count, 0, kMaxIirBands);
  params.clear();
  std::vector<int> all;
  auto inRange = [&](std::size_t k) { return r.weight[k] > 0 && r.freq[k] >= fit.loF && r.freq[k] <= fit.hiF; };
  // A band on residual point k: its gain, and the Q of its half-gain width.
  auto addBand = [&](const Vec& res, std::size_t k) {
    const double e0 = res[k];
    // Half-gain width, each side walked only down its own flank: a neighbouring feature
    // must not widen it. A side that meets a valley first is left to the other.
    auto side = [&](int dir, bool* reached) {
      std::size_t i = k;
      for (;;) {
        const std::size_t j = dir < 0 ? i - 1 : i + 1;
        if ((dir < 0 && i == 0) || (dir > 0 && i + 1 >= m)) break;
        if (res[j] * e0 <= 0 || std::fabs(res[j]) > std::fabs(res[i])) break;
        i = j;
        if (std::fabs(res[i]) <= std::fabs(e0) / 2) {
          *reached = true;
          break;
        }
      }
      return std::fabs(std::log2(r.freq[i] / r.freq[k]));
    };
    bool leftHalf = false, rightHalf = false;
    const double dl = side(-1, &leftHalf), dr = side(1, &rightHalf);
    double halfWidth = std::min(dl, dr);
    if (leftHalf != rightHalf) halfWidth = leftHalf ? dl : dr;
    const double bw = std::max(2 * halfWidth, 0.02);
    const double qEff = std::sqrt(std::exp2(bw)) / (std::exp2(bw) - 1);
    const double g = std::clamp(e0, r.minGain, r.maxGain);
    params.insert(params.end(), {std::log(r.freq[k]), g, std::log(qEff / CorrectBellQ(1.0, std::fabs(g)))});
    fit.Clamp(&params[params.size() - 3]);
    all.push_back(int(all.size()));
  };
  auto modelOf = [&]() {
    Vec md(m, 0.0);
    for (std::size_t b = 0; b < all.size(); ++b)
      AddBellDb(std::exp(params[3 * b]), std::exp(params[3 * b + 2]), params[3 * b + 1], fit.pts, md);
    return md;
  };
  const auto usable = [&](const Vec& v) { return IirStartUsable(v, count); };
  const auto startFrom = [&](const Vec& v) {
    params = v;
    all.clear();
    for (std::size_t b = 0; b < params.size(); b += 3) {
      fit.Clamp(&params[b]);
      all.push_back(int(all.size()));
    }
  };
  const bool warm = usable(r.warm);
  if (warm) {
    startFrom(r.warm);
    // Bands that followed a drag away stay in a worse optimum when it comes back, which the
    // short refinement does not leave: the seed's bands are the start where they stand
    // nearer this target, by the weighted error the refinement minimises.
    if (usable(r.seed) && r.seed != r.warm) {
      const double err = WeightedRms(modelOf(), r.target, r.weight);
      std::vector<double> kept = params;
      std::vector<int> keptAll = all;
      startFrom(r.seed);
      if (!(WeightedRms(modelOf(), r.target, r.weight) < err)) {
        params = std::move(kept);
        all = std::move(keptAll);
      }
    }
  } else {
    // Start with a band on every marked extremum of the target, the largest first.
    std::vector<std::size_t> ext;
    for (std::size_t k = 1; k + 1 < m; ++k)
      if (inRange(k) && std::fabs(r.target[k]) > 0.3 && std::fabs(r.target[k]) >= std::fabs(r.target[k - 1]) &&
          std::fabs(r.target[k]) > std::fabs(r.target[k + 1]))
        ext.push_back(k);
    std::sort(ext.begin(), ext.end(), [&](std::size_t x, std::size_t y) {
      return r.weight[x] * std::fabs(r.target[x]) > r.weight[y] * std::fabs(r.target[y]);
    });
    if (ext.size() > std::size_t(count)) ext.resize(std::size_t(count));
    for (std::size_t k : ext) addBand(r.target, k);
    if (!all.empty()) fit.Optimise(params, all, Vec(m, 0.0), 40);
  }
  // Then greedy: the largest weighted residual left, while bands remain.
  while (int(all.size()) < count) {
    if (fit.Cancelled()) return false;
    const Vec md = modelOf();
    Vec res(m);
    std::size_t kmax = 0;
    double best = 0;
    for (std::size_t k = 0; k < m; ++k) {
      res[k] = r.target[k] - md[k];
      if (inRange(k) && r.weight[k] * std::fabs(res[k]) > best) {
        best = r.weight[k] * std::fabs(res[k]);
        kmax = k;
      }
    }
    if (best <= 0.05) break;
    addBand(res, kmax);
    fit.Optimise(params, {all.back()}, md, 20);
    fit.Optimise(params, all, Vec(m, 0.0), 6);
  }
  return true;
}

Fit PlacingFit(const IirRequest& r) {
  Fit fit(r);
  fit.limitsOn = fit.wideOn = !r.rulesLate;
  return fit;
}

}  // namespace

std::optional<Vec> PlaceIir(const IirRequest& r) {
  Vec params;
  if (!PlaceBands(r, PlacingFit(r), params)) return std::nullopt;
  return params;
}

std::vector<IirBand> DesignIir(const IirRequest& r, Vec* fitted, const Vec* placed) {
  const std::size_t m = r.freq.size();
  Fit fit = PlacingFit(r);
  std::vector<double> params;  // log f, gain, log q a band
  if (placed) params = *placed;
  else if (!PlaceBands(r, fit, params)) return {};
  std::vector<int> all(params.size() / 3);
  std::iota(all.begin(), all.end(), 0);
  const bool warm = IirStartUsable(r.warm, std::clamp(r.count, 0, kMaxIirBands));
  // From a nearby fit's bands the joint refinement has little left to find.
  fit.limitsOn = fit.wideOn = true;
  if (!all.empty()) {
    if (warm)
      fit.Optimise(params, all, Vec(m, 0.0), kWarmIterations, kWarmEnough);
    else
      fit.Optimise(params, all, Vec(m, 0.0), 40);
  }
  if (fit.Cancelled()) return {};

  std::optional<std::vector<IirBand>> quantised = QuantisedBands(r, fit, params);
  if (!quantised) return {};
  std::vector<IirBand> bands = std::move(*quantised);
  std::sort(bands.begin(), bands.end(), [](const IirBand& a, const IirBand& b) { return a.freqHz < b.freqHz; });
  // Only a fit that ended is a start for the next.
  if (fitted) *fitted = std::move(params);
  return bands;
}

bool IirStartUsable(const Vec& bands, int count) {
  return !bands.empty() && bands.size() % 3 == 0 && bands.size() <= 3 * std::size_t(std::clamp(count, 0, kMaxIirBands));
}

namespace {

// How far past the cost's top (as a ratio) a refinement reads the request's points: a bell's
// skirt an octave past its centre is a few tenths of a dB.
constexpr double kRefinedReach = 4.0;
// The refinement's iterations and its code descent's passes: it starts from a fit that ended.
constexpr int kRefineIterations = 12, kRefinePasses = 6;
// The share of the cost a step must still take off for the refinement to go on: less moves
// the bands by less than their codes resolve.
constexpr double kRefineEnough = 1e-3;

// The rows of a refinement (see RefineIir) of bands of powers given at the request's points
// and the cost's: the cost's own, the weighted error at the points left to the request
// (an rms dB over all of them), what the sum stands past the limits, its narrowness.
struct RefineRows {
  const IirRequest& r;
  const IirPowerCost& cost;
  const Fit& fit;
  std::vector<std::size_t> own;
  double pointScale = 0, limitScale = std::sqrt(kRefineLimitWeight);
  std::size_t count = 0;

  RefineRows(const IirRequest& req, const IirPowerCost& c, const Fit& f) : r(req), cost(c), fit(f) {
    double sw = 0;
    for (std::size_t k = 0; k < r.freq.size(); ++k) {
      sw += r.weight[k];
      if (r.weight[k] > 0 && (r.freq[k] < c.from || r.freq[k] > c.to)) own.push_back(k);
    }
    pointScale = sw > 0 ? 1 / std::sqrt(sw) : 0;
    count = c.rows + own.size() + (fit.Limited() ? r.freq.size() : 0) + (fit.Wide() ? 1 : 0);
  }
  // Thread-safe where the cost's rows are: the columns are read side by side.
  double Of(const Vec& pointPower, const Vec& costPower, double* out) const {
    double* const first = out;
    cost.rowsOf(costPower, out);
    out += cost.rows;
    thread_local Vec db;  // the columns are read side by side: each thread its own
    db.resize(pointPower.size());
    numeric::Kernels().PowerToDb(pointPower.data(), db.data(), std::int32_t(db.size()));
    for (std::size_t k : own) *out++ = pointScale * fit.sw[k] * (r.target[k] - db[k]);
    if (fit.Limited())
      for (std::size_t k = 0; k < db.size(); ++k) *out++ = limitScale * fit.Past(k, db[k]);
    if (fit.Wide()) *out++ = limitScale * std::sqrt(fit.Narrowness([&](std::size_t k) { return db[k]; }));
    double sum = 0;
    for (const double* x = first; x < out; ++x) sum += *x * *x;
    return sum;
  }
};

// Bands' powers at the request's points and at the cost's, each band's and their products.
struct BandPowers {
  std::vector<Vec> point, at;
  Vec pointAll, atAll;

  void Set(std::size_t b, double f, double q, double g, const BellPoints& pts, const BellPoints& at2) {
    BellPowerOn(f, q, g, pts, point[b]);
    BellPowerOn(f, q, g, at2, at[b]);
  }
  void Products() {
    pointAll.assign(point.front().size(), 1.0);
    atAll.assign(at.front().size(), 1.0);
    for (const Vec& v : point)
      for (std::size_t k = 0; k < v.size(); ++k) pointAll[k] *= v[k];
    for (const Vec& v : at)
      for (std::size_t k = 0; k < v.size(); ++k) atAll[k] *= v[k];
  }
  // The products with band b's powers replaced by p and a.
  void With(std::size_t b, const Vec& p, const Vec& a, Vec& pOut, Vec& aOut) const {
    pOut.resize(p.size());
    aOut.resize(a.size());
    for (std::size_t k = 0; k < p.size(); ++k) pOut[k] = pointAll[k] / point[b][k] * p[k];
    for (std::size_t k = 0; k < a.size(); ++k) aOut[k] = atAll[k] / at[b][k] * a[k];
  }
};

// Levenberg-Marquardt on `rows` from `params` (log f, gain, log q a band), each band kept in
// the fit's bounds; false where cancelled.
bool RefineParams(const Fit& fit, const BellPoints& at, const RefineRows& rows, std::size_t active, Vec& params) {
  const std::size_t nb = params.size() / 3, nr = rows.count;
  const int np = int(3 * active);
  BandPowers w;
  w.point.resize(nb);
  w.at.resize(nb);
  const auto setBand = [&](BandPowers& x, std::size_t b, const double* p) {
    x.Set(b, std::exp(p[0]), std::exp(p[2]), p[1], fit.pts, at);
  };
  for (std::size_t b = 0; b < nb; ++b) setBand(w, b, &params[3 * b]);
  w.Products();
  Eigen::VectorXd cur(nr), moved(nr), jtr(np);
  Eigen::MatrixXd jac(nr, np), jtj(np, np);
  double c0 = rows.Of(w.pointAll, w.atAll, cur.data());
  Damping damping(np);
  // Column c: band c / 3 moved in its parameter c % 3; each with powers of its own, kept
  // from iteration to iteration.
  std::vector<std::array<Vec, 4>> scratch{std::size_t(np)};
  const auto column = [&](int c) {
    const std::size_t b = std::size_t(c / 3), j = std::size_t(c % 3);
    double p2[3] = {params[3 * b], params[3 * b + 1], params[3 * b + 2]};
    const double h = j == 1 ? 1e-3 : 1e-5;
    p2[j] += h;
    auto& [p1, a1, pm, am] = scratch[std::size_t(c)];
    BellPowerOn(std::exp(p2[0]), std::exp(p2[2]), p2[1], fit.pts, p1);
    BellPowerOn(std::exp(p2[0]), std::exp(p2[2]), p2[1], at, a1);
    w.With(b, p1, a1, pm, am);
    double* col = jac.col(c).data();
    rows.Of(pm, am, col);
    for (std::size_t k = 0; k < nr; ++k) col[k] = (col[k] - cur(Eigen::Index(k))) / h;
  };
  for (int it = 0; it < kRefineIterations; ++it) {
    if (fit.Cancelled()) return false;
    numeric::RunOnPool(np, CorrectionThreads(), column);
    jtj.noalias() = jac.transpose() * jac;
    jtr.noalias() = -jac.transpose() * cur;
    Vec trial;
    BandPowers tw;
    const auto costOf = [&](const Eigen::VectorXd& step) {
      trial = params;
      tw = w;
      for (std::size_t b = 0; b < active; ++b) {
        for (std::size_t j = 0; j < 3; ++j) trial[3 * b + j] += step(Eigen::Index(3 * b + j));
        fit.Clamp(&trial[3 * b]);
        setBand(tw, b, &trial[3 * b]);
      }
      tw.Products();
      return rows.Of(tw.pointAll, tw.atAll, moved.data());
    };
    const auto take = [&] {
      params.swap(trial);
      w = std::move(tw);
      cur = moved;
    };
    if (!damping.Step(jtj, jtr, c0, kRefineEnough, costOf, take)) break;
  }
  return true;
}

// The bands of `params` on the device's codes: each band's nearest, then a +-1 code descent
// on `rows` of the first `active` (a band's six steps read side by side, the best kept where
// it betters them). None where cancelled.
std::optional<std::vector<IirBand>> CodedOnRows(const Fit& fit, const BellPoints& at, const RefineRows& rows,
                                                std::size_t active, const Vec& params) {
  Coder coder(fit);
  const std::size_t nb = params.size() / 3;
  std::vector<IirBand> bands;
  BandPowers w;
  w.point.resize(nb);
  w.at.resize(nb);
  for (std::size_t b = 0; b < nb; ++b) {
    const IirBand& t = bands.emplace_back(coder.Of(&params[3 * b]));
    w.Set(b, t.freqHz, IirQTable[std::size_t(t.qCode)], GainOfCode(t.gainCode), fit.pts, at);
  }
  w.Products();
  std::vector<double> out(rows.count);
  double err = rows.Of(w.pointAll, w.atAll, out.data());
  struct Trial {
    IirBand band;
    Vec p, a, pAll, aAll, rows;
    double error = 0;
  };
  std::array<Trial, 6> trials;
  for (Trial& x : trials) x.rows.resize(rows.count);
  const auto stepBand = [&](std::size_t i) {
    for (std::size_t t = 0; t < trials.size(); ++t) trials[t].band = coder.Step(bands[i], int(t / 2), t % 2 ? 1 : -1);
    numeric::RunOnPool(int(trials.size()), CorrectionThreads(), [&](int t) {
      Trial& x = trials[std::size_t(t)];
      x.error = std::numeric_limits<double>::infinity();
      if (CodesKey(x.band) == CodesKey(bands[i])) return;
      const double q = IirQTable[std::size_t(x.band.qCode)], g = GainOfCode(x.band.gainCode);
      BellPowerOn(x.band.freqHz, q, g, fit.pts, x.p);
      BellPowerOn(x.band.freqHz, q, g, at, x.a);
      w.With(i, x.p, x.a, x.pAll, x.aAll);
      x.error = rows.Of(x.pAll, x.aAll, x.rows.data());
    });
    Trial* best = nullptr;
    for (Trial& x : trials)
      if (x.error < err - 1e-12 && (!best || x.error < best->error)) best = &x;
    if (!best) return false;
    bands[i] = best->band;
    std::swap(w.point[i], best->p);
    std::swap(w.at[i], best->a);
    std::swap(w.pointAll, best->pAll);
    std::swap(w.atAll, best->aAll);
    err = best->error;
    return true;
  };
  if (!CodeDescent(fit, kRefinePasses, active, stepBand)) return std::nullopt;
  std::erase_if(bands, [](const IirBand& b) { return b.gainCode == 30; });
  std::sort(bands.begin(), bands.end(), [](const IirBand& x, const IirBand& y) { return x.freqHz < y.freqHz; });
  return bands;
}

}  // namespace

std::optional<std::vector<IirBand>> RefineIir(const IirRequest& request, const IirPowerCost& cost, Vec& params) {
  // The request's points up to kRefinedReach past the cost's top, and the bands centred up
  // to half as far: those above stand as they are, their skirts read on the cost's points.
  const double top = cost.to * kRefinedReach;
  IirRequest r = request;
  std::size_t kept = 0;
  while (kept < r.freq.size() && r.freq[kept] <= top) ++kept;
  for (Vec* v : {&r.freq, &r.target, &r.weight, &r.upper, &r.lower})
    if (v->size() > kept) v->resize(kept);
  const auto moves = [&](const Vec& p, std::size_t b) { return std::exp(p[3 * b]) <= top / 2; };
  Vec sorted;
  std::size_t active = 0;
  for (bool moved : {true, false})
    for (std::size_t b = 0; b < params.size() / 3; ++b)
      if (moves(params, b) == moved) {
        sorted.insert(sorted.end(), params.begin() + std::ptrdiff_t(3 * b), params.begin() + std::ptrdiff_t(3 * b + 3));
        active += moved ? 1 : 0;
      }
  params = std::move(sorted);
  const Fit fit(r);
  const BellPoints at = PointsOf(cost.freq);
  const RefineRows rows(r, cost, fit);
  if (params.empty()) return std::vector<IirBand>{};
  if (!RefineParams(fit, at, rows, active, params)) return std::nullopt;
  return CodedOnRows(fit, at, rows, active, params);
}

}  // namespace audio
