#include "ui/controls/uc_button.h"

#include <QPainter>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

using namespace ui::controls;

UCButton::UCButton(QWidget* parent) : ClickFace(parent) { resize(75, 25); }

void UCButton::Initialize(const QString& tCaption, std::int16_t tFontSize,
                          const QString& ttoolTip, std::int16_t tStatus, std::int32_t tBackColor,
                          std::int32_t tForeColor, bool tEnable, float tHeight, float tWidth) {
  setToolTip(ttoolTip);
  eEnabled(tEnable);
  fontSize_ = tFontSize;
  foreColor_ = ui::ColorFromBgr(std::uint32_t(tForeColor));
  eStatus(tStatus, tCaption);
  backColor_ = ui::ColorFromBgr(std::uint32_t(tBackColor));
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  CentreCaption();
  update();
}

void UCButton::myWait(std::int16_t tMousePointer) { SetPointer(tMousePointer); }
void UCButton::MousePointer(std::int16_t mpointer) { SetPointer(mpointer); }

void UCButton::cCaption(const QString& tCaption) {
  caption_ = tCaption;
  update();
}

void UCButton::eStatus(std::int16_t tStatus, const QString& tCaption) {
  myStatus = tStatus;
  caption_ = tCaption;
  CentreCaption();
  update();
}

void UCButton::CentreCaption() {
  const QSizeF s = CaptionSize();
  captionLeft_ = width() / 2.0 - s.width() / 2.0;
  captionTop_ = height() / 2.0 - s.height() / 2.0;
}

void UCButton::resizeEvent(QResizeEvent*) { CentreCaption(); }

void UCButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  const bool lit = myStatus == 1;
  DrawRoundedBox(p, rect(), ui::ColorFromBgr(lit ? ui::colours::kLit : ui::colours::kFill),
                 ui::ColorFromBgr(lit ? ui::colours::kLit : ui::colours::kBorder));
  p.setFont(CaptionFont(fontSize_, true));
  p.setPen(foreColor_);
  p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}
