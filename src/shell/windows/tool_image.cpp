/*
 * Draws the tool bar's picture buttons and the program icon with QPainter, without image files.
 * The mouse handlers change two flags, hover_ and pressed_, and queue a repaint; paintEvent turns
 * the flags into a backdrop and lays the glyph over it. Clicked comes from the release, and only
 * when a left press came before it. Glyph shapes are fractions of a rectangle and follow its size,
 * while their pen widths and corner radii stay in pixels.
 */
#include "shell/windows/tool_image.h"

#include "ui/common/display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor C(std::uint32_t bgr) { return ui::ColorFromBgr(bgr); }

// The ink pen and empty brush set here are the start for every glyph; a case that needs an accent
// changes pen or brush part way, so the order of its strokes decides their colours.
void DrawGlyph(QPainter& p, ToolImage::Glyph g, const QRectF& r) {
  const QColor ink = C(ui::colours::kText);
  const QColor lit = C(ui::colours::kLit);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  // Maps fractions to the rectangle: paintEvent passes a 26 pixel square starting at 5, so P(0.5,
  // 0.5) is (18, 18).
  auto P = [&](double fx, double fy) { return QPointF(x + fx * w, y + fy * h); };
  using G = ToolImage::Glyph;
  switch (g) {
    case G::New: {
      QPainterPath page;
      page.moveTo(P(0.25, 0.12));
      page.lineTo(P(0.6, 0.12));
      page.lineTo(P(0.78, 0.3));
      page.lineTo(P(0.78, 0.88));
      page.lineTo(P(0.25, 0.88));
      page.closeSubpath();
      p.drawPath(page);
      p.drawLine(P(0.6, 0.12), P(0.6, 0.3));
      p.drawLine(P(0.6, 0.3), P(0.78, 0.3));
      break;
    }
    case G::Load: {
      QPainterPath f;
      f.moveTo(P(0.12, 0.8));
      f.lineTo(P(0.12, 0.25));
      f.lineTo(P(0.38, 0.25));
      f.lineTo(P(0.46, 0.35));
      f.lineTo(P(0.85, 0.35));
      f.lineTo(P(0.85, 0.8));
      f.closeSubpath();
      p.drawPath(f);
      p.setPen(QPen(lit, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(P(0.5, 0.72), P(0.5, 0.48));
      p.drawLine(P(0.4, 0.58), P(0.5, 0.48));
      p.drawLine(P(0.6, 0.58), P(0.5, 0.48));
      break;
    }
    case G::Save:
      p.drawRoundedRect(QRectF(P(0.18, 0.15), P(0.82, 0.85)), 2, 2);
      p.drawRect(QRectF(P(0.32, 0.15), P(0.68, 0.38)));
      // Set only now, so that the two outlines above stay hollow.
      p.setBrush(lit);
      p.drawRect(QRectF(P(0.32, 0.55), P(0.68, 0.85)));
      break;
    case G::Add:
      p.drawRoundedRect(QRectF(P(0.12, 0.28), P(0.72, 0.72)), 3, 3);
      p.setPen(QPen(lit, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(P(0.78, 0.2), P(0.78, 0.48));
      p.drawLine(P(0.64, 0.34), P(0.92, 0.34));
      break;
    case G::Search:
      p.drawEllipse(QRectF(P(0.15, 0.15), P(0.6, 0.6)));
      p.setPen(QPen(lit, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(P(0.58, 0.58), P(0.84, 0.84));
      break;
    case G::Connect:
    case G::Disconnect: {
      const bool cut = g == G::Disconnect;
      // Cut halves end at 0.37 and start again at 0.63; joined ones stop at 0.45 and 0.55, and the
      // line from 0.35 to 0.65 bridges them.
      const double gap = cut ? 0.08 : 0.0;
      p.drawRoundedRect(QRectF(P(0.1, 0.38), P(0.45 - gap, 0.62)), 4, 4);
      p.drawRoundedRect(QRectF(P(0.55 + gap, 0.38), P(0.9, 0.62)), 4, 4);
      if (!cut) {
        p.setPen(QPen(C(0x00C000), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(P(0.35, 0.5), P(0.65, 0.5));
      } else {
        p.setPen(QPen(C(0x3030E0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(P(0.44, 0.22), P(0.56, 0.78));
      }
      break;
    }
    case G::AddGroup:
      // The last box ends at 0.24 + 0.4 = 0.64, just short of the plus sign's left end at 0.66.
      for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(P(0.1 + 0.2 * i, 0.45), P(0.24 + 0.2 * i, 0.78)));
      p.setPen(QPen(lit, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(P(0.8, 0.14), P(0.8, 0.42));
      p.drawLine(P(0.66, 0.28), P(0.94, 0.28));
      break;
    case G::Meter:
      for (int i = 0; i < 4; ++i) {
        // y grows downwards, so tops from 0.7 to 0.31 give rising bars on a common foot at 0.85.
        const double top = 0.7 - 0.13 * i;
        p.drawLine(P(0.2 + 0.2 * i, 0.85), P(0.2 + 0.2 * i, top));
      }
      break;
    case G::Preset:
      for (int i = 0; i < 4; ++i) p.drawLine(P(0.34, 0.22 + 0.18 * i), P(0.85, 0.22 + 0.18 * i));
      p.setPen(QPen(lit, 3, Qt::SolidLine, Qt::RoundCap));
      // The round cap turns each point into a dot as wide as the pen.
      for (int i = 0; i < 4; ++i) p.drawPoint(P(0.18, 0.22 + 0.18 * i));
      break;
  }
}

}  // namespace

ToolImage::ToolImage(Glyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
  setFixedSize(36, 36);
  setCursor(Qt::PointingHandCursor);
}

void ToolImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (hover_ || pressed_) {
    p.setPen(Qt::NoPen);
    // Pressed is tested first because hover_ is usually set as well.
    p.setBrush(C(pressed_ ? 0x303030 : 0x585858));
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 5, 5);
  }
  DrawGlyph(p, glyph_, QRectF(rect()).adjusted(5, 5, -5, -5));
}

void ToolImage::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void ToolImage::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

void ToolImage::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void ToolImage::mouseReleaseEvent(QMouseEvent* e) {
  // Qt sends the release to the widget that took the press, even after the mouse was dragged off
  // it; the rect test below then drops the click.
  if (e->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  update();
  if (rect().contains(e->position().toPoint())) emit Clicked();
}

QPixmap ProgramIcon(int size) {
  QPixmap pm(size, size);
  // A new pixmap's content is undefined and would show outside the rounded corners.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(C(0x303030));
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
  // A response curve over three level bars.
  p.setBrush(C(ui::colours::kFill));
  // The feet line up at 0.55 + 0.3 = 0.85 for each bar; at size 160 the first runs from y 88 to
  // 136.
  for (int i = 0; i < 3; ++i)
    p.drawRect(QRectF(s * (0.18 + 0.24 * i), s * (0.55 - 0.1 * i), s * 0.16, s * (0.3 + 0.1 * i)));
  QPainterPath curve;
  curve.moveTo(s * 0.1, s * 0.45);
  curve.cubicTo(s * 0.35, s * 0.1, s * 0.6, s * 0.7, s * 0.9, s * 0.3);
  p.setPen(QPen(C(ui::colours::kLit), s * 0.07, Qt::SolidLine, Qt::RoundCap));
  // Otherwise drawPath would also fill the curve's area with the bars' colour.
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  return pm;
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_tool_image.cpp"
