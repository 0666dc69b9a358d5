#include "link/plugin/curves.h"

#include <complex>
#include <span>
#include <vector>

#include "link/plugin/state.h"
#include "platform/numeric/fft.h"
#include "platform/numeric/numeric.h"
#include "platform/numeric/vec_kernels.h"
#include "tables/grids.h"
#include "ui/common/numbers.h"
#include "ui/common/tap_code.h"

namespace {

constexpr std::int32_t kLength = 32768;
constexpr std::int32_t kRate = 96000;
constexpr double kMainTapNudge = 0.1;
constexpr float kPhaseFloorDb = -30.0f;
constexpr double kPi = 3.14159265358979;

// Working arrays of the curves, made once.
struct Scratch {
  std::vector<double> taps, magnitude, p1, re, im, angle;
  std::vector<std::int32_t> where;
};
Scratch& Work() {
  static Scratch s;
  return s;
}

// The response is the taps' 32768-point transform at 96 kHz. Where the FIR stops the
// band its phase is noise; the phase of the taps with 0.1 added to the main tap, which
// still passes there, unwraps cleanly. That second response is the first plus 0.1 times
// the main tap's delay phasor, so it takes no second transform. Leaves the magnitude in
// w.magnitude and the unwrapped phase in w.p1.
std::int32_t Response(std::span<const std::int32_t> codes) {
  Scratch& w = Work();
  w.taps.resize(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) w.taps[i] = ui::TapCodeToValue(codes[i]);
  const std::int32_t p = FindImpulsePeak(w.taps);

  numeric::RealFft fft(kLength);
  numeric::LoadFolded(fft, w.taps.data(), std::int32_t(w.taps.size()));
  fft.Execute();
  const std::complex<double>* F = fft.Output();
  const numeric::VectorKernels& v = numeric::Kernels();
  const auto n = std::size_t(GridPoints);
  for (auto* a : {&w.magnitude, &w.p1, &w.re, &w.im, &w.angle}) a->resize(n);
  w.where.resize(n);
  v.SpectrumToDbPhase(reinterpret_cast<const double*>(F), w.magnitude.data(), w.p1.data(),
                         GridPoints);

  // The nudged phase, at the points below the threshold only.
  const std::complex<double>* turn = numeric::TurnTable(kLength);
  const std::int64_t step = ((std::int64_t(p) % kLength) + kLength) % kLength;
  std::size_t count = 0;
  std::int64_t at = 0;
  for (std::size_t k = 0; k < n; ++k, at = at + step >= kLength ? at + step - kLength : at + step)
    if (float(w.magnitude[k]) < kPhaseFloorDb) {
      w.re[count] = F[k].real() + kMainTapNudge * turn[at].real();
      w.im[count] = F[k].imag() + kMainTapNudge * turn[at].imag();
      w.where[count++] = std::int32_t(k);
    }
  v.Atan2(w.im.data(), w.re.data(), w.angle.data(), std::int32_t(count));
  for (std::size_t i = 0; i < count; ++i) w.p1[std::size_t(w.where[i])] = w.angle[i];
  fdUnwrapPhase(w.p1.data(), w.p1.data(), 0, GridPoints);
  return p;
}

// Latency, then magnitude, then phase; a step that cannot run (a short grid) ends it
// silently with the earlier results kept.
void ComputeCurves(std::span<const std::int32_t> codes, std::int16_t& latency, CurveBank& magBank,
                   CurveBank& phaseBank, int slot, int entry) {
  const std::int32_t p = Response(codes);
  latency = static_cast<std::int16_t>(p);
  Scratch& w = Work();
  const std::span<float> mag = magBank.Write(slot, entry);
  for (std::size_t k = 0; k < mag.size(); ++k) mag[k] = float(w.magnitude[k]);

  if (FreqGrid.size() < std::size_t(GridPoints)) return;
  const std::span<float> phase = phaseBank.Write(slot, entry);
  const double delay = kPi * p / 48000.0;  // radians per Hz of the main tap's delay
  for (std::size_t k = 0; k < phase.size(); ++k) phase[k] = float(w.p1[k] + double(FreqGrid[k]) * delay);
}

}  // namespace

void CalcAppFirCurves(std::int16_t slot) {
  if (!image::IsValidSlot(slot) || ProgramTable[std::size_t(slot)].AppKind() != AppKindFir) return;
  ComputeCurves(AppFirTable[std::size_t(slot)].Taps, AppFirLatency[std::size_t(slot)],
                AppFirCurveMagnitude, AppFirCurvePhase, slot, 0);
}

void CalcAppFirPairCurves(std::int16_t slot, std::int16_t unit) {
  if (!image::IsValidSlot(slot) || unit < 0 || unit >= app::kPairUnits) return;
  if (ProgramTable[std::size_t(slot)].AppKind() != AppKindFirPair) return;
  const auto u = std::size_t(unit);
  ComputeCurves(std::span(AppFirPairData[std::size_t(slot)].Taps[u]).first(app::kPairTaps),
                AppUnitLatency[u][std::size_t(slot)], AppFirPairCurveMagnitude,
                AppFirPairCurvePhase, slot, unit);
}

std::int32_t PluginFirResponse(std::span<const std::int32_t> codes, std::vector<double>& magnitudeDb,
                               std::vector<double>& phaseRad) {
  const std::int32_t p = Response(codes);
  magnitudeDb = Work().magnitude;
  phaseRad = Work().p1;
  return p;
}
