/*
 * Computes what a FIR looks like on the display grid, from taps to magnitude, phase views and
 * group delay. ComputeFirCurves finds the main tap, has FirResponsePair run the response twice to
 * get a usable phase, then derives the degree views and the group delay from that phase. The
 * resampling tables must have been built first, otherwise the computation is refused.
 */
#include "fir/fir_curves.h"

#include <algorithm>
#include <cmath>

#include "filters/state.h"
#include "fir/fir_response.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "ui/common/numbers.h"

namespace fir {

namespace {
constexpr int kLength = 32768;
constexpr double kPi = 3.14159265358979;
constexpr double kDegrees = 57.2957795130823;
}  // namespace

bool FirResponsePair(std::span<const double> taps, std::int32_t count, std::int32_t mainTap, std::int32_t mode,
                     std::vector<double>& magnitudeDb, std::vector<double>& phaseRad) {
  if (FirDecIntResponse.empty() || FirDecIntCascade.empty() || count < 1) return false;
  // A padded copy, because the main tap is altered below and `count` may exceed the taps given.
  std::vector<double> t(std::max<std::size_t>(taps.size(), std::size_t(count)), 0.0);
  std::copy(taps.begin(), taps.end(), t.begin());
  if (mainTap < 0 || std::size_t(mainTap) >= t.size()) return false;
  // Kept per thread: four fresh 256 KB arrays a call cost more in page faults than both
  // transforms (the allocator hands such blocks back to the system on every free). Every
  // point of each is written by the response.
  thread_local std::vector<double> m(kLength), p1(kLength), p2(kLength), m2(kLength);
  const auto run = [&](std::int32_t runMode, std::vector<double>& mag, std::vector<double>& phase) {
    return fdComputeFir48kFreqRes96k(FirDecIntCascade.data(), FirDecIntResponse.data(),
                                     std::int32_t(FirDecIntCascade.size()), 2 * FirDecIntPeak, t.data(), count,
                                     mainTap, runMode, mag.data(), phase.data(), kLength);
  };
  if (run(mode, m, p1) != 0) return false;
  t[std::size_t(mainTap)] += 0.1;
  // The second run takes mode 1 whatever the caller asked for; its magnitude is used for nothing.
  if (run(1, m2, p2) != 0) return false;
  magnitudeDb.assign(m.begin(), m.begin() + GridPoints);
  phaseRad.resize(GridPoints);
  // At -29 dB the first phase is kept, at -31 dB the second is taken. A NaN magnitude fails the
  // comparison and takes the second as well.
  for (int k = 0; k < GridPoints; ++k)
    phaseRad[std::size_t(k)] = m[std::size_t(k)] >= -30.0 ? p1[std::size_t(k)] : p2[std::size_t(k)];
  return true;
}

void ComputePhaseCurves(std::span<const double> p, double delay96k, FirCurves& out) {
  const int n = int(std::min<std::size_t>(p.size(), GridPoints));
  std::vector<double> u(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
  fdUnwrapPhase(p.data(), u.data(), 0, n);
  fdWrapPhase(u.data(), w.data(), n);
  const auto degrees = [](const std::vector<double>& r, std::vector<double>& d) {
    d.resize(r.size());
    for (std::size_t k = 0; k < r.size(); ++k) d[k] = r[k] * kDegrees;
  };
  // The degree copies must be made here, since `u` and `w` are reused for the views without
  // latency.
  degrees(w, out.Wrapped);
  degrees(u, out.Unwrapped);
  // Adds back the phase a pure delay takes away, 2 pi f d / 96000. A delay of 96 samples is 1 ms,
  // so at 1000 Hz exactly one turn is added. This needs the unwrapped phase.
  for (int k = 0; k < n; ++k) u[std::size_t(k)] += k * GridStepHz * delay96k * kPi / 48000.0;
  fdWrapPhase(u.data(), w.data(), n);
  degrees(w, out.WrappedNoLat);
  degrees(u, out.UnwrappedNoLat);
}

bool ComputeFirCurves(std::span<const double> taps, std::int32_t count, std::int32_t flag, FirCurves& out) {
  if (count < 1 || taps.size() < std::size_t(count)) return false;
  const std::int32_t peak = FindImpulsePeak(taps.first(std::size_t(count)));
  // Built in a local so that a refusal leaves the caller's curves as they were.
  FirCurves c;
  c.MainTap = peak;
  if (!FirResponsePair(taps, count, peak, flag, c.MagnitudeDb, c.PhaseRad)) return false;
  // The main tap counts 48 kHz samples, so it is doubled for 96 kHz, and the resampling filter's
  // own delay is added. The call reads c.PhaseRad while writing into `c`, which works because it
  // writes only the four degree views.
  ComputePhaseCurves(c.PhaseRad, 2.0 * peak + 2.0 * FirDecIntPeak, c);
  const std::vector<float> g = GroupDelay(c.PhaseRad);
  c.GroupDelayMs.assign(g.begin(), g.end());
  out = std::move(c);
  return true;
}

}  // namespace fir
