/*
 * Trims the start path and hands it to the current GUI's folder picker.
 */
#include "programs/browse_folder.h"

#include "platform/gui/gui.h"

namespace programs {

QString BrowseForFolder(const QString& title, const QString& start) {
  QString from = start;
  // A lone "/" is kept, while "/home/" becomes "/home".
  if (from.size() > 1 && (from.endsWith(QLatin1Char('/')) || from.endsWith(QLatin1Char('\\')))) from.chop(1);
  const std::optional<QString> picked = gui::Current().PickFolder(title, from);
  return picked.value_or(QString());
}

}  // namespace programs
