/*
 * Draws a field with a caption and an arrow picture on top of ClickFace. Each change of size or
 * raise goes through ArrangeParts, which places the caption again, while the arrow's place is
 * worked out from the current size at each paint.
 */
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
  InitFace(ttoolTip, tEnable, tFontSize, tForeColor, tBackColor);
  // Drops a raise set earlier, so Center has to be called after Initialize.
  CaptionRaise = 0;
  caption_ = tCaption;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  ArrangeParts();
}

void UCCombo::Center(std::int16_t tCenter) {
  CaptionRaise = tCenter;
  ArrangeParts();
}

void UCCombo::MousePointer(std::int16_t mpointer) { SetPointer(mpointer); }

QRectF UCCombo::ArrowRect() const {
  // The picture is centred in height and rounded down: a field 21 high with a picture 8 high gives
  // 10.5 - 4 = 6.5, so row 6.
  const QImage& a = frmImages.ComboArrow();
  // Whole pixels, so the picture is copied as it is.
  return QRectF(std::floor(width() - a.width() - TwPx(60)),
                std::floor(height() / 2.0 - a.height() / 2.0), a.width(), a.height());
}

void UCCombo::ArrangeParts() { PlaceFieldCaption(CaptionRaise * 15.0); }

void UCCombo::resizeEvent(QResizeEvent*) { ArrangeParts(); }

void UCCombo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintFace(p, Qt::black, ui::ColorFromBgr(0x848182));
  // Set after PaintFace, so this opacity applies to the arrow alone.
  if (!LooksEnabled()) p.setOpacity(ui::controls::kDisabledOpacity);
  p.drawImage(ArrowRect().topLeft(), frmImages.ComboArrow());
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_combo.cpp"
