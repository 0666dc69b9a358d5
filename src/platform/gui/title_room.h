#pragma once
// Fixed-size windows made at least as wide as their title, so that the window manager
// never cuts it (a narrow dialog titled with a device's address would lose the middle).

#include <QString>

class QApplication;
class QWidget;

namespace gui {

// The width a window needs to show `title` whole in its title bar: the text in the title
// font and room for the window's icon and buttons.
int TitleRoom(const QString& title);

// Widens a fixed-width top-level window with a title bar to TitleRoom of its title when
// it is narrower; other windows are left as they are.
void FitToTitle(QWidget* w);

// FitToTitle of every window each time it is shown or its title changes (an
// application-wide filter; installed once).
void FitWindowsToTitles(QApplication& app);

}  // namespace gui
