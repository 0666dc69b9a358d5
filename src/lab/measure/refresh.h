#pragma once
// What freshly read results become on screen: the plot refresh tick that registers the new
// traces on the six calculation and measurement plots and redraws each once, the automatic
// unwrapped-phase and group-delay ranges, and the IIR result grid.

#include <cstdint>

namespace lab::measure {

// The phase arrays come in radians and are shown in degrees.
inline constexpr double kDegPerRad = 57.2957795130823;

// Arms the one-shot refresh 2 ms ahead (again when armed); true while it waits.
void ArmTimerPlot();
bool TimerPlotArmed();
// Drops an armed refresh (the lab's unload; tests).
void CancelTimerPlot();
// The refresh itself (the timer's tick).
void TimerPlotTick();

// Y limits of a view, rounded outwards from the data.
struct YLimits {
  double YMin = 0, YMax = 0;
  bool operator==(const YLimits&) const = default;
};
// Unwrapped phase: to 180 degrees. `min` gives the size of the lower limit, `signMin`
// whether it lies below 0 (the measurement plots take the two from different traces).
YLimits UnwrapLimits(double max, double min, double signMin);
// Group delay: to 10 ms, the same way; a range that would come out empty gets 10 ms below
// its upper limit.
YLimits GroupDlyLimits(double max, double min, double signMin);

// The automatic ranges of views 3 and 4 of the calculation and measurement plots; the
// plots' Adapt calls the Check routines.
void CheckMinMaxPlotUnWrap();
void SetUnwrapRangesFromData();
void CheckMinMaxPlotGroupDly();
void ResetGroupDlyRanges();

// The engine's IIR bands into the IIR row list and grid (codes clamped in place).
void FillIirResultGrid();

// Installs the plots' Adapt hooks for views 3 and 4.
void InstallResultRefresh();

}  // namespace lab::measure
