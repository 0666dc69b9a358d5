#include "ui/controls/click_face.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "ui/common/display.h"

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

void ClickFace::cCaption(const QString& tCaption) {
  caption_ = tCaption;
  update();
}

void ClickFace::SetPointer(int code) {
  pointer_ = code;
  setCursor(PointerCursor(code));
}

void ClickFace::InitFace(const QString& toolTip, bool enable, double fontSize,
                         std::int32_t foreColor, std::int32_t backColor) {
  setToolTip(toolTip);
  eEnabled(enable);
  fontSize_ = fontSize;
  foreColor_ = ui::ColorFromBgr(std::uint32_t(foreColor));
  backColor_ = ui::ColorFromBgr(std::uint32_t(backColor));
}

void ClickFace::CentreCaption() {
  const QSizeF s = CaptionSize();
  captionLeft_ = width() / 2.0 - s.width() / 2.0;
  captionTop_ = height() / 2.0 - s.height() / 2.0;
}

void ClickFace::PlaceFieldCaption(double raiseTw) {
  captionLeft_ = TwPx(60);
  captionTop_ = height() / 2.0 - CaptionSize().height() / 2.0 - TwPx(raiseTw);
  update();
}

void ClickFace::PaintFace(QPainter& p, const QColor& fill, const QColor& border) {
  p.fillRect(rect(), backColor_);
  DrawRoundedBox(p, rect(), fill, border);
  p.setFont(CaptionFont(fontSize_, captionBold_));
  p.setPen(foreColor_);
  p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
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
