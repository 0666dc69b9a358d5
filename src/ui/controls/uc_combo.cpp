#include "ui/controls/uc_combo.h"

#include <QPainter>
#include <cmath>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

UCCombo::UCCombo(QWidget* parent) : ClickFace(parent) {
  captionBold_ = false;
  resize(100, 21);
}

void UCCombo::Initialize(const QString& tCaption, std::int16_t tFontSize,
                         const QString& ttoolTip, std::int32_t tBackColor,
                         std::int32_t tForeColor, bool tEnable, float tHeight, float tWidth) {
  setToolTip(ttoolTip);
  eEnabled(tEnable);
  CaptionRaise = 0;
  foreColor_ = ui::ColorFromBgr(std::uint32_t(tForeColor));
  fontSize_ = tFontSize;
  caption_ = tCaption;
  backColor_ = ui::ColorFromBgr(std::uint32_t(tBackColor));
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  ArrangeParts();
}

void UCCombo::cCaption(const QString& tCaption) {
  caption_ = tCaption;
  update();
}

void UCCombo::Center(std::int16_t tCenter) {
  CaptionRaise = tCenter;
  ArrangeParts();
}

void UCCombo::MousePointer(std::int16_t mpointer) { SetPointer(mpointer); }

QRectF UCCombo::ArrowRect() const {
  const QImage& a = frmImages.ComboArrow();
  // Whole pixels, so the picture is copied as it is.
  return QRectF(std::floor(width() - a.width() - TwPx(60)),
                std::floor(height() / 2.0 - a.height() / 2.0), a.width(), a.height());
}

void UCCombo::ArrangeParts() {
  captionLeft_ = TwPx(60);
  captionTop_ = height() / 2.0 - CaptionSize().height() / 2.0 - TwPx(CaptionRaise * 15.0);
  update();
}

void UCCombo::resizeEvent(QResizeEvent*) { ArrangeParts(); }

void UCCombo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  DrawRoundedBox(p, rect(), Qt::black, ui::ColorFromBgr(0x848182));
  p.setFont(CaptionFont(fontSize_, false));
  p.setPen(foreColor_);
  p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
  p.drawImage(ArrowRect().topLeft(), frmImages.ComboArrow());
}
