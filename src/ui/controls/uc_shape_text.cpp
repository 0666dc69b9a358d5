/*
 * Wraps one NumberBox in a drawn frame and passes what the user enters to the host through
 * KeyPress. valText holds the text to fall back on: the host's Text call stores it, and OnEnter
 * puts it back when the entry is no number. Sizes are kept in twips and turned into pixels by
 * Layout, which places the box for both the set-up and the resize path.
 */
#include "ui/controls/uc_shape_text.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/flat_paint.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"

using namespace ui::controls;

UCShapeText::UCShapeText(QWidget* parent) : QWidget(parent), text1_(new NumberBox(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  text1_->SetColours(QColor(192, 192, 192), QColor(128, 128, 128));
  connect(text1_, &NumberBox::EnterPressed, this, &UCShapeText::OnEnter);
  connect(text1_, &NumberBox::KeyRefused, this, [this](QChar key) {
    emit KeyPress(QString(key));
    ShowCommitted(text1_, valText);
  });
  resize(TwPxInt(widthTw_), TwPxInt(heightTw_));
  Layout();
}

void UCShapeText::Inizialize(std::int16_t tFontSize, const QString& tText, bool tDecimal,
                             float tHeight, float tWidth) {
  fontSize_ = tFontSize;
  text1_->setText(tText);
  valText = tText;
  text1_->decimals = tDecimal;
  widthTw_ = tWidth;
  heightTw_ = tHeight;
  Layout();
}

void UCShapeText::Text(const QString& tText) {
  valText = tText;
  text1_->setText(tText);
  text1_->repaint();
}

void UCShapeText::Enabled(bool tEnable) {
  // The disabled palette greys the text; a disabled widget takes no clicks or keys.
  setEnabled(tEnable);
}

// KeyPress goes out before valText is read, so a host that answers at once with Text has its own
// text restored. A lone "\r" tells the host that Enter came without a number.
void UCShapeText::OnEnter() {
  if (::LabControlVariants) {
    emit KeyPress(text1_->text().trimmed());
    return;
  }
  const std::optional<QString> typed = text1_->TypedNumber();
  emit KeyPress(typed.value_or(QStringLiteral("\r")));
  if (!typed) text1_->setText(valText);
}

void UCShapeText::resizeEvent(QResizeEvent*) {
  // Layout resizes the widget itself. Without this guard the event from that call would replace
  // the twip size with the pixel-rounded one and enter Layout again.
  if (sizing_) return;
  heightTw_ = PxTw(height());
  widthTw_ = PxTw(width());
  Layout();
}

void UCShapeText::Layout() {
  heightTw_ = std::max(heightTw_, 150.0);
  widthTw_ = std::max(widthTw_, 150.0);
  if (fontSize_ < 8) fontSize_ = 8;
  const double boxH = PxTw(NumberBox::RowHeight(fontSize_));
  sizing_ = true;
  resize(TwPxInt(widthTw_), TwPxInt(heightTw_));
  sizing_ = false;
  QFont f = CaptionFont(fontSize_, false);
  text1_->setFont(f);
  // Equal margins of 30 twips: at a width of 1155 the box is 1095 wide. Vertically it is centred.
  text1_->setGeometry(TwPxInt(30), TwPxInt(heightTw_ / 2 - boxH / 2), TwPxInt(widthTw_ - 60),
                      TwPxInt(boxH));
  update();
}

void UCShapeText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget is marked opaque, so Qt clears nothing and the whole rectangle must be filled here.
  p.fillRect(rect(), QColor(20, 20, 20));
  DrawRoundedBox(p, rect(), Qt::black, isEnabled() ? QColor(128, 128, 128) : QColor(64, 64, 64));
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_shape_text.cpp"
