#pragma once
// The lab window's page start-up layout, in two halves of the editor's start-up: the
// first before any parameter object exists (panel width, the two column scroll bars, the
// start extremes), the second after the editors filled their controls (section pictures,
// the twelve plots and the plot count, the panel records of the three pages, the LISTEN
// and verify start ranges).

#include <array>
#include <cstdint>
#include <functional>

#include "lab/results/results.h"

namespace lab {
class LabForm;
}

namespace lab::params {

// What the start-up sets up of one plot of any family.
class StartPlot {
 public:
  virtual ~StartPlot() = default;
  virtual void SetPlotIdx(std::int16_t idx) = 0;
  // The upper trace index of each view: time, magnitude, phase, unwrapped phase, group delay.
  virtual void InitCurve(const std::array<std::int16_t, 5>& uppers) = 0;
  virtual void SetPlotType(std::int16_t view) = 0;
  virtual void InitPlot(std::int16_t idx, std::int16_t view, bool enabled) = 0;
};

// The families in the order the start-up takes them.
enum StartFamily : std::uint8_t { kStartCalc, kStartMis, kStartListen, kStartVerify, kStartFamilies };
inline constexpr std::array<std::array<std::int16_t, 5>, kStartFamilies> kStartTraceUppers{
    {{4, 9, 6, 6, 6}, {0, 0, 0, 0, 0}, {2, 7, 4, 4, 4}, {2, 5, 5, 5, 5}}};

// The range records of the LISTEN or the verify plots and the X range of their time view
// that the reset-view button restores.
struct StartRanges {
  PlotRanges* Time = nullptr;
  PlotRanges* Unwrap = nullptr;
  PlotRanges* GroupDly = nullptr;
  PlotRanges* Magn = nullptr;
  double* TimeXMin = nullptr;
  double* TimeXMax = nullptr;
};
// Time -0.1..0.1 s, magnitude 10..22000 Hz and -15..15 dB, unwrapped phase and group
// delay -180..180 (restorable and shown) for plot indices 0..2; unset records are skipped.
void SetStartRanges(const StartRanges& r);

struct StartLayoutViews {
  // By family and plot index; unset plots are skipped.
  std::array<std::array<StartPlot*, 3>, kStartFamilies> Plots{};
  // InitUCvScroll(100, 0, 0, True, 50) on a column's scroll bar; unset: maximum and value only.
  std::function<void(const char* bar)> InitScroll;
  // The window's plot count (LoadnPlot).
  std::function<void(std::int16_t index)> LoadnPlot;
};
extern StartLayoutViews StartLayout;

// Both halves act on Views.Form; without it they do nothing.
void PageSetupFirstHalf();
void PageSetupSecondHalf();

}  // namespace lab::params
