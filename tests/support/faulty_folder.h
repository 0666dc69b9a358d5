#pragma once
// A folder that refuses writes as a real disk does: read-only, or full. As root (who
// writes into any folder of the disk) it is a small tmpfs of its own, remounted read-only
// or filled up once the test put its old files there; otherwise a folder without write
// access, and for a full disk the writer's test seam. Reason() is what the system says.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/fileio/file_io.h"

namespace testing_support {

class FaultyFolder {
 public:
  enum class Fault { ReadOnly, Full };

  explicit FaultyFolder(Fault fault) : fault_(fault) {
    path_ = base_.path() + QStringLiteral("/disk");
    ::mkdir(Native().constData(), 0755);
    // Room for a project file and more: the rest is filled when the fault is armed.
    mounted_ = ::geteuid() == 0 &&
               ::mount("tmpfs", Native().constData(), "tmpfs", 0, "size=16m,mode=0755") == 0;
  }
  ~FaultyFolder() {
    fileio::TestWriteFaults = {};
    if (mounted_) {
      ::umount2(Native().constData(), MNT_DETACH);
    } else {
      ::chmod(Native().constData(), 0755);
    }
  }
  FaultyFolder(const FaultyFolder&) = delete;
  FaultyFolder& operator=(const FaultyFolder&) = delete;

  QString Path() const { return path_; }
  QString File(const QString& name) const { return path_ + u'/' + name; }
  // True when the disk itself refuses (a mount of its own or a folder without write
  // access), false when only the writer's seam does.
  bool Real() const { return mounted_ || (fault_ == Fault::ReadOnly && ::geteuid() != 0); }

  // From now on writes into the folder fail.
  void Arm() {
    if (fault_ == Fault::ReadOnly) {
      if (mounted_) {
        ASSERT_EQ(::mount(nullptr, Native().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
      } else if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(Native().constData(), 0555), 0);
      } else {
        fileio::TestWriteFaults.FailAfterBytes = 0;
        fileio::TestWriteFaults.Error = EROFS;
      }
      return;
    }
    if (!mounted_) {
      fileio::TestWriteFaults.FailAfterBytes = 0;
      fileio::TestWriteFaults.Error = ENOSPC;
      return;
    }
    const QByteArray filler = Native() + "/filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  // Writes go through again (a read-only folder keeps its fault).
  void Disarm() {
    fileio::TestWriteFaults = {};
    if (fault_ == Fault::Full && mounted_) QFile::remove(File(QStringLiteral("filler")));
  }

  QString Reason() const {
    if (fault_ == Fault::Full) return fileio::SystemReason(ENOSPC);
    return fileio::SystemReason(mounted_ || ::geteuid() == 0 ? EROFS : EACCES);
  }

 private:
  QByteArray Native() const { return QFile::encodeName(path_); }

  Fault fault_;
  QTemporaryDir base_;
  QString path_;
  bool mounted_ = false;
};

}  // namespace testing_support
