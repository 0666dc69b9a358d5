/*
 * Adds a two-state look to ClickFace: eStatus stores status and caption and asks for a repaint
 * only if something changed, and paintEvent picks the colours from myStatus.
 */
#include "ui/controls/uc_button.h"

#include <QPainter>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

using namespace ui::controls;

UCButton::UCButton(QWidget* parent) : ClickFace(parent) { resize(75, 25); }

void UCButton::Initialize(const QString& tCaption, std::int16_t tFontSize,
                          const QString& ttoolTip, std::int16_t tStatus, std::int32_t tBackColor,
                          std::int32_t tForeColor, bool tEnable, float tHeight, float tWidth) {
  InitFace(ttoolTip, tEnable, tFontSize, tForeColor, tBackColor);
  eStatus(tStatus, tCaption);
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  // Centred again because resize sends no event when the size stays the same and defers it while
  // the widget is hidden.
  CentreCaption();
  update();
}

void UCButton::myWait(std::int16_t tMousePointer) { SetPointer(tMousePointer); }
void UCButton::MousePointer(std::int16_t mpointer) { SetPointer(mpointer); }

void UCButton::eStatus(std::int16_t tStatus, const QString& tCaption) {
  // True when the status changed, not when the button is lit. RecentreCaption stands first in the
  // test below so that it runs in either case.
  const bool lit = myStatus != tStatus;
  myStatus = tStatus;
  // The same status and caption where they were: nothing to paint again.
  if (RecentreCaption(tCaption) || lit) update();
}

void UCButton::resizeEvent(QResizeEvent*) { CentreCaption(); }

void UCButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool lit = myStatus == 1;
  PaintFace(p, ui::ColorFromBgr(lit ? ui::colours::kLit : ui::colours::kFill),
            ui::ColorFromBgr(lit ? ui::colours::kLit : ui::colours::kBorder));
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_button.cpp"
