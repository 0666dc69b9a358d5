/*
 * Places and fits a caption on a flat face, paints both, and turns a press followed by a release
 * on the face into one Click. Placement and painting take the font and text size from the same
 * cached measurement, so they agree while caption, font and width stay the same. A new caption
 * does not move by itself: a placement call has to follow a change of caption, font size or widget
 * size.
 */
#include "ui/controls/click_face.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/common/display.h"

#include "ui/controls/flat_paint.h"

namespace ui::controls {

bool ClickFace::LooksEnabled() const { return myEnable && isEnabled(); }

ClickFace::ClickFace(QWidget* parent) : QWidget(parent) {
  // Qt then skips clearing the background, so painting has to cover the whole widget; PaintFace
  // fills the full rect first for this reason.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetPointer(99);
}

void ClickFace::eEnabled(bool tEnable) {
  const bool changed = myEnable != tEnable;
  myEnable = tEnable;
  SetPointer(tEnable ? 99 : 0);
  if (changed) update();
}

void ClickFace::cCaption(const QString& tCaption) {
  if (caption_ == tCaption) return;
  caption_ = tCaption;
  update();
}

void ClickFace::SetPointer(int code) {
  pointer_ = code;
  setCursor(PointerCursor(code));
}

void ClickFace::InitFace(const QString& toolTip, bool enable, double fontSize,
                         std::int32_t foreColor, std::int32_t backColor) {
  setToolTip(toolTip);
  eEnabled(enable);
  fontSize_ = fontSize;
  foreColor_ = ui::ColorFromBgr(std::uint32_t(foreColor));
  backColor_ = ui::ColorFromBgr(std::uint32_t(backColor));
}

void ClickFace::CentreCaption() {
  const QSizeF s = CaptionSize();
  captionLeft_ = width() / 2.0 - s.width() / 2.0;
  captionTop_ = height() / 2.0 - s.height() / 2.0;
}

// Unlike cCaption this requests no repaint; the caller decides from the result. Comparing the
// doubles exactly is enough, since unchanged inputs give the same position again.
bool ClickFace::RecentreCaption(const QString& tCaption) {
  const bool same = caption_ == tCaption;
  const double left = captionLeft_, top = captionTop_;
  caption_ = tCaption;
  CentreCaption();
  return !same || left != captionLeft_ || top != captionTop_;
}

void ClickFace::PlaceFieldCaption(double raiseTw) {
  captionLeft_ = TwPx(60);
  captionTop_ = height() / 2.0 - CaptionSize().height() / 2.0 - TwPx(raiseTw);
  update();
}

void ClickFace::PaintFace(QPainter& p, const QColor& fill, const QColor& border) {
  p.fillRect(rect(), backColor_);
  // A locked control says so: caption and frame dimmed towards the background.
  const bool on = LooksEnabled();
  DrawRoundedBox(p, rect(), on ? fill : Dimmed(fill, backColor_), on ? border : Dimmed(border, backColor_));
  p.setFont(FaceFont());
  p.setPen(on ? foreColor_ : Dimmed(foreColor_, backColor_));
  // A caption that grew since the last layout stays inside the face.
  QRectF at = CaptionRect();
  // On a face 100 wide, a caption 60 wide at left 45 would end at 105, so it moves to 38. One too
  // wide for that starts at 2.
  if (at.right() > width() - 2) at.moveLeft(std::max(2.0, width() - 2 - at.width()));
  p.drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

// The reference points at the single cached record, which a later call overwrites once an input
// has changed.
const ClickFace::Measured& ClickFace::Measure() const {
  Measured& m = measured_;
  if (m.valid && m.caption == caption_ && m.fontSize == fontSize_ && m.bold == captionBold_ &&
      m.width == width())
    return m;
  // A caption longer than the face (a translation, say) gets a smaller size, not cut off.
  QFont f = CaptionFont(fontSize_, captionBold_);
  const double room = width() - 4;
  // From 8 points this tries 8, 7.5 and so on down to 6, and keeps 6 if nothing fits. Without room
  // the full size stays.
  for (double size = fontSize_; size > 5.5 && room > 0; size -= 0.5) {
    f.setPointSizeF(size);
    if (QFontMetricsF(f).horizontalAdvance(caption_) <= room) break;
  }
  const QFontMetricsF fm(f);
  m = {true, caption_, fontSize_, captionBold_, width(), f, QSizeF(fm.horizontalAdvance(caption_), fm.height())};
  return m;
}

QFont ClickFace::FaceFont() const { return Measure().font; }

QSizeF ClickFace::CaptionSize() const { return Measure().size; }

QRectF ClickFace::CaptionRect() const {
  return QRectF(QPointF(captionLeft_, captionTop_), CaptionSize());
}

void ClickFace::mousePressEvent(QMouseEvent* e) {
  pressed_ = rect().contains(e->position().toPoint());
}

void ClickFace::mouseReleaseEvent(QMouseEvent* e) {
  const bool was = pressed_;
  // Cleared before the signal goes out. myEnable is read only now, so a face disabled while held
  // down reports nothing.
  pressed_ = false;
  if (was && myEnable && rect().contains(e->position().toPoint())) emit Click();
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_click_face.cpp"
