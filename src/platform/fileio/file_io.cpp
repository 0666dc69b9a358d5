#include "platform/fileio/file_io.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

WriteFaults TestWriteFaults;

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t limit = bytes.size();
  const bool cut = TestWriteFaults.FailAfterBytes >= 0 &&
                   std::uint64_t(TestWriteFaults.FailAfterBytes) < bytes.size();
  if (cut) limit = std::size_t(TestWriteFaults.FailAfterBytes);
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += std::size_t(n);
  }
  return !cut;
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

bool WriteFileAtomic(const QString& path, std::span<const std::uint8_t> bytes, Access access) {
  const QFileInfo target(path);
  // A new file gets these bits less the umask (the kernel takes it off at the create), as
  // any document the user saves; an existing one keeps its own.
  const mode_t create = access == Access::OwnerOnly ? 0600 : 0666;
  std::optional<mode_t> keep;
  struct stat st {};
  const QByteArray name = Native(target.absoluteFilePath());
  if (::stat(name.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    keep = st.st_mode & 07777;
  }
  // A unique temporary in the target's folder, so the rename stays on one file system.
  QByteArray tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = (!keep || ::fchmod(fd, *keep) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && TestWriteFaults.FailRename) ok = false;
  if (ok) ok = ::rename(tmp.constData(), name.constData()) == 0;
  if (!ok) {
    ::unlink(tmp.constData());
    return false;
  }
  return true;
}

}  // namespace fileio
