/*
 * Paints eight captioned boxes, a mute box and a channel name over a coloured line, and turns
 * clicks into signals. The setters store their values and request a repaint, and paintEvent draws
 * from that stored state. Geometry stays in twips until Px converts it, and captions are drawn and
 * hit-tested through the same CaptionRect. A press records its target in pressed_, and the release
 * emits only if it lands on that target again.
 */
#include "ui/controls/channel_strip.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

namespace ui::controls {

namespace {
QRect Px(const QRectF& tw) {
  return QRect(TwPxInt(tw.left()), TwPxInt(tw.top()), TwPxInt(tw.width()), TwPxInt(tw.height()));
}
}  // namespace

ChannelStrip::ChannelStrip(QWidget* parent) : QWidget(parent) {
  // Qt then skips clearing the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(PointerCursor(99));
}

QRect ChannelStrip::BlockRect(int i) const {
  return Px(QRectF(blocks_[i].left, 0, blocks_[i].width, 375));
}
QRect ChannelStrip::CaptionRect(int i) const {
  return Px(QRectF(blocks_[i].capLeft, 90, blocks_[i].capWidth, 195));
}
// The click area is separate from the painted muteBox_; both start empty, so a derived strip has
// to set them.
QRect ChannelStrip::MuteRect() const { return Px(muteClick_); }

void ChannelStrip::SetMute(std::int16_t tStatus, const QString& tCaption) {
  muteStatus_ = tStatus;
  muteText_ = tCaption;
  update();
}

void ChannelStrip::SetName(const QString& tCaption, std::int32_t tColor) {
  name_ = tCaption;
  nameColour_ = ui::ColorFromBgr(std::uint32_t(tColor));
  update();
}

void ChannelStrip::SetLineColour(std::int32_t c) {
  lineColour_ = ui::ColorFromBgr(std::uint32_t(c));
  update();
}

void ChannelStrip::SetUp(const QString& tCaption, std::int16_t tStatus, std::int32_t tLineColor,
                         const QString& tNameCaption) {
  SetLineColour(tLineColor);
  SetMute(tStatus, tCaption);
  SetName(tNameCaption, tLineColor);
}

void ChannelStrip::SetCaptions(const QStringList& names) {
  // With fewer than eight names, the remaining blocks keep their old captions.
  for (int i = 0; i < 8 && i < names.size(); ++i) blocks_[i].caption = names[i];
  update();
}

void ChannelStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  p.setPen(lineColour_);
  // Drawn before the boxes so that they lie over it. The extra 0.5 puts the line on the middle of
  // a pixel row.
  p.drawLine(QPointF(TwPx(lineFrom_), TwPx(180) + 0.5), QPointF(TwPx(lineTo_), TwPx(180) + 0.5));
  const QColor boxFill = ui::ColorFromBgr(ui::colours::kFill);
  const QColor boxBorder = ui::ColorFromBgr(0x848182);
  p.setFont(CaptionFont(8.25, true));
  for (int i = 0; i < 8; ++i) {
    // Hiding a block takes away its caption and click area only: its box stays drawn.
    DrawRoundedBox(p, BlockRect(i), boxFill, boxBorder);
    if (!blocks_[i].visible) continue;
    p.setPen(Qt::black);
    p.drawText(CaptionRect(i), Qt::AlignCenter | Qt::TextSingleLine, blocks_[i].caption);
  }
  // Only status 1 counts as muted; any other value paints the normal box.
  const bool muted = muteStatus_ == 1;
  DrawRoundedBox(p, Px(muteBox_), muted ? QColor(255, 0, 0) : boxFill,
                 muted ? QColor(255, 0, 0) : boxBorder);
  p.setFont(CaptionFont(muteFontSize_, true));
  p.setPen(Qt::black);
  p.drawText(Px(muteCaption_), Qt::AlignCenter | Qt::TextSingleLine, muteText_);
  p.setFont(CaptionFont(8.25, false));
  p.setPen(nameColour_);
  // Text drawn at a point sits on its baseline, so the ascent places its top at the widget's upper
  // edge.
  p.drawText(QPointF(TwPx(6630), QFontMetricsF(p.font()).ascent()), name_);
}

void ChannelStrip::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  pressed_ = -2;
  // Tested first, so mute wins where its area overlaps a caption.
  if (MuteRect().contains(at)) {
    pressed_ = -1;
    return;
  }
  for (int i = 0; i < 8; ++i)
    if (blocks_[i].visible && CaptionRect(i).contains(at)) pressed_ = i;
}

void ChannelStrip::mouseReleaseEvent(QMouseEvent* e) {
  const int was = pressed_;
  // Cleared before the signals, so a handler finds no press still pending.
  pressed_ = -2;
  const QPoint at = e->position().toPoint();
  if (was == -1 && MuteRect().contains(at)) emit Click();
  // Visibility is tested again because the block may have been hidden since the press.
  if (was >= 0 && blocks_[was].visible && CaptionRect(was).contains(at))
    emit LabelClick(std::int16_t(was));
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_channel_strip.cpp"
