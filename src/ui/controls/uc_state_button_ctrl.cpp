/*
 * Shows a caption on a face that is lit or unlit and reports a click when press and release both
 * land on it. Changes of state, caption or size set LayoutPending and go through CheckLayout to
 * DrawSurface, which stores the face as an image. The caption is not part of that image:
 * paintEvent writes it on top. SurfaceWidth and SurfaceHeight, set while drawing, also bound the
 * click area.
 */
#include "ui/controls/uc_state_button_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/state.h"

using namespace ui::controls;

UCStateButtonCtrl::UCStateButtonCtrl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(PointerCursor(99));
  resize(61, 21);
}

void UCStateButtonCtrl::Inizialize(std::int16_t tFontSize, std::int16_t tActived,
                                   const QString& tlabel, const QString& ttoolTip,
                                   std::int32_t tLabelColor, float tHeight, float tWidth) {
  FontSize = tFontSize;
  caption_ = tlabel;
  labelColor_ = ui::ColorFromBgr(std::uint32_t(tLabelColor));
  setToolTip(ttoolTip);
  Actived = tActived;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  LayoutPending = true;
  CheckLayout();
}

void UCStateButtonCtrl::ToolTip(const QString& ttoolTip) { setToolTip(ttoolTip); }

void UCStateButtonCtrl::PrintBtn(std::int16_t tActived, const QString& tlabel) {
  Actived = tActived;
  caption_ = tlabel;
  // A new state needs a new face, and the redraw also schedules the paint that shows the new
  // caption.
  LayoutPending = true;
  CheckLayout();
}

void UCStateButtonCtrl::eCaption(const QString& tlabel) {
  caption_ = tlabel;
  LayoutPending = true;
  CheckLayout();
}

void UCStateButtonCtrl::Enabled(bool tEnabled) {
  // The widget stays enabled for Qt and still receives the mouse; the release handler checks this
  // flag.
  clickEnabled_ = tEnabled;
  update();
}

void UCStateButtonCtrl::resizeEvent(QResizeEvent*) {
  LayoutPending = true;
  CheckLayout();
}

void UCStateButtonCtrl::CheckLayout() {
  // An empty widget keeps the request pending until it has a size.
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawSurface();
  LayoutPending = false;
}

void UCStateButtonCtrl::DrawSurface() {
  const QSize s = dib::FaceSize(width(), height());
  SurfaceHeight = s.height();
  SurfaceWidth = s.width();
  if (FontSize < 8) FontSize = 8;
  InitDibInfo(SurfaceWidth, SurfaceHeight);
  dib::ResetPixels(SurfaceWidth, SurfaceHeight);
  // Only the value 1 lights the face; any other number gives the unlit look.
  const bool lit = Actived == 1;
  dib::FillFace(SurfaceWidth, SurfaceHeight, lit ? dib::kLitBorder : dib::kBorder,
                lit ? dib::kLitFill : dib::kFill);
  face_ = dib::ToImage();
  update();
}

void UCStateButtonCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  if (!face_.isNull()) p.drawImage(0, 0, face_);
  // The lower limit is repeated because FontSize is public and may change after the last
  // DrawSurface.
  p.setFont(CaptionFont(std::max<int>(FontSize, 8), true));
  p.setPen(labelColor_);
  p.drawText(QRect(0, 0, SurfaceWidth, SurfaceHeight), Qt::AlignCenter, caption_);
  DimIfDisabled(p, *this, clickEnabled_);
}

void UCStateButtonCtrl::mousePressEvent(QMouseEvent* e) {
  // For a 61 x 21 face this accepts x 0..60 and y 0..20. Before the first drawing the area is
  // empty and no press counts.
  pressed_ = QRect(0, 0, SurfaceWidth, SurfaceHeight).contains(e->position().toPoint());
}

void UCStateButtonCtrl::mouseReleaseEvent(QMouseEvent* e) {
  const bool was = pressed_;
  // Cleared before the test, so a release outside the face also ends the press. The enabled flag
  // is read at release, so disabling the button during a press cancels the click.
  pressed_ = false;
  if (was && clickEnabled_ && QRect(0, 0, SurfaceWidth, SurfaceHeight).contains(e->position().toPoint()))
    emit Click();
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_state_button_ctrl.cpp"
