/*
 * Turns one meter update into what the window draws. PrintDynEqMeters takes the level and band
 * gains from the message bytes, or from the demo level and the gain computer, and passes each
 * band's gain to its bar and to CalcDeqLiveBand. That call fills the band's entry of
 * DynEqLiveCurves, rebuilding its column of DynEqQSteps first when the band is peaking. The
 * summing and redraw come last because they read the curves of all five bands.
 */
#include "apps/dyneq/meters.h"

#include <algorithm>
#include <cmath>

#include "apps/dyneq/bands.h"
#include "apps/dyneq/demo.h"
#include "apps/dyneq/gain_computer.h"
#include "apps/dyneq/traces.h"
#include "filters/biquad.h"
#include "link/plugin/state.h"
#include "tables/grids.h"
#include "ui/common/hook.h"

namespace apps::dyneq {

std::array<std::array<double, 5>, 9> DynEqQSteps{};

MeterMessage IdleMeterMessage() {
  MeterMessage m{};
  // Each unit owns six bytes, its level and then five band codes, so unit 1 has its level at 6 and
  // its bands at 7 to 11.
  for (int u = 0; u < 4; ++u)
    for (int b = 1; b <= 5; ++b) m[std::size_t(6 * u + b)] = 108;
  return m;
}

// Half a dB per code: 132 gives 20 dBu, 0 gives -46, and the clamp only acts on codes above 132.
double MeterLevel(std::uint8_t code) { return std::clamp(20 - (132 - code) * 0.5, -46.0, 20.0); }
double MeterGain(std::uint8_t code) { return 12 - (132 - code) * 0.5; }

// Finds the first step not below x and compares it with the one before: x = -3.3 stops at i = 74
// (-3.0), but 73 (-3.5) is nearer and is returned.
std::int16_t NearestLevelStep(double x) {
  for (int i = 0; i <= 120; ++i) {
    const double v = i / 2.0 - 40;
    if (v < x) continue;
    if (v == x || i == 0) return std::int16_t(i);
    const double below = (i - 1) / 2.0 - 40;
    return std::int16_t(v - x < x - below ? i : i - 1);
  }
  return 120;
}

// y runs downward, so at 150 twips per dB a gain of +6 puts upY1 at 1005 and -6 puts downY2 at
// 2835.
GainBarGeometry BarsForGain(float g, float scale, const GainBarGeometry& from) {
  GainBarGeometry r = from;
  if (g > 0) {
    g = std::min(g, 12.0f);
    r.downShown = false;
    r.upY2 = 1905;
    r.upY1 = 1905 - scale * g;
    r.upShown = true;
  } else if (g < 0) {
    g = std::max(g, -12.0f);
    r.upShown = false;
    r.downY1 = 1935;
    r.downY2 = 1935 - scale * g;
    r.downShown = true;
  } else {
    r.upShown = r.downShown = false;
  }
  return r;
}

void BuildDeqQSteps(std::int16_t slot, std::int16_t unit, std::int16_t band) {
  if (band < 0 || band >= kBands) return;
  const DeqBand d = ReadDeqBand(slot, unit, band);
  const auto b = std::size_t(band);
  auto& st = DynEqQSteps;
  if (d.QMode == 0) {
    for (auto& step : st) step[b] = QValue(d.BoostMaxQ);
    return;
  }
  const bool lowToHigh = d.QMode == 1;
  const double qf = QValue(lowToHigh ? d.BoostMaxQ : d.BoostMinQ);
  const double q0 = QValue(lowToHigh ? d.BoostMinQ : d.BoostMaxQ);
  const double qc = QValue(lowToHigh ? d.CutMaxQ : d.CutMinQ);
  // The steps of the maximum boost and cut, the gains rounded to the nearer 3 dB step.
  const int nb = 4 - (d.MaxGain + 3) / 6;
  const int nc = 4 + (d.MaxAtt + 3) / 6;
  // With nb = 2 (+6 dB) steps 0 to 2 take qf and step 3 lies halfway to q0. A maximum under 1.5 dB
  // gives nb = 4, which this loop never meets, so the division by 4 - nb never sees zero.
  for (int k = 0; k <= 3; ++k) {
    st[std::size_t(k)][b] = qf;
    if (k == nb) {
      for (int j = k + 1; j <= 3; ++j) st[std::size_t(j)][b] = q0 + (4 - j) * (qf - q0) / (4 - nb);
      break;
    }
  }
  st[4][b] = q0;
  // The cut half mirrors this from step 8 inward: nc = 6 (-6 dB) fills 8, 7 and 6 with qc and sets
  // step 5 halfway to q0.
  for (int k = 8; k >= 5; --k) {
    st[std::size_t(k)][b] = qc;
    if (k == nc) {
      for (int j = k - 1; j >= 5; --j) st[std::size_t(j)][b] = q0 + (j - 4) * (qc - q0) / (nc - 4);
      break;
    }
  }
}

void PrepareDeqQSteps(std::int16_t slot, std::int16_t unit, std::int16_t band) {
  if (band >= 1 && band <= 3) BuildDeqQSteps(slot, unit, band);
}

BiquadRecord InterpolateDeqPeak(double g, double frequency, std::int16_t band) {
  const auto b = std::size_t(std::clamp<int>(band, 0, kBands - 1));
  g = std::clamp(g, -12.0, 12.0);
  // Capping d at 9 keeps u within +12, the table's first step. For g = 4, d = 3 and u = 6, and the
  // weights below are 1/3 for the +6 design and 2/3 for the +3 one.
  const double d = g >= 9 ? 9 : 3 * std::floor(g / 3);
  const double u = d + 3;
  const auto stepOf = [](double gain) { return std::size_t(std::lround((12 - gain) / 3)); };
  const auto design = [&](double gain) {
    return DesignDynEqSection(1, 1, frequency, gain, DynEqQSteps[stepOf(gain)][b]);
  };
  if (g == u) return design(u);
  if (g == d) return design(d);
  const BiquadRecord A = design(u), B = design(d);
  const double wU = (d - g) / (d - u), wD = (g - u) / (d - u);
  BiquadRecord r;
  r.a1 = wU * A.a1 + wD * B.a1;
  r.a2 = wU * A.a2 + wD * B.a2;
  r.b0 = -r.a2;
  r.b1 = -r.a1;
  r.b2 = 1;
  return r;
}

void CalcDeqLiveBand(std::int16_t slot, std::int16_t unit, std::int16_t band, double gain) {
  if (band < 0 || band >= kBands) return;
  std::vector<float>& curve = DynEqLiveCurves[std::size_t(band)];
  const std::int16_t side = gain < 0 ? 1 : 0;
  const DeqBandSide s = GetDeqBandSide(side, slot, unit, band);
  double g = std::clamp(gain, -12.0, 12.0);
  // A side the mode does not drive has gain 0, so its limit brings g to 0 and the curve to zeros.
  // With a 6 dB maximum, a gain of 8 is drawn at 6.
  if (side == 0 && gain > s.gain) g = s.gain;
  if (side == 1 && gain < s.gain) g = s.gain;
  PrepareDeqQSteps(slot, unit, band);
  if (g == 0 || s.bandOff == 1) {
    curve = ZeroCurve();
    return;
  }
  if (s.kind != kPeaking) {
    const std::int16_t high = s.kind == kHighShelf ? 1 : 0;
    curve = DeqSectionCurve(high, 0, g, DesignDynEqSection(high, 0, s.frequency, g, s.Q));
    return;
  }
  const DeqBand d = ReadDeqBand(slot, unit, band);
  if (!d.QModeValid) {  // another unit's curve must not stay on view
    curve = ZeroCurve();
    return;
  }
  const BiquadRecord c = d.QMode == 0 ? DesignDynEqSection(1, 1, s.frequency, g, s.Q)
                                      : InterpolateDeqPeak(g, s.frequency, band);
  curve = DeqSectionCurve(1, 1, g, c);
}

void SumDeqLiveCurves(std::int16_t slot, std::int16_t unit) {
  DynEqLiveSum.assign(std::size_t(GridPoints), 0.0f);
  if (slot < 0 || slot > 32 || unit < 0 || unit >= kUnits) return;
  if (((Image(slot).DeqBypass >> unit) & 1) != 0) return;
  for (const std::vector<float>& c : DynEqLiveCurves) {
    const std::size_t n = std::min(c.size(), DynEqLiveSum.size());
    for (std::size_t i = 0; i < n; ++i) DynEqLiveSum[i] += c[i];
  }
}

void RefreshDeqLivePlot(std::int16_t slot, std::int16_t unit) {
  SumDeqLiveCurves(slot, unit);
  hook::Need(PlotHooks.RefreshPlot)(slot, unit);
}

void PrintDynEqMeters(const MeterMessage& msg, std::int16_t slot, std::int16_t unit,
                      MeterPanel& panel) {
  if (unit < 0 || unit >= kUnits) return;
  const auto u = std::size_t(unit);
  if (DynEqDemo.Mode == 0) {
    panel.PlaceCmpMarker(float(MeterLevel(msg[6 * u])));
    for (std::int16_t b = 0; b < kBands; ++b) {
      const double g = MeterGain(msg[6 * u + 1 + std::size_t(b)]);
      panel.ShowBandGainBar(b, float(g));
      CalcDeqLiveBand(slot, unit, b, std::clamp(g, -12.0, 12.0));
    }
    RefreshDeqLivePlot(slot, unit);
    return;
  }
  if (DynEqDemo.Auto != 0) {
    if (panel.SliderEnabled()) panel.SetSliderEnabled(false);
  } else if (!panel.SliderEnabled()) {
    panel.SetSliderEnabled(true);
  }
  const double level = std::clamp(NextDemoLevel(), -40.0, 20.0);
  if (DynEqDemo.Auto != 0) panel.SetSliderValue(DynEqDemo.Value);
  panel.PlaceCmpMarker(float(level));
  for (std::int16_t b = 0; b < kBands; ++b) {
    const double x = CalcDeqBandGain(slot, b, unit, level);
    // Puts the demo gains on the 0.5 dB grid that the device's codes have.
    const double g = std::clamp(NearestLevelStep(x) / 2.0 - 40, -12.0, 12.0);
    panel.ShowBandGainBar(b, float(g));
    CalcDeqLiveBand(slot, unit, b, g);
  }
  RefreshDeqLivePlot(slot, unit);
  panel.SetLevelCaption(DemoLevelText(level));
}

}  // namespace apps::dyneq
