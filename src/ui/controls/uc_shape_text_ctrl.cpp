/*
 * Draws a field frame once into an image and puts a NumberBox on it, so painting only copies the
 * image. A set-up or resize sets LayoutPending, CheckLayout turns that into one DrawSurface call,
 * and paintEvent shows the resulting frame_. Entry goes to the host through KeyPress, while
 * valText keeps the text that a failed entry falls back to.
 */
#include "ui/controls/uc_shape_text_ctrl.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"

using namespace ui::controls;

UCShapeTextCtrl::UCShapeTextCtrl(QWidget* parent)
    : QWidget(parent), text1_(new NumberBox(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(text1_, &NumberBox::EnterPressed, this, &UCShapeTextCtrl::OnEnter);
  connect(text1_, &NumberBox::KeyRefused, this, [this](QChar key) {
    emit KeyPress(QString(key));
    ShowCommitted(text1_, valText);
  });
  resize(61, 21);
}

void UCShapeTextCtrl::Inizialize(std::int16_t tFontSize, const QString& tText, bool tDecimal,
                                 float tHeight, float tWidth) {
  FontSize = tFontSize;
  text1_->setText(tText);
  valText = tText;
  DecimalAllowed = tDecimal;
  text1_->decimals = tDecimal;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  // Set by hand because Qt sends no resize event when the size is unchanged, and delays it while
  // the widget is hidden; the new font size must still reach the drawing.
  LayoutPending = true;
  CheckLayout();
}

void UCShapeTextCtrl::Text(const QString& tText) {
  valText = tText;
  text1_->setText(tText);
  text1_->repaint();
}

void UCShapeTextCtrl::Enabled(bool tEnable) {
  text1_->SetColours(QColor(192, 192, 192), QColor(112, 112, 112));
  text1_->setEnabled(tEnable);
  update();
}

void UCShapeTextCtrl::OnEnter() {
  if (::LabControlVariants) {
    emit KeyPress(text1_->text().trimmed());
    return;
  }
  const std::optional<QString> typed = text1_->TypedNumber();
  emit KeyPress(typed.value_or(QStringLiteral("\r")));
  // Restored after the signal, so a valText changed by the host during KeyPress is the one shown.
  if (!typed) text1_->setText(valText);
}

void UCShapeTextCtrl::resizeEvent(QResizeEvent*) {
  LayoutPending = true;
  CheckLayout();
}

void UCShapeTextCtrl::CheckLayout() {
  // With an empty size the flag stays set, and a later call does the drawing.
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawSurface();
  LayoutPending = false;
}

void UCShapeTextCtrl::DrawSurface() {
  const QSize s = dib::FaceSize(width(), height());
  SurfaceHeight = s.height();
  SurfaceWidth = s.width();
  if (FontSize < 8) FontSize = 8;
  text1_->PlaceInField(FontSize, SurfaceWidth, SurfaceHeight / 2.0);
  // The surface is shared, so sizing, clearing, filling and fetching the image stay together in
  // this order.
  InitDibInfo(SurfaceWidth, SurfaceHeight);
  dib::ResetPixels(SurfaceWidth, SurfaceHeight);
  dib::FillFace(SurfaceWidth, SurfaceHeight, dib::kFieldBorder, dib::kBlack);
  frame_ = dib::ToImage();
  update();
}

void UCShapeTextCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  if (!frame_.isNull()) p.drawImage(0, 0, frame_);
  // The widget itself stays enabled, so the state to dim by is that of the inner box.
  DimIfDisabled(p, *this, text1_->isEnabled());
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_shape_text_ctrl.cpp"
