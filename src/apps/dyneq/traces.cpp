/*
 * Reads a band's stored codes into checked values and turns them into its boost and cut response
 * curves. ReadDeqBand decodes the image, GetDeqBandSide picks the gain and Q of one side from the
 * mode, and CalcDeqBandCurves designs the section and stores its curve in DynEqBandCurves.
 * SumDeqUnitCurves only adds what is stored there, so a changed band needs CalcDeqBandCurves
 * before RefreshDeqUnitPlot.
 */
#include "apps/dyneq/traces.h"

#include "apps/dyneq/bands.h"

#include <algorithm>

#include "filters/biquad.h"
#include "filters/section_response.h"
#include "link/plugin/deq_band_setting.h"
#include "link/plugin/state.h"
#include "link/plugin/state.h"
#include "tables/grids.h"
#include "ui/common/hook.h"

namespace apps::dyneq {

// Shared with the live meters, whose refresh calls the same RefreshPlot; the function must be
// installed before either refresh runs.
DeqPlotHooks PlotHooks;

namespace {

bool InRange(std::int16_t slot, std::int16_t unit, std::int16_t band) {
  return slot >= 0 && slot < image::kSlotCount && unit >= 0 && unit < app::kDynEqUnits &&
         band >= 0 && band < app::kDynEqBands;
}

double QOfCode(int code) { return QValue(code); }

}  // namespace

DeqBand ReadDeqBand(std::int16_t slot, std::int16_t unit, std::int16_t band) {
  DeqBand d;
  if (!InRange(slot, unit, band)) {
    // Both flags are set so that callers testing either one treat the band as off; the other
    // fields keep their defaults.
    d.Bypassed = d.UnitBypassed = true;
    return d;
  }
  const AppImage& a = AppTable[std::size_t(slot)];
  const auto u = std::size_t(unit), b = std::size_t(band);
  d.Mode = a.DeqMode[u][b];
  // Mode and QMode are not moved to a valid code; the flags let callers fall back to zero curves
  // instead.
  d.ModeValid = d.Mode <= 5;
  d.QMode = a.DeqQMode[u][b];
  d.QModeValid = d.QMode <= 2;
  d.Threshold = std::uint8_t(ValidThreshold(a.DeqThreshold[u][b]));
  d.Attack = std::uint8_t(ValidAttack(a.DeqAttack[u][b]));
  d.Release = std::uint8_t(ValidRelease(a.DeqRelease[u][b]));
  // Taken from the raw byte, since d.Release, 0 to 54, no longer carries bit 7.
  d.Bypassed = BandBypassed(a.DeqRelease[u][b]);
  d.Frequency = std::uint16_t(BandFrequency(a.DeqFreqHigh[u][b], a.DeqFreqLow[u][b]));
  d.BoostMaxQ = std::uint8_t(ValidQ(a.DeqBoostMaxQ[u][b]));
  d.BoostMinQ = std::uint8_t(ValidQ(a.DeqBoostMinQ[u][b]));
  d.CutMaxQ = std::uint8_t(ValidQ(a.DeqCutMaxQ[u][b]));
  d.CutMinQ = std::uint8_t(ValidQ(a.DeqCutMinQ[u][b]));
  d.MaxGain = std::uint8_t(ValidGainCode(a.DeqMaxGain[u][b]));
  d.MaxAtt = std::uint8_t(ValidGainCode(a.DeqMaxAtt[u][b]));
  d.BoostRatio = std::uint8_t(ValidRatio(a.DeqBoostRatio[u][b]));
  d.CutRatio = std::uint8_t(ValidRatio(a.DeqCutRatio[u][b]));
  d.UnitBypassed = ((a.DeqBypass >> unit) & 1) != 0;
  return d;
}

std::int16_t DeqBandKind(std::int16_t band) {
  if (band == 0) return kLowShelf;
  if (band == 4) return kHighShelf;
  return kPeaking;
}

DeqBandSide GetDeqBandSide(std::int16_t side, std::int16_t slot, std::int16_t unit,
                           std::int16_t band) {
  const DeqBand d = ReadDeqBand(slot, unit, band);
  DeqBandSide s;
  s.kind = DeqBandKind(band);
  s.bandOff = d.Bypassed ? 1 : 0;
  s.frequency = d.Frequency;
  s.Q = QOfCode(0);
  // This leaves gain 0 and the Q of code 0, which CalcDeqBandCurves turns into a zero curve.
  if (!d.ModeValid || !InRange(slot, unit, band)) return s;
  const bool boostSide = side == 0;
  // Which side the mode drives: boost in modes 0, 2, 4, 5; cut in modes 1, 3, 4, 5.
  const bool boosts = d.Mode != 1 && d.Mode != 3;
  const bool cuts = d.Mode != 0 && d.Mode != 2;
  // Modes 0 and 2 take the boost side's Q for both sides, 1 and 3 the cut side's.
  const bool cutQ = boostSide ? (d.Mode == 1 || d.Mode == 3) : cuts;
  // In modes 4 and 5 cutQ is false for the boost side and true for the cut side, so each uses its
  // own Q.
  s.Q = QOfCode(GetDeqBandSetting(slot, unit, band, cutQ ? 1 : 0));
  // Codes count half dB, so MaxGain 24 gives +12 dB and MaxAtt 24 gives -12 dB.
  if (boostSide && boosts) s.gain = 0.5 * d.MaxGain;
  if (!boostSide && cuts) s.gain = -0.5 * d.MaxAtt;
  return s;
}

std::vector<float> ZeroCurve() { return std::vector<float>(std::size_t(GridPoints), 0.0f); }

std::vector<float> DeqSectionCurve(std::int16_t high, std::int16_t order, double gain,
                                   const BiquadRecord& coefficients) {
  // A NumericFailure ends here, so one bad section shows flat while the other bands' curves and
  // the sum go on.
  try {
    return CalcDynEqResponse(high, order, gain, coefficients);
  } catch (const filters::NumericFailure&) {
    return ZeroCurve();
  }
}

void CalcDeqBandCurves(std::int16_t slot, std::int16_t unit, std::int16_t band) {
  if (!InRange(slot, unit, band)) return;
  for (std::int16_t side = 0; side < 2; ++side) {
    const DeqBandSide s = GetDeqBandSide(side, slot, unit, band);
    // Boost and cut alternate: band 3 uses entries 6 and 7.
    std::vector<float>& curve = DynEqBandCurves[std::size_t(unit)][std::size_t(2 * band + side)];
    if (s.gain == 0 || s.bandOff == 1) {
      curve = ZeroCurve();
      continue;
    }
    // Gives (0, 0) for the low shelf, (1, 0) for the high shelf and (1, 1) for a peaking band, the
    // same pairs the live curves use.
    const std::int16_t high = s.kind == kLowShelf ? 0 : 1;
    const std::int16_t order = s.kind == kPeaking ? 1 : 0;
    curve = DeqSectionCurve(high, order, s.gain,
                            DesignDynEqSection(high, order, s.frequency, s.gain, s.Q));
  }
}

void SumDeqUnitCurves(std::int16_t slot, std::int16_t unit) {
  if (slot < 0 || slot >= image::kSlotCount || unit < 0 || unit >= app::kDynEqUnits) return;
  const auto u = std::size_t(unit);
  const bool bypassed = ((AppTable[std::size_t(slot)].DeqBypass >> unit) & 1) != 0;
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& sum = side == 0 ? DynEqBoostSum[u] : DynEqCutSum[u];
    sum.assign(std::size_t(GridPoints), 0.0f);
    if (bypassed) continue;
    for (int b = 0; b < app::kDynEqBands; ++b) {
      const std::vector<float>& c = DynEqBandCurves[u][std::size_t(2 * b + side)];
      const std::size_t n = std::min(c.size(), sum.size());
      for (std::size_t i = 0; i < n; ++i) sum[i] += c[i];
    }
  }
}

void RefreshDeqUnitPlot(std::int16_t slot, std::int16_t unit) {
  SumDeqUnitCurves(slot, unit);
  hook::Need(PlotHooks.RefreshPlot)(slot, unit);
}

}  // namespace apps::dyneq
