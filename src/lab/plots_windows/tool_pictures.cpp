/*
 * Paints one toolbar button on a dark ground: a rounded face first, then the symbol for its kind,
 * centred on the picture. The state changes colours and never shapes. Small local helpers draw the
 * text, lens and arrow symbols, sharing the painter, centre and radius set up before them.
 */
#include "lab/plots_windows/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace lab::plots::windows {

QPixmap ToolPicture(ToolKind kind, int state, int w, int h) {
  QPixmap p(w, h);
  p.fill(QColor(0x40, 0x40, 0x40));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // A state other than 1 or 2 gets the at-rest colours.
  const QColor face = state == 2 ? QColor(0x50, 0x50, 0x50) : state == 1 ? QColor(0x1C, 0x60, 0x90) : QColor(0x30, 0x30, 0x30);
  const QColor ink = state == 2 ? QColor(0x70, 0x70, 0x70) : state == 1 ? QColor(0xFA, 0xA0, 0x1C) : QColor(0xC0, 0xC0, 0xC0);
  // A frame without a symbol, finished here before any button face is drawn.
  if (kind == ToolKind::BoxFrame) {
    g.setPen(QPen(state == 2 ? QColor(0x55, 0x55, 0x55) : QColor(0x80, 0x80, 0x80), 1));
    g.setBrush(state == 2 ? QColor(0x38, 0x38, 0x38) : QColor(0x2E, 0x45, 0x65));
    g.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
    return p;
  }
  g.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
  g.setBrush(face);
  g.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
  g.setPen(QPen(ink, 1.6));
  g.setBrush(Qt::NoBrush);
  // The radius follows the shorter side: 24 x 24 gives 6.72.
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.28;
  QFont f(QStringLiteral("Arial"));
  // A height of 24 gives 8 pixels; 18 would give 6 and is raised to 7.
  f.setPixelSize(std::max(7, h / 3));
  f.setBold(true);
  g.setFont(f);
  auto text = [&](const char* t) { g.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QString::fromLatin1(t)); };
  auto lens = [&](const char* sign) {
    g.drawEllipse(QPointF(cx - 2, cy - 2), r, r);
    // The handle starts at 0.7 r on both axes, about where the diagonal meets the circle (cos 45°
    // is 0.707). The circle sits 2 pixels up and left to leave it room.
    g.drawLine(QPointF(cx - 2 + r * 0.7, cy - 2 + r * 0.7), QPointF(cx + r * 1.4, cy + r * 1.4));
    if (sign) g.drawText(QRectF(cx - 2 - r, cy - 2 - r, 2 * r, 2 * r), Qt::AlignCenter, QString::fromLatin1(sign));
  };
  auto arrow = [&](bool back) {
    QPainterPath path;
    // Moves to the start of the arc first; otherwise arcTo would add a line from the path's
    // origin.
    path.arcMoveTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), back ? 30 : 150);
    // Both arcs end at the bottom middle, 30 + 240 = 270 and 150 - 240 = -90 degrees, so mirrored
    // strokes finish either one.
    path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), back ? 30 : 150, back ? 240 : -240);
    g.drawPath(path);
    const QPointF end = path.currentPosition();
    g.drawLine(end, end + QPointF(back ? 4 : -4, -2));
    g.drawLine(end, end + QPointF(back ? 1 : -1, -5));
  };
  switch (kind) {
    case ToolKind::Log: text("LOG"); break;
    case ToolKind::Lin: text("LIN"); break;
    case ToolKind::ToOriginal: text("1:1"); break;
    case ToolKind::Zoom: lens(nullptr); break;
    case ToolKind::ZoomOut: lens("-"); break;
    case ToolKind::ZoomIn: lens("+"); break;
    case ToolKind::Undo: arrow(true); break;
    case ToolKind::Redo: arrow(false); break;
    case ToolKind::Adapt:
      g.drawRect(QRectF(cx - r, cy - r, 2 * r, 2 * r));
      g.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
      g.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
      break;
    // The shaft scales with r, while the arrow heads keep a fixed 3 pixels.
    case ToolKind::ShiftY:
      g.drawLine(QPointF(cx, cy - r * 1.3), QPointF(cx, cy + r * 1.3));
      g.drawLine(QPointF(cx, cy - r * 1.3), QPointF(cx - 3, cy - r * 1.3 + 3));
      g.drawLine(QPointF(cx, cy - r * 1.3), QPointF(cx + 3, cy - r * 1.3 + 3));
      g.drawLine(QPointF(cx, cy + r * 1.3), QPointF(cx - 3, cy + r * 1.3 - 3));
      g.drawLine(QPointF(cx, cy + r * 1.3), QPointF(cx + 3, cy + r * 1.3 - 3));
      break;
    case ToolKind::ShiftX:
      g.drawLine(QPointF(cx - r * 1.3, cy), QPointF(cx + r * 1.3, cy));
      g.drawLine(QPointF(cx - r * 1.3, cy), QPointF(cx - r * 1.3 + 3, cy - 3));
      g.drawLine(QPointF(cx - r * 1.3, cy), QPointF(cx - r * 1.3 + 3, cy + 3));
      g.drawLine(QPointF(cx + r * 1.3, cy), QPointF(cx + r * 1.3 - 3, cy - 3));
      g.drawLine(QPointF(cx + r * 1.3, cy), QPointF(cx + r * 1.3 - 3, cy + 3));
      break;
    // Already returned above; the case keeps the switch complete.
    case ToolKind::BoxFrame: break;
  }
  return p;
}

}  // namespace lab::plots::windows
