/*
 * Paints ready-made images and turns mouse events into signals, leaving their meaning to whoever
 * connects. The plot picture draws its surface's image, then the overlay on top. The button does
 * not change its picture when pressed; that takes a ShowPicture call.
 */
#include "ui/plotcore/widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace plotcore {

PlotPicture::PlotPicture(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent has to fill the whole widget before drawing
  // the image.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.drawImage(0, 0, surface_.Kept());
  if (overlay) overlay(p);
}

void PlotPicture::mousePressEvent(QMouseEvent* e) { emit pressed(e->position(), e->button()); }
void PlotPicture::mouseMoveEvent(QMouseEvent* e) { emit moved(e->position(), e->buttons()); }
void PlotPicture::mouseReleaseEvent(QMouseEvent* e) { emit released(e->position(), e->button()); }

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) { resize(22, 22); }

void ImageButton::SetPictures(const QImage& normal, const QImage& pressed, const QImage& disabled) {
  pictures_[0] = normal;
  pictures_[1] = pressed;
  pictures_[2] = disabled;
  update();
}

void ImageButton::ShowPicture(int index) {
  if (index < 0 || index > 2 || index == shown_) return;
  shown_ = index;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, pictures_[shown_]);
}

void ImageButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  down_ = true;
  emit pressed();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
  if (!down_) return;
  down_ = false;
  emit released();
  // Comes after released, and only with the pointer still inside, so dragging off the button
  // before letting go gives no click.
  if (rect().contains(e->position().toPoint())) emit clicked();
}

}  // namespace plotcore

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_widgets.cpp"
