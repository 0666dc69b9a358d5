/*
 * Converts a trace to pixel points, then shrinks each stretch of neighbouring points in one column
 * to at most two, so that a long trace draws quickly with its peaks kept. Input order matters, as
 * only adjacent points are grouped.
 */
#include "ui/plotcore/thinning.h"

#include "ui/plotcore/axis.h"

namespace plotcore {

bool BuildTracePoints(std::span<const float> logPos, std::span<const float> values,
                      double pxPerDecade, double base, double pxPerUnit,
                      std::vector<QPoint>& out) {
  out.clear();
  if (values.size() < logPos.size()) return false;
  out.reserve(logPos.size());
  for (std::size_t i = 0; i < logPos.size(); ++i) {
    const auto x = ToPixel(logPos[i] * pxPerDecade);
    const auto y = ToPixel(base - values[i] * pxPerUnit);
    // A point without a pixel is left out, and the line then joins its neighbours.
    if (x && y) out.emplace_back(*x, *y);
  }
  return true;
}

void ThinTracePoints(std::span<const QPoint> in, bool dropFarLeft, std::vector<QPoint>& out) {
  out.clear();
  if (in.empty()) return;
  // The first point stays even when far left, and joins no group.
  out.push_back(in[0]);
  std::size_t i = 1;
  const std::size_t n = in.size();
  while (i < n) {
    const QPoint& p = in[i];
    if (dropFarLeft && p.x() < -20) {
      ++i;
      continue;
    }
    std::size_t lo = i, hi = i, k = i + 1;
    bool lowFound = false, highFound = false;
    for (; k < n && in[k].x() == p.x(); ++k) {
      if (in[k].y() < in[lo].y()) lo = k, lowFound = true;
      if (in[k].y() > in[hi].y()) hi = k, highFound = true;
    }
    // Rows 50, 40, 60 leave 40 and 60, whose line covers 50; rows 50, 60, 55 leave 50 and 60.
    if (lowFound && highFound) {
      out.push_back(in[lo]);
      out.push_back(in[hi]);
    } else {
      out.push_back(p);
      if (highFound) out.push_back(in[hi]);
      if (lowFound) out.push_back(in[lo]);
    }
    i = k;
  }
}

void ThinAreaPoints(std::span<const QPoint> in, bool dropFarLeft, std::int32_t baseY,
                    std::vector<QPoint>& out) {
  ThinTracePoints(in, dropFarLeft, out);
  if (out.empty()) return;
  // The base edge runs back to the second point's column, or to the only point's.
  const int second = out.size() > 1 ? out[1].x() : out[0].x();
  out.emplace_back(out.back().x(), baseY);
  out.emplace_back(second, baseY);
}

}  // namespace plotcore
