/*
 * Joins the common fader behaviour of FaderBase to a track drawn for the current widget size.
 * DrawFader builds the track image and derives from it the range the thumb may travel; PaintTrack
 * then only shows that image. The public setters hand their values on to the base.
 */
#include "ui/controls/uc_slider.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

UCSlider::UCSlider(QWidget* parent) : FaderBase(false, parent) {
  resize(TwPxInt(690), TwPxInt(3180));
}

void UCSlider::Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal,
                          bool tEnabled, float tHeight, float tWidth, bool ftDoubleClick,
                          std::int16_t tValDoubleClick) {
  ApplySettings(tSlMax, tSlMin, tSlVal, tEnabled, ftDoubleClick, tValDoubleClick);
  // Width comes first here, the reverse of this method's own parameter order.
  SizeTrack(tWidth, tHeight);
  setEnabled(eEnabled);
}

void UCSlider::LedVisible(bool) {}
void UCSlider::LedColor(std::int16_t) {}

void UCSlider::Enabled(bool tEnable) { EnableFader(tEnable); }

void UCSlider::Value(std::int16_t fValue) { SetValueQuiet(fValue); }

void UCSlider::DrawFader() {
  const QImage& thumb = frmImages.ImageThumb_0(0);
  track_ = DrawTrackSurface(width(), height(), 10, thumb.height(), thumb.width());
  // Without an image the thumb limits keep their earlier values.
  if (track_.image.isNull()) return;
  // Centres the thumb across the track: a width of 46 and a thumb 20 wide give 23 - 10 = 13.
  thumbCross_ = width() / 2.0 - thumb.width() / 2.0;
  posMin_ = track_.SurfaceTop - 2;
  posMax_ = RoundEven((track_.SurfaceHeight - track_.f - 1) - thumb.height() / 2.0 + 5);
  update();
}

void UCSlider::PaintTrack(QPainter& p) { PaintDrawnTrack(p, rect(), track_); }

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_slider.cpp"
