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
  // The caption colour follows the status, so the fore colour does not last.
  InitFace(ttoolTip, tEnable, tFontSize, tForeColor, tBackColor);
  eStatus(tStatus, tCaption);
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  CentreCaption();
  update();
}

void UCButtonPage::eStatus(std::int16_t tStatus, const QString& tCaption) {
  const bool lit = myStatus != tStatus;
  myStatus = tStatus;
  foreColor_ = tStatus == 1 ? ui::ColorFromBgr(ui::colours::kLit) : QColor(128, 128, 128);
  // The same status and caption where they were: nothing to paint again.
  if (RecentreCaption(tCaption) || lit) update();
}

void UCButtonPage::resizeEvent(QResizeEvent*) { CentreCaption(); }

void UCButtonPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintFace(p, Qt::black, foreColor_);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_button_page.cpp"
