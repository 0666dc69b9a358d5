#pragma once
// The kept-image surface of a plot: an 8-bit buffer of palette indices (bottom row
// first, rows of width + 1 bytes) for the background, copied in one go into a kept
// picture on which traces are then painted. The widget only shows the kept picture.

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

namespace plotcore {

class PlotSurface {
 public:
  PlotSurface();

  // Width (scale width, 4k - 1 for aligned rows) and height in pixels.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowBytes() const { return width_ + 1; }

  void SetPaletteEntry(int index, QRgb colour);
  QRgb PaletteEntry(int index) const { return palette_[static_cast<std::size_t>(index & 255)]; }

  // The buffer anew, every byte 0.
  void ClearPixels();
  // Pixel (x, y), y counted from the bottom row; x outside 0..width (width is the row's
  // padding byte) or y outside 0..height - 1 is skipped.
  void PutPixel(int x, int y, std::uint8_t index);
  std::uint8_t PixelAt(int x, int y) const;
  std::vector<std::uint8_t>& Pixels() { return pixels_; }

  // The buffer's width x height pixels, through the palette, into the kept picture.
  void Blit();
  // What the plot shows; paint traces on it after Blit.
  QImage& Kept() { return kept_; }
  const QImage& Kept() const { return kept_; }

 private:
  int width_ = 0, height_ = 0;
  std::array<QRgb, 256> palette_{};
  std::vector<std::uint8_t> pixels_;
  QImage kept_;
};

}  // namespace plotcore
