#include "ui/controls/uc_shape_text_ctrl.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>

#include "ui/common/locale.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"

using namespace ui::controls;

UCShapeTextCtrl::UCShapeTextCtrl(QWidget* parent)
    : QWidget(parent), text1_(new NumberBox(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(text1_, &NumberBox::EnterPressed, this, &UCShapeTextCtrl::OnEnter);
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
  LayoutPending = true;
  CheckLayout();
}

void UCShapeTextCtrl::Text(const QString& tText) {
  valText = tText;
  text1_->setText(tText);
  text1_->repaint();
}

void UCShapeTextCtrl::Enabled(bool tEnable) { text1_->setEnabled(tEnable); }

void UCShapeTextCtrl::OnEnter() {
  const QString typed = text1_->text();
  try {
    ui::LocaleTextToDouble(typed);
  } catch (const std::invalid_argument&) {
    emit KeyPress(QStringLiteral("\r"));
    text1_->setText(valText);
    return;
  }
  emit KeyPress(typed.trimmed());
}

void UCShapeTextCtrl::resizeEvent(QResizeEvent*) {
  LayoutPending = true;
  CheckLayout();
}

void UCShapeTextCtrl::CheckLayout() {
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawSurface();
  LayoutPending = false;
}

void UCShapeTextCtrl::DrawSurface() {
  const int w = std::max(width(), 15);
  const int h = std::max(height(), 15);
  SurfaceHeight = 2 * (h / 2);
  SurfaceWidth = 4 * (w / 4) - 1;
  if (FontSize < 8) FontSize = 8;
  const int boxH = FontSize == 8 ? 13 : FontSize * 2 - 4;
  text1_->setFont(CaptionFont(FontSize, false));
  text1_->setGeometry(2, int(SurfaceHeight / 2.0 - boxH / 2.0), SurfaceWidth - 4, boxH);
  InitDibInfo(SurfaceWidth, SurfaceHeight);
  dib::ResetPixels(SurfaceWidth, SurfaceHeight);
  DrawFrame();
  frame_ = dib::ToImage();
  update();
}

void UCShapeTextCtrl::DrawFrame() {
  const std::int32_t W = SurfaceWidth, H = SurfaceHeight;
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x <= W; ++x) {
      const bool edgeX = x == 0 || x == W - 1;
      const bool edgeY = y == 0 || y == H - 1;
      dib::SetPixel(x, y,
                    edgeX && edgeY   ? dib::kBackground
                    : edgeX || edgeY ? dib::kFieldBorder
                                     : dib::kBlack);
    }
  }
}

void UCShapeTextCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  if (!frame_.isNull()) p.drawImage(0, 0, frame_);
}
