#pragma once
// How the desktop sees both programs: as the one menu entry "dravik" with Dravik's icon
// (task bars group the lab's windows with Dravik's), and Qt's own settings kept in the
// user folder.

#include <QIcon>
#include <QString>

namespace gui {

// Dravik's icon, drawn at the sizes a task bar and a title bar ask for.
QIcon DravikIcon();
// The windows of this program belong to Dravik's menu entry and carry its icon. Called
// once the application exists.
void BelongToDravikEntry();
// Qt keeps its own settings (the file dialogs' last folder and history) in `folder`, one
// file a folder, in place of ~/.config. Called before any dialog opens.
void KeepQtSettingsIn(const QString& folder);

}  // namespace gui
