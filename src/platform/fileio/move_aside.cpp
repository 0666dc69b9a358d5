#include "platform/fileio/move_aside.h"

#include "platform/fileio/file_io.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fileio {

namespace {

// Names tried in one second before giving up: far more than any start makes.
constexpr int kMaxNumbered = 1000;

// Renames without replacing: false with errno EEXIST when `to` is taken.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link cannot replace either.
  if (::link(from.constData(), to.constData()) != 0) return false;
  if (::unlink(from.constData()) == 0) return true;
  const int error = errno;
  ::unlink(to.constData());
  errno = error;
  return false;
}

}  // namespace

MovedAside MoveAside(const QString& path, const QString& tag, const QDateTime& now) {
  const QFileInfo info(path);
  const QString suffix = info.suffix();
  const QString stem = info.absolutePath() + QLatin1Char('/') +
                       (suffix.isEmpty() ? info.fileName() : info.completeBaseName()) + QLatin1Char('.') + tag +
                       QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  const QByteArray from = QFile::encodeName(info.absoluteFilePath());
  MovedAside r;
  for (int n = 1; n <= kMaxNumbered; ++n) {
    const QString candidate = n == 1 ? stem + extension : stem + QLatin1Char('-') + QString::number(n) + extension;
    if (RenameNoReplace(from, QFile::encodeName(candidate))) {
      r.Path = candidate;
      return r;
    }
    if (errno != EEXIST) {
      r.Reason = SystemReason(errno);
      return r;
    }
  }
  r.Reason = SystemReason(EEXIST);
  return r;
}

}  // namespace fileio
