/*
 * Draws into one global surface, DibInfo for size and palette and DibPixels for the bytes, and
 * copies the result out as an image. The order is InitDibInfo, ResetPixels with the same size, the
 * drawing calls, then ToImage. Since the controls share the surface, each has to take its image
 * before another one starts drawing.
 */
#include "ui/controls/dib_surface.h"

#include <algorithm>
#include <cstring>

#include "ui/controls/state.h"

namespace {

// Red first, unlike DibQuad, so InitDibInfo assigns the channels by name order rather than copying
// whole entries.
struct Rgb {
  std::uint8_t r, g, b;
};

// Entries not listed stay black.
constexpr std::array<Rgb, 24> kPalette = {{
    {20, 20, 20},    {64, 64, 64},   {192, 192, 192}, {57, 87, 128},   {78, 119, 175},
    {32, 32, 32},    {0, 0, 0},      {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {57, 87, 128},   {255, 0, 255},  {0, 255, 0},     {255, 0, 0},     {255, 255, 0},
    {255, 128, 0},   {0, 0, 0},      {130, 129, 132}, {250, 160, 28},  {250, 160, 28},
    {82, 99, 131},   {100, 100, 100}, {36, 39, 49},   {70, 70, 70},
}};

}  // namespace

void InitDibInfo(std::int32_t width, std::int32_t height) {
  DibHeader& h = DibInfo.bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = 256;
  h.biClrImportant = 256;
  // -1 marks the palette as built; later calls change only the header.
  if (DibPaletteBuilt != -1) {
    DibPaletteBuilt = -1;
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      DibInfo.bmiColors[i] = DibQuad{kPalette[i].b, kPalette[i].g, kPalette[i].r, 0};
    }
  }
}

namespace dib {

QSize FaceSize(int width, int height) {
  const int w = std::max(width, 15);
  const int h = std::max(height, 15);
  // The minimum of 15 applies before the rounding: 100 x 31 gives 99 x 30, and 15 x 15 gives 11 x
  // 14.
  return QSize(4 * (w / 4) - 1, 2 * (h / 2));
}

void FillFace(std::int32_t width, std::int32_t height, std::uint8_t edge, std::uint8_t fill) {
  const std::uint8_t corner = kBackground;
  for (std::int32_t y = 0; y < height; ++y) {
    // Runs one past the last visible column to fill the spare byte that ends each row; ToImage
    // leaves that byte out.
    for (std::int32_t x = 0; x <= width; ++x) {
      const bool edgeX = x == 0 || x == width - 1;
      const bool edgeY = y == 0 || y == height - 1;
      SetPixel(x, y, edgeX && edgeY ? corner : edgeX || edgeY ? edge : fill);
    }
  }
}

void ResetPixels(std::int32_t width, std::int32_t height) {
  DibPixels.assign(std::size_t(width + 1) * std::size_t(std::max(height, 0)) + 1, 0);
}

void SetPixel(std::int32_t x, std::int32_t y, std::uint8_t colour) {
  const std::int32_t w = DibInfo.bmiHeader.biWidth;
  const std::int32_t h = DibInfo.bmiHeader.biHeight;
  if (x < 0 || x > w || y < 0 || y > h - 1) return;
  // A row takes w + 1 bytes: at width 99, pixel (5, 2) is byte 5 + 2 * 100 = 205. The size check
  // below covers a buffer that does not match the header.
  const std::size_t at = std::size_t(x) + std::size_t(y) * std::size_t(w + 1);
  if (at < DibPixels.size()) DibPixels[at] = colour;
}

std::uint8_t Pixel(std::int32_t x, std::int32_t y) {
  const std::int32_t w = DibInfo.bmiHeader.biWidth;
  const std::int32_t h = DibInfo.bmiHeader.biHeight;
  if (x < 0 || x > w || y < 0 || y > h - 1) return 0;
  const std::size_t at = std::size_t(x) + std::size_t(y) * std::size_t(w + 1);
  return at < DibPixels.size() ? DibPixels[at] : 0;
}

QRgb PaletteColour(std::uint8_t index) {
  // No range check is needed, as an 8-bit index cannot pass the 256 entries.
  const DibQuad& q = DibInfo.bmiColors[index];
  return qRgb(q.red, q.green, q.blue);
}

QImage ToImage() {
  const std::int32_t w = DibInfo.bmiHeader.biWidth;
  const std::int32_t h = DibInfo.bmiHeader.biHeight;
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = PaletteColour(std::uint8_t(i));
  img.setColorTable(table);
  for (std::int32_t y = 0; y < h; ++y) {
    // Bottom row first in the buffer, top row first in the image.
    const std::size_t from = std::size_t(h - 1 - y) * std::size_t(w + 1);
    if (from + std::size_t(w) > DibPixels.size()) break;
    // Copied row by row because the image has its own row stride. The image owns its pixels, so it
    // outlives the next use of the surface.
    std::memcpy(img.scanLine(y), DibPixels.data() + from, std::size_t(w));
  }
  return img;
}

}  // namespace dib
