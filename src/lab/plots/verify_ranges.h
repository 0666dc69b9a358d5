#pragma once
// Zoom All of the LISTEN-page plots: the Y range of the magnitude, unwrapped-phase and
// group-delay views fitted to every sample of the view's arrays, shown or not.

#include <optional>
#include <span>

namespace lab::plots {

struct FittedRange {
  double YMin = 0, YMax = 0;
  bool operator==(const FittedRange&) const = default;
};

using FitArrays = std::span<const std::span<const double>>;

// Extremes start at 0 (the range always holds 0 dB, 0 degrees); the magnitude bounds are
// the extremes -1 / +1 rounded (halves to even), the unwrapped phase whole multiples of
// 180 degrees outside the extremes. The group-delay extremes start at -30 and +30 ms
// and the bounds are multiples of 10 ms outside them. Non-finite samples are skipped;
// nothing when a bound would not be finite.
std::optional<FittedRange> FitMagnRange(FitArrays arrays);
std::optional<FittedRange> FitUnwrapRange(FitArrays arrays);
std::optional<FittedRange> FitGroupDlyRange(FitArrays arrays);

// The bounds of a fit in steps of `step` strictly outside [lo, hi].
FittedRange StepBoundsOutside(double lo, double hi, double step);

class PlotModel;
// Zoom All of a LISTEN-page plot: view 0 to timeFirst..timeLast, views 1, 3 and 4 to the
// fit of `arrays` (the view's traces). True when the view's range was set; a fit without a
// finite range, or an empty time range, changes nothing.
bool ZoomAllOver(PlotModel& m, int view, FitArrays arrays, double timeFirst, double timeLast);

}  // namespace lab::plots
