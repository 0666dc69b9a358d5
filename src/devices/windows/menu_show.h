#pragma once
// Shows a list on the main window's shared generic pop-up menu.

#include <QPoint>

#include "devices/tile_grid.h"

// Captions, visibility and checks of items 0..32, PopupMenuKind = kind, then the pop-up
// at the global position (nothing pops up while the main window has not installed it).
void ShowGenericMenu(const MenuItems& items, int kind, const QPoint& globalPos);
