/*
 * Checks the shared 8-bit drawing surface and the ready-made pictures the controls paint with.
 * InitDibInfo fills the global header and, on its first call, the palette; ResetPixels then sizes
 * the global buffer, SetPixel writes palette indices into it and ToImage turns it into an upright
 * image. The picture tests use no fixture and compare sizes and single pixels of frmImages.
 */
#include <gtest/gtest.h>

#include "ui/controls/dib_surface.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/state.h"

// The palette is built only once per process unless the state is reset, so without this SetUp the
// first-call test would depend on which test ran before it.
class Surface : public ::testing::Test {
 protected:
  void SetUp() override { ResetControlsState(); }
};

TEST_F(Surface, HeaderAndPaletteOfTheFirstCall) {
  InitDibInfo(59, 20);
  const DibHeader& h = DibInfo.bmiHeader;
  EXPECT_EQ(h.biSize, 40);
  EXPECT_EQ(h.biWidth, 59);
  // A positive height marks a bottom-up bitmap, which is why buffer row 0 is the lowest row on
  // screen.
  EXPECT_EQ(h.biHeight, 20);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biCompression, 0);
  EXPECT_EQ(h.biSizeImage, 0);
  EXPECT_EQ(h.biClrUsed, 256);
  EXPECT_EQ(h.biClrImportant, 256);
  EXPECT_EQ(DibPaletteBuilt, -1);
  // Samples of the 256 entries; 24 and 255 check that the tail of the palette is black.
  struct Case {
    int entry, r, g, b;
  } cases[] = {{0, 20, 20, 20},   {3, 57, 87, 128},  {5, 32, 32, 32},  {12, 0, 255, 0},
               {13, 255, 0, 0},   {15, 255, 128, 0}, {16, 0, 0, 0},    {17, 130, 129, 132},
               {18, 250, 160, 28}, {19, 250, 160, 28}, {20, 82, 99, 131}, {21, 100, 100, 100},
               {22, 36, 39, 49},  {23, 70, 70, 70},  {24, 0, 0, 0},    {255, 0, 0, 0}};
  for (const Case& c : cases) {
    const DibQuad& q = DibInfo.bmiColors[std::size_t(c.entry)];
    EXPECT_EQ(q.red, c.r) << c.entry;
    EXPECT_EQ(q.green, c.g) << c.entry;
    EXPECT_EQ(q.blue, c.b) << c.entry;
    EXPECT_EQ(q.reserved, 0) << c.entry;
  }
}

TEST_F(Surface, LaterCallsChangeOnlyTheSize) {
  InitDibInfo(59, 20);
  DibInfo.bmiColors[5].red = 99;  // a palette rebuilt on the second call would undo this
  InitDibInfo(7, 240);
  EXPECT_EQ(DibInfo.bmiHeader.biWidth, 7);
  EXPECT_EQ(DibInfo.bmiHeader.biHeight, 240);
  EXPECT_EQ(DibInfo.bmiColors[5].red, 99);
}

TEST_F(Surface, BufferRowsAreBottomFirstAndPixelsOutsideAreSkipped) {
  InitDibInfo(7, 4);
  dib::ResetPixels(7, 4);
  // A row of 7 pixels takes 8 bytes, so 4 rows take 32, and one more byte follows at the end.
  EXPECT_EQ(DibPixels.size(), 8u * 4u + 1u);
  dib::SetPixel(0, 0, dib::kRed);    // bottom left
  dib::SetPixel(6, 3, dib::kGreen);  // top right
  dib::SetPixel(7, 1, dib::kTick);   // the extra byte of a row is written, never shown
  // Unchecked, x = 8 in row 1 would land on index 8 + 1 * 8 = 16, the first pixel of row 2, which
  // is read below.
  dib::SetPixel(8, 1, dib::kTick);
  dib::SetPixel(0, 4, dib::kTick);
  dib::SetPixel(-1, 0, dib::kTick);
  EXPECT_EQ(DibPixels[0], dib::kRed);
  EXPECT_EQ(DibPixels[6 + 3 * 8], dib::kGreen);
  EXPECT_EQ(DibPixels[7 + 1 * 8], dib::kTick);
  EXPECT_EQ(DibPixels[0 + 2 * 8], 0);  // (8, 1) did not wrap into row 2
  // The image is flipped against the buffer: buffer row 0 becomes image row 4 - 1 - 0 = 3, and the
  // extra byte of each row is dropped.
  const QImage img = dib::ToImage();
  ASSERT_EQ(img.size(), QSize(7, 4));
  EXPECT_EQ(img.pixelIndex(0, 3), dib::kRed);
  EXPECT_EQ(img.pixelIndex(6, 0), dib::kGreen);
  EXPECT_EQ(QColor(img.pixel(0, 3)), QColor(255, 0, 0));
}

TEST(PictureStore, PicturesHaveTheirSizesAndColours) {
  EXPECT_EQ(frmImages.ImageThumb_0(0).size(), QSize(15, 28));
  EXPECT_EQ(frmImages.ImageThumbH(4).size(), QSize(28, 15));
  EXPECT_EQ(frmImages.ImgRoutOnOff(1).size(), QSize(20, 20));
  EXPECT_EQ(frmImages.ComboArrow().size(), QSize(17, 9));
  // The thumb's centre line and the focused cap.
  EXPECT_EQ(QColor(frmImages.ImageThumb_0(0).pixel(7, 13)), QColor(153, 217, 234));
  EXPECT_EQ(QColor(frmImages.ImageThumb_0(0).pixel(7, 12)), QColor(0, 162, 232));
  EXPECT_EQ(QColor(frmImages.ImageThumb_0(4).pixel(7, 13)), QColor(39, 39, 39));
  // LED dots: colour in the middle, dark corners.
  const QColor leds[] = {{48, 48, 48}, {255, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}};
  // Picture 0 is the unlit dot; the corner colour is the same for all five.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(QColor(frmImages.ImageClip(i).pixel(3, 3)), leds[i]) << i;
    EXPECT_EQ(QColor(frmImages.ImageClip(i).pixel(0, 0)), QColor(24, 32, 48)) << i;
  }
  // The combo arrow: full top row, one pixel fewer each side per row.
  const QImage& a = frmImages.ComboArrow();
  // Row y is opaque from x = y to x = 16 - y, so row 1 starts at x = 1 and row 8 has only x = 8
  // left.
  EXPECT_EQ(qAlpha(a.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(a.pixel(0, 1)), 0);
  EXPECT_EQ(qAlpha(a.pixel(8, 8)), 255);
  EXPECT_EQ(qAlpha(a.pixel(7, 8)), 0);
}

TEST(PictureStore, TrackPicturesMatchTheirLayout) {
  const QImage& s = frmImages.TrackSimple();
  ASSERT_EQ(s.size(), QSize(39, 190));
  EXPECT_EQ(QColor(s.pixel(19, 29)), QColor(0, 0, 0));
  // The black slot ends at row 183; the next row already has the background colour.
  EXPECT_EQ(QColor(s.pixel(19, 183)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(s.pixel(19, 184)), QColor(20, 20, 20));
  EXPECT_EQ(QColor(s.pixel(3, 41 + 13 * 10)), QColor(57, 87, 128));
  EXPECT_EQ(QColor(s.pixel(35, 41)), QColor(57, 87, 128));
  const QImage& g = frmImages.TrackGain();
  ASSERT_EQ(g.size(), QSize(39, 176));
  EXPECT_EQ(QColor(g.pixel(8, 41 + 12 * 10)), QColor(57, 87, 128));
  const QImage& h = frmImages.TrackH();
  ASSERT_EQ(h.size(), QSize(233, 35));
  for (int x : {20, 120, 128, 168, 176, 216}) EXPECT_EQ(QColor(h.pixel(x, 3)), QColor(57, 87, 128)) << x;
  // Background samples: 124 and 172 lie midway between marks 8 pixels apart, 226 beyond the mark
  // at 216.
  for (int x : {124, 172, 226}) EXPECT_EQ(QColor(h.pixel(x, 3)), QColor(20, 20, 20)) << x;
}
