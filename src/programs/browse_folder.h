#pragma once
// The folder chooser of the channel-presets window.

#include <QString>

namespace programs {

// Shows the folder dialog titled `title`, opened on `start` (one trailing separator
// removed). The chosen folder's path, or "" when the user cancelled.
QString BrowseForFolder(const QString& title, const QString& start);

}  // namespace programs
