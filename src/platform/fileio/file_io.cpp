#include "platform/fileio/file_io.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

WriteFaults TestWriteFaults;

namespace {

// Each failed path with its reason until a write of it goes through. A save names only a
// few files; the bound keeps a long run that fails everywhere from growing it.
thread_local QHash<QByteArray, QString> Failures;
constexpr qsizetype kFailuresKept = 256;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Temporaries last changed before this process began are what writes killed on their way
// left behind.
const QDateTime kProcessStart = QDateTime::currentDateTime();

// The first write of this thread into a folder removes those leftovers there too: a start
// cleans only the programs' own folders, and a file saved anywhere else would keep its
// temporary for good.
void RemoveLeftoversOnce(const QByteArray& name) {
  thread_local QSet<QString> cleaned;
  const QString folder = QFileInfo(QFile::decodeName(name)).absolutePath();
  if (cleaned.contains(folder)) return;
  cleaned.insert(folder);
  RemoveLeftTemporaries(folder, kProcessStart);
}

// Each returns the errno of what failed, 0 when it went through.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t limit = bytes.size();
  const bool cut = TestWriteFaults.FailAfterBytes >= 0 &&
                   std::uint64_t(TestWriteFaults.FailAfterBytes) < bytes.size();
  if (cut) limit = std::size_t(TestWriteFaults.FailAfterBytes);
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += std::size_t(n);
  }
  return cut ? TestWriteFaults.Error : 0;
}

int Errno(bool ok) { return ok ? 0 : (errno != 0 ? errno : EIO); }

// A unique temporary in the target's folder, so that the rename stays on one file system.
int CreateTemporary(const QByteArray& name, mode_t create, QByteArray& tmp, int& fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = name + kTemporaryInfix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The rename is only on the disk once the folder's entry is: a power cut after a save
// could otherwise bring the old file back. Not every file system lets a folder be
// opened or flushed; the new file is in place either way.
void SyncFolder(const QByteArray& name) {
  const qsizetype slash = name.lastIndexOf('/');
  const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : name.left(slash);
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0 && errno != EINVAL)
    qWarning("the folder %s could not be flushed: %s", folder.constData(), std::strerror(errno));
  ::close(fd);
}

// The random tail of a temporary's name.
bool IsTail(QStringView tail) {
  if (tail.isEmpty() || tail.size() > 13) return false;
  for (const QChar c : tail)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) return false;
  return true;
}

}  // namespace

ReadResult ReadWholeFile(const QString& path, std::int64_t limit) {
  ReadResult r;
  const QByteArray name = Native(path);
  // Non-blocking, so that a named pipe or a device node in the file's place opens at once
  // and is refused below instead of waiting for a writer; it changes nothing for a
  // regular file.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    r.Status = errno == ENOENT ? ReadStatus::NotFound : ReadStatus::Unreadable;
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return r;
  }
  if (st.st_size == 0) {
    ::close(fd);
    r.Status = ReadStatus::Empty;
    return r;
  }
  if (st.st_size > limit) {
    ::close(fd);
    r.Status = ReadStatus::TooLarge;
    return r;
  }
  r.Bytes.resize(std::size_t(st.st_size));
  std::size_t done = 0;
  while (done < r.Bytes.size()) {
    const ssize_t n = ::read(fd, r.Bytes.data() + done, r.Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  ::close(fd);
  if (done != r.Bytes.size()) {
    r.Bytes.clear();
    return r;
  }
  r.Status = ReadStatus::Ok;
  return r;
}

QString SystemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

QString LastWriteReason(const QString& path) {
  return Failures.value(Native(QFileInfo(path).absoluteFilePath()));
}

bool WriteFileAtomic(const QString& path, std::span<const std::uint8_t> bytes, Access access, QString* reason) {
  const QFileInfo target(path);
  const QByteArray name = Native(target.absoluteFilePath());
  const auto fail = [&](int error) {
    const QString why = SystemReason(error);
    if (Failures.size() >= kFailuresKept) Failures.clear();
    Failures.insert(name, why);
    if (reason) *reason = why;
    return false;
  };
  // A new file gets these bits less the umask (the kernel takes it off at the create), as
  // any document the user saves; an existing one keeps its own.
  const mode_t create = access == Access::OwnerOnly ? 0600 : 0666;
  std::optional<mode_t> keep;
  struct stat st {};
  if (::stat(name.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    keep = st.st_mode & 07777;
  }
  QByteArray tmp;
  int fd = -1;
  if (const int error = CreateTemporary(name, create, tmp, fd)) return fail(error);
  errno = 0;
  int error = keep ? Errno(::fchmod(fd, *keep) == 0) : 0;
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0) error = Errno(::fsync(fd) == 0);
  // A full disk may show only at the close, on some file systems.
  const int closed = Errno(::close(fd) == 0);
  if (error == 0) error = closed;
  if (error == 0 && TestWriteFaults.BeforeRename) TestWriteFaults.BeforeRename();
  if (error == 0 && TestWriteFaults.FailRename) error = TestWriteFaults.Error;
  if (error == 0) error = Errno(::rename(tmp.constData(), name.constData()) == 0);
  if (error != 0) {
    ::unlink(tmp.constData());
    return fail(error);
  }
  SyncFolder(name);
  Failures.remove(name);
  RemoveLeftoversOnce(name);
  return true;
}

bool IsWriteTemporary(const QString& fileName) {
  const QLatin1StringView infix(kTemporaryInfix);
  const qsizetype at = fileName.lastIndexOf(infix);
  return at > 0 && IsTail(QStringView(fileName).mid(at + infix.size()));
}

int RemoveLeftTemporaries(const QString& folder, const QDateTime& before) {
  int removed = 0;
  const QDir dir(folder);
  const QString pattern = u'*' + QLatin1StringView(kTemporaryInfix) + u'*';
  for (const QFileInfo& f : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    if (f.isSymLink() || !IsWriteTemporary(f.fileName())) continue;
    if (f.lastModified() >= before) continue;
    if (QFile::remove(f.absoluteFilePath())) ++removed;
  }
  return removed;
}

}  // namespace fileio
