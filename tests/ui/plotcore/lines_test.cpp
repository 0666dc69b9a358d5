// Polylines written into the image: both ends of a segment, column runs, clipping of
// points far outside, and the offset of a second pass.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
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

// A polyline is the union of its segments: the runs one pixel column shares are written
// once, and the pixels are those of each segment drawn alone.
TEST(Lines, PolylineIsTheUnionOfItsSegments) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> dy(-6, 6), far(-80, 120), coin(0, 9);
  for (int round = 0; round < 200; ++round) {
    // A thinned trace: a few points a column, now and then a step or a point far outside.
    std::vector<QPoint> pts;
    int y = 10;
    for (int x = -2; x < 42; ++x)
      for (int k = 0, n = 1 + coin(rng) % 4; k < n; ++k) {
        y += dy(rng);
        pts.emplace_back(coin(rng) == 0 ? far(rng) : x, coin(rng) == 0 ? far(rng) : y);
      }
    for (const QPoint offset : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
      QImage whole = Blank(), bySegment = Blank();
      plotcore::DrawPolyline(whole, pts, kInk, offset.x(), offset.y());
      for (std::size_t i = 1; i < pts.size(); ++i)
        plotcore::DrawPolyline(bySegment, std::span(pts).subspan(i - 1, 2), kInk, offset.x(), offset.y());
      ASSERT_EQ(whole, bySegment) << "round " << round;
    }
  }
}

// Grid rows and columns are the pixels the painter's aliased one-pixel line from edge to
// edge gives, inside and outside the image.
TEST(Lines, GridLinesAreThePaintersLines) {
  const QRgb grey = qRgb(64, 64, 64);
  for (int v = -2; v <= 42; ++v)
    for (int column = 0; column < 2; ++column) {
      QImage painted = Blank(), direct = Blank();
      {
        QPainter p(&painted);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(grey), 1));
        if (column) p.drawLine(QPointF(v, painted.height() - 1), QPointF(v, 0));
        else p.drawLine(QPointF(painted.width(), v), QPointF(0, v));
      }
      column ? plotcore::DrawColumn(direct, v, grey) : plotcore::DrawRow(direct, v, grey);
      EXPECT_EQ(painted, direct) << (column ? "column " : "row ") << v;
    }
}

}  // namespace
