#include "ui/controls/uc_slder_simple.h"

#include "ui/controls/frm_images.h"

UCSlderSimple::UCSlderSimple(QWidget* parent)
    : PictureFader(frmImages.TrackSimple(), 157, true, parent) {}

void UCSlderSimple::LedVisible(bool tvisible) {
  ledVisible_ = tvisible;
  update();
}

void UCSlderSimple::LedColor(std::int16_t nled) {
  led_ = frmImages.ImageClip(nled);
  update();
}
