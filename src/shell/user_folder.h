#pragma once
// The user's folder for the program's files (AppFolder): DRAVIK_HOME when set, else the
// per-user data folder. One Dravik a folder: the first start holds a lock file in it and
// listens for later starts, which only bring it to the front and end; a later start whose
// first does not answer (it hangs or is stopped) names it instead.

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace shell {

// DRAVIK_HOME (made absolute) or the per-user data folder, e.g. ~/.local/share/Dravik.
QString UserFolderPath();

// Name of the lock file in the user folder.
inline constexpr const char* kUserFolderLockFile = "Dravik.lock";

enum class FolderClaim {
  Ours,            // the folder is usable and this program holds it
  HeldByRunning,   // another Dravik holds it and answered that it came to the front
  HeldUnreached,   // another Dravik holds it but did not answer in time: Reason() names it
  Unusable,        // the folder cannot be created or written (also: the lock of a Dravik
                   // that has ended cannot be replaced): Reason() says why
};

class UserFolderLock {
 public:
  UserFolderLock();
  ~UserFolderLock();
  UserFolderLock(const UserFolderLock&) = delete;
  UserFolderLock& operator=(const UserFolderLock&) = delete;

  // Creates the folder, takes its lock (a lock whose program is gone is taken over) and
  // listens for later starts. Writes nothing when another Dravik holds the folder.
  FolderClaim Claim(const QString& folder);
  QString Reason() const { return reason_; }
  // Called when a later start on the same folder asks this program to come to the front.
  std::function<void()> onLaterStart;

 private:
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  QString reason_;
};

// The one message given at start for a folder that cannot be used.
QString UnusableFolderText(const QString& folder, const QString& reason);
// The message for a folder held by a Dravik that could not be brought to the front.
QString HeldFolderText(const QString& folder, const QString& holder);

}  // namespace shell
