#include "platform/fileio/file_io.h"
#include "support/faulty_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// A read-only folder and a full disk: the write fails with the system's words for it, the
// old file stays whole and nothing is left beside it.
TEST_F(FileIoTest, FailedWriteSaysTheSystemsReason) {
  using Fault = testing_support::FaultyFolder::Fault;
  for (const Fault fault : {Fault::ReadOnly, Fault::Full}) {
    testing_support::FaultyFolder disk(fault);
    const Bytes old = Fill(3000, 1);
    ASSERT_TRUE(fileio::WriteFileAtomic(disk.File("p.prj"), old));
    disk.Arm();
    QString why;
    EXPECT_FALSE(fileio::WriteFileAtomic(disk.File("p.prj"), Fill(200000, 2), fileio::Access::Shared, &why));
    EXPECT_EQ(why, disk.Reason()) << int(fault) << (disk.Real() ? " on a real disk" : " through the seam");
    EXPECT_EQ(fileio::LastWriteReason(disk.File("p.prj")), disk.Reason());
    EXPECT_TRUE(fileio::LastWriteReason(disk.File("other.prj")).isEmpty());
    EXPECT_EQ(fileio::ReadWholeFile(disk.File("p.prj")).Bytes, old);
    QStringList left = QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("filler");
    EXPECT_EQ(left, QStringList{"p.prj"});
    // A later write that goes through clears the reason.
    disk.Disarm();
    if (fault == Fault::Full) {
      ASSERT_TRUE(fileio::WriteFileAtomic(disk.File("p.prj"), old));
      EXPECT_TRUE(fileio::LastWriteReason(disk.File("p.prj")).isEmpty());
    }
  }
  QString why;
  EXPECT_FALSE(fileio::WriteFileAtomic(Path("none/p.prj"), Fill(10, 0), fileio::Access::Shared, &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(fileio::WriteFileAtomic(dir.path(), Fill(10, 0), fileio::Access::Shared, &why));
  EXPECT_EQ(why, "Is a directory");
}

// A writer killed between its temporary and the rename leaves the old file whole and one
// temporary, which the next start removes; a younger temporary (another program's write in
// progress) and the user's own files stay.
TEST_F(FileIoTest, AKilledWriteLeavesATemporaryThatTheNextStartRemoves) {
  const Bytes old = Fill(5000, 1);
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("p.prj"), old));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fileio::TestWriteFaults.BeforeRename = [] { ::raise(SIGKILL); };
    fileio::WriteFileAtomic(Path("p.prj"), Fill(9000, 2));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(fileio::ReadWholeFile(Path("p.prj")).Bytes, old);
  QStringList left = Entries();
  left.removeAll("p.prj");
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(fileio::IsWriteTemporary(left[0])) << left[0].toStdString();
  EXPECT_TRUE(left[0].startsWith(QStringLiteral("p.prj") + fileio::kTemporaryInfix));

  const QStringList users = {"notes.txt", "p.prj.~write~", "p.prj.~write~.K3", "p.prj.~write~.k3.bak", ".~write~.k3"};
  for (const QString& name : users) ASSERT_TRUE(fileio::WriteFileAtomic(Path(name), Fill(3, 0)));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const QDateTime started = QDateTime::currentDateTime();
  {
    QFile younger(Path(QStringLiteral("q.prj") + fileio::kTemporaryInfix + "x1"));
    ASSERT_TRUE(younger.open(QIODevice::WriteOnly));
    younger.setFileTime(started.addSecs(1), QFileDevice::FileModificationTime);
  }
  EXPECT_EQ(fileio::RemoveLeftTemporaries(dir.path(), started), 1);
  QStringList want = users;
  want << "p.prj" << QStringLiteral("q.prj") + fileio::kTemporaryInfix + "x1";
  want.sort();
  QStringList now = Entries();
  now.sort();
  EXPECT_EQ(now, want);
}

// A project saved outside the programs' folders, its save killed in an earlier run: the
// next write into that folder removes the leftover, not a younger write's temporary nor a
// user's file of a like name.
TEST_F(FileIoTest, TheFirstWriteIntoAFolderRemovesAnEarlierRunsLeftovers) {
  const QString old = Path(QStringLiteral("p.prj") + fileio::kTemporaryInfix + "k3x9");
  const QString young = Path(QStringLiteral("q.prj") + fileio::kTemporaryInfix + "x1");
  for (const QString& path : {old, young, Path("p.prj.~write~.k3.bak")}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left");
    f.flush();  // else the close's write would stamp it now
    const QDateTime when = path == young ? QDateTime::currentDateTime() : QDateTime::currentDateTime().addSecs(-3600);
    f.setFileTime(when, QFileDevice::FileModificationTime);
  }
  ASSERT_TRUE(fileio::WriteFileAtomic(Path("other.prj"), Fill(10, 3)));
  QStringList now = Entries();
  now.sort();
  QStringList want = {"other.prj", "p.prj.~write~.k3.bak", QFileInfo(young).fileName()};
  want.sort();
  EXPECT_EQ(now, want);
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
