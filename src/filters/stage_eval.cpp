#include "filters/stage_eval.h"

#include <algorithm>
#include <cmath>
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
  std::vector<double> a, b, c;
  Scratch()
      : a(std::size_t(DisplayPoints())), b(std::size_t(DisplayPoints())),
        c(std::size_t(DisplayPoints())) {}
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

void CascadeMagnitude(std::span<const BiquadRecord> sections, double sampleRate,
                      std::span<float> out) {
  const numeric::VectorKernels& v = numeric::Kernels();
  const std::span<const double> sin2 = sampleRate == kPrototypeRate ? Sin2Of48k() : Sin2Of96k();
  const GridTrigArrays t = GridTrigColumns(sampleRate);
  const std::size_t n = std::min({sin2.size(), t.c.size(), out.size()});
  if (n == 0) return;
  Scratch& s = ThreadScratch();
  double* product = s.a.data();
  double* ratio = s.b.data();
  const auto m = std::int32_t(n - 1);  // point 0 is 0 Hz: amplitude 0, not computed
  bool any = false;
  for (const BiquadRecord& r : sections) {
    double terms[6];
    PowerTerms(r, terms);
    const double coef[5] = {r.b0, r.b1, r.b2, r.a1, r.a2};
    double* into = any ? ratio : product;
    if (!v.SectionPower(terms, coef, sin2.data() + 1, t.c.data() + 1, t.s.data() + 1,
                        t.c2.data() + 1, t.s2.data() + 1, into + 1, m))
      continue;  // reads as 0 dB
    if (any)
      for (std::int32_t i = 1; i <= m; ++i) product[i] *= ratio[i];
    any = true;
  }
  if (!any) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  product[0] = 0.0;
  v.PowerToDbFloat(product, out.data(), std::int32_t(n));
  std::fill(out.begin() + std::ptrdiff_t(n), out.end(), 0.0f);
}

void CascadePhase(std::span<const BiquadRecord> sections, double sampleRate,
                  std::span<float> out, bool unwrap) {
  const numeric::VectorKernels& v = numeric::Kernels();
  const GridTrigArrays t = GridTrigColumns(sampleRate);
  const std::size_t n = std::min(out.size(), t.c.size());
  if (n == 0) return;
  if (sections.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  Scratch& s = ThreadScratch();
  double* re = s.a.data();
  double* im = s.b.data();
  double* angle = s.c.data();
  const auto count = std::int32_t(n);
  bool first = true;
  for (const BiquadRecord& r : sections) {
    const double coef[5] = {r.b0, r.b1, r.b2, r.a1, r.a2};
    v.SectionCrossProduct(coef, t.c.data(), t.s.data(), t.c2.data(), t.s2.data(), re, im,
                          count, !first);
    first = false;
  }
  v.Atan2(im, re, angle, count);
  angle[0] = 0.0;  // 0 Hz adds no phase
  if (unwrap)
    StoreUnwrapped(std::span<double>(angle, n), out.first(n));
  else
    v.ToFloat(angle, out.data(), count);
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
