/*
 * Fits axis ranges to sample arrays and writes them into a plot model. ZoomAllOver picks a fit by
 * view; each fit scans for extremes, widens them to round bounds and passes them through Finite,
 * which turns an unusable range into nothing. The model is written only after that check, so a
 * failed fit leaves the old range in place.
 */
#include "lab/plots/verify_ranges.h"

#include <cmath>

#include "lab/plots/number_text.h"
#include "lab/plots/plot_model.h"

namespace lab::plots {
namespace {

struct Extremes {
  double lo, hi;
};

Extremes Scan(FitArrays arrays, double startLo, double startHi) {
  Extremes e{startLo, startHi};
  for (const auto& a : arrays)
    for (const double v : a) {
      if (!std::isfinite(v)) continue;
      if (v > e.hi) e.hi = v;
      if (v < e.lo) e.lo = v;
    }
  return e;
}

std::optional<FittedRange> Finite(FittedRange r) {
  if (!std::isfinite(r.YMin) || !std::isfinite(r.YMax) || !(r.YMax > r.YMin)) return std::nullopt;
  return r;
}

}  // namespace

// With step 10, lo 20 and hi 20 give 10 and 30, since a value on a multiple still moves a full
// step out; lo -25 gives -30.
FittedRange StepBoundsOutside(double lo, double hi, double step) {
  FittedRange r;
  r.YMax = (std::floor(hi / step) + 1) * step;
  r.YMin = lo >= 0 ? (std::floor(lo / step) - 1) * step : -(std::floor(-lo / step) + 1) * step;
  return r;
}

std::optional<FittedRange> FitMagnRange(FitArrays arrays) {
  const Extremes e = Scan(arrays, 0, 0);
  return Finite({RoundHalfEven(e.lo - 1, 0), RoundHalfEven(e.hi + 1, 0)});
}

std::optional<FittedRange> FitUnwrapRange(FitArrays arrays) {
  const Extremes e = Scan(arrays, 0, 0);
  return Finite(StepBoundsOutside(e.lo, e.hi, 180));
}

std::optional<FittedRange> FitGroupDlyRange(FitArrays arrays) {
  // The minimum starts at 30 and the maximum at -30, so zero need not be inside; without a finite
  // sample the bounds become 20 and -20, which Finite rejects.
  const Extremes e = Scan(arrays, 30, -30);
  return Finite(StepBoundsOutside(e.lo, e.hi, 10));
}

bool ZoomAllOver(PlotModel& m, int view, FitArrays arrays, double timeFirst, double timeLast) {
  if (view == 0) {
    // Written as a negation so that a NaN time also returns false.
    if (!(timeLast > timeFirst)) return false;
    m.TimeRange().XMin = timeFirst;
    m.TimeRange().XMax = timeLast;
    return true;
  }
  if (view != 1 && view != 3 && view != 4) return false;
  const auto fit = view == 1 ? FitMagnRange(arrays) : view == 3 ? FitUnwrapRange(arrays) : FitGroupDlyRange(arrays);
  if (!fit) return false;
  PlotRange& r = view == 1 ? m.MagnRange() : view == 3 ? m.UnwrapRange() : m.GroupDlyRange();
  r.YMin = fit->YMin;
  r.YMax = fit->YMax;
  return true;
}

}  // namespace lab::plots
