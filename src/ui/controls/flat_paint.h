#pragma once
// Small drawing helpers of the flat dark controls.

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRectF>
#include <cmath>
#include <cstdint>

class QPainter;
class QWidget;

namespace ui::controls {

// Twips (as the hosts hand them over) to pixels and back, in floating point.
inline double TwPx(double twips) { return twips / 15.0; }
inline double PxTw(double pixels) { return pixels * 15.0; }
// A twips size as a whole number of pixels.
inline int TwPxInt(double twips) { return int(std::lround(twips / 15.0)); }

// Rounds to the nearest integer, a half to the even neighbour.
inline double RoundEven(double v) { return std::nearbyint(v); }

// The caption font of the controls: the classic sans serif when present.
QFont CaptionFont(double pointSize, bool bold, bool arial = false);

// The shapes' rounded rectangle with a one-pixel border; `r` in pixels.
void DrawRoundedBox(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border,
                    double radius = 3.0);

// A disabled control's colour: halfway from `c` to the background `toward`.
QColor Dimmed(const QColor& c, const QColor& toward);
// Over a painted control that is disabled (its own flag off, or the widget or a window
// disabled): a veil of the background, so that text and frame read dimmed.
void DimIfDisabled(QPainter& p, const QWidget& w, bool enabled = true);
// How strongly a disabled control's pictures are drawn.
inline constexpr double kDisabledOpacity = 0.45;

// The pointer codes of the control family: 0 arrow, 11 hourglass, 99 pointing hand.
QCursor PointerCursor(int code);

// VB-style mouse button and shift codes of a Qt mouse event.
std::int16_t ButtonCode(Qt::MouseButtons b);
std::int16_t ShiftCode(Qt::KeyboardModifiers m);

}  // namespace ui::controls
