/*
 * Runs the common fader behaviour along a ready-made horizontal picture. As the picture is never
 * scaled, the thumb's limits are constants in twips and do not follow the widget size. Inizialize
 * stores the values and limits first and then places the thumb.
 */
#include "ui/controls/uc_slider_h.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

UCSliderH::UCSliderH(QWidget* parent) : FaderBase(true, parent) {
  posMin_ = 105;
  posMax_ = 3045;
  thumbCross_ = 150;
  // Gives the thumb a valid place, the left end, before Inizialize has supplied a range.
  thumbPos_ = posMin_;
  resize(TwPxInt(13020), TwPxInt(1800));
}

void UCSliderH::Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal,
                           bool tEnabled, float tHeight, float tWidth, bool ftDoubleClick,
                           std::int16_t tValDoubleClick) {
  ApplySettings(tSlMax, tSlMin, tSlVal, tEnabled, ftDoubleClick, tValDoubleClick);
  thumbCross_ = 150;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  posMin_ = 105;
  // The thumb travels 3045 - 105 = 2940 twips, whatever width the caller asks for.
  posMax_ = 3045;
  PlaceThumb();
  setEnabled(eEnabled);
}

void UCSliderH::Enabled(bool tEnable) { EnableFader(tEnable); }

void UCSliderH::Value(std::int16_t fValue) { SetValueQuiet(fValue); }

void UCSliderH::PaintTrack(QPainter& p) {
  p.fillRect(rect(), QColor(20, 20, 20));
  p.drawImage(0, 0, frmImages.TrackH());
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_slider_h.cpp"
