#pragma once
// The dynamic-EQ meters: the 24 meter bytes of the device (or the demo mode's simulated
// gains) turned into the input-level marker, the band gain bars and the live response
// of each band at its momentary gain with the unit's live sum.

#include <QString>
#include <array>
#include <cstdint>

#include "platform/numeric/bell.h"  // BiquadRecord

namespace apps::dyneq {

inline constexpr int kMeterBytes = 24;
using MeterMessage = std::array<std::uint8_t, kMeterBytes>;

// Level codes 0, band codes 108 (0 dB): what the window shows at rest.
MeterMessage IdleMeterMessage();
// Level in dBu of a level code, limited to -46..+20.
double MeterLevel(std::uint8_t code);
// Gain in dB of a band code (code 108 is 0 dB), not limited.
double MeterGain(std::uint8_t code);

// The value nearest x on the 0.5 dB steps v(i) = i / 2 - 40, i = 0..120 (a tie takes the
// lower step; beyond the ends 0 or 120).
std::int16_t NearestLevelStep(double x);

// The two bars of a band (twips inside its bar frame, both at x 315): the positive one
// grows upward from 1905, the negative one downward from 1935.
struct GainBarGeometry {
  bool upShown = false, downShown = false;
  float upY1 = 1890, upY2 = 1905;      // Line2
  float downY1 = 1935, downY2 = 1950;  // Line1
};
// The bars for gain g (limited to -12..+12) on `scale` twips per dB; the lines keep the
// places of `from` that g does not move.
GainBarGeometry BarsForGain(float g, float scale, const GainBarGeometry& from);

// The Q a peaking band uses at the gain steps +12, +9, .. -12 dB (step k at 12 - 3k dB),
// [step][band]; rebuilt for a band each time its live curve is computed.
extern std::array<std::array<double, 5>, 9> DynEqQSteps;
void BuildDeqQSteps(std::int16_t slot, std::int16_t unit, std::int16_t band);
// BuildDeqQSteps for the peaking bands 1..3; nothing for 0 and 4.
void PrepareDeqQSteps(std::int16_t slot, std::int16_t unit, std::int16_t band);
// The peaking section at gain g between the two neighbouring steps' designs: the first
// two coefficients blended, the other three following from them.
BiquadRecord InterpolateDeqPeak(double g, double frequency, std::int16_t band);

// DynEqLiveCurves[band]: the band at `gain` (limited by the side the mode drives and its
// maximum); zeros when the gain is 0, the band is off or its Q mode is above 2.
void CalcDeqLiveBand(std::int16_t slot, std::int16_t unit, std::int16_t band, double gain);
// DynEqLiveSum: the five live curves added, zero while the unit is bypassed.
void SumDeqLiveCurves(std::int16_t slot, std::int16_t unit);
// SumDeqLiveCurves, then the plot redraw (PlotHooks of traces.h).
void RefreshDeqLivePlot(std::int16_t slot, std::int16_t unit);

// What a meter update writes on the window; the window implements it.
class MeterPanel {
 public:
  virtual ~MeterPanel() = default;
  virtual void ShowBandGainBar(int band, float gain) = 0;
  virtual void PlaceCmpMarker(float level) = 0;
  virtual bool SliderEnabled() const = 0;
  virtual void SetSliderEnabled(bool on) = 0;
  virtual void SetSliderValue(int value) = 0;
  virtual void SetLevelCaption(const QString& text) = 0;
  // The demo state shown on the controls (frame, slider, caption, both buttons).
  virtual void ShowDemoState() = 0;
};

// One meter update of the shown unit: live from msg, or in demo mode from the demo level
// and the gain computer (msg not read).
void PrintDynEqMeters(const MeterMessage& msg, std::int16_t slot, std::int16_t unit,
                      MeterPanel& panel);

}  // namespace apps::dyneq
