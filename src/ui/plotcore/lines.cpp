/*
 * Draws one-colour lines by writing straight into the pixels of a 32-bit image; other depths are
 * left untouched. DrawPolyline takes the segments in order and clips those that leave the image.
 * Vertical ones are gathered into a pending run that is written later, while sloped ones are drawn
 * at once.
 */
#include "ui/plotcore/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plotcore {
namespace {

// Liang-Barsky against [0, w-1] x [0, h-1]; false when nothing of the segment is inside.
bool Clip(double& x0, double& y0, double& x1, double& y1, double w, double h) {
  // t0..t1 is the part of the segment still inside, narrowed by each edge in turn. From (-10, 5)
  // to (10, 5) the left edge gives t = -10 / -20 = 0.5, so the clipped start is x = 0.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, w - 1 - x0, y0, h - 1 - y0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: there is no crossing to compute, and a negative distance means the
    // whole segment lies outside.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are computed from the old start, so x0 and y0 are overwritten last.
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
  x0 = ax, y0 = ay;
  return true;
}

}  // namespace

void DrawPolyline(QImage& image, std::span<const QPoint> points, QRgb colour, int dx, int dy) {
  const int w = image.width(), h = image.height();
  if (points.empty() || w <= 0 || h <= 0 || image.depth() != 32) return;
  // bits() first makes a deep copy if the image shares its data, so the pointer is taken once,
  // before any write.
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine() / 4;
  auto* const px = reinterpret_cast<QRgb*>(bits);
  const auto plot = [&](int x, int y) { px[qsizetype(y) * stride + x] = colour; };
  if (points.size() == 1) {
    const int x = points[0].x() + dx, y = points[0].y() + dy;
    if (x >= 0 && x < w && y >= 0 && y < h) plot(x, y);
    return;
  }
  // Every pixel takes the one colour, so the order of the writes does not matter: the
  // column runs of one pixel column (a thinned trace's first, lowest, highest and last
  // point) overlap, and their union is walked once.
  bool run = false;
  int runX = 0, runTop = 0, runBottom = 0;
  const auto flushRun = [&] {
    if (!run) return;
    QRgb* p = px + qsizetype(runTop) * stride + runX;
    for (int y = runTop; y <= runBottom; ++y, p += stride) *p = colour;
    run = false;
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    int x0 = points[i - 1].x() + dx, y0 = points[i - 1].y() + dy;
    int x1 = points[i].x() + dx, y1 = points[i].y() + dy;
    const bool inside = x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h;
    if (!inside) {
      double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
      if (!Clip(fx0, fy0, fx1, fy1, w, h)) continue;
      x0 = int(std::lround(fx0)), y0 = int(std::lround(fy0));
      x1 = int(std::lround(fx1)), y1 = int(std::lround(fy1));
    }
    if (x0 == x1) {  // a column run
      const int a = std::min(y0, y1), b = std::max(y0, y1);
      // Runs that overlap or touch are joined: 10..20 and 21..30 become 10..30, while one starting
      // at row 22 leaves a gap and writes out the first run.
      if (run && runX == x0 && a <= runBottom + 1 && b >= runTop - 1) {
        runTop = std::min(runTop, a);
        runBottom = std::max(runBottom, b);
      } else {
        flushRun();
        run = true, runX = x0, runTop = a, runBottom = b;
      }
      continue;
    }
    // Bresenham, both ends included.
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int ax = std::abs(x1 - x0), ay = -std::abs(y1 - y0);
    // From (0, 0) to (3, 1), ax = 3, ay = -1 and err = 2, which plots (0, 0), (1, 0), (2, 1) and
    // (3, 1).
    int err = ax + ay;
    for (;;) {
      plot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= ay) err += ay, x0 += sx;
      if (e2 <= ax) err += ax, y0 += sy;
    }
  }
  // The last run is still pending when the points end.
  flushRun();
}

void DrawRow(QImage& image, int y, QRgb colour) {
  if (image.depth() != 32 || y < 0 || y >= image.height()) return;
  auto* p = reinterpret_cast<QRgb*>(image.scanLine(y));
  std::fill(p, p + image.width(), colour);
}

void DrawColumn(QImage& image, int x, QRgb colour) {
  if (image.depth() != 32 || x < 0 || x >= image.width()) return;
  const qsizetype stride = image.bytesPerLine() / 4;
  QRgb* p = reinterpret_cast<QRgb*>(image.bits()) + x;
  for (int y = 0; y < image.height(); ++y, p += stride) *p = colour;
}

}  // namespace plotcore
