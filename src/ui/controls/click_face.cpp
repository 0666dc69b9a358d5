#include "ui/controls/click_face.h"

#include <QFontMetricsF>
#include <QMouseEvent>

#include "ui/controls/flat_paint.h"

namespace ui::controls {

ClickFace::ClickFace(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetPointer(99);
}

void ClickFace::eEnabled(bool tEnable) {
  myEnable = tEnable;
  SetPointer(tEnable ? 99 : 0);
}

void ClickFace::SetPointer(int code) {
  pointer_ = code;
  setCursor(PointerCursor(code));
}

QSizeF ClickFace::CaptionSize() const {
  QFontMetricsF fm(CaptionFont(fontSize_, captionBold_));
  return QSizeF(fm.horizontalAdvance(caption_), fm.height());
}

QRectF ClickFace::CaptionRect() const {
  return QRectF(QPointF(captionLeft_, captionTop_), CaptionSize());
}

void ClickFace::mousePressEvent(QMouseEvent* e) {
  pressed_ = rect().contains(e->position().toPoint());
}

void ClickFace::mouseReleaseEvent(QMouseEvent* e) {
  const bool was = pressed_;
  pressed_ = false;
  if (was && myEnable && rect().contains(e->position().toPoint())) emit Click();
}

}  // namespace ui::controls
