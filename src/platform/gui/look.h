#pragma once
// What both programs set once at start-up so that the standard widgets (boxes, menus, file
// dialogs, tool tips, plain text boxes, lists) match the flat dark controls, speak the
// chosen language, and open wholly on the screen of the window they belong to.

#include <QColor>
#include <QPoint>
#include <QtCore/qnamespace.h>

class QApplication;
class QPalette;
class QWidget;

namespace gui {

// The colours of the flat controls, shared by the palette and the style sheet.
namespace look {
inline const QColor kWindow{64, 64, 64};        // window and dialog backgrounds
inline const QColor kBase{20, 20, 20};          // text boxes, lists, menus
inline const QColor kAlternate{32, 32, 32};
inline const QColor kButton{60, 60, 60};
inline const QColor kText{192, 192, 192};
inline const QColor kBright{224, 224, 224};
inline const QColor kFrame{128, 128, 128};
inline const QColor kDisabledText{112, 112, 112};
inline const QColor kHighlight{250, 160, 28};   // the lit orange of the controls
}  // namespace look

// The dark palette of every standard widget.
QPalette DarkPalette();
// Fusion style, the dark palette and the small style sheet for what the palette does not
// reach (tool tip frame, menu separators).
void UseDarkLook(QApplication& app);

// Loads Qt's own translations (standard buttons, file dialogs) for English (0) or
// Chinese (1); a later call replaces the earlier one. False when the Chinese file is not
// installed (the texts then stay English).
bool UseQtLanguage(int languageIndex);

// The window a box or dialog asked now belongs to: the dialog of ours waiting for its
// answer; else the window of ours (the editor, the lab window, a group window...) whose
// action asks, the one the user last pressed a key or button in (kept through the file
// dialogs and boxes of the action); else the active window of ours; else `fallback`.
// Pop-ups and tool tips never own one.
QWidget* AskingWindow(QWidget* fallback);
// Keeps the window of each user action for AskingWindow (an application-wide filter;
// installed once).
void FollowAskingWindows(QApplication& app);

// The flags of a framed window that belongs to another (the main window): the window
// manager keeps it in front of its owner and brings it back with it, which it does not
// for a plain window.
Qt::WindowFlags OwnedWindowFlags();

// Moves and, when it is taller or wider than the screen and may be resized, shrinks the
// top-level `w` so that its frame lies wholly on the screen that shows `owner` (w's own
// screen when `owner` is null), `topLeft` wanted where it fits.
void PlaceOnOwnerScreen(QWidget* w, QPoint topLeft, const QWidget* owner = nullptr);
// Keeps every top-level window of the program wholly on its owner's screen each time it is
// shown (an application-wide filter; installed once).
void KeepWindowsOnScreen(QApplication& app);

}  // namespace gui
