#pragma once
// The two widgets every plot is made of: the plot picture, which shows its kept image and
// reports the mouse in its own pixels, and the image button with normal, pressed and
// disabled pictures.

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>

#include "ui/plotcore/surface.h"

namespace plotcore {

class PlotPicture : public QWidget {
  Q_OBJECT
 public:
  explicit PlotPicture(QWidget* parent);
  PlotSurface& Surface() { return surface_; }
  // Shows the kept image again (the drawing went into it).
  void Refresh() { update(); }
  // Drawn over the kept image without changing it (read-out line, markers).
  std::function<void(QPainter&)> overlay;

 signals:
  void pressed(QPointF pos, Qt::MouseButton button);
  void moved(QPointF pos, Qt::MouseButtons buttons);
  void released(QPointF pos, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  PlotSurface surface_;
};

class ImageButton : public QWidget {
  Q_OBJECT
 public:
  explicit ImageButton(QWidget* parent);
  // Picture 0 normal, 1 pressed, 2 disabled.
  void SetPictures(const QImage& normal, const QImage& pressed, const QImage& disabled);
  void ShowPicture(int index);
  int ShownPicture() const { return shown_; }

 signals:
  void pressed();
  void released();
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  QImage pictures_[3];
  int shown_ = 0;
  bool down_ = false;
};

}  // namespace plotcore
