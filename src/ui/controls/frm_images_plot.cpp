// The plot pictures of the shared store: axis buttons, tick boxes, the dynamic-EQ caption.

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/controls/frm_images.h"

namespace {

// look: 0 normal, 1 pressed, 2 disabled; symbol: 0 reset, 1 zoom in, 2 zoom out,
// 3 shift down, 4 shift up.
QImage MakeAxisButton(int code) {
  // The tens digit is the symbol and the units digit the look, so code 32 gives symbol 3, shift
  // down, in look 2, disabled.
  const int symbol = code / 10, look = code % 10;
  QImage img(22, 22, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(20, 20, 20));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor face = look == 1 ? QColor(250, 160, 28) : look == 2 ? QColor(45, 45, 45) : QColor(100, 100, 100);
  const QColor edge = look == 1 ? QColor(250, 160, 28) : look == 2 ? QColor(70, 70, 70) : QColor(131, 99, 82);
  const QColor ink = look == 1 ? QColor(20, 20, 20) : look == 2 ? QColor(90, 90, 90) : QColor(235, 235, 235);
  p.setPen(QPen(edge, 1));
  p.setBrush(face);
  // Starting at 0.5 with a one-pixel pen, the outline fills the outermost pixels of the 22 x 22
  // picture exactly.
  p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 3, 3);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  switch (symbol) {
    case 0: {  // reset: a circular arrow
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
      // arc starts at 60 degrees and spans 280, which leaves an 80-degree gap on the right; the
      // head drawn below sits at the 60-degree end.
      p.drawArc(QRectF(5.5, 5.5, 11, 11), 60 * 16, 280 * 16);
      QPainterPath head;
      head.moveTo(14.5, 3.5);
      head.lineTo(17.5, 7.5);
      head.lineTo(12.5, 8.5);
      head.closeSubpath();
      p.fillPath(head, ink);
      break;
    }
    case 1:  // zoom in: a magnifier with "+"
    case 2:  // zoom out: with "-"
      p.drawEllipse(QRectF(4, 4, 10, 10));
      p.drawLine(QPointF(13, 13), QPointF(17.5, 17.5));
      // The sign gets a thinner pen than the lens and handle. Its strokes cross at (9, 9), the
      // centre of the lens.
      p.setPen(QPen(ink, 1.5));
      p.drawLine(QPointF(6.5, 9), QPointF(11.5, 9));
      if (symbol == 1) p.drawLine(QPointF(9, 6.5), QPointF(9, 11.5));
      break;
    // Symbols 3 and 4 come here. The head's base lies on row 11 either way, and the shaft runs
    // from there to the side away from the tip: up to row 5 for down, down to row 17 for up.
    default: {  // shift: an arrow down or up between two bars
      const bool up = symbol == 4;
      QPainterPath a;
      if (up) {
        a.moveTo(11, 4);
        a.lineTo(17, 11);
        a.lineTo(5, 11);
      } else {
        a.moveTo(11, 18);
        a.lineTo(17, 11);
        a.lineTo(5, 11);
      }
      a.closeSubpath();
      p.fillPath(a, ink);
      p.drawLine(QPointF(11, up ? 11 : 5), QPointF(11, up ? 17 : 11));
      break;
    }
  }
  return img;
}

QImage MakeCheckBox(int ticked) {
  QImage img(13, 13, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(32, 32, 32));
  QPainter p(&img);
  p.setPen(QColor(192, 192, 192));
  p.setBrush(QColor(20, 20, 20));
  p.drawRect(0, 0, 12, 12);
  if (ticked) {
    // Antialiasing is switched on only after the frame is drawn; with it on, the frame's
    // whole-number coordinates would smear each line over two pixel rows.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(250, 160, 28), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(5.5, 9), QPointF(10, 3.5)}));
  }
  return img;
}

QImage MakeCaption(int language) {
  QImage img(200, 22, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(20, 20, 20));
  QPainter p(&img);
  QFont f(QStringLiteral("Arial"));
  // A size in pixels keeps the caption fitted to the 22-pixel picture whatever the screen's DPI.
  // Drawing text needs a running QGuiApplication, so this picture can't be requested before one
  // exists.
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(250, 160, 28));
  const QString text = language == 1 ? QStringLiteral("幅度 [dB/Hz]") : QStringLiteral("MAGNITUDE [dB/Hz]");
  p.drawText(QRect(4, 0, 196, 22), Qt::AlignLeft | Qt::AlignVCenter, text);
  return img;
}

}  // namespace

const QImage& FrmImages::ImageToOriginal(int index) const {
  // All five axis getters share one key and add their symbol times ten. The look is clamped before
  // the addition, so an index of 12 becomes 2 and can't run into the next symbol's codes.
  return Cached("axis", MakeAxisButton, 0 + std::clamp(index, 0, 2));
}
const QImage& FrmImages::ImageZoomPiu(int index) const {
  return Cached("axis", MakeAxisButton, 10 + std::clamp(index, 0, 2));
}
const QImage& FrmImages::ImageZoomMeno(int index) const {
  return Cached("axis", MakeAxisButton, 20 + std::clamp(index, 0, 2));
}
const QImage& FrmImages::ImageShiftYDown(int index) const {
  return Cached("axis", MakeAxisButton, 30 + std::clamp(index, 0, 2));
}
const QImage& FrmImages::ImageShiftYUp(int index) const {
  return Cached("axis", MakeAxisButton, 40 + std::clamp(index, 0, 2));
}
const QImage& FrmImages::ImgCheckBox(int index) const {
  // Any non-zero value counts as ticked, -1 included.
  return Cached("check", MakeCheckBox, index ? 1 : 0);
}
const QImage& FrmImages::ImageMgnEnCn(int index) const {
  // Every index other than 1 gives the English caption.
  return Cached("mgn", MakeCaption, index == 1 ? 1 : 0);
}
