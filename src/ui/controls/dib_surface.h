#pragma once
// The one 8-bit drawing surface of the owner-drawn controls: a bitmap header with a fixed
// palette and a byte buffer of palette indices, bottom row first. Controls fill it, turn
// it into an indexed image and keep that image to paint from.

#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>

struct DibHeader {
  std::int32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // positive: the bottom row comes first
  std::int16_t biPlanes = 0;
  std::int16_t biBitCount = 0;
  std::int32_t biCompression = 0;
  std::int32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::int32_t biClrUsed = 0;
  std::int32_t biClrImportant = 0;
};

// A palette entry as stored: blue, green, red, 0.
struct DibQuad {
  std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct DibInfoRecord {
  DibHeader bmiHeader;
  std::array<DibQuad, 256> bmiColors{};
};

// Sets the header to width x height; fills the palette on the first call of the run.
void InitDibInfo(std::int32_t width, std::int32_t height);

namespace dib {

// Palette indices the controls paint with.
enum : std::uint8_t {
  kBackground = 0,   // 20, 20, 20
  kMeterOff = 5,     // 32, 32, 32
  kTick = 3,         // 57, 87, 128
  kGreen = 12,
  kRed = 13,
  kOrange = 15,
  kBlack = 16,
  kFieldBorder = 17,  // 130, 129, 132
  kLitBorder = 18,
  kLitFill = 19,
  kBorder = 20,  // 82, 99, 131
  kFill = 21,    // 100, 100, 100
};

// The surface of a control face width x height pixels: each side 15 at least (a smaller
// control shows a cut-off face), the height even and width + 1 a multiple of 4.
QSize FaceSize(int width, int height);

// Paints the face of a width x height surface: a one-pixel edge in `edge` with its corners
// in the background colour, `fill` inside.
void FillFace(std::int32_t width, std::int32_t height, std::uint8_t edge, std::uint8_t fill);

// DibPixels re-created for a width x height surface: (width + 1) x height + 1 bytes of 0.
// width + 1 must be a multiple of 4, so one row of the buffer is one bitmap row.
void ResetPixels(std::int32_t width, std::int32_t height);

// Writes pixel (x, y), y = 0 the bottom row, of the surface the header describes;
// x outside 0..width and y outside 0..height - 1 are skipped.
void SetPixel(std::int32_t x, std::int32_t y, std::uint8_t colour);

// The palette index at (x, y) of the buffer (bottom row first); 0 outside.
std::uint8_t Pixel(std::int32_t x, std::int32_t y);

// What copying the surface to a device shows: width x height pixels, top row first,
// with the palette as the colour table.
QImage ToImage();

// The palette entry as a colour.
QRgb PaletteColour(std::uint8_t index);

}  // namespace dib
