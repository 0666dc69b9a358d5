/*
 * Shows a row of latency boxes and reports which one was clicked. Inizialize decides how many
 * boxes are visible, their labels and the row's width, and SetLatency fills in value and lit state
 * box by box. Painting, tooltips and clicks all take their rectangles from BoxRect, so they agree
 * on where a box is. A click only emits LatencyClick; the lit state changes when the host calls
 * SetLatency.
 */
#include "ui/controls/uc_latency_link.h"

#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "tables/name_tables.h"
#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/state.h"

using namespace ui::controls;

UCLatencyLink::UCLatencyLink(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int i = 0; i < 8; ++i) {
    // A step of 690 twips is a box of 645 and a gap of 45.
    boxes_[std::size_t(i)].left = 60 + 690 * i;
    boxes_[std::size_t(i)].label = QString::number(i + 1);
    boxes_[std::size_t(i)].text = QStringLiteral("20.10");
  }
  resize(TwPxInt(widthTw_), TwPxInt(510));
  setCursor(Qt::PointingHandCursor);
}

QRect UCLatencyLink::BoxRect(int i) const {
  return QRect(TwPxInt(boxes_[std::size_t(i)].left), TwPxInt(60), TwPxInt(645), TwPxInt(255));
}

void UCLatencyLink::Inizialize(std::int16_t nLatency) {
  // Out-of-range counts are limited, so 0 still shows one box and n - 1 below is a valid index.
  const int n = std::clamp<int>(nLatency, 1, 8);
  for (int i = 0; i < n; ++i) boxes_[std::size_t(i)].left = 60 + 690 * i;
  for (int i = 0; i < 8; ++i) boxes_[std::size_t(i)].visible = i < n;
  // Limited to 0..32 because it indexes LatencyShown.
  const int slot = std::clamp<int>(CurrentDevice, 0, 32);
  if (LatencyShown[std::size_t(slot)] != 0) {
    // These labels start at entry 4, so box 0 takes entry 4 and box 7 entry 11.
    for (int i = 0; i < 8; ++i) boxes_[std::size_t(i)].label = ChannelLetters[std::size_t(4 + i)];
  } else {
    for (int i = 0; i < 4; ++i) boxes_[std::size_t(i)].label = ChannelLetters[std::size_t(i)];
  }
  // The right edge of the last visible box plus a margin of 30: four boxes give 2130 + 645 + 30 =
  // 2805 twips.
  widthTw_ = boxes_[std::size_t(n - 1)].left + 645 + 30;
  resize(TwPxInt(widthTw_), height());
  update();
}

void UCLatencyLink::SetLatency(std::int16_t ix, const QString& strValue,
                               std::int16_t fLinkValue) {
  if (ix < 0 || ix > 7) return;
  boxes_[std::size_t(ix)].text = strValue;
  // Only a link value of exactly 1 lights the box.
  boxes_[std::size_t(ix)].lit = fLinkValue == 1;
  update();
}

bool UCLatencyLink::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    for (int i = 0; i < 8; ++i) {
      if (boxes_[std::size_t(i)].visible && BoxRect(i).contains(help->pos())) {
        QToolTip::showText(help->globalPos(), QStringLiteral("ms"), this);
        return true;
      }
    }
    QToolTip::hideText();
    // Between boxes there is no tip; ignoring the event lets it go on to the parent widget.
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

void UCLatencyLink::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  const QFont value = CaptionFont(9.75, true);
  QFont label = CaptionFont(6.75, false);
  for (int i = 0; i < 8; ++i) {
    const Box& b = boxes_[std::size_t(i)];
    if (!b.visible) continue;
    const QRect r = BoxRect(i);
    DrawRoundedBox(p, r, ui::ColorFromBgr(b.lit ? ui::colours::kLit : ui::colours::kFill),
                   ui::ColorFromBgr(b.lit ? ui::colours::kLit : ui::colours::kBorder));
    p.setFont(value);
    p.setPen(Qt::black);
    p.drawText(QRect(r.left(), TwPxInt(60), r.width(), TwPxInt(240)), Qt::AlignCenter, b.text);
    p.setFont(label);
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(r.left(), TwPxInt(345), r.width(), TwPxInt(150)),
               Qt::AlignHCenter | Qt::AlignTop, b.label);
  }
  DimIfDisabled(p, *this);
}

void UCLatencyLink::mousePressEvent(QMouseEvent* e) {
  // Cleared first, so a press between boxes leaves no box from an earlier press.
  pressed_ = -1;
  for (int i = 0; i < 8; ++i)
    if (boxes_[std::size_t(i)].visible && BoxRect(i).contains(e->position().toPoint())) pressed_ = i;
}

void UCLatencyLink::mouseReleaseEvent(QMouseEvent* e) {
  const int was = pressed_;
  pressed_ = -1;
  // The release must land in the box that was pressed: pressing box 2 and releasing over box 3
  // emits nothing.
  if (was >= 0 && BoxRect(was).contains(e->position().toPoint()))
    emit LatencyClick(std::int16_t(was));
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_latency_link.cpp"
