#include "ui/controls/uc_combo_label.h"

#include <QPainter>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

using namespace ui::controls;

UCComboLabel::UCComboLabel(QWidget* parent) : ClickFace(parent) {
  captionBold_ = false;
  resize(100, 21);
}

void UCComboLabel::Initialize(const QString& tCaption, std::int16_t tFontSize,
                              const QString& ttoolTip, std::int32_t tBackColor,
                              std::int32_t tForeColor, bool tEnable, float tHeight,
                              float tWidth) {
  setToolTip(ttoolTip);
  eEnabled(tEnable);
  foreColor_ = ui::ColorFromBgr(std::uint32_t(tForeColor));
  fontSize_ = tFontSize;
  caption_ = tCaption;
  backColor_ = ui::ColorFromBgr(std::uint32_t(tBackColor));
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  ArrangeParts();
}

void UCComboLabel::cCaption(const QString& tCaption) {
  caption_ = tCaption;
  update();
}

void UCComboLabel::ArrangeParts() {
  captionLeft_ = TwPx(60);
  captionTop_ = height() / 2.0 - CaptionSize().height() / 2.0 - TwPx(15);
  update();
}

void UCComboLabel::resizeEvent(QResizeEvent*) { ArrangeParts(); }

void UCComboLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  DrawRoundedBox(p, rect(), Qt::black, ui::ColorFromBgr(0x848182));
  p.setFont(CaptionFont(fontSize_, false));
  p.setPen(foreColor_);
  p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}
