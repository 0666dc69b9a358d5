#pragma once
// The plot toolbar's pictures, drawn in code: at rest, pressed or on, disabled.

#include <QPixmap>

namespace lab::plots::windows {

enum class ToolKind { Log, Lin, ToOriginal, Zoom, ZoomOut, ZoomIn, Undo, Redo, Adapt, ShiftY, ShiftX, BoxFrame };
// state 0 at rest, 1 pressed or on, 2 disabled.
QPixmap ToolPicture(ToolKind kind, int state, int width, int height);

}  // namespace lab::plots::windows
