/*
 * Keeps a plot background as palette indices and turns it into colours only in Blit, which covers
 * the whole kept picture and so wipes traces painted before. Resize comes first, since both
 * buffers are empty until then. A palette change shows after the next Blit.
 */
#include "ui/plotcore/surface.h"

#include <algorithm>
#include <cstring>

namespace plotcore {

PlotSurface::PlotSurface() { palette_.fill(qRgb(0, 0, 0)); }

void PlotSurface::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // An unchanged size keeps the contents of both buffers; a new size blanks them.
  if (width == width_ && height == height_ && !kept_.isNull()) return;
  width_ = width;
  height_ = height;
  kept_ = QImage(width_, height_, QImage::Format_RGB32);
  kept_.fill(qRgb(0, 0, 0));
  pixels_.assign(static_cast<std::size_t>(RowBytes()) * height_, 0);
}

void PlotSurface::SetPaletteEntry(int index, QRgb colour) {
  // The mask wraps the index into the table: 256 becomes 0 and -1 becomes 255.
  palette_[static_cast<std::size_t>(index & 255)] = colour;
}

void PlotSurface::ClearPixels() {
  const std::size_t n = static_cast<std::size_t>(RowBytes()) * height_;
  // Pixels() hands out the vector itself, so its size may have been changed outside.
  if (pixels_.size() == n)
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  else
    pixels_.assign(n, 0);
}

void PlotSurface::PutPixel(int x, int y, std::uint8_t index) {
  if (x < 0 || x > width_ || y < 0 || y >= height_) return;
  pixels_[static_cast<std::size_t>(RowBytes()) * y + x] = index;
}

std::uint8_t PlotSurface::PixelAt(int x, int y) const {
  if (x < 0 || x > width_ || y < 0 || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(RowBytes()) * y + x];
}

void PlotSurface::Blit() {
  if (pixels_.size() < static_cast<std::size_t>(RowBytes()) * height_) return;
  const std::uint8_t* prevSrc = nullptr;
  const QRgb* prevDst = nullptr;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* src = pixels_.data() + static_cast<std::size_t>(RowBytes()) * y;
    auto* dst = reinterpret_cast<QRgb*>(kept_.scanLine(height_ - 1 - y));
    // Most rows of a grid repeat the row before: copy those whole.
    if (prevSrc && std::memcmp(src, prevSrc, static_cast<std::size_t>(width_)) == 0) {
      std::memcpy(dst, prevDst, sizeof(QRgb) * static_cast<std::size_t>(width_));
    } else {
      for (int x = 0; x < width_; ++x) dst[x] = palette_[src[x]];
    }
    prevSrc = src;
    prevDst = dst;
  }
}

}  // namespace plotcore
