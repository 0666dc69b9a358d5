// Polylines written into the image: both ends of a segment, column runs, clipping of
// points far outside, and the offset of a second pass.

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "ui/plotcore/lines.h"

namespace {

constexpr QRgb kInk = 0xFF00FF00u;

int Count(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == kInk;
  return n;
}

QImage Blank() {
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::black);
  return img;
}

TEST(Lines, SegmentsRunsAndClipping) {
  struct Case {
    const char* what;
    std::vector<QPoint> pts;
    int pixels;
  };
  const std::vector<Case> cases = {
      {"row, both ends", {{2, 3}, {11, 3}}, 10},
      {"column run up", {{5, 15}, {5, 4}}, 12},
      {"diagonal", {{0, 0}, {9, 9}}, 10},
      {"far outside both sides of a row", {{-30000, 7}, {30000, 7}}, 40},
      {"far outside a column", {{8, -32767}, {8, 32767}}, 20},
      {"wholly outside", {{-50, -5}, {-10, 30}}, 0},
      {"one point", {{3, 3}}, 1},
      {"one point outside", {{40, 3}}, 0},
      {"shared corner drawn once", {{0, 5}, {4, 5}, {4, 9}}, 9},
  };
  for (const Case& c : cases) {
    QImage img = Blank();
    plotcore::DrawPolyline(img, c.pts, kInk);
    EXPECT_EQ(Count(img), c.pixels) << c.what;
  }
  // A second pass one row down makes a two-pixel row.
  QImage img = Blank();
  const std::vector<QPoint> row{{0, 10}, {39, 10}};
  plotcore::DrawPolyline(img, row, kInk);
  plotcore::DrawPolyline(img, row, kInk, 0, 1);
  EXPECT_EQ(img.pixel(20, 10), kInk);
  EXPECT_EQ(img.pixel(20, 11), kInk);
  EXPECT_EQ(Count(img), 80);
}

}  // namespace
