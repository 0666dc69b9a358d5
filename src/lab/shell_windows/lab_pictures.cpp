/*
 * Paints the window's small pictures with QPainter instead of loading image files. Each function
 * makes its own pixmap, fills it, draws on it and returns it by value, so the functions share
 * nothing but the three colours and the transparent canvas helper. Sizes come from the caller, and
 * most shapes are fractions of them. QPixmap needs the Qt GUI application object, so call these
 * only after it exists.
 */
#include "lab/shell_windows/lab_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lab::windows {

namespace {

// Amber marks what is lit or highlighted, the light grey draws outlines, and the dark grey shows
// the off state and background lines.
const QColor kLit(0xFA, 0xA0, 0x1C);
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kDim(0x60, 0x60, 0x60);

// A new QPixmap has undefined content; without the fill, leftover pixels would show around the
// drawing.
QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

}  // namespace

QPixmap ToolBarPicture(ToolPicture kind, int size) {
  QPixmap pm = Blank(size, size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kGrey, 1.6));
  // Positions below are fractions of the size, so the drawing scales; the pen width of 1.6 and the
  // corner radius of 3 stay in pixels. The switch has no default, so a kind without a case gives a
  // fully transparent picture.
  const double s = size;
  const QRectF box(s * 0.14, s * 0.14, s * 0.72, s * 0.72);
  switch (kind) {
    case ToolPicture::Upload:
      p.drawRoundedRect(box, 3, 3);
      p.drawLine(QPointF(s / 2, s * 0.7), QPointF(s / 2, s * 0.3));
      p.drawLine(QPointF(s / 2, s * 0.3), QPointF(s * 0.35, s * 0.45));
      p.drawLine(QPointF(s / 2, s * 0.3), QPointF(s * 0.65, s * 0.45));
      break;
    case ToolPicture::AddSession:
      p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.8));
      p.drawLine(QPointF(s * 0.2, s / 2), QPointF(s * 0.8, s / 2));
      break;
    case ToolPicture::SaveInSession:
    case ToolPicture::SaveProject:
      p.drawRect(box);
      p.drawRect(QRectF(s * 0.3, s * 0.14, s * 0.4, s * 0.25));
      p.drawRect(QRectF(s * 0.26, s * 0.55, s * 0.48, s * 0.31));
      // Both save pictures share the disk shape; only this amber stripe, inside the lower
      // rectangle, tells the project one from the session one.
      if (kind == ToolPicture::SaveProject) p.fillRect(QRectF(s * 0.3, s * 0.6, s * 0.4, s * 0.06), kLit);
      break;
    case ToolPicture::Settings: {
      p.drawEllipse(QPointF(s / 2, s / 2), s * 0.14, s * 0.14);
      for (int i = 0; i < 8; ++i) {
        // Eight spokes, 45 degrees apart, run from 0.22 to 0.34 of the size and so stay clear of
        // the hub, whose radius is 0.14.
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(s / 2 + std::cos(a) * s * 0.22, s / 2 + std::sin(a) * s * 0.22),
                   QPointF(s / 2 + std::cos(a) * s * 0.34, s / 2 + std::sin(a) * s * 0.34));
      }
      break;
    }
    case ToolPicture::LoadProject: {
      QPainterPath folder;
      folder.moveTo(s * 0.12, s * 0.3);
      folder.lineTo(s * 0.4, s * 0.3);
      folder.lineTo(s * 0.46, s * 0.38);
      folder.lineTo(s * 0.88, s * 0.38);
      folder.lineTo(s * 0.88, s * 0.8);
      folder.lineTo(s * 0.12, s * 0.8);
      folder.closeSubpath();
      p.drawPath(folder);
      break;
    }
  }
  return pm;
}

QPixmap PlotViewPicture(int plots, bool on, int size) {
  QPixmap pm = Blank(size, size);
  QPainter p(&pm);
  const QColor c = on ? kLit : kDim;
  p.setPen(c);
  p.drawRect(QRect(2, 2, size - 5, size - 5));
  const int inner = size - 10;
  const int gap = 2;
  // The bars share the inner height left after the gaps, and plots is a divisor, so it must be at
  // least 1. With size 32 and three plots, inner is 22 and h is (22 - 4) / 3 = 6, which puts bars
  // at y 5, 13 and 21. A remainder of the division stays empty below the last bar.
  const int h = (inner - gap * (plots - 1)) / plots;
  for (int i = 0; i < plots; ++i) p.fillRect(QRect(5, 5 + i * (h + gap), size - 10, h), c);
  return pm;
}

QPixmap ProcessingPicture(int frame, int size) {
  QPixmap pm = Blank(size, size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    // Frame 0 lights no dot, but later multiples of 8 light dot 0, so a caller may keep counting
    // up without wrapping. Since y grows downwards, rising frames move the light clockwise: frame
    // 10 lights dot 2, at the bottom.
    const bool lit = frame > 0 && (i == frame % 8);
    p.setBrush(lit ? kLit : kDim);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size / 2.0 + std::cos(a) * size * 0.32, size / 2.0 + std::sin(a) * size * 0.32),
                  size * 0.08, size * 0.08);
  }
  return pm;
}

QPixmap DecorationPicture(int width, int height) {
  QPixmap pm = Blank(width, height);
  QPainter p(&pm);
  // Both ends have the same y, so the shade changes only from left to right.
  QLinearGradient g(0, 0, width, 0);
  g.setColorAt(0, QColor(0x18, 0x18, 0x18));
  g.setColorAt(1, QColor(0x50, 0x50, 0x50));
  p.fillRect(pm.rect(), g);
  return pm;
}

QPixmap CheckPicture(bool checked, int size) {
  QPixmap pm = Blank(size, size);
  QPainter p(&pm);
  p.setPen(kGrey);
  // A one-pixel outline covers one pixel more than the rectangle's width and height, hence size -
  // 1 to keep the right and bottom edges inside the pixmap.
  p.drawRect(QRect(0, 0, size - 1, size - 1));
  if (checked) p.fillRect(QRect(3, 3, size - 6, size - 6), kLit);
  return pm;
}

QPixmap SpeakerPicture(int index, int width, int height) {
  QPixmap pm(width, height);
  pm.fill(QColor(0x10, 0x10, 0x10));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kDim, 2));
  const double groundY = height * 0.85;
  p.drawLine(QPointF(width * 0.05, groundY), QPointF(width * 0.95, groundY));
  // The cabinet: hung high, standing on the floor, or tilted on the floor as a monitor.
  const double w = width * 0.16, h = height * 0.32;
  // With a height of 200 the ground is at 170 and the cabinet is 64 high: index 0 spans 24 to 88,
  // while index 1 spans 106 to 170 and stands on the ground.
  QRectF cab(width * 0.2, index == 0 ? height * 0.12 : groundY - h, w, h);
  p.setPen(QPen(kGrey, 2));
  p.save();
  if (index == 2) {
    cab = QRectF(width * 0.2, groundY - h * 0.6, w * 1.4, h * 0.6);
    // Moving the origin to the centre and back makes the cabinet turn about its own middle. That
    // point does not move, so cab.center() is still right for the dashed line drawn after
    // restore(), which keeps the tilt off the microphone.
    p.translate(cab.center());
    p.rotate(-20);
    p.translate(-cab.center());
  }
  p.drawRect(cab);
  p.restore();
  if (index == 0) p.drawLine(QPointF(cab.center().x(), 0), QPointF(cab.center().x(), cab.top()));
  // The microphone.
  p.setPen(QPen(kLit, 2));
  const QPointF mic(width * 0.75, groundY - height * 0.25);
  p.drawLine(mic, QPointF(mic.x(), groundY));
  p.drawEllipse(mic, 5, 5);
  p.setPen(QPen(kLit, 1, Qt::DashLine));
  p.drawLine(cab.center(), mic);
  return pm;
}

QPixmap SpeakerSidePicture(int index, int width, int height) {
  QPixmap pm(width, height);
  pm.fill(QColor(0x10, 0x10, 0x10));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kGrey, 2));
  const double groundY = height * 0.85;
  p.drawLine(QPointF(width * 0.05, groundY), QPointF(width * 0.95, groundY));
  // Obstacles around the cabinet: walls for a standing cabinet, the stage for a monitor.
  p.setPen(QPen(kDim, 2, Qt::DashLine));
  if (index == 0) {
    p.drawLine(QPointF(width * 0.1, height * 0.1), QPointF(width * 0.1, groundY));
    p.drawLine(QPointF(width * 0.9, height * 0.1), QPointF(width * 0.9, groundY));
  } else {
    p.drawRect(QRectF(width * 0.3, groundY - height * 0.15, width * 0.4, height * 0.15));
  }
  p.setPen(QPen(kGrey, 2));
  // The cabinet's bottom edge is 0.15 of the height above the ground, exactly the top of the box
  // drawn for a non-zero index. With a height of 200 the cabinet spans 80 to 140 and the box 140
  // to 170.
  p.drawRect(QRectF(width * 0.42, groundY - height * 0.45, width * 0.16, height * 0.3));
  return pm;
}

}  // namespace lab::windows
