#include "shell/user_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace shell {

namespace {

// Per user and folder, so that two users or two folders never meet.
QString ServerName(const QString& folder) {
  const QByteArray key = QFileInfo(folder).canonicalFilePath().toUtf8();
  return QStringLiteral("dravik-%1-%2")
      .arg(::getuid())
      .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16)));
}

QString SystemReason(int error, const char* fallback) {
  return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString::fromLatin1(fallback);
}

}  // namespace

QString UserFolderPath() {
  const QString home = qEnvironmentVariable("DRAVIK_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

UserFolderLock::UserFolderLock() = default;
UserFolderLock::~UserFolderLock() = default;

FolderClaim UserFolderLock::Claim(const QString& folder) {
  errno = 0;
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    reason_ = SystemReason(errno, "it cannot be created");
    return FolderClaim::Unusable;
  }
  lock_ = std::make_unique<QLockFile>(folder + u'/' + QLatin1String(kUserFolderLockFile));
  // Only a lock whose program has ended is stale, however long the holder has run.
  lock_->setStaleLockTime(0);
  errno = 0;
  if (!lock_->tryLock(0)) {
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error != QLockFile::LockFailedError) {
      reason_ = SystemReason(error == QLockFile::PermissionError ? EACCES : errno, "it cannot be written");
      return FolderClaim::Unusable;
    }
    QLocalSocket first;
    first.connectToServer(ServerName(folder));
    if (first.waitForConnected(2000)) {
      first.write("front\n");
      first.waitForBytesWritten(2000);
      first.disconnectFromServer();
      return FolderClaim::HeldByRunning;
    }
    // Held from another machine (a shared home folder), or by a program that hangs.
    qint64 pid = 0;
    QString host, app;
    QLockFile(folder + u'/' + QLatin1String(kUserFolderLockFile)).getLockInfo(&pid, &host, &app);
    reason_ = QStringLiteral("%1 %2 on %3").arg(app.isEmpty() ? QStringLiteral("Dravik") : app).arg(pid).arg(host);
    return FolderClaim::HeldUnreached;
  }
  const QString name = ServerName(folder);
  // The lock is ours, so a socket of that name is left over from a program that ended.
  QLocalServer::removeServer(name);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (onLaterStart) onLaterStart();
    }
  });
  // Without the listener a later start still ends; it only cannot bring this one forward.
  if (!server_->listen(name)) qWarning("Dravik: no listener for later starts: %s", qPrintable(server_->errorString()));
  return FolderClaim::Ours;
}

QString UnusableFolderText(const QString& folder, const QString& reason) {
  return QStringLiteral("Dravik cannot keep its files in the folder \"%1\": %2.\n\n"
                        "Make the folder writable, or set DRAVIK_HOME to a folder that can be written.")
      .arg(QDir::toNativeSeparators(folder), reason);
}

QString HeldFolderText(const QString& folder, const QString& holder) {
  return QStringLiteral("Dravik is already running with the folder \"%1\" (%2), and it does not answer.\n\n"
                        "End that one first, or set DRAVIK_HOME to another folder.")
      .arg(QDir::toNativeSeparators(folder), holder);
}

}  // namespace shell
