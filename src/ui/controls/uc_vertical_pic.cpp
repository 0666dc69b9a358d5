#include "ui/controls/uc_vertical_pic.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"

using namespace ui::controls;

UCVerticalPic::UCVerticalPic(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(TwPxInt(195), TwPxInt(1455));
}

void UCVerticalPic::InitPic(const QString& strName, bool valStatus) {
  caption_ = strName;
  SelectPic(valStatus);
}

void UCVerticalPic::SelectPic(bool valStatus) {
  selected_ = valStatus;
  shownSelected_ = valStatus;
  PaintBackground();
  DrawCaption();
  update();
}

void UCVerticalPic::PaintBackground() {
  picture_ = QImage(size(), QImage::Format_RGB32);
  picture_.fill(Qt::black);
  QPainter p(&picture_);
  p.drawImage(picture_.rect(), frmImages.TabBackground(shownSelected_ ? 1 : 0));
}

void UCVerticalPic::DrawCaption() {
  QPainter p(&picture_);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f = CaptionFont(9.75, true, true);
  f.setPixelSize(int(RoundEven(200.0 / 15.0)));
  p.setFont(f);
  p.setPen(shownSelected_ ? QColor(0, 0, 0) : QColor(160, 160, 160));
  const double textWidth = QFontMetricsF(f).horizontalAdvance(caption_);
  const double offset = height() * 0.5 - textWidth * 0.5;
  // The text runs upward from (0, height - offset), its top towards the left edge.
  p.translate(0, height() - offset);
  p.rotate(-90);
  p.drawText(QRectF(0, 0, textWidth + 2, width()), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

void UCVerticalPic::resizeEvent(QResizeEvent*) {
  // A new size repaints the background; the caption returns with the next SelectPic.
  if (picture_.size() == size()) return;
  PaintBackground();
  update();
}

void UCVerticalPic::mouseReleaseEvent(QMouseEvent* e) {
  if (!rect().contains(e->position().toPoint())) return;
  selected_ = !selected_;
  emit SelectedPic(selected_);
}

void UCVerticalPic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawImage(0, 0, picture_);
  DimIfDisabled(p, *this);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_vertical_pic.cpp"
