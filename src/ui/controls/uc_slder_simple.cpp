#include "ui/controls/uc_slder_simple.h"

#include "ui/controls/frm_images.h"

UCSlderSimple::UCSlderSimple(QWidget* parent)
    : PictureFader(frmImages.TrackSimple(), 157, true, parent) {}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_slder_simple.cpp"
