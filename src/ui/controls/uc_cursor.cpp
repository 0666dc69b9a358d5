/*
 * Shows one of two handle pictures: a press selects the highlighted one, and FillColor sets either
 * and restores the fixed size.
 */
#include "ui/controls/uc_cursor.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

UCCursor::UCCursor(QWidget* parent) : DragHandle(parent) {
  setCursor(Qt::SizeAllCursor);
  resize(TwPxInt(135), TwPxInt(135));
}

void UCCursor::FillColor(std::int16_t indexColor) {
  if (look_ != indexColor) {
    // Any nonzero index counts as 1, so look_ only ever selects picture 0 or 1.
    look_ = indexColor ? 1 : 0;
    update();
  }
  const int side = TwPxInt(135);
  if (width() != side || height() != side) resize(side, side);
}

void UCCursor::Pressed() {
  look_ = 1;
  update();
}

void UCCursor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.drawImage(rect(), frmImages.CursorHandle(look_));
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_cursor.cpp"
