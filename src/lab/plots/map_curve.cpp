#include "lab/plots/map_curve.h"

#include <algorithm>
#include <cmath>

namespace lab::plots {
namespace {

// std::lround of the clipped value (halves away from zero), without the library call that
// cost most of a trace's mapping: v - t is exact for |v| <= kPointLimit.
std::int32_t Clip(double v) {
  const double lim = kPointLimit;
  v = v < -lim ? -lim : (v > lim ? lim : v);
  const auto t = static_cast<std::int32_t>(v);
  const double f = v - t;
  return t + (f >= 0.5) - (f <= -0.5);
}

}  // namespace

std::vector<PlotPoint> MapCurveToPoints(std::int32_t /*viewKind*/, std::int32_t /*linear*/,
                                        std::span<const double> xValues, double xPxPerUnit,
                                        double xOrigin, double xShift, std::int32_t width,
                                        std::span<const double> yValues, double yPxPerUnit,
                                        double yOrigin, double yShift) {
  std::vector<PlotPoint> out;
  const std::size_t n = std::min(xValues.size(), yValues.size());
  if (n == 0 || !std::isfinite(xPxPerUnit) || !std::isfinite(yPxPerUnit)) return out;
  const bool thin = width > 0 && n > std::size_t(width);
  out.reserve(thin ? std::size_t(width) * 4 + 8 : n);
  // Per column run: first, lowest (max y), highest (min y), last.
  bool open = false;
  PlotPoint first, last, lo, hi;
  std::size_t iLo = 0, iHi = 0;
  auto flush = [&] {
    if (!open) return;
    out.push_back(first);
    // Extremes in the order they occurred, so the polyline passes them as the curve does.
    if (iLo <= iHi) {
      if (!(lo == first) && !(lo == last)) out.push_back(lo);
      if (!(hi == first) && !(hi == last) && !(hi == lo)) out.push_back(hi);
    } else {
      if (!(hi == first) && !(hi == last)) out.push_back(hi);
      if (!(lo == first) && !(lo == last) && !(lo == hi)) out.push_back(lo);
    }
    if (!(last == first)) out.push_back(last);
    open = false;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double xv = (xValues[i] - xOrigin + xShift) * xPxPerUnit;
    const double yv = yOrigin - (yValues[i] + yShift) * yPxPerUnit;
    if (!std::isfinite(xv) || !std::isfinite(yv)) continue;
    const PlotPoint p{Clip(xv), Clip(yv)};
    if (!thin) {
      out.push_back(p);
      continue;
    }
    if (open && p.x == first.x) {
      if (p.y > lo.y) { lo = p; iLo = i; }
      if (p.y < hi.y) { hi = p; iHi = i; }
      last = p;
      continue;
    }
    flush();
    first = last = lo = hi = p;
    iLo = iHi = i;
    open = true;
  }
  flush();
  return out;
}

}  // namespace lab::plots
