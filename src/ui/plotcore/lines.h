#pragma once
// Aliased one-pixel polylines written straight into a 32-bit image. A thinned trace is
// mostly vertical runs, one per pixel column, which the painter's line drawing fills one
// pixel span at a time; here a run is a plain walk down the column.

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <span>

namespace plotcore {

// Each segment is clipped to the image and drawn with both of its end pixels; the image
// must be Format_RGB32 or Format_ARGB32(_Premultiplied) with an opaque colour. (dx, dy)
// offsets every point, for a second pass of a two-pixel trace.
void DrawPolyline(QImage& image, std::span<const QPoint> points, QRgb colour, int dx = 0, int dy = 0);

// A grid line across the whole image, the pixels of the painter's aliased one-pixel line
// from edge to edge; nothing when it lies outside.
void DrawRow(QImage& image, int y, QRgb colour);
void DrawColumn(QImage& image, int x, QRgb colour);

}  // namespace plotcore
