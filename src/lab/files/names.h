#pragma once
// Names that become one component of a path (presets, sessions, stored ZOVs, projects),
// and the session, file and project listings of the ZOV folder.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace lab::files {

// One plain path component: not empty, no "/", "\", ":" or control character, not "." or
// "..", no leading dot, no reserved device name, only characters CP936 holds.
bool IsValidName(const QString& name);

inline constexpr const char* kAutoSavedName = "0_AutoSavedAeq";
// The auto-saved ZOV kept by the LISTEN entry while it is the one in the channel.
inline constexpr const char* kStoredName = "0_StoredAeq";

QString SessionsFolder();  // AeqFolder/Sessions/
QString ProjectFolder();   // AeqFolder/Project/

// What the session list shows besides its globals (the window installs them).
struct SessionViews {
  std::function<void(const QString& caption)> SetSessionCaption;
  std::function<void(const QStringList& names)> SetSessionMenu;
};
extern SessionViews SessionView;

// Re-reads the session folders into SessionNames / SessionLast (one empty entry and -1
// without any), keeps CurrentSession within the list, and shows them.
void ListSessions();

// Names (without ".aeq", any case) of the files of `folder` matching `pattern` ("*.aeq";
// blank: every file); the last index, -1 when none matched, and then `names` stays.
std::int16_t ListExistingFiles(const QString& folder, const QString& pattern, QStringList& names);
extern QStringList AeqNameScan;
extern QStringList SessionAeqNames;
std::int16_t ScanFolderFiles(const QString& folder, const QString& pattern);
std::int16_t ListFolderFiles(const QString& folder, const QString& pattern);

// The sub-folders of `path`; the single entry "NO DIR" when there is none.
QStringList ListSubFolders(const QString& path);

bool FileOrDirExists(const QString& path);
// 0 renamed, 1 the new path exists, 2 not done.
std::int16_t RenameFileOrDir(const QString& oldPath, const QString& newPath);

}  // namespace lab::files
