#pragma once
// The compression graph of the dynamic-EQ window: the picture PicCmp (grid, diagonal,
// the band's curve, the readout label and the level marker) and its axis labels and
// titles in FramePicCmp.

#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;

namespace apps::dyneq {

class CmpPicture : public QWidget {
  Q_OBJECT
 public:
  explicit CmpPicture(QWidget* parent = nullptr);

  // -1 while a mouse button is held on the picture.
  std::int16_t CmpDragging = 0;
  QLabel* Label3() const { return label3_; }
  QWidget* Shape3() const { return shape3_; }
  // The marker's centre at (input, output) in dBu.
  void PlaceMarker(float input, float output);
  // Twips of a pixel position and back (the picture is 2940 twips square).
  float ToTwips(double px) const;
  double ToPixels(float twips) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void ShowReadout(QPointF pos);
  QLabel* label3_;
  QWidget* shape3_;
};

// PicCmp with its labels, built into the frame FramePicCmp (3675 x 3735 twips).
class CmpGraph {
 public:
  explicit CmpGraph(QWidget* frame);
  ~CmpGraph();
  CmpPicture* PicCmp() const { return pic_; }
  QLabel* LabelXGraph(int i) const { return x_[std::size_t(i)]; }
  QLabel* LabelYGraph(int i) const { return y_[std::size_t(i)]; }
  QLabel* LabelHTitle() const { return hTitle_; }
  // The grid step: scale, picture and label places (each written only when it differs).
  void DrawGrid();

 private:
  CmpPicture* pic_;
  std::array<QLabel*, 7> x_{}, y_{};
  QLabel* hTitle_;
  QWidget* vTitle_;
};

}  // namespace apps::dyneq
