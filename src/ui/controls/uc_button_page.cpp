#include "ui/controls/uc_button_page.h"

#include <QPainter>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

using namespace ui::controls;

UCButtonPage::UCButtonPage(QWidget* parent) : ClickFace(parent) { resize(75, 25); }

void UCButtonPage::Initialize(const QString& tCaption, std::int16_t tFontSize,
                              const QString& ttoolTip, std::int16_t tStatus,
                              std::int32_t tBackColor, std::int32_t tForeColor, bool tEnable,
                              float tHeight, float tWidth) {
  setToolTip(ttoolTip);
  eEnabled(tEnable);
  fontSize_ = tFontSize;
  // The caption colour follows the status, so the fore colour does not last.
  foreColor_ = ui::ColorFromBgr(std::uint32_t(tForeColor));
  eStatus(tStatus, tCaption);
  backColor_ = ui::ColorFromBgr(std::uint32_t(tBackColor));
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  CentreCaption();
  update();
}

void UCButtonPage::cCaption(const QString& tCaption) {
  caption_ = tCaption;
  update();
}

void UCButtonPage::eStatus(std::int16_t tStatus, const QString& tCaption) {
  myStatus = tStatus;
  caption_ = tCaption;
  foreColor_ = tStatus == 1 ? ui::ColorFromBgr(ui::colours::kLit) : QColor(128, 128, 128);
  CentreCaption();
  update();
}

void UCButtonPage::CentreCaption() {
  const QSizeF s = CaptionSize();
  captionLeft_ = width() / 2.0 - s.width() / 2.0;
  captionTop_ = height() / 2.0 - s.height() / 2.0;
}

void UCButtonPage::resizeEvent(QResizeEvent*) { CentreCaption(); }

void UCButtonPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  DrawRoundedBox(p, rect(), Qt::black, foreColor_);
  p.setFont(CaptionFont(fontSize_, true));
  p.setPen(foreColor_);
  p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}
