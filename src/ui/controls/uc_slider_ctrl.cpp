/*
 * Stacks a value box above a drawn track and lays out both from the same measurements. DrawFader
 * draws the track below the box, fits the box to the track's left edge and width, and sets the
 * thumb's limits. PaintTrack shows the stored image with the LED over it.
 */
#include "ui/controls/uc_slider_ctrl.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/uc_shape_text.h"

using namespace ui::controls;

UCSliderCtrl::UCSliderCtrl(QWidget* parent) : BoxedFader(675, parent) {
  resize(TwPxInt(675), TwPxInt(3480));
}

void UCSliderCtrl::Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal,
                              bool tEnabled, float tHeight, float tWidth,
                              std::int16_t tFontSize, const QString& tText, bool tDecimal,
                              bool ftDoubleClick, std::int16_t tValDoubleClick) {
  // The height of 255 twips must match the one in DrawFader, which reserves that strip above the
  // track.
  box_->Inizialize(tFontSize, tText, tDecimal, 255, tWidth);
  ApplySettings(tSlMax, tSlMin, tSlVal, tEnabled, ftDoubleClick, tValDoubleClick);
  SizeTrack(tWidth, tHeight);
  FinishSetUp();
  update();
}

void UCSliderCtrl::DrawFader() {
  const QImage& thumb = frmImages.ImageThumb_0(0);
  const int boxH = TwPxInt(255);
  track_ = DrawTrackSurface(width(), height(), boxH + 10, thumb.height(), thumb.width());
  if (track_.image.isNull()) return;  // too small for a track: what was drawn stays
  // Replaces the width given at set-up, so the box lines up with the drawn track instead of the
  // whole widget.
  box_->setGeometry(int(track_.SurfaceLeft), 0, track_.SurfaceWidth, boxH);
  thumbCross_ = width() / 2.0 - thumb.width() / 2.0;
  posMin_ = RoundEven(track_.SurfaceTop);
  posMax_ = RoundEven(thumb.height() / 2.0 + (track_.SurfaceHeight - track_.f - 1) - 2);
  update();
}

void UCSliderCtrl::PaintTrack(QPainter& p) {
  PaintDrawnTrack(p, rect(), track_);
  // Drawn after the track, which would otherwise cover it; its place is fixed in pixels and does
  // not follow the widget size.
  if (ledVisible_) p.drawImage(QRect(35, 24, 6, 6), led_);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_slider_ctrl.cpp"
