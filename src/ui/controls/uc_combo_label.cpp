/*
 * Draws the field of UCCombo without its arrow, leaving clicks and caption to ClickFace.
 * Initialize and resizeEvent both end in ArrangeParts, so the caption keeps its place at any size.
 */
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
  InitFace(ttoolTip, tEnable, tFontSize, tForeColor, tBackColor);
  caption_ = tCaption;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  // Needed besides resizeEvent, which does not come if the size is unchanged.
  ArrangeParts();
}

// The same offset UCCombo gets from Center(1).
void UCComboLabel::ArrangeParts() { PlaceFieldCaption(15); }

void UCComboLabel::resizeEvent(QResizeEvent*) { ArrangeParts(); }

void UCComboLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintFace(p, Qt::black, ui::ColorFromBgr(0x848182));
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_combo_label.cpp"
