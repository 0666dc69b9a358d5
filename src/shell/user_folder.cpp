#include "shell/user_folder.h"

#include "platform/fileio/file_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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

// A later start asks the first to come to the front; the first says it has.
constexpr const char* kFrontRequest = "front\n";
constexpr const char* kFrontAnswer = "in front\n";
// How long a later start waits for the connection and then for the answer: the first
// answers from its event loop, which its start-up keeps busy for a moment.
constexpr int kAnswerMs = 5000;

QString SystemReason(int error, const char* fallback) {
  return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString::fromLatin1(fallback);
}

// Why nothing can be created in the folder (a read-only file system, no write access), or
// 0 when a file can be: a probe file, removed at once, under a name no user file has.
int FolderWriteFault(const QString& folder) {
  const QByteArray probe =
      QFile::encodeName(folder + QStringLiteral("/Dravik") + QLatin1String(fileio::kTemporaryInfix) + QStringLiteral("probe"));
  const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? 0 : errno;
  ::close(fd);
  ::unlink(probe.constData());
  return 0;
}

// The holder named in the lock has ended: a program on this machine whose process is gone.
bool HolderEnded(qint64 pid, const QString& host) {
  return pid > 0 && host == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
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
      const int fault = FolderWriteFault(folder);
      reason_ = SystemReason(fault != 0 ? fault : error == QLockFile::PermissionError ? EACCES : errno,
                             "it cannot be written");
      return FolderClaim::Unusable;
    }
    // The first answers once it has come to the front. One that is stopped or hangs is
    // still connected to (the system queues the connection), so only its answer counts.
    QLocalSocket first;
    first.connectToServer(ServerName(folder));
    if (first.waitForConnected(kAnswerMs)) {
      first.write(kFrontRequest);
      QByteArray answer;
      QElapsedTimer waited;
      waited.start();
      while (!answer.contains('\n') && answer.size() < 64 && first.waitForReadyRead(int(std::max<qint64>(1, kAnswerMs - waited.elapsed()))))
        answer += first.readAll();
      first.disconnectFromServer();
      if (answer == kFrontAnswer) return FolderClaim::HeldByRunning;
    }
    qint64 pid = 0;
    QString host, app;
    QLockFile(folder + u'/' + QLatin1String(kUserFolderLockFile)).getLockInfo(&pid, &host, &app);
    // A lock whose program has ended is taken over, unless the folder refuses its removal
    // (it became read-only while that program ran): then the folder is at fault.
    if (HolderEnded(pid, host)) {
      const int fault = FolderWriteFault(folder);
      reason_ = QStringLiteral("the lock file %1 of a Dravik that has ended cannot be replaced: %2")
                    .arg(QLatin1String(kUserFolderLockFile), SystemReason(fault, "it cannot be removed"));
      return FolderClaim::Unusable;
    }
    // Held from another machine (a shared home folder), by a program that hangs, or by one
    // that does not answer.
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
      QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
        if (!s->canReadLine()) {
          if (s->bytesAvailable() >= 64) s->abort();  // no request is that long
          return;
        }
        if (s->readLine(64) != kFrontRequest) {
          s->abort();
          return;
        }
        if (onLaterStart) onLaterStart();
        s->write(kFrontAnswer);
        s->flush();
      });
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
