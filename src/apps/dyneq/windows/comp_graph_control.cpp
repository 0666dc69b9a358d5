/*
 * Draws the compression graph, its mouse readout and its axis labels inside a frame. CmpGraph
 * builds the widgets, and DrawGrid sets the picture's size and the shared CmpGeometry before it
 * converts levels to positions. CmpPicture takes positions in twips and scales them to pixels when
 * painting; the curve comes from the shared CmpDrawn, so a change there needs a repaint to show.
 * The mouse handlers share CmpDragging, which is -1 from a press and 0 after the release.
 */
#include "apps/dyneq/windows/comp_graph_control.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "apps/dyneq/comp_graph.h"
#include "apps/dyneq/windows/window_parts.h"
#include "plots/state.h"
#include "ui/common/display.h"

namespace apps::dyneq {

namespace {

QLabel* AxisLabel(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPointSizeF(7);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("QLabel{border:none;color:#C0C0C0;background:transparent;}"));
  l->setAlignment(Qt::AlignCenter);
  l->resize(ui::TwipsToPixels(420), ui::TwipsToPixels(195));
  return l;
}

void MoveIfDiffers(QWidget* w, QPoint p) {
  if (w->pos() != p) w->move(p);
}

// The output axis title: "O U T P U T [dBu]" written upward.
class VerticalTitle : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // Moving the origin to the bottom-left corner and turning by -90 degrees makes x run up the
    // widget, which is why the rectangle below swaps width and height.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, QStringLiteral("O U T P U T [dBu]"));
  }
};

}  // namespace

CmpPicture::CmpPicture(QWidget* parent) : QWidget(parent) {
  // Tells Qt not to clear the background, so paintEvent must cover the whole rectangle itself,
  // which its fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  label3_ = new QLabel(this);
  QFont f = label3_->font();
  f.setPointSizeF(7);
  label3_->setFont(f);
  label3_->setStyleSheet(QStringLiteral("QLabel{border:none;color:#FFFFFF;background:#202020;}"));
  label3_->hide();
  shape3_ = new QWidget(this);
  shape3_->resize(ui::TwipsToPixels(150), ui::TwipsToPixels(150));
  shape3_->setStyleSheet(QStringLiteral("background: #FFD000; border-radius: 5px;"));
}

// The max avoids dividing by zero while the widget has no width. Half the width gives half of
// kCmpBoxTwips.
float CmpPicture::ToTwips(double px) const { return float(px * kCmpBoxTwips / std::max(1, width())); }
// Also used for y, so the picture has to stay square; DrawGrid gives it equal sides.
double CmpPicture::ToPixels(float twips) const { return double(twips) * width() / kCmpBoxTwips; }

void CmpPicture::PlaceMarker(float input, float output) {
  const double x = ToPixels(CmpLevelToX(input)), y = ToPixels(CmpLevelToY(output));
  const QPoint p(int(std::lround(x - shape3_->width() / 2.0)), int(std::lround(y - shape3_->height() / 2.0)));
  if (shape3_->pos() != p) shape3_->move(p);
}

void CmpPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const auto px = [&](float tw) { return ToPixels(tw); };
  const QColor grey(64, 64, 64);
  p.setPen(QPen(grey, 1));
  const float right = CmpGeometry.Right, bottom = CmpGeometry.Bottom;
  for (int i = 0; i <= 12; ++i) {
    const float level = 5.0f * float(i) - 40;
    const double x = px(CmpLevelToX(level)), y = px(CmpLevelToY(level));
    p.drawLine(QPointF(x, px(bottom)), QPointF(x, 0));
    p.drawLine(QPointF(px(right), y), QPointF(0, y));
  }
  // The diagonal marks output equal to input, so a curve above it boosts and one below it cuts.
  p.drawLine(QPointF(px(right), 0), QPointF(0, px(bottom)));
  if (!CmpDrawn.hasCurve) return;
  const CmpCurve& c = CmpDrawn.curve;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ui::ColorFromBgr(DynEqBandColors[std::size_t(std::clamp<int>(CmpDrawn.band, 0, 4))]), 2));
  for (int i = 1; i < c.Points(); ++i) {
    const auto& a = c.twips[std::size_t(i)];
    const auto& b = c.twips[std::size_t(i - 1)];
    p.drawLine(QPointF(px(float(a[0])), px(float(a[1]))), QPointF(px(float(b[0])), px(float(b[1]))));
  }
}

void CmpPicture::ShowReadout(QPointF pos) {
  label3_->setText(CmpReadoutText(ToTwips(pos.x()), ToTwips(pos.y())));
  label3_->adjustSize();
}

void CmpPicture::mousePressEvent(QMouseEvent* e) {
  CmpDragging = -1;
  setCursor(Qt::CrossCursor);
  label3_->move(ui::TwipsToPixels(45), ui::TwipsToPixels(15));
  ShowReadout(e->position());
  label3_->show();
  // Raised so that the marker, a sibling created later, cannot cover it.
  label3_->raise();
}

void CmpPicture::mouseMoveEvent(QMouseEvent* e) {
  // The 0 set on release stops moves that arrive with no press in progress from changing the
  // readout.
  if (CmpDragging == 0) return;
  ShowReadout(e->position());
  label3_->repaint();
}

void CmpPicture::mouseReleaseEvent(QMouseEvent*) {
  CmpDragging = 0;
  unsetCursor();
  label3_->hide();
}

CmpGraph::CmpGraph(QWidget* frame) {
  pic_ = new CmpPicture(frame);
  static const char* const captions[7] = {"-40", "-30", "-20", "-10", "0", "+10", "+20"};
  for (int i = 0; i < 7; ++i) {
    x_[std::size_t(i)] = AxisLabel(frame, QString::fromLatin1(captions[i]));
    y_[std::size_t(i)] = AxisLabel(frame, QString::fromLatin1(captions[i]));
    y_[std::size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    y_[std::size_t(i)]->resize(ui::TwipsToPixels(360), ui::TwipsToPixels(195));
  }
  hTitle_ = AxisLabel(frame, QStringLiteral("I N P U T [dBu]"));
  hTitle_->setGeometry(ui::TwipsToPixels(330), ui::TwipsToPixels(120), ui::TwipsToPixels(2940),
                       ui::TwipsToPixels(225));
  vTitle_ = new VerticalTitle(frame);
  vTitle_->setGeometry(ui::TwipsToPixels(60), ui::TwipsToPixels(390), ui::TwipsToPixels(240),
                       ui::TwipsToPixels(2940));
  DrawGrid();
}

// Nothing is deleted here: the frame, as Qt parent, owns the picture, labels and titles, so it
// must outlive this object's use of them.
CmpGraph::~CmpGraph() = default;

void CmpGraph::DrawGrid() {
  const QRect box(ui::TwipsToPixels(330), ui::TwipsToPixels(390), ui::TwipsToPixels(2940),
                  ui::TwipsToPixels(2940));
  if (pic_->geometry() != box) pic_->setGeometry(box);
  // Set before any level is converted below, while the box above must already be in place because
  // ToPixels scales by the picture's width.
  SetCmpGeometry(kCmpBoxTwips, kCmpBoxTwips);
  for (int i = 0; i < 7; ++i) {
    const float level = 10.0f * float(i) - 40;
    QLabel* xl = x_[std::size_t(i)];
    const int x = int(std::lround(pic_->ToPixels(CmpLevelToX(level))));
    // QRect's bottom() and right() name the last pixel inside the box, hence the + 1 here and for
    // the output labels.
    MoveIfDiffers(xl, QPoint(box.left() + x - xl->width() / 2, box.bottom() + 1 + ui::TwipsToPixels(135)));
    QLabel* yl = y_[std::size_t(i)];
    const int y = int(std::lround(pic_->ToPixels(CmpLevelToY(level))));
    MoveIfDiffers(yl, QPoint(box.right() + 1 + ui::TwipsToPixels(30), box.top() + y - yl->height() / 2));
  }
  pic_->update();
}

}  // namespace apps::dyneq

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_comp_graph_control.cpp"
