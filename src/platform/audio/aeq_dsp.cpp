#include "platform/audio/aeq_dsp.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/audio/aeq_lanes.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/fft.h"
#include "platform/numeric/numeric.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/vec_kernels.h"

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

// out[i] = in[i] factor for the count points (out may be in).
template <int>
inline __attribute__((always_inline)) void ScaleBody(const double* in, double* out, std::size_t count, double factor) {
  using namespace lanes;
  std::size_t i = 0;
  for (const D4 f = Splat(factor); i + 4 <= count; i += 4) Store(out + i, Load(in + i) * f);
  for (; i < count; ++i) out[i] = in[i] * factor;
}
AEQ_LANES_DISPATCH(Scale, ScaleBody, (const double* in, double* out, std::size_t count, double factor),
                   (in, out, count, factor))

// The cepstrum's input: the count levels in dB (floor -200) as natural logs, into (re, 0)
// pairs.
template <int>
inline __attribute__((always_inline)) void LogMagnitudesBody(const double* db, std::size_t count, double* pairs) {
  using namespace lanes;
  const auto of = [](auto d, auto floor) { return (d < floor ? floor : d) * std::log(10.0) / 20.0; };
  std::size_t k = 0;
  for (const D4 floor = Splat(-200.0), zero = Splat(0.0); k + 4 <= count; k += 4) {
    const D4 v = of(Load(db + k), floor);
    Store(pairs + 2 * k, __builtin_shufflevector(v, zero, 0, 4, 1, 5));
    Store(pairs + 2 * k + 4, __builtin_shufflevector(v, zero, 2, 6, 3, 7));
  }
  for (; k < count; ++k) {
    pairs[2 * k] = of(db[k], -200.0);
    pairs[2 * k + 1] = 0.0;
  }
}
AEQ_LANES_DISPATCH(LogMagnitudes, LogMagnitudesBody, (const double* db, std::size_t count, double* pairs),
                   (db, count, pairs))

struct Plans {
  fftw_plan forward = nullptr;
  fftw_plan inverse = nullptr;
};

// Plans go at exit, before the numeric library's FFTW clean-up: that cache is made
// first, so it is destroyed after this one. The engine plans on its own thread while
// other code may plan on another, under another lock: FFTW's own planner lock covers
// both.
struct PlanPairs : std::map<int, Plans> {
  PlanPairs() {
    fftw_make_planner_thread_safe();
    numeric::RealFft warm(2);
  }
  ~PlanPairs() {
    for (auto& [size, p] : *this) {
      fftw_destroy_plan(p.forward);
      fftw_destroy_plan(p.inverse);
    }
  }
};

// One plan pair a size for the run; FFTW's planner is not thread-safe, execution is.
Plans PlansFor(int n) {
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  static PlanPairs plans;
  auto it = plans.find(n);
  if (it != plans.end()) return it->second;
  double* in = fftw_alloc_real(static_cast<std::size_t>(n));
  fftw_complex* out = fftw_alloc_complex(std::size_t(n / 2 + 1));
  Plans p;
  p.forward = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  p.inverse = fftw_plan_dft_c2r_1d(n, out, in, FFTW_ESTIMATE);
  fftw_free(in);
  fftw_free(out);
  if (!p.forward || !p.inverse) throw std::runtime_error("FFTW could not plan a transform");
  plans.emplace(n, p);
  return p;
}

struct FftBuffers {
  double* re = nullptr;
  fftw_complex* cx = nullptr;
  explicit FftBuffers(int n)
      : re(fftw_alloc_real(static_cast<std::size_t>(n))), cx(fftw_alloc_complex(std::size_t(n / 2 + 1))) {}
  ~FftBuffers() {
    fftw_free(re);
    fftw_free(cx);
  }
  FftBuffers(const FftBuffers&) = delete;
  FftBuffers& operator=(const FftBuffers&) = delete;
};

// Schedule of smoothing widths: the last listed band holding f wins; 0 outside.
double WidthAt(const AeqParamSmoothing& b, double f) {
  const std::size_t n = std::min({b.BandStarts.size(), b.BandStops.size(), b.BandWidths.size()});
  double w = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double lo = std::min(b.BandStarts[i], b.BandStops[i]);
    const double hi = std::max(b.BandStarts[i], b.BandStops[i]);
    if (f >= lo && f <= hi) w = std::max(0.0, b.BandWidths[i]);
  }
  return w;
}

// What Hann-in-log-frequency smoothing of one width needs of the grid alone: per bin the
// window's cosine terms and log-width, the weight sums and the bin range. Every stage
// smooths on the same few grids with the same few widths, so these are made once.
struct SmoothTables {
  using L = long double;
  std::vector<L> cs, sn, ell, den;
  std::vector<int> lo, hi;  // summed range of bin k is [lo, hi]; hi <= lo: left as it is
};

std::shared_ptr<const SmoothTables> MakeSmoothTables(int m, double widthOct) {
  using L = long double;
  auto t = std::make_shared<SmoothTables>();
  const L a = 2.0L * L(kPi) / L(widthOct);
  std::vector<L> w0(std::size_t(m) + 1), w1(std::size_t(m) + 1), w2(std::size_t(m) + 1);
  t->cs.assign(std::size_t(m), 0.0L);
  t->sn.assign(std::size_t(m), 0.0L);
  t->ell.assign(std::size_t(m), 0.0L);
  for (int j = 1; j < m; ++j) {
    const L u = std::log2(L(j));
    const L ell = j == 1 ? std::log2(3.0L) : std::log2((L(j) + 0.5L) / (L(j) - 0.5L));
    t->cs[std::size_t(j)] = std::cos(a * u);
    t->sn[std::size_t(j)] = std::sin(a * u);
    t->ell[std::size_t(j)] = ell;
    w0[std::size_t(j) + 1] = w0[std::size_t(j)] + ell;
    w1[std::size_t(j) + 1] = w1[std::size_t(j)] + ell * t->cs[std::size_t(j)];
    w2[std::size_t(j) + 1] = w2[std::size_t(j)] + ell * t->sn[std::size_t(j)];
  }
  t->den.assign(std::size_t(m), 0.0L);
  t->lo.assign(std::size_t(m), 0);
  t->hi.assign(std::size_t(m), 0);
  const double lower = std::exp2(-widthOct / 2), upper = std::exp2(widthOct / 2);
  for (int k = 1; k < m; ++k) {
    const int lo = std::max(1, int(std::ceil(k * lower)));
    const int hi = std::min(m - 1, int(std::floor(k * upper)));
    t->lo[std::size_t(k)] = lo;
    t->hi[std::size_t(k)] = hi;
    if (hi <= lo) continue;
    const std::size_t l = std::size_t(lo), h = std::size_t(hi) + 1;
    const L c = t->cs[std::size_t(k)], s = t->sn[std::size_t(k)];
    t->den[std::size_t(k)] = (w0[h] - w0[l]) + c * (w1[h] - w1[l]) + s * (w2[h] - w2[l]);
  }
  return t;
}

// The tables of a grid and width, kept for the few pairs in use (the engine's thread and
// a synchronous call may ask at once).
std::shared_ptr<const SmoothTables> SmoothTablesFor(int m, double widthOct) {
  static std::mutex mu;
  static std::map<std::pair<int, double>, std::shared_ptr<const SmoothTables>> cache;
  const std::pair<int, double> key{m, widthOct};
  {
    std::lock_guard<std::mutex> lock(mu);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
  }
  auto t = MakeSmoothTables(m, widthOct);
  std::lock_guard<std::mutex> lock(mu);
  if (cache.size() >= 12) cache.clear();
  cache.emplace(key, t);
  return t;
}

// Hann-in-log-frequency smoothing of one width over every bin, by prefix sums of the
// three terms of the window's cosine (long double keeps the differences exact enough).
// Each sum runs in at most kSumBlocks blocks of its own from zero, jobs of the pool: a long
// double chain is slow to run serially (about 0.3 ms over a 64 k transform's bins here).
// The blocks follow the grid, not the threads, so that every thread count gives the same
// bits; their length is a power of two, a shift from a bin to its block.
constexpr int kSumBlocks = 8;
// The smoothing of value[0 .. m - 1] in place. With kMade, make(from, to, value) first writes
// the values of points from .. to - 1, inside the sums' jobs: a block's three sums are then
// one job, so that each value is made once and in no pass of its own. Each chunk of points
// smoothed is given to put(from, to, value) as it is done.
template <typename T, bool kMade, typename Make, typename Put>
void SmoothFixedIn(int m, double widthOct, T* value, const Make& make, const Put& put) {
  if (m < 3 || !(widthOct > 0)) {
    if constexpr (kMade) make(std::size_t(0), std::size_t(std::max(m, 0)), value);
    put(std::size_t(0), std::size_t(std::max(m, 0)), static_cast<const T*>(value));
    return;
  }
  using L = long double;
  using LT = std::conditional_t<std::is_same_v<T, double>, L, std::complex<L>>;
  const auto tables = SmoothTablesFor(m, widthOct);
  const SmoothTables& tb = *tables;
  // Sums [i] of the terms of bins 1..i-1 within the block of bin i-1, from the block's start:
  // bins 1 + b * block .. form block b. [1] is 0 and every later one is written before it is
  // read; a block's start is what the blocks before it sum to.
  const auto s0 = std::make_unique_for_overwrite<LT[]>(std::size_t(m) + 1);
  const auto s1 = std::make_unique_for_overwrite<LT[]>(std::size_t(m) + 1);
  const auto s2 = std::make_unique_for_overwrite<LT[]>(std::size_t(m) + 1);
  s0[0] = s1[0] = s2[0] = s0[1] = s1[1] = s2[1] = LT{};
  LT* const sums[3] = {s0.get(), s1.get(), s2.get()};
  const int shift = std::bit_width((std::size_t(m) - 1 + kSumBlocks - 1) / kSumBlocks - 1);
  const std::size_t block = std::size_t(1) << shift;
  const int blocks = int((std::size_t(m) - 1 + block - 1) / block);
  const auto fromOf = [&](int b) { return 1 + std::size_t(b) * block; };
  const auto toOf = [&](int b) { return std::min(std::size_t(m), fromOf(b) + block); };
  if constexpr (kMade) {
    numeric::RunOnPool(blocks, CorrectionThreads(), [&](int b) {
      const std::size_t from = fromOf(b), to = toOf(b);
      make(b == 0 ? std::size_t(0) : from, to, value);
      LT acc[3] = {};
      for (std::size_t j = from; j < to; ++j) {
        const LT v = LT(value[j]) * tb.ell[j];
        acc[0] += v;
        acc[1] += v * tb.cs[j];
        acc[2] += v * tb.sn[j];
        s0[j + 1] = acc[0];
        s1[j + 1] = acc[1];
        s2[j + 1] = acc[2];
      }
    });
  } else {
    numeric::RunOnPool(3 * blocks, CorrectionThreads(), [&](int job) {
      const int i = job / blocks;
      LT* sum = sums[i];
      const std::vector<L>* term = i == 1 ? &tb.cs : i == 2 ? &tb.sn : nullptr;
      const std::size_t from = fromOf(job % blocks), to = toOf(job % blocks);
      LT acc{};
      for (std::size_t j = from; j < to; ++j) {
        const LT v = LT(value[j]) * tb.ell[j];
        acc += term ? v * (*term)[j] : v;
        sum[j + 1] = acc;
      }
    });
  }
  LT start[3][kSumBlocks + 1];
  for (int i = 0; i < 3; ++i) {
    start[i][0] = LT{};
    for (int b = 0; b < blocks; ++b)
      start[i][b + 1] = start[i][b] + sums[i][std::min(std::size_t(m), 1 + std::size_t(b + 1) * block)];
  }
  // The sum of bins [l, h) of term i, where they lie in blocks bl and bh.
  const auto between = [&](int i, std::size_t l, std::size_t h, std::size_t bl, std::size_t bh) {
    const LT within = sums[i][h] - sums[i][l];
    return bl == bh ? within : within + (start[i][bh] - start[i][bl]);
  };
  // A point reads only the sums: each is smoothed in place.
  ForPointChunks(std::size_t(m), [&](std::size_t from, std::size_t to) {
    for (std::size_t k = std::max<std::size_t>(from, 1); k < to; ++k) {
      const int lo = tb.lo[k], hi = tb.hi[k];
      if (hi <= lo) continue;
      const std::size_t l = std::size_t(lo), h = std::size_t(hi) + 1;
      const L c = tb.cs[k], s = tb.sn[k];
      const std::size_t bl = l < 2 ? 0 : (l - 2) >> shift, bh = (h - 2) >> shift;
      const LT num = between(0, l, h, bl, bh) + c * between(1, l, h, bl, bh) + s * between(2, l, h, bl, bh);
      const L den = tb.den[k];
      if (den > 0) value[k] = T(num / den);
    }
    put(from, to, static_cast<const T*>(value));
  });
}

template <typename T>
std::vector<T> SmoothFixed(const std::vector<T>& value, double widthOct) {
  std::vector<T> out = value;
  SmoothFixedIn<T, false>(int(out.size()), widthOct, out.data(), [](std::size_t, std::size_t, T*) {},
                          [](std::size_t, std::size_t, const T*) {});
  return out;
}

// Per-bin share of each distinct width over +-1/12 octave, then the blend of the
// fixed-width results.
template <typename T>
std::vector<T> SmoothScheduled(const std::vector<T>& value, const AeqParamSmoothing& bands) {
  const int m = int(value.size());
  if (m < 3) return value;
  std::vector<double> widths;
  std::vector<double> edges;  // log2 of band edges
  const std::size_t n =
      std::min({bands.BandStarts.size(), bands.BandStops.size(), bands.BandWidths.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const double w = std::max(0.0, bands.BandWidths[i]);
    if (std::find(widths.begin(), widths.end(), w) == widths.end()) widths.push_back(w);
    for (double e : {bands.BandStarts[i], bands.BandStops[i]})
      if (e > 0) edges.push_back(std::log2(e));
  }
  if (std::find(widths.begin(), widths.end(), 0.0) == widths.end()) widths.push_back(0.0);
  std::sort(edges.begin(), edges.end());
  if (widths.size() == 1) return value;  // everything off
  std::vector<std::vector<T>> smoothed;
  for (double w : widths) smoothed.push_back(w > 0 ? SmoothFixed(value, w) : value);
  auto classOf = [&](double u) {
    const double w = WidthAt(bands, std::exp2(u));
    return std::size_t(std::find(widths.begin(), widths.end(), w) - widths.begin());
  };
  constexpr double kBlend = 1.0 / 12.0;
  std::vector<T> out = value;
  const double df = 24000.0 / (m - 1);
  ForPointChunks(std::size_t(m), [&](std::size_t chunkFrom, std::size_t chunkTo) {
    std::vector<double> share(widths.size());
    for (int k = std::max(int(chunkFrom), 1); k < int(chunkTo); ++k) {
      const double u = std::log2(k * df);
      auto first = std::upper_bound(edges.begin(), edges.end(), u - kBlend);
      auto last = std::lower_bound(edges.begin(), edges.end(), u + kBlend);
      if (first >= last) {
        out[std::size_t(k)] = smoothed[classOf(u)][std::size_t(k)];
        continue;
      }
      std::fill(share.begin(), share.end(), 0.0);
      double from = u - kBlend;
      for (auto it = first; it <= last; ++it) {
        const double to = it == last ? u + kBlend : *it;
        if (to > from) share[classOf((from + to) / 2)] += (to - from) / (2 * kBlend);
        from = std::max(from, to);
      }
      T acc{};
      for (std::size_t c = 0; c < widths.size(); ++c)
        if (share[c] > 0) acc += smoothed[c][std::size_t(k)] * share[c];
      out[std::size_t(k)] = acc;
    }
  });
  return out;
}

}  // namespace

Vec DbToPower(const Vec& db) {
  Vec p(db.size());
  ForPointChunks(db.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) p[i] = PowerOfDb(db[i]);
  });
  return p;
}

Vec PowerToDb(const Vec& p) {
  Vec db(p.size());
  ForPointChunks(p.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) db[i] = DbOfPower(p[i]);
  });
  return db;
}

void TukeyWin(Vec& buf, int nl, int nr, int taperPercent) {
  const std::size_t last = std::size_t(nl) + std::size_t(nr) + 1;
  if (nl < 0 || nr < 0 || buf.size() <= last) return;
  const double r = taperPercent * 0.01;
  if (r == 0) {
    buf[0] = 0.0;
    buf[last] = 0.0;
    return;
  }
  if (nl == 0 || nr == 0) return;  // would divide by zero: the window stays as it was
  const double pi = 3.14159265358979;
  const double a = nl * r, b = nr * r;
  const int rise = int(a), fall = int(b);
  buf[0] = 0.0;
  for (int k = 1; k <= rise; ++k) buf[std::size_t(k)] = (std::cos(k * pi / a - pi) + 1) / 2;
  for (int j = 0; j < fall; ++j)
    buf[std::size_t(nl + nr - j)] = (std::cos((j + 1) * pi / b - pi) + 1) / 2;
  buf[last] = 0.0;
}

double PlotLog10(double f) { return f > 0 ? std::log(f) * 0.434294481903252 : -10.0; }

void LevelDb(const double* lin, double* db, std::size_t n) {
  // On the vector kernels; their floor lies under this one (1e-10 is -200 dB).
  for (std::size_t i = 0; i < n; ++i) db[i] = lin[i] / 100.0;
  numeric::Kernels().AmplitudeToDb(db, db, std::int32_t(n));
  for (std::size_t i = 0; i < n; ++i) db[i] = std::max(-200.0, db[i]);
}

void LevelDb(const Vec& lin, Vec& db) {
  db.resize(lin.size());
  LevelDb(lin.data(), db.data(), lin.size());
}

void TimeAxis(Vec& out, double firstTime) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = firstTime + double(i) / kLabRate;
}

void FrequencyAxis(Vec& lin) {
  const std::size_t n = lin.size();
  for (std::size_t k = 0; k < n; ++k) lin[k] = n > 1 ? double(k) * 24000.0 / double(n - 1) : 0.0;
}

void FrequencyAxes(Vec& lin, Vec& log) {
  const std::size_t n = std::max(lin.size(), log.size());
  lin.resize(n);
  log.resize(n);
  FrequencyAxis(lin);
  for (std::size_t k = 0; k < n; ++k) log[k] = PlotLog10(lin[k]);
}

void UnwrapPhase(const Vec& rad, Vec& out) {
  out.resize(rad.size());
  if (rad.empty()) return;
  fdUnwrapPhase(rad.data(), out.data(), 0, std::int32_t(rad.size()));
}

void GroupDelay(const Vec& freqLin, const Vec& unwrapRad, Vec& outMs) {
  const std::size_t n = std::min(freqLin.size(), unwrapRad.size());
  outMs.assign(n, 0.0);
  if (n < 2) return;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = k == 0 ? 0 : k - 1, b = k + 1 == n ? k : k + 1;
    const double dw = 2 * kPi * (freqLin[b] - freqLin[a]);
    outMs[k] = dw != 0 ? -(unwrapRad[b] - unwrapRad[a]) / dw * 1000.0 : 0.0;
  }
}

void PrepareRealTransforms(int n) { PlansFor(n); }

double VerifyLevelShift(const Vec& freq, const Vec& afterDb, const Vec& correctionDb, const Vec& beforeDb) {
  const std::size_t n = std::min({freq.size(), afterDb.size(), correctionDb.size(), beforeDb.size()});
  double a = 0, b = 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (freq[k] < 200 || freq[k] > 5000) continue;
    const double w = 1 / freq[k];  // each octave alike
    a += w * std::pow(10.0, (afterDb[k] - correctionDb[k]) / 10);
    b += w * std::pow(10.0, beforeDb[k] / 10);
  }
  return a > 0 && b > 0 ? 10 * std::log10(b / a) : 0.0;
}

void DelayPhases(const Vec& freq, double delaySec, Vec& phaseRad, Vec& unwrapRad, Vec& groupDlyMs) {
  const auto turn = [&](std::size_t k) { return 2 * kPi * freq[k] * delaySec; };
  for (std::size_t k = 0; k < std::min(freq.size(), phaseRad.size()); ++k)
    phaseRad[k] = std::remainder(phaseRad[k] - turn(k), 2 * kPi);
  for (std::size_t k = 0; k < std::min(freq.size(), unwrapRad.size()); ++k) unwrapRad[k] -= turn(k);
  for (double& g : groupDlyMs) g += delaySec * 1000;
}

ForwardTransform::ForwardTransform(int n)
    : n_(n),
      in_(fftw_alloc_real(static_cast<std::size_t>(n))),
      out_(reinterpret_cast<double*>(fftw_alloc_complex(std::size_t(n / 2 + 1)))) {
  PlansFor(n);
}
ForwardTransform::~ForwardTransform() {
  fftw_free(in_);
  fftw_free(out_);
}
const double* ForwardTransform::Run() {
  fftw_execute_dft_r2c(PlansFor(n_).forward, in_, reinterpret_cast<fftw_complex*>(out_));
  return out_;
}

InverseTransform::InverseTransform(int n)
    : n_(n),
      in_(reinterpret_cast<double*>(fftw_alloc_complex(std::size_t(n / 2 + 1)))),
      out_(fftw_alloc_real(static_cast<std::size_t>(n))) {
  PlansFor(n);
}
InverseTransform::~InverseTransform() {
  fftw_free(in_);
  fftw_free(out_);
}
double* InverseTransform::Run() {
  fftw_execute_dft_c2r(PlansFor(n_).inverse, reinterpret_cast<fftw_complex*>(in_), out_);
  Scale(out_, out_, std::size_t(n_), 1.0 / n_);
  return out_;
}

CVec ForwardReal(const double* x, int n) {
  const Plans p = PlansFor(n);
  FftBuffers b(n);
  std::copy(x, x + n, b.re);
  fftw_execute_dft_r2c(p.forward, b.re, b.cx);
  const Cplx* bins = reinterpret_cast<const Cplx*>(b.cx);
  return CVec(bins, bins + n / 2 + 1);
}

Vec InverseReal(const CVec& spectrum, int n) {
  const Plans p = PlansFor(n);
  FftBuffers b(n);
  const std::size_t bins = std::size_t(n / 2 + 1);
  for (std::size_t k = 0; k < bins; ++k) {
    const Cplx v = k < spectrum.size() ? spectrum[k] : Cplx();
    b.cx[k][0] = v.real();
    b.cx[k][1] = v.imag();
  }
  fftw_execute_dft_c2r(p.inverse, b.cx, b.re);
  Scale(b.re, b.re, std::size_t(n), 1.0 / n);
  return Vec(b.re, b.re + n);
}

int NextPow2(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

Cplx SectionResponse(const BiquadRecord& s, double f, double rate) {
  const Cplx z1 = std::polar(1.0, -2 * kPi * f / rate);
  const Cplx z2 = z1 * z1;
  return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
}

namespace {

// The cepstrum's two transforms with their buffers, kept by each thread that takes one.
// Two sizes taken in turn (the room's and the FIR designs') keep theirs.
TransformPair& CepstrumTransformsOf(int n) {
  thread_local std::unique_ptr<TransformPair> kept[2];
  for (auto& k : kept)
    if (k && k->n == n) return *k;
  std::swap(kept[0], kept[1]);
  kept[0] = std::make_unique<TransformPair>(n);
  return *kept[0];
}

// k num / den, by the exact reciprocal where den is a power of two (the usual grids).
struct GridRatio {
  int num, den;
  bool pow2 = (den & (den - 1)) == 0;
  double inv = 1.0 / den;
  double operator()(int k) const { return pow2 ? double(k) * num * inv : double(k) * num / den; }
};

}  // namespace

Vec MinimumPhase(const Vec& magDb) {
  // A long cepstrum keeps its aliasing small; the magnitude is interpolated onto it.
  return MinimumPhase(magDb, std::max(2 * (int(magDb.size()) - 1), 65536));
}

Vec MinimumPhase(const Vec& magDb, int length) {
  if (magDb.size() < 2) return Vec(magDb.size(), 0.0);
  return MinimumPhase(magDb, CepstrumTransformsOf(std::max(4, length)));
}

Vec MinimumPhase(const Vec& magDb, TransformPair& tr) {
  const int m = int(magDb.size());
  if (m < 2) return Vec(magDb.size(), 0.0);
  const int n = tr.n;
  const int mm = n / 2 + 1;
  // Each step writes the next transform's input in place: no copies between them.
  // On the cepstrum's own grid (the usual case) the points are taken as they stand; else
  // they are interpolated onto it in the forward transform's buffer, free till later.
  const bool same = mm == m;
  const double* db = magDb.data();
  if (!same) {
    double* onGrid = tr.forward.Input();
    const GridRatio onto{m - 1, mm - 1};
    for (int k = 0; k < mm; ++k) {
      const double x = onto(k);
      const int i = std::min(m - 2, int(x));
      const double t = x - i;
      onGrid[k] = magDb[std::size_t(i)] * (1 - t) + magDb[std::size_t(i) + 1] * t;
    }
    db = onGrid;
  }
  LogMagnitudes(db, std::size_t(mm), tr.inverse.Input());
  const double* c = tr.inverse.Run();
  double* folded = tr.forward.Input();
  folded[0] = c[0];
  Scale(c + 1, folded + 1, std::size_t(n / 2 - 1), 2.0);
  folded[n / 2] = c[n / 2];
  std::fill(folded + n / 2 + 1, folded + n, 0.0);
  const double* spec = tr.forward.Run();  // (re, im) pairs
  Vec phase(static_cast<std::size_t>(m));
  if (same) {
    for (int k = 0; k < m; ++k) phase[std::size_t(k)] = spec[2 * std::size_t(k) + 1];
    return phase;
  }
  const GridRatio back{mm - 1, m - 1};
  for (int k = 0; k < m; ++k) {
    const double x = back(k);
    const int i = std::min(mm - 2, int(x));
    const double t = x - i;
    phase[std::size_t(k)] = spec[2 * std::size_t(i) + 1] * (1 - t) + spec[2 * std::size_t(i) + 3] * t;
  }
  return phase;
}

bool AnySmoothing(const AeqParamSmoothing& b) {
  for (double w : b.BandWidths)
    if (w > 0) return true;
  return false;
}

Vec SmoothMagnitudeDb(const Vec& magDb, const AeqParamSmoothing& bands) {
  if (!AnySmoothing(bands)) return magDb;
  return PowerToDb(SmoothScheduled(DbToPower(magDb), bands));
}

Vec SmoothMagnitudeDbFixed(const Vec& magDb, double widthOct) {
  Vec db(magDb.size());
  SmoothPowerFixedBy(
      magDb.size(), widthOct,
      [&](std::size_t from, std::size_t to, double* p) {
        for (std::size_t i = from; i < to; ++i) p[i] = PowerOfDb(magDb[i]);
      },
      [&](std::size_t from, std::size_t to, const double* p) {
        for (std::size_t i = from; i < to; ++i) db[i] = DbOfPower(p[i]);
      });
  return db;
}

Vec SmoothPowerFixed(const Vec& power, double widthOct) { return SmoothFixed(power, widthOct); }

void SmoothPowerFixedBy(std::size_t m, double widthOct, const PointsMake& make, const PointsPut& put) {
  Vec power(m);
  SmoothFixedIn<double, true>(int(m), widthOct, power.data(), make, put);
}

Vec SmoothPhase(const Vec& phaseRad, const AeqParamSmoothing& bands) {
  if (!AnySmoothing(bands)) return phaseRad;
  CVec u(phaseRad.size());
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = std::polar(1.0, phaseRad[i]);
  const CVec s = SmoothScheduled(u, bands);
  Vec out(phaseRad.size());
  for (std::size_t i = 0; i < u.size(); ++i) out[i] = std::abs(s[i]) > 0 ? std::arg(s[i]) : phaseRad[i];
  return out;
}

double RoundHalfEven(double x) { return std::nearbyint(x); }

}  // namespace audio
