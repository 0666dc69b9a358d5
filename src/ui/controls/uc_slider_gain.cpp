#include "ui/controls/uc_slider_gain.h"

#include "ui/controls/frm_images.h"

UCSliderGain::UCSliderGain(QWidget* parent)
    : PictureFader(frmImages.TrackGain(), 147, false, parent) {}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_slider_gain.cpp"
