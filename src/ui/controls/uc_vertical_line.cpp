#include "ui/controls/uc_vertical_line.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

UCverticalLine::UCverticalLine(QWidget* parent) : DragHandle(parent) {
  // Only the line and its knob are drawn: the curves behind stay visible.
  setCursor(Qt::SizeHorCursor);
  resize(TwPxInt(240), TwPxInt(4800));
}

QRect UCverticalLine::HandleRect() const {
  return QRect(0, int(height() * 0.1), TwPxInt(240), TwPxInt(120));
}

void UCverticalLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(255, 255, 0));
  const int x = TwPxInt(120);
  p.drawLine(x, 0, x, height());
  p.drawImage(HandleRect(), frmImages.LineHandle());
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_vertical_line.cpp"
