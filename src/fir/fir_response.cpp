#include "fir/fir_response.h"

#include <cmath>

#include "filters/state.h"
#include "link/image/state.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/common/tap_code.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kLength = 32768;

// The channel's FIR mode bit: inputs in the input FIR mask byte, outputs in the output's.
int FirModeBit(const ProgramRecord& p, int channel) {
  if (channel < 4) return TestMaskBit(std::int16_t(channel), 0, 0, 0, p.InpFirFlags());
  return TestMaskBit(std::int16_t(channel - 4), 0, 0, 0, p.OutFirFlags());
}

}  // namespace

void CalcFirResponse(std::int16_t slot, std::int16_t channel) {
  if (!image::IsValidSlot(slot) || channel < 0 || channel >= image::kChannelCount) return;
  if (FirDecIntResponse.empty() || FirDecIntCascade.empty()) return;
  const image::FirTaps& words = FirTable[std::size_t(slot)].Taps[std::size_t(channel)];
  std::vector<double> tap(image::kFirTapCount);
  for (int i = 0; i < image::kFirTapCount; ++i) tap[std::size_t(i)] = ui::TapCodeToValue(words[std::size_t(i)]);
  const std::int32_t peak = FindImpulsePeak(tap);
  const int mode = FirModeBit(ProgramTable[std::size_t(slot)], channel);

  // Kept per thread: fresh 256 KB arrays a call cost more in page faults than the transforms.
  thread_local std::vector<double> m(kLength), p1(kLength), p2(kLength);
  const auto run = [&](std::int32_t runMode, std::vector<double>& phase) {
    std::fill(m.begin(), m.end(), 0.0);
    std::fill(phase.begin(), phase.end(), 0.0);
    // Every tap takes part, the last one too.
    return fdComputeFir48kFreqRes96k(FirDecIntCascade.data(), FirDecIntResponse.data(),
                                     std::int32_t(FirDecIntCascade.size()), 2 * FirDecIntPeak, tap.data(),
                                     image::kFirTapCount, peak, runMode, m.data(), phase.data(), kLength);
  };
  if (run(mode, p1) != 0) return;
  auto magnitude = FirCurveMagnitude.Write(slot, channel);
  for (int k = 0; k <= ResponsePointMax; ++k) magnitude[std::size_t(k)] = float(m[std::size_t(k)]);

  // Where the FIR is 30 dB down its own phase is rounding noise: take the phase of the same
  // FIR with its main tap raised, which the stop band cannot hide.
  tap[std::size_t(peak)] += 0.1;
  if (run(1, p2) != 0) return;
  std::vector<double> q(GridPoints), u(GridPoints);
  for (int k = 0; k <= ResponsePointMax; ++k)
    q[std::size_t(k)] = magnitude[std::size_t(k)] < -30.0f ? p2[std::size_t(k)] : p1[std::size_t(k)];
  fdUnwrapPhase(q.data(), u.data(), 0, GridPoints);
  const double delay = 2.0 * FirDecIntPeak + 2.0 * peak;
  auto phase = FirCurvePhase.Write(slot, channel);
  for (int k = 0; k <= ResponsePointMax; ++k)
    phase[std::size_t(k)] = float(u[std::size_t(k)] + k * GridStepHz * kPi * delay / 48000.0);
}

void UnwrapPhase(std::vector<float>& p) {
  const std::size_t count = p.size();
  if (count < 2) return;
  const std::size_t n = count - 1;  // upper bound
  double sum = 0;
  // Corrections run over the differences 0..n-2; point n copies point n-1.
  std::vector<double> s(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double d = double(p[i + 1]) - double(p[i]);
    double folded = d - 2 * kPi * std::floor((d + kPi) / (2 * kPi));
    if (folded == -kPi && d > 0) folded = kPi;
    const double corr = std::fabs(d) < kPi ? 0.0 : folded - d;
    sum += corr;
    s[i] = sum;
  }
  for (std::size_t i = 1; i < n; ++i) p[i] = float(double(p[i]) + s[i - 1]);
  p[n] = p[n - 1];
}

std::vector<float> GroupDelay(std::span<const double> phase) {
  std::vector<float> g(GridPoints, 0.0f);
  std::vector<float> q(GridPoints, 0.0f);
  const std::size_t n = std::min(phase.size(), std::size_t(GridPoints));
  for (std::size_t i = 0; i < n; ++i) q[i] = float(phase[i]);
  UnwrapPhase(q);
  // 2 pi x one grid step, in rad/s per point.
  constexpr double kStep = 18.407769454627676;
  for (int i = 0; i < ResponsePointMax; ++i)
    g[std::size_t(i)] = float((double(q[std::size_t(i)]) - double(q[std::size_t(i + 1)])) * 1000.0 / kStep);
  return g;
}
