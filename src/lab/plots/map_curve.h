#pragma once
// The curve point mapper of the lab plots: a trace's X and Y arrays and a view's scale
// become the pixels of one polyline.

#include <cstdint>
#include <span>
#include <vector>

namespace lab::plots {

struct PlotPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PlotPoint&) const = default;
};

// Pixels are clipped to this so that a far-off point still draws as a line to the edge.
inline constexpr std::int32_t kPointLimit = 32767;

// x = (X - xOrigin + xShift) x xPxPerUnit, y = yOrigin - (Y + yShift) x yPxPerUnit.
// Pairs min(len X, len Y) samples and drops non-finite ones; where samples outnumber the
// columns of `width`, keeps per column its first, lowest, highest and last point (the
// same pixels as the full curve). `viewKind` and `linear` are the caller's view and axis
// mode; the arrays already hold what that axis needs (time in s, log10 f or f).
// An empty result means: nothing to draw.
std::vector<PlotPoint> MapCurveToPoints(std::int32_t viewKind, std::int32_t linear,
                                        std::span<const double> xValues, double xPxPerUnit,
                                        double xOrigin, double xShift, std::int32_t width,
                                        std::span<const double> yValues, double yPxPerUnit,
                                        double yOrigin, double yShift);

}  // namespace lab::plots
