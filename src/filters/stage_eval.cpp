#include "filters/stage_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/state.h"
#include "platform/numeric/numeric.h"

namespace filters {

namespace {
// Working arrays of the caches; the engine runs on the user-interface thread only.
std::vector<double>& Scratch(int which, std::size_t n) {
  static std::vector<double> s[2];
  auto& v = s[which];
  if (v.size() < n) v.resize(n);
  return v;
}
}  // namespace

void AddSectionMagnitude(const BiquadRecord& r, std::span<const double> sin2,
                         std::span<float> acc) {
  const std::size_t n = std::min(sin2.size(), acc.size());
  auto& amp = Scratch(0, n);
  if (!EvalAmplitudes(r, sin2.first(n), std::span<double>(amp.data(), n))) return;
  LinTodB(amp.data(), amp.data(), static_cast<std::int32_t>(n));
  for (std::size_t i = 0; i < n; ++i) acc[i] += static_cast<float>(amp[i]);
}

void AddSectionPhase(const BiquadRecord& r, double sampleRate, std::span<float> acc) {
  const auto trig = GridTrig(sampleRate);
  const std::size_t n = std::min(acc.size(), trig.size());
  // Point 0 (0 Hz) adds 0.
  for (std::size_t i = 1; i < n; ++i) {
    const Complex nu = Numerator(r, trig[i]);
    const Complex de = Denominator(r, trig[i]);
    // The angle of N / D is that of N * conj(D).
    const double re = nu.re * de.re + nu.im * de.im;
    const double im = nu.im * de.re - nu.re * de.im;
    acc[i] += static_cast<float>(Atan2(im, re));
  }
}

void StoreUnwrapped(std::span<const float> wrapped, std::span<float> out) {
  const std::size_t n = std::min(wrapped.size(), out.size());
  auto& in = Scratch(0, n);
  auto& un = Scratch(1, n);
  std::copy(wrapped.begin(), wrapped.begin() + std::ptrdiff_t(n), in.begin());
  fdUnwrapPhase(in.data(), un.data(), 0, static_cast<std::int32_t>(n));
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(un[i]);
}

void ZeroCurves(std::span<float> a, std::span<float> b) {
  std::fill(a.begin(), a.end(), 0.0f);
  std::fill(b.begin(), b.end(), 0.0f);
}

DesignRateGuard::DesignRateGuard(bool rate48k) : saved_(Rate48kMode) { Rate48kMode = rate48k; }
DesignRateGuard::~DesignRateGuard() { Rate48kMode = saved_; }

}  // namespace filters
