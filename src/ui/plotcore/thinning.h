#pragma once
// Trace points of a curve and their reduction to at most two points per pixel column:
// a curve of thousands of points becomes a polyline about twice the plot width long.

#include <QPoint>
#include <cstdint>
#include <span>
#include <vector>

namespace plotcore {

// One point per curve value: x = round(logPos[i] x pxPerDecade), y = round(base -
// values[i] x pxPerUnit). A value or position that gives no finite pixel is left out.
// False (and `out` empty) when `values` is shorter than `logPos`.
bool BuildTracePoints(std::span<const float> logPos, std::span<const float> values,
                      double pxPerDecade, double base, double pxPerUnit,
                      std::vector<QPoint>& out);

// Keeps the first point, then per run of equal x the run's first point and its extremes
// (top-most first). With dropFarLeft, points left of x = -20 after the first are dropped.
void ThinTracePoints(std::span<const QPoint> in, bool dropFarLeft, std::vector<QPoint>& out);

// ThinTracePoints, closed on the row baseY: (x of the last point, baseY), then (x of the
// second point, baseY), so that a polygon fills between the curve and that row.
void ThinAreaPoints(std::span<const QPoint> in, bool dropFarLeft, std::int32_t baseY,
                    std::vector<QPoint>& out);

}  // namespace plotcore
