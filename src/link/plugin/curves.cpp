#include "link/plugin/curves.h"

#include <span>
#include <vector>

#include "link/plugin/state.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "ui/common/numbers.h"
#include "ui/common/tap_code.h"

namespace {

constexpr std::int32_t kLength = 32768;
constexpr std::int32_t kRate = 96000;
constexpr double kMainTapNudge = 0.1;
constexpr float kPhaseFloorDb = -30.0f;
constexpr double kPi = 3.14159265358979;

// Latency, then magnitude, then phase; a step that cannot run (a short designer array
// or grid) ends it silently with the earlier results kept.
void ComputeCurves(std::span<const std::int32_t> codes, std::int16_t& latency, CurveBank& magBank,
                   CurveBank& phaseBank, int slot, int entry) {
  std::vector<double> t(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) t[i] = ui::TapCodeToValue(codes[i]);
  const std::int32_t p = FindImpulsePeak(t);
  latency = static_cast<std::int16_t>(p);

  FirDesigner& d = AppResponseDesigner;
  if (d.ComputeResponse(t, kLength, kRate) != 0) return;
  if (d.ResponseMagnitude().size() < std::size_t(GridPoints) ||
      d.ResponsePhase().size() < std::size_t(GridPoints))
    return;
  const std::span<float> mag = magBank.Write(slot, entry);
  for (int k = 0; k < GridPoints; ++k) mag[std::size_t(k)] = float(d.ResponseMagnitude()[std::size_t(k)]);
  const std::vector<double> p1(d.ResponsePhase().begin(), d.ResponsePhase().begin() + GridPoints);

  // Where the FIR stops the band its phase is noise; a nudge on the main tap gives the
  // phase of a response that still passes there, which unwraps cleanly.
  t[std::size_t(p)] += kMainTapNudge;
  if (d.ComputeResponse(t, kLength, kRate) != 0) return;
  if (d.ResponsePhase().size() < std::size_t(GridPoints)) return;
  std::vector<double> q(static_cast<std::size_t>(GridPoints)), u(static_cast<std::size_t>(GridPoints));
  for (std::size_t k = 0; k < q.size(); ++k) q[k] = mag[k] < kPhaseFloorDb ? d.ResponsePhase()[k] : p1[k];
  fdUnwrapPhase(q.data(), u.data(), 0, GridPoints);

  if (FreqGrid.size() < std::size_t(GridPoints)) return;
  const std::span<float> phase = phaseBank.Write(slot, entry);
  for (std::size_t k = 0; k < phase.size(); ++k)
    phase[k] = float(u[k] + kPi * double(FreqGrid[k]) * p / 48000.0);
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
