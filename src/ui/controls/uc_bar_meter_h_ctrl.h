#pragma once
// Vertical segmented level meter painted through the shared 8-bit surface. It keeps no
// level: every printMeter repaints the whole bar.

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

class UCBarMeterHCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit UCBarMeterHCtrl(QWidget* parent = nullptr);

  // Paints the bar for a level in dB (0 = top of the scale), limited to -60..0.
  void printMeter(float valdB);

  // The scale of the present size (buffer rows, row 0 at the bottom).
  std::int32_t SurfaceHeightRows() const { return SurfaceHeight; }
  std::int32_t SegmentRow(int k) const { return SegmentRows[std::size_t(k - 1)]; }
  std::int32_t BottomRowIndex() const { return BottomRow; }
  // The bar as last painted: SurfaceWidth x SurfaceHeight, top row first.
  const QImage& Bar() const { return bar_; }
  // Buffer row of a level, by the scale.
  std::int32_t MeterRow(double v) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void CheckLayout();
  void ComputeMeterScale();
  void DrawMeterBar(double v);

  bool LayoutPending = false;
  std::int32_t SurfaceWidth = 7;
  std::int32_t SurfaceHeight = 0;
  double SegmentHeight = 0;
  std::array<std::int32_t, 12> SegmentRows{};
  std::int32_t BottomRow = 0;
  int layoutHeight_ = -1;  // the height the scale was computed for
  QImage bar_;
};
