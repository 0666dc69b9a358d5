/*
 * Joins a fader to a text box and an LED state, keeping valueText beside the text given to the
 * box. Text typed in the box goes out again as this class's own TextKeyPress signal. A derived
 * class calls FinishSetUp last, once eEnabled holds its final value.
 */
#include "ui/controls/boxed_fader.h"

#include "ui/controls/frm_images.h"
#include "ui/controls/uc_shape_text.h"

namespace ui::controls {

BoxedFader::BoxedFader(float boxWidth, QWidget* parent)
    : FaderBase(false, parent), box_(new UCShapeText(this)), led_(frmImages.ImageClipDesign()) {
  connect(box_, &UCShapeText::KeyPress, this, &BoxedFader::TextKeyPress);
  box_->Inizialize(8, QString(), false, 255, boxWidth);
}

void BoxedFader::FinishSetUp() {
  box_->Enabled(eEnabled);
  ledVisible_ = false;
  setEnabled(eEnabled);
}

void BoxedFader::Enabled(bool tEnable) {
  box_->Enabled(tEnable);
  EnableFader(tEnable);
}

void BoxedFader::Text(const QString& tText) {
  box_->Text(tText);
  // Read back from the box, so valueText follows what the box kept; Value stores its argument
  // directly.
  valueText = box_->valText;
}

void BoxedFader::Value(std::int16_t fValue, const QString& tText) {
  SetValueQuiet(fValue);
  box_->Text(tText);
  valueText = tText;
}

void BoxedFader::LedVisible(bool tvisible) {
  ledVisible_ = tvisible;
  update();
}

void BoxedFader::LedColor(std::int16_t nled) {
  led_ = frmImages.ImageClip(nled);
  update();
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_boxed_fader.cpp"
