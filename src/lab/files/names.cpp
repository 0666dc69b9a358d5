/*
 * Decides which names may become part of a path, and lists or renames what lies in the folders.
 * The listings pass what they find through the same name check, so an entry that fails it is left
 * out. The session and file listings report the last index rather than a count, with -1 for
 * nothing found. The session listing also keeps the current index and the window's menu and
 * caption in step with the folders on disk.
 */
#include "lab/files/names.h"

#include <QDir>
#include <QFileInfo>

#include "lab/files/codec.h"
#include "lab/shell/state.h"
#include "ui/common/hook.h"

namespace lab::files {

SessionViews SessionView;
QStringList AeqNameScan;
QStringList SessionAeqNames;

QString SessionsFolder() { return AeqFolder + QStringLiteral("/Sessions/"); }
QString ProjectFolder() { return AeqFolder + QStringLiteral("/Project/"); }

bool IsValidName(const QString& name) {
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.startsWith(QLatin1Char('.')))
    return false;
  for (QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
      return false;
  // Device names stay reserved on the other systems the files travel to, with any extension.
  const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
  // Built once, on the first call: 4 fixed names plus COM1 to COM9 and LPT1 to LPT9, 22 in all.
  static const QStringList reserved = [] {
    QStringList r{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    for (int i = 1; i <= 9; ++i) r << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
    return r;
  }();
  if (reserved.contains(stem)) return false;
  return EncodeCp936(name).has_value();
}

void ListSessions() {
  const QStringList found = QDir(SessionsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  QStringList names;
  for (const QString& n : found)
    if (IsValidName(n)) names << n;
  if (names.isEmpty()) {
    // One empty entry keeps index 0 readable; SessionLast is what tells that there are no
    // sessions.
    SessionNames = QStringList{QString()};
    SessionLast = -1;
    hook::Need(SessionView.SetSessionMenu)(QStringList{QString()});
    hook::Need(SessionView.SetSessionCaption)(QStringLiteral("Add a Session"));
    return;
  }
  SessionNames = names;
  SessionLast = std::int16_t(names.size() - 1);
  // The index must be in range before it picks the caption below. With three sessions the last
  // index is 2, so 5 becomes 2 and -1 becomes 0. Position is kept, not name: after a deletion the
  // same index can stand for another session.
  if (CurrentSession > SessionLast) CurrentSession = SessionLast;
  if (CurrentSession < 0) CurrentSession = 0;
  hook::Need(SessionView.SetSessionMenu)(names);
  hook::Need(SessionView.SetSessionCaption)(SessionNames[CurrentSession]);
}

std::int16_t ListExistingFiles(const QString& folder, const QString& pattern, QStringList& names) {
  const QString pat = pattern.trimmed().isEmpty() ? QStringLiteral("*.*") : pattern.trimmed();
  QDir dir(folder);
  dir.setNameFilters({pat});
  const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  QStringList out;
  for (const QString& f : files) {
    // Cuts four characters whatever the pattern was, "a.aeq" giving "a", so it fits names with a
    // dot and a three-letter extension.
    const QString name = f.left(f.size() - 4);
    if (IsValidName(name)) out << name;
  }
  // The caller's list still holds the earlier result here, so test the return value before using
  // it.
  if (out.isEmpty()) return -1;
  names = out;
  return std::int16_t(out.size() - 1);
}

// The two wrappers fill separate global lists, so a scan does not disturb the session's file list.
std::int16_t ScanFolderFiles(const QString& folder, const QString& pattern) {
  return ListExistingFiles(folder, pattern, AeqNameScan);
}
std::int16_t ListFolderFiles(const QString& folder, const QString& pattern) {
  return ListExistingFiles(folder, pattern, SessionAeqNames);
}

QStringList ListSubFolders(const QString& path) {
  QStringList out;
  for (const QString& n : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
    if (IsValidName(n)) out << n;
  if (out.isEmpty()) out << QStringLiteral("NO DIR");
  return out;
}

bool FileOrDirExists(const QString& path) {
  if (path.isEmpty()) return false;
  // exists() follows a link to its target, so the second test makes a link with a missing target
  // count as present.
  return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// The source is checked first: if it is missing the result is 2 even when the new path is taken.
std::int16_t RenameFileOrDir(const QString& oldPath, const QString& newPath) {
  if (oldPath.isEmpty() || newPath.isEmpty() || !FileOrDirExists(oldPath)) return 2;
  if (FileOrDirExists(newPath)) return 1;
  return QDir().rename(oldPath, newPath) ? 0 : 2;
}

}  // namespace lab::files
