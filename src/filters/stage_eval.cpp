#include "filters/stage_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "filters/grid_access.h"
#include "filters/state.h"
#include "platform/numeric/numeric.h"
#include "platform/numeric/vec_kernels.h"

namespace filters {

namespace {

// Working arrays of one thread, sized once for the largest grid.
struct Scratch {
  std::vector<double> a, b, c, d;
  Scratch()
      : a(std::size_t(DisplayPoints())), b(std::size_t(DisplayPoints())),
        c(std::size_t(DisplayPoints())), d(std::size_t(DisplayPoints())) {}
};
Scratch& ThreadScratch() {
  thread_local Scratch s;
  return s;
}

struct Columns {
  std::vector<double> c, s, c2, s2;
};

Columns BuildColumns(double fs) {
  const auto t = GridTrig(fs);
  Columns k;
  for (auto* v : {&k.c, &k.s, &k.c2, &k.s2}) v->resize(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    k.c[i] = t[i].c;
    k.s[i] = t[i].s;
    k.c2[i] = t[i].c2;
    k.s2[i] = t[i].s2;
  }
  return k;
}

// {nA, nB, nC, dA, dB, dC} of the closed form |H|^2 over sin^2(w/2).
void PowerTerms(const BiquadRecord& r, double t[6]) {
  t[0] = (r.b0 + r.b1 + r.b2) / 2 * ((r.b0 + r.b1 + r.b2) / 2);
  t[1] = 4 * r.b0 * r.b2;
  t[2] = r.b1 * (r.b0 + r.b2);
  t[3] = (1 - r.a1 - r.a2) / 2 * ((1 - r.a1 - r.a2) / 2);
  t[4] = -4 * r.a2;
  t[5] = -r.a1 * (1 - r.a2);
}

}  // namespace

GridTrigArrays GridTrigColumns(double sampleRate) {
  static std::once_flag once;
  static Columns k96, k48;
  std::call_once(once, [] {
    k96 = BuildColumns(kDisplayRate);
    k48 = BuildColumns(kPrototypeRate);
  });
  const Columns& k = sampleRate == kPrototypeRate ? k48 : k96;
  return {k.c, k.s, k.c2, k.s2};
}

namespace {

// Both curves, the magnitude or the unwrapped phase alone in one pass of the kernels over
// the grid, a cache-sized run of points at a time. False, with the curves to be computed
// again, when a section fails: the general path below leaves it out of the magnitude.
bool OnePass(std::span<const BiquadRecord> sections, double sampleRate, std::span<float> magnitude,
             std::span<float> phase) {
  constexpr std::size_t kMost = 8;
  const std::span<const double> sin2 = sampleRate == kPrototypeRate ? Sin2Of48k() : Sin2Of96k();
  const GridTrigArrays t = GridTrigColumns(sampleRate);
  const std::size_t n = phase.empty() ? std::min({t.c.size(), sin2.size(), magnitude.size()})
                                      : std::min(t.c.size(), phase.size());
  if (sections.empty() || sections.size() > kMost || n == 0 ||
      (!magnitude.empty() && !phase.empty() && (magnitude.size() != phase.size() || sin2.size() < n)))
    return false;
  double terms[6 * kMost], coef[5 * kMost];
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const BiquadRecord& r = sections[k];
    PowerTerms(r, terms + 6 * k);
    const double c[5] = {r.b0, r.b1, r.b2, r.a1, r.a2};
    std::copy(c, c + 5, coef + 5 * k);
  }
  const bool withMagnitude = !magnitude.empty();
  // Point 0 is 0 Hz: amplitude 0 and no phase, not computed.
  const std::uint32_t failed = numeric::Kernels().CascadeCurves(
      terms, coef, std::int32_t(sections.size()), sin2.data() + 1, t.c.data() + 1, t.s.data() + 1,
      t.c2.data() + 1, t.s2.data() + 1, withMagnitude ? magnitude.data() + 1 : nullptr,
      phase.empty() ? nullptr : phase.data() + 1, std::int32_t(n - 1));
  if (failed) return false;
  if (!phase.empty()) phase[0] = 0.0f;
  if (withMagnitude) {
    magnitude[0] = float(numeric::kFloorDb);
    std::fill(magnitude.begin() + std::ptrdiff_t(n), magnitude.end(), 0.0f);
  }
  return true;
}

// The cascade's curves from one evaluation of every section: magnitude (dB) when
// `magnitude` is not empty, phase (radians, unwrapped when `unwrap`) when `phase` is not.
void Cascade(std::span<const BiquadRecord> sections, double sampleRate, std::span<float> magnitude,
             std::span<float> phase, bool unwrap) {
  const numeric::VectorKernels& v = numeric::Kernels();
  const std::span<const double> sin2 = sampleRate == kPrototypeRate ? Sin2Of48k() : Sin2Of96k();
  const GridTrigArrays t = GridTrigColumns(sampleRate);
  const std::size_t nm = std::min({sin2.size(), t.c.size(), magnitude.size()});
  const std::size_t np = std::min(t.c.size(), phase.size());
  if (nm && np && nm != np) {  // grids of two lengths: one evaluation each
    Cascade(sections, sampleRate, magnitude, {}, unwrap);
    Cascade(sections, sampleRate, {}, phase, unwrap);
    return;
  }
  const std::size_t n = std::max(nm, np);
  if (n == 0) return;
  Scratch& s = ThreadScratch();
  double* product = s.a.data();
  double* re = s.b.data();
  double* im = s.c.data();
  double* ratio = s.d.data();
  // Point 0 is 0 Hz: amplitude 0 and no phase, not computed.
  const auto m = std::int32_t(n - 1);
  bool anyMagnitude = false, anyPhase = false;
  for (const BiquadRecord& r : sections) {
    double terms[6];
    PowerTerms(r, terms);
    const double coef[5] = {r.b0, r.b1, r.b2, r.a1, r.a2};
    double* into = anyMagnitude ? ratio : product;
    const bool ok = v.SectionResponse(terms, coef, sin2.data() + 1, t.c.data() + 1, t.s.data() + 1,
                                      t.c2.data() + 1, t.s2.data() + 1, nm ? into + 1 : nullptr,
                                      np ? re + 1 : nullptr, np ? im + 1 : nullptr, m, anyPhase);
    anyPhase = true;
    if (!nm || !ok) continue;  // a failed section reads as 0 dB
    if (anyMagnitude)
      for (std::int32_t i = 1; i <= m; ++i) product[i] *= ratio[i];
    anyMagnitude = true;
  }
  if (nm) {
    if (anyMagnitude) {
      product[0] = 0.0;
      v.PowerToDbFloat(product, magnitude.data(), std::int32_t(nm));
      std::fill(magnitude.begin() + std::ptrdiff_t(nm), magnitude.end(), 0.0f);
    } else {
      std::fill(magnitude.begin(), magnitude.end(), 0.0f);
    }
  }
  if (np) {
    if (!anyPhase) {
      std::fill(phase.begin(), phase.end(), 0.0f);
      return;
    }
    re[0] = 1.0;
    im[0] = 0.0;
    double* angle = s.d.data();  // the ratios are no longer needed
    v.Atan2(im, re, angle, std::int32_t(np));
    if (unwrap)
      StoreUnwrapped(std::span<double>(angle, np), phase.first(np));
    else
      v.ToFloat(angle, phase.data(), std::int32_t(np));
  }
}

}  // namespace

void CascadeMagnitude(std::span<const BiquadRecord> sections, double sampleRate,
                      std::span<float> out) {
  if (OnePass(sections, sampleRate, out, {})) return;
  Cascade(sections, sampleRate, out, {}, false);
}

void CascadePhase(std::span<const BiquadRecord> sections, double sampleRate,
                  std::span<float> out, bool unwrap) {
  if (unwrap && OnePass(sections, sampleRate, {}, out)) return;
  Cascade(sections, sampleRate, {}, out, unwrap);
}

void CascadeCurves(std::span<const BiquadRecord> sections, double sampleRate,
                   std::span<float> magnitude, std::span<float> phase) {
  if (OnePass(sections, sampleRate, magnitude, phase)) return;
  Cascade(sections, sampleRate, magnitude, phase, true);
}

void StoreUnwrapped(std::span<double> phase, std::span<float> out) {
  const auto n = static_cast<std::int32_t>(std::min(phase.size(), out.size()));
  fdUnwrapPhase(phase.data(), phase.data(), 0, n);
  numeric::Kernels().ToFloat(phase.data(), out.data(), n);
}

void ZeroCurves(std::span<float> a, std::span<float> b) {
  std::fill(a.begin(), a.end(), 0.0f);
  std::fill(b.begin(), b.end(), 0.0f);
}

DesignRateGuard::DesignRateGuard(bool rate48k) : saved_(Rate48kMode), changed_(saved_ != rate48k) {
  if (changed_) Rate48kMode = rate48k;
}
DesignRateGuard::~DesignRateGuard() {
  if (changed_) Rate48kMode = saved_;
}

}  // namespace filters
