#include "platform/fileio/move_aside.h"
#include "platform/fileio/file_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

class MoveAsideTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  void Put(const QString& name, const Bytes& b) { ASSERT_TRUE(fileio::WriteFileAtomic(Path(name), b)); }
  Bytes Read(const QString& name) const { return fileio::ReadWholeFile(Path(name)).Bytes; }
  QTemporaryDir dir;
  const QDateTime at{QDate(2026, 12, 28), QTime(5, 36, 7)};
};

// Each file moved in the same second gets a name of its own; none kept earlier is replaced.
TEST_F(MoveAsideTest, KeptByteForByteUnderANewNameEachTime) {
  const QStringList names = {"tmpPrj.unread-20261228-053607.prj", "tmpPrj.unread-20261228-053607-2.prj",
                             "tmpPrj.unread-20261228-053607-3.prj"};
  for (int i = 0; i < names.size(); ++i) {
    Put("tmpPrj.prj", Bytes(std::size_t(100 + i), std::uint8_t(i + 1)));
    const fileio::MovedAside m = fileio::MoveAside(Path("tmpPrj.prj"), QStringLiteral("unread"), at);
    ASSERT_TRUE(m.Ok()) << m.Reason.toStdString();
    EXPECT_EQ(m.Path, Path(names[i]));
    EXPECT_FALSE(QFileInfo::exists(Path("tmpPrj.prj")));
  }
  QStringList sorted = names;
  sorted.sort();
  EXPECT_EQ(Entries(), sorted);
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(Read(names[i]), Bytes(std::size_t(100 + i), std::uint8_t(i + 1)));

  // Only the last extension moves behind the tag; a name without one just gets the tag.
  Put("a.b.tmp", {1});
  Put("LastPath", {2});
  EXPECT_EQ(fileio::MoveAside(Path("a.b.tmp"), QStringLiteral("unread"), at).Path,
            Path("a.b.unread-20261228-053607.tmp"));
  EXPECT_EQ(fileio::MoveAside(Path("LastPath"), QStringLiteral("unread"), at).Path,
            Path("LastPath.unread-20261228-053607"));
}

TEST_F(MoveAsideTest, AFileThatCannotMoveSaysWhyAndMakesNothing) {
  const fileio::MovedAside m = fileio::MoveAside(Path("none.prj"), QStringLiteral("unread"), at);
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(m.Reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
  EXPECT_TRUE(Entries().isEmpty());
}

}  // namespace
