#include "ui/controls/uc_slider_ctrl.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/uc_shape_text.h"

using namespace ui::controls;

UCSliderCtrl::UCSliderCtrl(QWidget* parent)
    : FaderBase(false, parent), box_(new UCShapeText(this)), led_(frmImages.ImageClipDesign()) {
  connect(box_, &UCShapeText::KeyPress, this, &UCSliderCtrl::TextKeyPress);
  box_->Inizialize(8, QString(), false, 255, 675);
  resize(TwPxInt(675), TwPxInt(3480));
}

void UCSliderCtrl::Inizialize(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal,
                              bool tEnabled, float tHeight, float tWidth,
                              std::int16_t tFontSize, const QString& tText, bool tDecimal,
                              bool ftDoubleClick, std::int16_t tValDoubleClick) {
  box_->Inizialize(tFontSize, tText, tDecimal, 255, tWidth);
  eEnabled = tEnabled;
  SetHiddenRange(tSlMin, tSlMax);
  SlVal = tSlVal;
  hsValue_ = hsMax_ - SlVal;
  DblClickEnabled = ftDoubleClick;
  DblClickValue = tValDoubleClick;
  ResizeLocked = true;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  ResizeLocked = false;
  LayoutPending = true;
  CheckLayout();
  PlaceThumb();
  box_->Enabled(eEnabled);
  ledVisible_ = false;
  // The thumb keeps its picture until Enabled is called.
  setEnabled(eEnabled);
  update();
}

void UCSliderCtrl::LedVisible(bool tvisible) {
  ledVisible_ = tvisible;
  update();
}

void UCSliderCtrl::LedColor(std::int16_t nled) {
  led_ = frmImages.ImageClip(nled);
  update();
}

void UCSliderCtrl::Enabled(bool tEnable) {
  box_->Enabled(tEnable);
  EnableFader(tEnable);
}

void UCSliderCtrl::Text(const QString& tText) {
  box_->Text(tText);
  valueText = box_->valText;
}

void UCSliderCtrl::Value(std::int16_t fValue, const QString& tText) {
  SetValueQuiet(fValue);
  box_->Text(tText);
  valueText = tText;
}

void UCSliderCtrl::resizeEvent(QResizeEvent*) {
  if (ResizeLocked) return;
  LayoutPending = true;
  CheckLayout();
}

void UCSliderCtrl::CheckLayout() {
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawFader();
  LayoutPending = false;
}

void UCSliderCtrl::DrawFader() {
  const QImage& thumb = frmImages.ImageThumb_0(0);
  const int boxH = TwPxInt(255);
  track_ = DrawTrackSurface(width(), height(), boxH + 10, thumb.height(), thumb.width());
  if (track_.image.isNull()) return;  // too small for a track: what was drawn stays
  box_->setGeometry(int(track_.SurfaceLeft), 0, track_.SurfaceWidth, boxH);
  thumbCross_ = width() / 2.0 - thumb.width() / 2.0;
  posMin_ = RoundEven(track_.SurfaceTop);
  posMax_ = RoundEven(thumb.height() / 2.0 + (track_.SurfaceHeight - track_.f - 1) - 2);
  update();
}

void UCSliderCtrl::PaintTrack(QPainter& p) {
  p.fillRect(rect(), QColor(20, 20, 20));
  if (!track_.image.isNull())
    p.drawImage(QPointF(RoundEven(track_.SurfaceLeft), RoundEven(track_.SurfaceTop)), track_.image);
  if (ledVisible_) p.drawImage(QRect(35, 24, 6, 6), led_);
}
