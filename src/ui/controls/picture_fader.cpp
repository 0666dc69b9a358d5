/*
 * Sets up a fader whose size, thumb position and travel come from a pre-drawn track picture, and
 * paints that track with an optional LED on top.
 */
#include "ui/controls/picture_fader.h"

#include <QPainter>

#include "ui/controls/frm_images.h"
#include "ui/controls/uc_shape_text.h"

namespace ui::controls {

// The track is kept by reference, so the image must outlive the fader.
PictureFader::PictureFader(const QImage& track, int thumbTopMax, bool hasLed, QWidget* parent)
    : BoxedFader(570, parent), track_(track), thumbTopMax_(thumbTopMax), hasLed_(hasLed) {
  box_->move(1, 0);
  resize(track_.size());
}

void PictureFader::Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal,
                              bool tEnabled, std::int16_t tFontSize, const QString& tText,
                              bool tDecimal, bool ftDoubleClick, std::int16_t tValDoubleClick) {
  box_->Inizialize(tFontSize, tText, tDecimal, 255, 570);
  box_->move(1, 0);
  ApplySettings(tSlMax, tSlMin, tSlVal, tEnabled, ftDoubleClick, tValDoubleClick);
  // The size is the track picture's, in whole pixels.
  resize(track_.size());
  const QImage& thumb = frmImages.ImageThumb_0(0);
  // Centres the thumb on the track: for a 39-pixel track and the 15-pixel thumb, 19.5 - 7.5 = 12.
  // The thumb looks share one size, so measuring look 0 is enough.
  thumbCross_ = track_.width() / 2.0 - thumb.width() / 2.0;
  posMax_ = thumbTopMax_;
  posMin_ = 27;
  PlaceThumb();
  FinishSetUp();
}

void PictureFader::PaintTrack(QPainter& p) {
  p.fillRect(rect(), QColor(20, 20, 20));
  p.drawImage(0, 0, track_);
  // Drawn last, so the LED covers the track at columns 33 to 38.
  if (hasLed_ && ledVisible_) p.drawImage(QRect(33, 24, 6, 6), led_);
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_picture_fader.cpp"
