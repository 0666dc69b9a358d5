#pragma once
// A file the program cannot read is kept under a name of its own beside it, so that the
// next write of the real name does not destroy what the user may still recover.

#include <QDateTime>
#include <QString>

namespace fileio {

struct MovedAside {
  QString Path;    // the new name; empty when the file stayed where it was
  QString Reason;  // the system's text when it did
  bool Ok() const { return !Path.isEmpty(); }
};

// Renames `path` to "<name>.<tag>-<yyyyMMdd-HHmmss>.<extension>" in its folder ("-2", "-3"
// ... added while that name is taken). Never replaces a file: one kept earlier stays.
MovedAside MoveAside(const QString& path, const QString& tag,
                     const QDateTime& now = QDateTime::currentDateTime());

}  // namespace fileio
