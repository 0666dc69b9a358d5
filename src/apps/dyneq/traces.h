#pragma once
// One dynamic-EQ band as every display and computation reads it, its boost and cut
// sides, and the static response traces of a unit: each band at its full boost and at
// its full cut, and the unit's two sums.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/numeric/bell.h"  // BiquadRecord

namespace apps::dyneq {

// Codes of a band taken to their nearest valid ones: bytes from devices, files and
// presets are not checked when stored, and an out-of-range code would index past a
// table, divide by zero (threshold) or design at 0 Hz.
struct DeqBand {
  std::uint8_t Mode = 0;       // 0..5; Mode > 5 is kept as stored, see ModeValid
  bool ModeValid = true;       // false: no text, no dynamics (diagonal, zero curves, 0 dB)
  std::uint8_t QMode = 0;      // as stored
  bool QModeValid = true;      // false: no text, Q code 0, a zero live curve
  std::uint8_t Threshold = 200;  // 100..200
  std::uint8_t Attack = 0;       // 0..56
  std::uint8_t Release = 0;      // bits 0..6 taken to 0..54
  bool Bypassed = false;         // bit 7 of the release byte
  std::uint16_t Frequency = 1000;  // Hz, 30..20000
  std::uint8_t BoostMaxQ = 0, BoostMinQ = 0, CutMaxQ = 0, CutMinQ = 0;  // 0..100
  std::uint8_t MaxGain = 0, MaxAtt = 0;        // 0..24
  std::uint8_t BoostRatio = 0, CutRatio = 0;   // 0..60
  bool UnitBypassed = false;   // bit unit of the unit bypass mask
};

// The band of (slot, unit, band) of the slot's plug-in image; a slot, unit or band out of
// range gives a bypassed band.
DeqBand ReadDeqBand(std::int16_t slot, std::int16_t unit, std::int16_t band);

// Band kinds by band index: 0 low shelf, 1..3 peaking, 4 high shelf.
inline constexpr std::int16_t kLowShelf = 0, kHighShelf = 1, kPeaking = 2;
std::int16_t DeqBandKind(std::int16_t band);

// One side (0 boost, 1 cut) of a band.
struct DeqBandSide {
  double frequency = 0;
  double gain = 0;  // dB; 0 when the mode gives this side no gain
  double Q = 0;
  std::int16_t kind = 0;
  std::int16_t bandOff = 0;
};
DeqBandSide GetDeqBandSide(std::int16_t side, std::int16_t slot, std::int16_t unit,
                           std::int16_t band);

// The magnitude (dB on FreqGrid) of a section that DesignDynEqSection (or the live
// blend) gave; zeros when the response is not finite.
std::vector<float> DeqSectionCurve(std::int16_t high, std::int16_t order, double gain,
                                   const BiquadRecord& coefficients);
// A fresh curve of zeros on FreqGrid.
std::vector<float> ZeroCurve();

// DynEqBandCurves[unit][2 band] (boost) and [2 band + 1] (cut) from the image.
void CalcDeqBandCurves(std::int16_t slot, std::int16_t unit, std::int16_t band);
// DynEqBoostSum[unit] and DynEqCutSum[unit]: the sums of the unit's five boost and cut
// curves, zero while the unit is bypassed.
void SumDeqUnitCurves(std::int16_t slot, std::int16_t unit);

// The window's plot redraw from the trace arrays; installed by the window.
struct DeqPlotHooks {
  std::function<void(std::int16_t slot, std::int16_t unit)> RefreshPlot;
};
extern DeqPlotHooks PlotHooks;

// SumDeqUnitCurves, then the plot redraw.
void RefreshDeqUnitPlot(std::int16_t slot, std::int16_t unit);

}  // namespace apps::dyneq
