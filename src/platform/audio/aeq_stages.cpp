#include "platform/audio/aeq_stages.h"

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_lanes.h"
#include "platform/audio/point_chunks.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/vec_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

bool UniformFullBand(const Vec& f) {
  const std::size_t n = f.size();
  if (n < 3) return false;
  const double tol = 1e-9 * 24000.0;
  for (std::size_t k = 0; k < n; ++k)
    if (std::fabs(f[k] - double(k) * 24000.0 / double(n - 1)) > tol) return false;
  return true;
}

// The median of the 1/3-octave band levels over [lo, hi], the band levels dbAt(x) read at
// 48 points an octave (x the fractional bin on a uniform grid): a few strong modes or dips
// hold too few of the range's bands to move it, as they move a power mean.
template <typename DbAt>
double MedianBandLevelDbOf(const Vec& freq, double lo, double hi, DbAt dbAt) {
  if (freq.size() < 3 || !(hi >= lo) || !(lo > 0)) return 0.0;
  const double step = freq[1] - freq[0];
  Vec levels;
  for (int i = 0;; ++i) {
    const double f = lo * std::exp2(i / 48.0);
    if (f > hi * (1 + 1e-12)) break;
    levels.push_back(dbAt(std::min(f / step, double(freq.size() - 1))));
  }
  if (levels.empty()) return 0.0;
  std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
  return levels[levels.size() / 2];
}

// v read linearly at the fractional index x.
double ReadAt(const Vec& v, double x) {
  const std::size_t j = std::min(v.size() - 2, std::size_t(x));
  return v[j] + (v[j + 1] - v[j]) * (x - double(j));
}

double MeanDb(const Vec& freq, const Vec& db, double lo, double hi) {
  double s = 0, sw = 0;
  for (std::size_t k = 1; k < freq.size(); ++k) {
    if (freq[k] < lo || freq[k] > hi) continue;
    s += db[k] / freq[k];
    sw += 1.0 / freq[k];
  }
  return sw > 0 ? s / sw : 0.0;
}

// Points a job of the bells' dB takes: a point costs every bell's response, so shorter jobs
// than the grid's usual share the target's bells over the pool at each step of a drag.
constexpr std::size_t kBellChunk = 512;

// dB of the enabled bells on the grid.
Vec BellsDb(const std::array<AeqParamPeq, 10>& peq, const Vec& f) {
  Vec db(f.size(), 0.0);
  std::vector<BiquadRecord> bells;
  for (const auto& p : peq)
    if (p.Enabled && p.FilterType == 0 && p.Gain != 0) bells.push_back(DesignBell(p.Freq, p.Q, p.Gain));
  if (bells.empty()) return db;
  // Each point sums its bells in their order; the points in chunks over the pool.
  ForPointChunks(f.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
      for (const BiquadRecord& s : bells) db[k] += 20 * std::log10(std::abs(SectionResponse(s, f[k])));
  }, kBellChunk);
  return db;
}

// The automatic windows of both modes on the aligned IR (reference at index nNeg).
void AutoWindows(const IrState& ir, AeqParamIrWindow& w) {
  const int n = int(ir.h.size()), ref = ir.nNeg;
  const double m = ir.peak;
  const double first = -double(ir.nNeg) / kLabRate, last = double(n - 1 - ir.nNeg) / kLabRate;
  // Mode 0: start where a whole millisecond before the direct sound stays under -40 dB.
  int j = ref;
  for (int run = 0; j > 0 && run < 48; --j) run = std::fabs(ir.h[std::size_t(j - 1)]) < 0.01 * m ? run + 1 : 0;
  double start0 = -std::min(0.020, double(ref - j) / kLabRate);
  start0 = std::clamp(start0, std::max(-0.1, first), -0.002);
  // Stop where the backward-integrated decay meets the noise (taken from the IR's last
  // tenth): from there on the energy left is no more than the noise's own.
  const int tail = std::max(1, (n - ref) / 10);
  double noise = 0;
  for (int i = n - tail; i < n; ++i) noise += ir.h[std::size_t(i)] * ir.h[std::size_t(i)];
  noise = std::max(noise / tail, 1e-12 * m * m);
  double stop0 = 0.5;
  double remaining = 0;
  std::vector<double> backward(std::size_t(n) + 1, 0.0);
  for (int i = n - 1; i >= ref; --i) backward[std::size_t(i)] = remaining += ir.h[std::size_t(i)] * ir.h[std::size_t(i)];
  for (int i = ref + 48; i < n; ++i)
    if (backward[std::size_t(i)] <= 2 * noise * (n - i)) {
      stop0 = double(i - ref) / kLabRate;
      break;
    }
  stop0 = std::clamp(stop0, 0.050, std::max(0.050, std::min(0.5, last)));
  // Mode 1: up to the first strong reflection.
  double stop1 = 0.020;
  for (int i = ref + 48 + 1; i + 1 < n && i < ref + int(0.0205 * kLabRate); ++i) {
    const double a = std::fabs(ir.h[std::size_t(i)]);
    if (a >= 0.1 * m && a >= std::fabs(ir.h[std::size_t(i - 1)]) && a >= std::fabs(ir.h[std::size_t(i + 1)])) {
      stop1 = double(i - ref) / kLabRate - 0.0005;
      break;
    }
  }
  stop1 = std::clamp(stop1, 0.002, 0.020);
  const double start1 = -std::min(0.005, stop1 / 2);
  w.AutoStartMode0 = start0;
  w.AutoStopMode0 = stop0;
  w.AutoStartMode1 = start1;
  w.AutoStopMode1 = stop1;
}

int AutoTaperOf(int mode) { return mode == 0 ? 25 : 50; }

CutState MakeCut(const IrState& ir, double start, double stop, int taper);

}  // namespace

CVec SpectrumFromTriple(const Vec& freqHz, const Vec& magnDb, const Vec& phaseDeg, int* nOut) {
  const std::size_t n = std::min({freqHz.size(), magnDb.size(), phaseDeg.size()});
  Vec f(freqHz.begin(), freqHz.begin() + std::ptrdiff_t(n));
  CVec s;
  if (UniformFullBand(f)) {
    *nOut = int(2 * (n - 1));
    s.resize(n);
    ForPointChunks(n, [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) s[k] = std::polar(std::pow(10.0, magnDb[k] / 20), phaseDeg[k] * kPi / 180);
    });
    return s;
  }
  // Any other grid: magnitude and unwrapped phase interpolated on log f.
  std::vector<std::size_t> idx;
  for (std::size_t k = 0; k < n; ++k)
    if (f[k] > 0 && std::isfinite(f[k]) && std::isfinite(magnDb[k]) && std::isfinite(phaseDeg[k])) idx.push_back(k);
  std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return f[a] < f[b]; });
  idx.erase(std::unique(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return f[a] == f[b]; }), idx.end());
  int nfft = 16384;
  if (idx.size() < 2) {
    *nOut = nfft;
    return CVec(std::size_t(nfft / 2 + 1), Cplx(1.0, 0.0));
  }
  Vec lf, md, ph;
  for (std::size_t k : idx) {
    lf.push_back(std::log(f[k]));
    md.push_back(magnDb[k]);
    ph.push_back(phaseDeg[k] * kPi / 180);
  }
  Vec phu;
  UnwrapPhase(ph, phu);
  double finest = 1e300;
  for (std::size_t i = 1; i < idx.size(); ++i) finest = std::min(finest, f[idx[i]] - f[idx[i - 1]]);
  double best = 1e300;
  for (int cand = 16384; cand <= 65536; cand *= 2) {
    const double d = std::fabs(std::log(48000.0 / cand / finest));
    if (d < best) {
      best = d;
      nfft = cand;
    }
  }
  const double fLo = f[idx.front()], fHi = f[idx.back()];
  auto at = [&](double x, const Vec& v) {
    const double l = std::log(x);
    auto it = std::upper_bound(lf.begin(), lf.end(), l);
    const std::size_t i = std::size_t(std::clamp<std::ptrdiff_t>(it - lf.begin(), 1, std::ptrdiff_t(lf.size()) - 1));
    const double t = (l - lf[i - 1]) / (lf[i] - lf[i - 1]);
    return v[i - 1] * (1 - t) + v[i] * t;
  };
  const double slope = (phu.back() - at(fHi / 2 > fLo ? fHi / 2 : fLo, phu)) / std::max(fHi - std::max(fHi / 2, fLo), 1e-9);
  s.resize(std::size_t(nfft / 2 + 1));
  for (std::size_t k = 0; k < s.size(); ++k) {
    const double fk = double(k) * kLabRate / nfft;
    double m, p;
    if (fk <= fLo) {
      m = md.front();
      p = phu.front() * fk / fLo;
    } else if (fk >= fHi) {
      m = md.back();
      p = phu.back() + slope * (fk - fHi);
    } else {
      m = at(fk, md);
      p = at(fk, phu);
    }
    s[k] = std::polar(std::pow(10.0, m / 20), p);
  }
  *nOut = nfft;
  return s;
}

namespace {

// The sums of the direct sound's upsampling, side by side over the bins: each its own
// rotation recurrence and its own order of additions, four sums to a vector.
constexpr int kSumLanes = 36;
template <int>
inline __attribute__((always_inline)) void UpsamplingSumsBody(const double* x, std::size_t bins, const double* stepRe,
                                                              const double* stepIm, double* acc) {
  using namespace lanes;
  constexpr int kGroups = kSumLanes / 4;
  D4 zr[kGroups], zi[kGroups], sr[kGroups], si[kGroups], a[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    zr[g] = Splat(1.0);
    zi[g] = Splat(0.0);
    sr[g] = Load(stepRe + 4 * g);
    si[g] = Load(stepIm + 4 * g);
    a[g] = Load(acc + 4 * g);
  }
  for (std::size_t k = 1; k + 1 < bins; ++k) {
    // Twice each term: a doubled bin gives twice its products exactly, and no lane
    // doubles its own.
    const D4 xr = Splat(2 * x[2 * k]), xi = Splat(2 * x[2 * k + 1]);
    for (int g = 0; g < kGroups; ++g) {
      const D4 re = zr[g] * sr[g] - zi[g] * si[g];
      const D4 im = zr[g] * si[g] + zi[g] * sr[g];
      zr[g] = re;
      zi[g] = im;
      a[g] += xr * re - xi * im;
    }
  }
  for (int g = 0; g < kGroups; ++g) Store(acc + 4 * g, a[g]);
}
AEQ_LANES_DISPATCH(UpsamplingSums, UpsamplingSumsBody,
                   (const double* x, std::size_t bins, const double* stepRe, const double* stepIm, double* acc),
                   (x, bins, stepRe, stepIm, acc))

}  // namespace

namespace {

// The search's low-pass above 20 kHz on an n-point transform: the factor of each bin from
// `first` on. Every IR of a size takes the same factors, so they are made once.
struct LowPass {
  std::size_t first = 0;
  Vec factor;
};

LowPass MakeLowPass(int n) {
  LowPass l;
  const std::size_t bins = std::size_t(n / 2 + 1);
  while (l.first < bins && !(double(l.first) * kLabRate / n > 20000)) ++l.first;
  for (std::size_t k = l.first; k < bins; ++k) {
    const double f = double(k) * kLabRate / n;
    l.factor.push_back(f >= 24000 ? 0.0 : 0.5 * (1 + std::cos(kPi * (f - 20000) / 4000)));
  }
  return l;
}

std::shared_ptr<const LowPass> LowPassFor(int n) {
  static std::mutex mu;
  static std::map<int, std::shared_ptr<const LowPass>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto& l = cache[n];
  if (!l) l = std::make_shared<const LowPass>(MakeLowPass(n));
  return l;
}

double PeakAbs(const double* x, std::size_t n) {
  // Four running maxima: no chain through one register, and the same maximum.
  double m[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int j = 0; j < 4; ++j) m[j] = std::max(m[j], std::fabs(x[i + std::size_t(j)]));
  for (; i < n; ++i) m[0] = std::max(m[0], std::fabs(x[i]));
  return std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
}

}  // namespace

DirectSound FindDirectSound(const CVec& spectrum, int n, int nNeg, bool refine, const LowPassedIr* known,
                            LowPassedIr* keep) {
  const std::size_t bins = std::size_t(n / 2 + 1);
  const bool transform = !(known && known->h.size() == std::size_t(n));
  std::optional<InverseTransform> inverse;
  double* in = nullptr;
  if (transform) {
    inverse.emplace(n);
    in = inverse->Input();
    std::fill(in, in + 2 * bins, 0.0);
  }
  // The refinement sums the low-passed bins as well.
  CVec lp;
  if (refine) lp.resize(std::min(bins, spectrum.size()));
  const auto low = LowPassFor(n);
  for (std::size_t k = 0; k < bins && k < spectrum.size(); ++k) {
    Cplx v = spectrum[k];
    if (k >= low->first && k - low->first < low->factor.size()) v *= low->factor[k - low->first];
    if (in) {
      in[2 * k] = v.real();
      in[2 * k + 1] = v.imag();
    }
    if (refine) lp[k] = v;
  }
  const double* h = transform ? inverse->Run() : known->h.data();
  const int shift = transform ? 0 : known->shift;
  if (keep) {
    keep->h.assign(h, h + n);
    keep->shift = shift;
  }
  const double m = PeakAbs(h, std::size_t(n));
  DirectSound ds;
  if (m <= 0) return ds;
  // The first sample from -nNeg on that reaches half the peak, then up to its top; the
  // index into h steps along with t.
  const auto next = [n](std::size_t i) { return i + 1 == std::size_t(n) ? 0 : i + 1; };
  int t = -nNeg;
  std::size_t i = Wrap(t + shift, n);
  while (t < n - nNeg && std::fabs(h[i]) < 0.5 * m) {
    ++t;
    i = next(i);
  }
  while (t + 1 < n - nNeg && std::fabs(h[next(i)]) > std::fabs(h[i])) {
    ++t;
    i = next(i);
  }
  ds.index = t;
  if (!refine) return ds;
  // x16 band-limited upsampling around the peak, then a parabola through the top three.
  constexpr int kUp = 16;
  constexpr int kSums = 2 * kUp + 1;
  std::array<double, kSums> u{};
  std::array<double, kSumLanes> stepRe{}, stepIm{}, acc{};
  for (int s = 0; s < kSumLanes; ++s) {  // the lanes past the last sum idle at step 1
    const Cplx step = s < kSums ? std::polar(1.0, 2 * kPi * (t + double(s - kUp) / kUp) / n) : Cplx(1.0, 0.0);
    stepRe[std::size_t(s)] = step.real();
    stepIm[std::size_t(s)] = step.imag();
    acc[std::size_t(s)] = lp[0].real();
  }
  UpsamplingSums(reinterpret_cast<const double*>(lp.data()), lp.size(), stepRe.data(), stepIm.data(), acc.data());
  for (int s = 0; s < kSums; ++s) {
    const double tt = t + double(s - kUp) / kUp;
    const double a = acc[std::size_t(s)] + (lp.back() * std::polar(1.0, kPi * tt)).real();
    u[std::size_t(s)] = std::fabs(a / n);
  }
  std::size_t best = kUp;
  for (std::size_t i = 1; i + 1 < u.size(); ++i)
    if (u[i] > u[best]) best = i;
  double frac = double(int(best) - kUp) / kUp;
  if (best > 0 && best + 1 < u.size()) {
    const double a = u[best - 1], b = u[best], c = u[best + 1];
    const double den = a - 2 * b + c;
    if (den < 0) frac += 0.5 * (a - c) / den / kUp;
  }
  ds.fraction = frac;
  return ds;
}

void TurnSpectrum(CVec& x, int n, double shift) {
  const Cplx step = std::polar(1.0, 2 * kPi * shift / n);
  Cplx rot = 1.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (k % 256 == 0) rot = std::polar(1.0, 2 * kPi * double(k) * shift / n);
    x[k] *= rot;
    rot *= step;
  }
}

void SpectrumArrays(const CVec& s, const Vec& freq, double shiftDb, Vec& magn, Vec& phase,
                    Vec& unwrap, Vec& groupDly) {
  magn.resize(s.size());
  phase.resize(s.size());
  numeric::Kernels().InterleavedToDbPhase(reinterpret_cast<const double*>(s.data()), magn.data(), phase.data(),
                                          std::int32_t(s.size()));
  for (double& v : magn) v = v > -200.0 ? v + shiftDb : -200.0;
  UnwrapPhase(phase, unwrap);
  GroupDelay(freq, unwrap, groupDly);
}

void SpectrumArrays(const CVec& s, const Vec& freq, double shiftDb, ResultVec& magn, ResultVec& phase,
                    ResultVec& unwrap, ResultVec& groupDly) {
  Vec m, p, u, g;
  SpectrumArrays(s, freq, shiftDb, m, p, u, g);
  magn = std::move(m);
  phase = std::move(p);
  unwrap = std::move(u);
  groupDly = std::move(g);
}

void PhaseArrays(const Vec& freq, const Vec& phase, ResultVec& unwrap, ResultVec& groupDly) {
  Vec u, g;
  UnwrapPhase(phase, u);
  GroupDelay(freq, u, g);
  unwrap = std::move(u);
  groupDly = std::move(g);
}

namespace {

// A room's dip (a floor bounce's null, a cancellation) takes the response under the limit for
// less than this (octaves), and the loudspeaker's band holds over it beyond for at least as
// much again: no end of the band.
constexpr double kDipOctaves = 0.5;

// The last bin from `from` in direction `dir` (-1, +1), within 20 Hz - 20 kHz, whose level
// stays at or above `limit`, walking on past a room's dips.
std::size_t WalkEnd(const Vec& freq, const Vec& db, std::size_t from, double limit, int dir) {
  const auto step = [&](std::size_t k, std::size_t* out) {
    if (dir < 0 ? k <= 1 : k + 1 >= freq.size()) return false;
    *out = dir < 0 ? k - 1 : k + 1;
    return freq[*out] >= 20 && freq[*out] <= 20000;
  };
  const auto octaves = [&](std::size_t i, std::size_t j) { return std::fabs(std::log2(freq[j] / freq[i])); };
  std::size_t end = from, k = from;
  for (;;) {
    while (step(end, &k) && db[k] >= limit) end = k;
    std::size_t back = end;
    while (step(back, &k) && octaves(end, k) < kDipOctaves) {
      back = k;
      if (db[k] >= limit) break;
    }
    if (back == end || db[back] < limit) return end;
    std::size_t held = back;
    while (step(held, &k) && db[k] >= limit) held = k;
    if (octaves(back, held) < kDipOctaves) return end;
    end = held;
  }
}

// The bins about `from` whose level stays at or above `limit`, walking out to 20 Hz and 20 kHz.
void WalkAbove(const Vec& freq, const Vec& db, std::size_t from, double limit, std::size_t* a, std::size_t* b) {
  *a = WalkEnd(freq, db, from, limit, -1);
  *b = WalkEnd(freq, db, from, limit, +1);
}

// A loudspeaker whose band holds no 1 kHz, or lies far above what it gives at 200 Hz - 5 kHz
// (a subwoofer, a tweeter, a woofer behind a crossover): the band's own median is its level.
constexpr double kBandOverMid = 20;
// A full-range loudspeaker's response holds at its mid band's median over 200 Hz - 5 kHz and
// on to the highs, however far its modes stand over it: a subwoofer's slope stands tens of dB
// over its stop band's floor there, a band-limited driver's response falls away before the
// highs.
constexpr double kMidHolds = 6;     // dB the mid band holds within, and the highs no further under
constexpr double kHighsHz = 10000;  // how far up a full-range response holds

// Whether db holds at `level` over the mid band and on to the highs.
bool HoldsToTheHighs(const Vec& freq, const Vec& db, double level) {
  for (std::size_t k = 0; k < freq.size() && freq[k] <= kHighsHz; ++k) {
    if (freq[k] < 200) continue;
    if (db[k] < level - kMidHolds || (freq[k] <= 5000 && db[k] > level + kMidHolds)) return false;
  }
  return true;
}

}  // namespace

void AutoRange(const Vec& freq, const Vec& db, double* lo, double* hi) {
  Vec mid;
  for (std::size_t k = 0; k < freq.size(); ++k)
    if (freq[k] >= 200 && freq[k] <= 5000) mid.push_back(db[k]);
  *lo = 20;
  *hi = 20000;
  if (mid.empty()) return;
  std::nth_element(mid.begin(), mid.begin() + std::ptrdiff_t(mid.size() / 2), mid.end());
  double level = mid[mid.size() / 2];
  const auto medianOver = [&](std::size_t a, std::size_t b) {
    return MedianBandLevelDbOf(freq, freq[a], freq[b], [&](double x) { return ReadAt(db, x); });
  };
  std::size_t k0 = 0;
  while (k0 + 1 < freq.size() && freq[k0] < 1000) ++k0;
  std::size_t loudest = k0;
  for (std::size_t k = 1; k < freq.size() && freq[k] <= 20000; ++k)
    if (freq[k] >= 20 && db[k] > db[loudest]) loudest = k;
  std::size_t a, b;
  WalkAbove(freq, db, k0, level - 6, &a, &b);
  // The band found about 1 kHz stands at the mid band's level: its ends are its -6 dB points.
  const bool bandOverMid = db[loudest] > level + kBandOverMid && !HoldsToTheHighs(freq, db, level);
  if (db[k0] < level - 6 || bandOverMid || medianOver(a, b) > level + 6) {
    // From the loudest point down: each band's median lowers the limit and widens the band,
    // until they agree.
    level = db[loudest];
    for (int i = 0; i < 32; ++i) {
      WalkAbove(freq, db, loudest, level - 6, &a, &b);
      const double median = medianOver(a, b);
      if (std::fabs(median - level) < 0.01) break;
      level = median;
    }
  }
  *lo = std::max(20.0, freq[a]);
  *hi = std::min(20000.0, freq[b]);
}

IrState ComputeIr(const Vec& freqHz, const Vec& magnDb, const Vec& phaseDeg, int aeqMode) {
  int n = 0;
  CVec x = SpectrumFromTriple(freqHz, magnDb, phaseDeg, &n);
  if (n < 16) {  // nothing usable: a unit impulse
    n = 12000;
    x.assign(std::size_t(n / 2 + 1), Cplx(1.0, 0.0));
  }
  return ComputeIrFromSpectrum(std::move(x), n, aeqMode);
}

IrState ComputeIrFromSpectrum(CVec x, int n, int aeqMode, const LowPassedIr* known) {
  IrState ir;
  const DirectSound ds = FindDirectSound(x, n, n - int(std::lround(0.8 * n)), true, known);
  const double tau = ds.index + (std::fabs(ds.fraction) >= 0.01 ? ds.fraction : 0.0);
  // A spectrum whose search was known is the verify's: turned within rounding, as it was
  // aligned.
  if (tau != 0 && known) TurnSpectrum(x, n, tau);
  else if (tau != 0)
    ForPointChunks(x.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) x[k] *= std::polar(1.0, 2 * kPi * double(k) * tau / n);
    });
  InverseTransform inverse(n);
  Cplx* in = reinterpret_cast<Cplx*>(inverse.Input());
  for (std::size_t k = 0; k < std::size_t(n / 2 + 1); ++k) in[k] = k < x.size() ? x[k] : Cplx();
  const double* hc = inverse.Run();
  ir.N = n;
  ir.nNeg = n - int(std::lround(0.8 * n));
  ir.h.resize(static_cast<std::size_t>(n));
  std::rotate_copy(hc, hc + Wrap(-ir.nNeg, n), hc + n, ir.h.begin());
  ir.spectrum = std::move(x);
  ir.peak = PeakAbs(ir.h.data(), ir.h.size());
  if (ir.peak <= 0) ir.peak = 1;
  AutoWindows(ir, ir.autoWindow);
  ir.autoWindow.AutoTaper = AutoTaperOf(aeqMode);

  // One level shift per IR: 0 dB at the median of the 1/3-octave IR-C's band levels
  // (automatic window) over its automatic range.
  {
    double s, e;
    int taper;
    AeqParamIrWindow w = ir.autoWindow;
    w.AutoWindow = true;
    WindowOf(w, ir, aeqMode, &s, &e, &taper);
    auto level = std::make_shared<LevelCut>(LevelCut{MakeCut(ir, s, e, taper), s, e, taper, {}, {}});
    const CutState& cut = level->cut;
    const std::size_t m = cut.spectrum.size();
    level->magnitude.resize(m);
    ForPointChunks(m, [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) level->magnitude[k] = std::abs(cut.spectrum[k]);
    });
    double lo, hi;
    if (known) {
      // The verify's level within rounding: the powers smoothed as they are, not by way of
      // their dB and back.
      Vec power(m);
      for (std::size_t k = 0; k < m; ++k) {
        const double a = std::max(level->magnitude[k], 1e-10);
        power[k] = a * a;
      }
      const Vec sm = SmoothPowerFixed(power, 1.0 / 3);
      AutoRange(cut.freq, PowerToDb(SmoothPowerFixed(power, 1.0)), &lo, &hi);
      const Vec db = PowerToDb(sm);
      ir.levelShift = -MedianBandLevelDbOf(cut.freq, lo, hi, [&](double x) { return ReadAt(db, x); });
    } else {
      level->db.resize(m);
      ForPointChunks(m, [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) level->db[k] = 20 * std::log10(std::max(level->magnitude[k], 1e-10));
      });
      const Vec sm = SmoothMagnitudeDbFixed(level->db, 1.0 / 3);
      AutoRange(cut.freq, SmoothMagnitudeDbFixed(level->db, 1.0), &lo, &hi);
      ir.levelShift = -MedianBandLevelDbOf(cut.freq, lo, hi, [&](double x) { return ReadAt(sm, x); });
    }
    ir.levelCut = std::move(level);
  }
  return ir;
}

void AnalyseCut(CutState& cut) {
  Vec db(cut.spectrum.size());
  // Above the floor these are the cut's own dB, when they were made.
  const bool made = cut.magDb.size() == db.size();
  ForPointChunks(db.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const double a = std::abs(cut.spectrum[k]);
      db[k] = made && a > 1e-10 ? cut.magDb[k] : 20 * std::log10(std::max(a, 1e-10)) + cut.levelShift;
    }
  });
  cut.octave = SmoothMagnitudeDbFixed(db, 1.0);
  AutoRange(cut.freq, cut.octave, &cut.autoLo, &cut.autoHi);
}

namespace {

Vec SampleTimePoints(int first, std::size_t n) {
  Vec t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = double(first + int(i)) / kLabRate;
  return t;
}

}  // namespace

ResultSpan TimeAxisOf(const SampleTimes& times, int first, std::size_t n) {
  const std::ptrdiff_t from = std::ptrdiff_t(first) - times.First;
  if (from >= 0 && std::size_t(from) + n <= times.Points.size()) return ResultSpan(times.Points, std::size_t(from), n);
  return SampleTimePoints(first, n);
}

void FillIrResults(const IrState& ir, AeqResults* out) {
  const int n = ir.N;
  if (out) {
    AeqResults& r = *out;
    // From one sample before the IR (a cut from its very start) to the corrected cut's
    // tail past its end.
    const int first = -ir.nNeg - 1;
    Vec points = SampleTimePoints(first, std::size_t(n + 1 + kCorrectionTail));
    // The IR's last time as it has always been given (files keep it).
    points[std::size_t(n)] = -double(ir.nNeg) / kLabRate + double(n - 1) / kLabRate;
    r.Times = {first, std::move(points)};
    r.IrTime = TimeAxisOf(r.Times, -ir.nNeg, std::size_t(n));
    Vec lin(static_cast<std::size_t>(n)), db(lin.size());
    ForPointChunks(lin.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) lin[i] = 100.0 * ir.h[i] / ir.peak;
      LevelDb(lin.data() + from, db.data() + from, to - from);
    });
    r.IrLin = std::move(lin);
    r.IrDb = std::move(db);
    Vec fl(ir.spectrum.size()), fg(ir.spectrum.size());
    FrequencyAxes(fl, fg);
    SpectrumArrays(ir.spectrum, fl, ir.levelShift, r.IrMagn, r.IrPhase, r.IrPhaseUnwrap, r.IrGroupDly);
    r.IrFreqLin = std::move(fl);
    r.IrFreqLog = std::move(fg);
    r.IrRefSample = 0;
  }
}

void WindowOf(const AeqParamIrWindow& w, const IrState& ir, int aeqMode, double* start, double* stop, int* taper) {
  if (w.AutoWindow) {
    *start = aeqMode == 0 ? ir.autoWindow.AutoStartMode0 : ir.autoWindow.AutoStartMode1;
    *stop = aeqMode == 0 ? ir.autoWindow.AutoStopMode0 : ir.autoWindow.AutoStopMode1;
    *taper = AutoTaperOf(aeqMode);
  } else {
    *start = aeqMode == 0 ? w.CutStartMode0 : w.CutStartMode1;
    *stop = aeqMode == 0 ? w.CutStopMode0 : w.CutStopMode1;
    *taper = std::clamp(w.IrCutWinTaper, 0, 100);
  }
}

namespace {

// The frequency axes of a cut's grid, made once a length: every cut of a window's length
// has the same ones, and results share their numbers.
struct Axes {
  ResultVec lin, log;
};

std::shared_ptr<const Axes> FrequencyAxesFor(std::size_t m) {
  static std::mutex mu;
  static std::map<std::size_t, std::shared_ptr<const Axes>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto& a = cache[m];
  if (!a) {
    Vec lin(m), log(m);
    FrequencyAxes(lin, log);
    a = std::make_shared<const Axes>(Axes{std::move(lin), std::move(log)});
  }
  return a;
}

// The cut itself: window, samples, transform and grid (no level shift, no results).
CutState MakeCut(const IrState& ir, double start, double stop, int taper) {
  CutState c;
  const double first = -double(ir.nNeg) / kLabRate, last = double(ir.N - 1 - ir.nNeg) / kLabRate;
  start = std::clamp(std::isfinite(start) ? start : -0.002, first, 0.0);
  stop = std::clamp(std::isfinite(stop) ? stop : 0.002, 1.0 / kLabRate, std::max(last, 1.0 / kLabRate));
  c.nl = int(RoundHalfEven(-start * kLabRate));
  c.nr = std::max(1, int(RoundHalfEven(stop * kLabRate)));
  c.firstSample = -c.nl - 1;
  const int count = c.nl + c.nr + 2;
  Vec w(std::size_t(count), 1.0);
  TukeyWin(w, c.nl, c.nr, taper);
  c.hc.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int idx = c.firstSample + i + ir.nNeg;
    c.hc[std::size_t(i)] = (idx >= 0 && idx < ir.N) ? ir.h[std::size_t(idx)] * w[std::size_t(i)] : 0.0;
  }
  c.window = std::move(w);
  c.lengthSec = double(c.nl + c.nr) / kLabRate;
  c.levelShift = ir.levelShift;
  c.Nc = std::max(16384, NextPow2(count + 8192));
  Vec buf(std::size_t(c.Nc), 0.0);
  const std::size_t nc = std::size_t(c.Nc);
  for (std::size_t i = 0, j = Wrap(c.firstSample, c.Nc); i < std::size_t(count); ++i, j = j + 1 == nc ? 0 : j + 1)
    buf[j] += c.hc[i];
  c.spectrum = ForwardReal(buf.data(), c.Nc);
  c.freq.resize(c.spectrum.size());
  FrequencyAxis(c.freq);
  return c;
}

}  // namespace

CutState ComputeCut(const IrState& ir, double start, double stop, int taper, AeqResults* out) {
  // The IR's level was found on a cut: the same window takes it as it is.
  const LevelCut* level = ir.levelCut && ir.levelCut->start == start && ir.levelCut->stop == stop &&
                                  ir.levelCut->taper == taper
                              ? ir.levelCut.get()
                              : nullptr;
  CutState c = level ? level->cut : MakeCut(ir, start, stop, taper);
  c.levelShift = ir.levelShift;
  const int count = int(c.hc.size());
  if (out) {
    AeqResults& r = *out;
    Vec lin(static_cast<std::size_t>(count)), db;
    for (int i = 0; i < count; ++i) lin[std::size_t(i)] = 100.0 * c.hc[std::size_t(i)] / ir.peak;
    LevelDb(lin, db);
    r.IrCutTime = TimeAxisOf(r.Times, c.firstSample, std::size_t(count));
    r.IrCutLin = std::move(lin);
    r.IrCutDb = std::move(db);
    // One grid for the cut, the correction and (of the same length) the IR.
    if (r.IrFreqLin.size() == c.freq.size()) {
      r.IrCutFreqLin = r.IrFreqLin;
      r.IrCutFreqLog = r.IrFreqLog;
    } else {
      const auto axes = FrequencyAxesFor(c.freq.size());
      r.IrCutFreqLin = axes->lin;
      r.IrCutFreqLog = axes->log;
    }
    r.AeqFreqLin = r.IrCutFreqLin;
    r.AeqFreqLog = r.IrCutFreqLog;
    Vec mag(c.spectrum.size()), ph(c.spectrum.size());
    // The level's cut has its magnitudes, and mostly their dB, already.
    const bool knownMagnitude = level && level->magnitude.size() == mag.size();
    const bool knownDb = level && level->db.size() == mag.size();
    for (std::size_t k = 0; k < mag.size(); ++k) {
      const double a = knownMagnitude ? level->magnitude[k] : std::abs(c.spectrum[k]);
      mag[k] = a > 1e-10 ? (knownDb ? level->db[k] : 20 * std::log10(a)) + c.levelShift : -200.0;
      ph[k] = std::arg(c.spectrum[k]);
    }
    PhaseArrays(c.freq, ph, c.phaseUnwrap, c.groupDly);
    c.magDb = std::move(mag);
    c.phase = std::move(ph);
    r.IrCutMagn = c.magDb;
    r.IrCutPhase = c.phase;
    r.IrCutPhaseUnwrap = c.phaseUnwrap;
    r.IrCutGroupDly = c.groupDly;
  }
  return c;
}

SmoothState ComputeSmooth(const CutState& cut, const AeqParamSmoothing& magn,
                          const AeqParamSmoothing& phase, AeqResults* out) {
  SmoothState s;
  ResultVec db = cut.magDb, ph = cut.phase;
  if (db.size() != cut.spectrum.size()) {  // a cut made without results
    Vec m(cut.spectrum.size()), p(cut.spectrum.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
      const double a = std::abs(cut.spectrum[k]);
      m[k] = a > 1e-10 ? 20 * std::log10(a) + cut.levelShift : -200.0;
      p[k] = std::arg(cut.spectrum[k]);
    }
    db = std::move(m);
    ph = std::move(p);
  }
  // Bands that smooth nothing leave the cut's own arrays, shared.
  s.magDb = AnySmoothing(magn) ? ResultVec(SmoothMagnitudeDb(db, magn)) : db;
  const bool phaseSmoothed = AnySmoothing(phase);
  s.phaseRad = phaseSmoothed ? ResultVec(SmoothPhase(ph, phase)) : ph;
  if (out) {
    out->IrCutSmoothMagn = s.magDb;
    out->IrCutSmoothPhase = s.phaseRad;
    if (!phaseSmoothed && cut.phaseUnwrap.size() == cut.freq.size()) {
      out->IrCutSmoothPhaseUnwrap = cut.phaseUnwrap;
      out->IrCutSmoothGroupDly = cut.groupDly;
    } else {
      PhaseArrays(cut.freq, s.phaseRad, out->IrCutSmoothPhaseUnwrap, out->IrCutSmoothGroupDly);
    }
  }
  return s;
}

TargetState ComputeTarget(const CutState& cut, const AeqParamSet& p, const Vec& autoBase, double lo,
                          double hi, AeqResults* out) {
  TargetState t;
  const Vec& f = cut.freq;
  const std::size_t m = f.size();
  const AeqParamTarget& tg = p.Target;
  Vec seg(m, 0.0);
  const std::size_t ns = std::min({tg.SegStarts.size(), tg.SegStops.size(), tg.SegSlopes.size()});
  bool anySeg = false;
  for (std::size_t i = 0; i < ns; ++i) {
    const double a = tg.SegStarts[i], b = tg.SegStops[i];
    if (!(a > 0) || !(b > a)) continue;
    anySeg = true;
    const double span = std::log2(b / a);
    for (std::size_t k = 1; k < m; ++k) seg[k] += tg.SegSlopes[i] * std::clamp(std::log2(f[k] / a), 0.0, span);
  }
  if (anySeg) {
    const double mean = MeanDb(f, seg, lo, hi);
    for (double& v : seg) v -= mean;
  }
  Vec base(m, 0.0);
  if (tg.BaseKind == 1 && autoBase.size() == m) {
    // The loudspeaker's own roll-off outside the range, joined without a step.
    std::size_t kl = 0, kh = m - 1;
    while (kl + 1 < m && f[kl] < lo) ++kl;
    while (kh > 0 && f[kh] > hi) --kh;
    for (std::size_t k = 0; k < m; ++k) {
      if (f[k] < lo) base[k] = autoBase[k] - autoBase[kl];
      else if (f[k] > hi) base[k] = autoBase[k] - autoBase[kh];
    }
  }
  const Vec bells = BellsDb(tg.Peq, f);
  t.post = BellsDb(p.PostEq.Peq, f);
  t.target.resize(m);
  t.sum.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    t.target[k] = base[k] + seg[k] + bells[k] + tg.TargetLevel;
    t.sum[k] = t.target[k] + t.post[k];
  }
  if (out) {
    out->TargetMagn = t.target;
    // A flat post curve on a flat target at 0 dB holds the target's numbers.
    const bool sameBits = t.post.size() == t.target.size() &&
                          std::memcmp(t.post.data(), t.target.data(), t.post.size() * sizeof(double)) == 0;
    out->PostEqMagn = sameBits ? out->TargetMagn : ResultVec(t.post);
    // Without post-EQ bells the sum is the target.
    const bool anyPost = std::any_of(p.PostEq.Peq.begin(), p.PostEq.Peq.end(),
                                     [](const AeqParamPeq& b) { return b.Enabled && b.FilterType == 0 && b.Gain != 0; });
    out->TargetPostEqMagn = anyPost ? ResultVec(t.sum) : out->TargetMagn;
  }
  return t;
}

}  // namespace audio
