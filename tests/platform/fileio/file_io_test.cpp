#include "platform/fileio/file_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

class FileIoTest : public ::testing::Test {
 protected:
  void TearDown() override { fileio::TestWriteFaults = {}; }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
  static Bytes Fill(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(seed + i * 7);
    return b;
  }
  QTemporaryDir dir;
};

TEST_F(FileIoTest, WriteThenReadGivesTheBytesAndNoTemporary) {
  const Bytes data = Fill(100000, 3);
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("a.bin"), data));
  const fileio::ReadResult r = fileio::ReadWholeFile(Path("a.bin"));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.Bytes, data);
  EXPECT_EQ(Entries(), QStringList{"a.bin"});
}

// A write that fails after k bytes, or at the rename, keeps the old file whole.
TEST_F(FileIoTest, FailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  const Bytes old = Fill(5000, 1);
  const Bytes next = Fill(9000, 2);
  struct Case { std::int64_t after; bool rename; };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{4999, false}, Case{8999, false}, Case{-1, true}}) {
    ASSERT_TRUE(fileio::WriteFileAtomic(Path("p.prj"), old));
    fileio::TestWriteFaults = {c.after, c.rename};
    EXPECT_FALSE(fileio::WriteFileAtomic(Path("p.prj"), next)) << c.after;
    fileio::TestWriteFaults = {};
    EXPECT_EQ(fileio::ReadWholeFile(Path("p.prj")).Bytes, old) << c.after;
    EXPECT_EQ(Entries(), QStringList{"p.prj"}) << c.after;
  }
  // A failed first write leaves no file at all.
  fileio::TestWriteFaults = {10, false};
  EXPECT_FALSE(fileio::WriteFileAtomic(Path("new.bck"), next));
  EXPECT_FALSE(QFileInfo::exists(Path("new.bck")));
}

TEST_F(FileIoTest, PermissionsOfNewAndExistingFiles) {
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("s.prj"), Fill(10, 0), fileio::Access::OwnerOnly));
  EXPECT_EQ(QFile::permissions(Path("s.prj")) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("t.txt"), Fill(10, 0)));
  QFile::setPermissions(Path("t.txt"), QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("t.txt"), Fill(20, 0)));
  EXPECT_EQ(QFile::permissions(Path("t.txt")) & QFile::ReadOther, QFile::Permissions{});
}

// A new file follows the umask as any saved document does; one that holds passwords also
// never opens to the group or others.
TEST_F(FileIoTest, NewFilesFollowTheUmask) {
  struct Case {
    mode_t umask;
    fileio::Access access;
    mode_t want;
  } cases[] = {{022, fileio::Access::Shared, 0644},    {002, fileio::Access::Shared, 0664},
               {027, fileio::Access::Shared, 0640},    {077, fileio::Access::Shared, 0600},
               {022, fileio::Access::OwnerOnly, 0600}, {0277, fileio::Access::OwnerOnly, 0400}};
  const mode_t before = ::umask(022);
  int n = 0;
  for (const Case& c : cases) {
    ::umask(c.umask);
    const QString path = Path(QString("f%1.bin").arg(n++));
    EXPECT_TRUE(fileio::WriteFileAtomic(path, Fill(10, 0), c.access)) << std::oct << c.umask;
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want) << "umask " << std::oct << c.umask;
  }
  ::umask(before);
}

TEST_F(FileIoTest, ReadStatuses) {
  EXPECT_EQ(fileio::ReadWholeFile(Path("missing")).Status, fileio::ReadStatus::NotFound);
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));  // opening read-only creates nothing
  { QFile f(Path("empty")); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  EXPECT_EQ(fileio::ReadWholeFile(Path("empty")).Status, fileio::ReadStatus::Empty);
  EXPECT_TRUE(QFileInfo::exists(Path("empty")));  // and deletes nothing
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("big"), Fill(101, 0)));
  EXPECT_EQ(fileio::ReadWholeFile(Path("big"), 100).Status, fileio::ReadStatus::TooLarge);
  EXPECT_EQ(fileio::ReadWholeFile(Path("big"), 101).Status, fileio::ReadStatus::Ok);
  EXPECT_EQ(fileio::ReadWholeFile(dir.path()).Status, fileio::ReadStatus::Unreadable);
  // A named pipe is refused at once, not waited on for a writer that never comes.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return fileio::ReadWholeFile(Path("pipe")).Status; });
  if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked open return, so the test fails instead of hanging.
    const int fd = ::open(QFile::encodeName(Path("pipe")).constData(), O_WRONLY);
    ::close(fd);
    FAIL() << "the read waited on a named pipe";
  }
  EXPECT_EQ(read.get(), fileio::ReadStatus::Unreadable);
  EXPECT_FALSE(fileio::WriteFileAtomic(dir.path(), Fill(1, 0)));  // a folder is not replaced
}

}  // namespace
