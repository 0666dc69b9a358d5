/*
 * Supplies the shared fonts, boxes, dimming, cursors and input codes of the controls. The
 * functions keep no state between calls, and the two that change painter settings save and restore
 * them, so a caller's pen, brush and opacity survive.
 */
#include "ui/controls/flat_paint.h"

#include <QPainter>
#include <QStringList>
#include <QWidget>

namespace ui::controls {

QFont CaptionFont(double pointSize, bool bold, bool arial) {
  QFont f;
  // Qt takes the first family that is installed.
  f.setFamilies(arial ? QStringList{"Arial", "Liberation Sans", "DejaVu Sans"}
                      : QStringList{"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans"});
  f.setStyleHint(QFont::SansSerif);
  // Narrow letters, close to the classic control font's widths.
  f.setStretch(QFont::Condensed);
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

void DrawRoundedBox(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border,
                    double radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(border, 1.0));
  p.setBrush(fill);
  // A one-pixel pen is centred on its path; the half-pixel inset puts it on whole pixels inside
  // rect.
  p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

QColor Dimmed(const QColor& c, const QColor& toward) {
  // Whole-number halves: 192 towards 20 gives 106. Alpha is not carried over.
  return QColor((c.red() + toward.red()) / 2, (c.green() + toward.green()) / 2, (c.blue() + toward.blue()) / 2);
}

void DimIfDisabled(QPainter& p, const QWidget& w, bool enabled) {
  if (enabled && w.isEnabled()) return;
  p.save();
  // The caller may have left a lower opacity, which would weaken the veil. At alpha 150 of 255, a
  // channel of 192 ends near 91.
  p.setOpacity(1.0);
  p.fillRect(w.rect(), QColor(20, 20, 20, 150));
  p.restore();
}

QCursor PointerCursor(int code) {
  switch (code) {
    case 11:
      return QCursor(Qt::WaitCursor);
    case 99:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

std::int16_t ButtonCode(Qt::MouseButtons b) {
  std::int16_t c = 0;
  // The codes are bits that add up: left and right held together give 3.
  if (b & Qt::LeftButton) c |= 1;
  if (b & Qt::RightButton) c |= 2;
  if (b & Qt::MiddleButton) c |= 4;
  return c;
}

std::int16_t ShiftCode(Qt::KeyboardModifiers m) {
  std::int16_t c = 0;
  if (m & Qt::ShiftModifier) c |= 1;
  if (m & Qt::ControlModifier) c |= 2;
  if (m & Qt::AltModifier) c |= 4;
  return c;
}

}  // namespace ui::controls
