/*
 * Lays out and paints two arrow buttons side by side, while ArrowStepper supplies the stepping.
 * ArrangeParts keeps the button areas in twips, and ArrowRect converts them to pixels both for
 * painting here and for its other callers. ShowHeld changes only the lit flags and asks for a
 * repaint, so holding an arrow needs no new layout.
 */
#include "ui/controls/uc_up_down.h"

#include <QPainter>

#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

using namespace ui::controls;

UCUpDown::UCUpDown(QWidget* parent) : ArrowStepper(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(TwPxInt(660), TwPxInt(225));
  // A hidden widget gets its resize event only when shown, so the first layout is asked for
  // directly.
  LayoutPending = true;
  CheckLayout();
}

// Width comes before height here, unlike in the other controls' Inizialize.
void UCUpDown::Inizialize(std::int16_t tUpDownMin, std::int16_t tUpDownMax,
                          std::int16_t tUpDownVal, bool tEnabled, float tWidth, float tHeight) {
  SetRange(tUpDownMin, tUpDownMax, tUpDownVal);
  EnabledState = tEnabled;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  LayoutPending = true;
  CheckLayout();
}

void UCUpDown::Enabled(bool tEnabled) {
  SetEnabledState(tEnabled);
  setEnabled(tEnabled);
}

// The value is stored as given: it is not clamped to the range, and no signal is sent from here.
void UCUpDown::SetValues(std::int16_t tUpDownVal) { UpDownVal = tUpDownVal; }

void UCUpDown::SetRange(std::int16_t tUpDownMin, std::int16_t tUpDownMax,
                        std::int16_t tUpDownVal) {
  UpDownMin = tUpDownMin;
  UpDownMax = tUpDownMax;
  UpDownVal = tUpDownVal;
}

void UCUpDown::resizeEvent(QResizeEvent*) {
  LayoutPending = true;
  CheckLayout();
}

void UCUpDown::CheckLayout() {
  // At 200 twips or less the earlier areas stay; if none were set they are empty, and paintEvent
  // skips them.
  if (PxTw(width()) > 200 && LayoutPending) ArrangeParts();
  LayoutPending = false;
}

void UCUpDown::ArrangeParts() {
  const double h = PxTw(height());
  // For 660 twips each button is 660 / 2 - 15 = 315 wide; the second starts at 330, leaving a gap
  // of 15 between them and 15 at the right edge.
  const double w = PxTw(width()) / 2 - 15;
  shapes_[0] = QRectF(0, 0, w, h);
  shapes_[1] = QRectF(w + 15, 0, w, h);
  update();
}

QRect UCUpDown::ArrowRect(int i) const {
  const QRectF& s = shapes_[i];
  return QRect(TwPxInt(s.left()), TwPxInt(s.top()), TwPxInt(s.width()), TwPxInt(s.height()));
}

void UCUpDown::ShowHeld(int i, bool held) {
  // A negative index sets both arrows at once.
  if (i < 0)
    lit_[0] = lit_[1] = held;
  else
    lit_[i] = held;
  update();
}

void UCUpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  for (int i = 0; i < 2; ++i) {
    const QRect r = ArrowRect(i);
    if (r.isEmpty()) continue;
    const QColor fill = ui::ColorFromBgr(lit_[i] ? ui::colours::kLit : ui::colours::kFill);
    const QColor border = ui::ColorFromBgr(lit_[i] ? ui::colours::kLit : ui::colours::kBorder);
    p.fillRect(r, border);
    // The border colour fills the whole button first, so this inset leaves a frame one pixel wide.
    p.fillRect(r.adjusted(1, 1, -1, -1), fill);
    // The 3 x 5 triangle keeps its grey ground when the button is lit.
    const QPointF at(TwPx(shapes_[i].left() + shapes_[i].width() / 2 - 15),
                     TwPx(shapes_[i].top() + shapes_[i].height() / 2 - 30));
    const int x0 = int(at.x()), y0 = int(at.y());
    p.fillRect(x0, y0, 3, 5, QColor(100, 100, 100));
    for (int col = 0; col < 3; ++col) {
      const int n = 1 + 2 * col;  // 1, 3, 5 pixels; the single pixel is the point
      // The right arrow mirrors the columns. Heights 1, 3 and 5 start 2, 1 and 0 pixels down, so
      // the left arrow points left and the right one points right.
      const int x = i == 0 ? x0 + col : x0 + 2 - col;
      p.fillRect(x, y0 + (5 - n) / 2, 1, n, Qt::black);
    }
  }
  DimIfDisabled(p, *this, EnabledState);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_up_down.cpp"
