// The user folder that Dravik takes at start: where it is, its lock, the message for a
// folder that cannot be used, and two real starts of the program on one folder.

#include "app/dravik/start.h"
#include "shell/state.h"
#include "shell/user_folder.h"
#include "support/faulty_folder.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QSettings>
#include <QWidget>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <csignal>
#include <sys/wait.h>

namespace {

using shell::FolderClaim;
using shell::UserFolderLock;

// Sets or clears an environment variable for one scope.
class EnvSet {
 public:
  EnvSet(const char* name, const QByteArray* value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~EnvSet() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// A start on `folder` that must end with `code` after one box of `icon` titled "Dravik",
// taking nothing: the box's text.
QString BoxOfAStartThatEnds(const QString& folder, int code, gui::Icon icon) {
  const QByteArray value = folder.toLocal8Bit();
  EnvSet d("DRAVIK_HOME", &value);
  AppFolder.clear();
  auto& g = testing_support::TestGui();
  g.Expect(gui::Answer::Ok);
  UserFolderLock claim;
  EXPECT_EQ(dravik::ClaimUserFolder(claim), std::optional<int>(code));
  EXPECT_TRUE(AppFolder.isEmpty());
  if (g.Boxes().size() != 1) return QStringLiteral("%1 boxes").arg(g.Boxes().size());
  EXPECT_EQ(g.Boxes()[0].icon, icon);
  EXPECT_EQ(g.Boxes()[0].title, "Dravik");
  return g.Boxes()[0].text;
}

QString HeldFolderBox(const QString& folder, const QString& app, qint64 pid) {
  return "Dravik is already running with the folder \"" + folder + "\" (" + app + " " + QString::number(pid) +
         " on " + QSysInfo::machineHostName() +
         "), and it does not answer.\n\nEnd that one first, or set DRAVIK_HOME to another folder.";
}

TEST(UserFolder, IsDravikHomeMadeAbsoluteElseTheDataFolderUnderHome) {
  QTemporaryDir home;
  const QByteArray homePath = home.path().toLocal8Bit();
  EnvSet h("HOME", &homePath);
  EnvSet x("XDG_DATA_HOME", nullptr);
  {
    EnvSet d("DRAVIK_HOME", nullptr);
    EXPECT_EQ(shell::UserFolderPath(), home.path() + "/.local/share/" + QCoreApplication::applicationName());
  }
  const QByteArray empty;
  {
    EnvSet d("DRAVIK_HOME", &empty);  // set but empty: the default
    EXPECT_EQ(shell::UserFolderPath(), home.path() + "/.local/share/" + QCoreApplication::applicationName());
  }
  const QByteArray relative("mine/../dravik");
  EnvSet d("DRAVIK_HOME", &relative);
  EXPECT_EQ(shell::UserFolderPath(), QDir::currentPath() + "/dravik");
}

TEST(UserFolder, OneHolderALaterClaimCallsItForwardAndALeftLockIsTakenOver) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/deep/user";
  auto first = std::make_unique<UserFolderLock>();
  int forward = 0;
  first->onLaterStart = [&] { ++forward; };
  ASSERT_EQ(first->Claim(folder), FolderClaim::Ours);  // made on first start
  EXPECT_TRUE(QFileInfo::exists(folder + "/Dravik.lock"));

  const auto entries = [&] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
  const QStringList before = entries();
  {
    // The first answers from its event loop, which runs here while the later start waits.
    UserFolderLock second;
    auto claim = std::async(std::launch::async, [&] { return second.Claim(folder); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(claim.get(), FolderClaim::HeldByRunning);
  }
  EXPECT_EQ(forward, 1);
  EXPECT_EQ(entries(), before);  // the later claim wrote nothing

  first.reset();
  UserFolderLock again;
  EXPECT_EQ(again.Claim(folder), FolderClaim::Ours);

  // A lock left by a program that ended without removing it.
  QTemporaryDir crashed;
  QFile lock(crashed.path() + "/Dravik.lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write("999999999\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
             QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  UserFolderLock next;
  EXPECT_EQ(next.Claim(crashed.path()), FolderClaim::Ours);
}

TEST(UserFolder, AFolderThatCannotBeMadeGivesOneMessageNamingItAndTheReason) {
  QTemporaryDir dir;
  QFile blocker(dir.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString folder = dir.path() + "/file/Dravik";
  EXPECT_EQ(BoxOfAStartThatEnds(folder, 1, gui::Icon::Critical),
            "Dravik cannot keep its files in the folder \"" + folder +
                "\": Not a directory.\n\nMake the folder writable, or set DRAVIK_HOME to a folder that can be written.");
}

TEST(UserFolder, QtsFileDialogKeepsItsSettingsInTheFolderTaken) {
  QTemporaryDir home, dir;
  const QByteArray homePath = home.path().toLocal8Bit(), value = dir.path().toLocal8Bit();
  EnvSet h("HOME", &homePath);
  EnvSet x("XDG_CONFIG_HOME", nullptr);
  EnvSet d("DRAVIK_HOME", &value);
  AppFolder.clear();
  UserFolderLock lock;
  ASSERT_EQ(dravik::ClaimUserFolder(lock), std::nullopt);
  {
    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
  }  // the dialog keeps its state and history as it goes
  EXPECT_TRUE(QSettings(dir.path() + "/QtProject.conf", QSettings::IniFormat).contains("FileDialog/history"));
  EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  AppFolder.clear();
}

TEST(UserFolder, ALaterStartBringsTheFirstBackAsItWasLeft) {
  QWidget w;
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
  ASSERT_TRUE(w.isMinimized());
  dravik::BringToFront(w);
  EXPECT_EQ(w.windowState(), Qt::WindowMaximized);

  w.setWindowState(Qt::WindowMinimized);
  dravik::BringToFront(w);
  EXPECT_EQ(w.windowState(), Qt::WindowNoState);
}

TEST(UserFolder, AHolderThatDoesNotAnswerIsNamedAndNothingIsWritten) {
  // Held by a running program (this one) that listens for no later start on it.
  QTemporaryDir dir;
  QFile lock(dir.path() + "/Dravik.lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
             QCoreApplication::applicationName().toUtf8() + "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  EXPECT_EQ(BoxOfAStartThatEnds(dir.path(), 1, gui::Icon::Exclamation),
            HeldFolderBox(dir.path(), QCoreApplication::applicationName(), QCoreApplication::applicationPid()));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Dravik.lock"});
}

// After a quit in a folder that became read-only the lock file stays behind: the next start
// tells that its program has ended and names the folder's fault, not a Dravik that does
// not answer. A read-only folder without a lock is named the same way.
TEST(UserFolder, AStaleLockInAReadOnlyFolderNamesTheFolderNotARunningDravik) {
  const QString tail = "\n\nMake the folder writable, or set DRAVIK_HOME to a folder that can be written.";
  {
    testing_support::FaultyFolder disk(testing_support::FaultyFolder::Fault::ReadOnly);
    if (!disk.Real()) GTEST_SKIP() << "no read-only folder can be made here";
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    QFile lock(disk.File("Dravik.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(ended) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    disk.Arm();
    EXPECT_EQ(BoxOfAStartThatEnds(disk.Path(), 1, gui::Icon::Critical),
              "Dravik cannot keep its files in the folder \"" + disk.Path() +
                  "\": the lock file Dravik.lock of a Dravik that has ended cannot be replaced: " + disk.Reason() +
                  "." + tail);
  }
  testing_support::TestGui().Reset();
  testing_support::FaultyFolder disk(testing_support::FaultyFolder::Fault::ReadOnly);
  disk.Arm();
  EXPECT_EQ(BoxOfAStartThatEnds(disk.Path(), 1, gui::Icon::Critical),
            "Dravik cannot keep its files in the folder \"" + disk.Path() + "\": " + disk.Reason() + "." + tail);
}

// The real program, offscreen, on one user folder.
class TwoStarts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert("DRAVIK_TIMING", "1");
    env_.insert("DRAVIK_HOME", home_.path());
    env_.insert("DRAVIK_SERIAL_PORTS", QString());  // none of the machine's ports
    env_.insert("DRAVIK_SEARCH_RANGE", "127.0.0.2-127.0.0.2");
    env_.insert("DRAVIK_ANNOUNCE_PORT", "3093");
  }
  void TearDown() override {
    for (auto& p : programs_) {
      p->kill();
      p->waitForFinished(5000);
    }
  }
  QProcess& Start() {
    programs_.push_back(std::make_unique<QProcess>());
    QProcess& p = *programs_.back();
    p.setProcessEnvironment(env_);
    p.setWorkingDirectory(home_.path());
    p.start(testing_support::BinDir() + "/Dravik", {});
    EXPECT_TRUE(p.waitForStarted(5000));
    return p;
  }
  // Reads the program's standard error until it holds `what`.
  static bool SaysOnStderr(QProcess& p, QString& err, const QString& what, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!err.contains(what) && t.elapsed() < ms && p.state() == QProcess::Running) {
      p.waitForReadyRead(50);
      err += QString::fromLocal8Bit(p.readAllStandardError());
    }
    err += QString::fromLocal8Bit(p.readAllStandardError());
    return err.contains(what);
  }
  // Every file under the folder with its size and time.
  QStringList Files() const {
    QStringList all;
    QDirIterator it(home_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo f(it.next());
      all << f.filePath() + " " + QString::number(f.size()) + " " +
                 QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    all.sort();
    return all;
  }

  QTemporaryDir home_;
  QProcessEnvironment env_;
  std::vector<std::unique_ptr<QProcess>> programs_;
};

TEST_F(TwoStarts, TheSecondBringsTheFirstForwardAndEndsWritingNothingAndACrashLeavesNoBar) {
  QProcess& first = Start();
  QString firstErr;
  ASSERT_TRUE(SaysOnStderr(first, firstErr, "main window shown")) << firstErr.toStdString();
  const QStringList before = Files();

  QProcess& second = Start();
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  const QString secondErr = QString::fromLocal8Bit(second.readAllStandardError());
  EXPECT_TRUE(secondErr.contains("Dravik: already running with the folder " + home_.path())) << secondErr.toStdString();
  EXPECT_FALSE(secondErr.contains("main window")) << secondErr.toStdString();
  EXPECT_TRUE(SaysOnStderr(first, firstErr, "brought to the front by a later start", 10000)) << firstErr.toStdString();
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(first.state(), QProcess::Running);

  // The first ends as in a crash: its lock stays, and the next start takes it over.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(5000));
  ASSERT_TRUE(QFileInfo::exists(home_.path() + "/Dravik.lock"));
  QProcess& third = Start();
  QString thirdErr;
  EXPECT_TRUE(SaysOnStderr(third, thirdErr, "main window shown")) << thirdErr.toStdString();
  third.terminate();  // as the desktop ends it: the session is kept, the lock goes
  ASSERT_TRUE(third.waitForFinished(20000));
  EXPECT_EQ(third.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(home_.path() + "/Dravik.lock"));
  EXPECT_TRUE(QFileInfo::exists(home_.path() + "/tmpPrj.prj"));
}

// A first that is stopped (or hangs, or is of a build that does not answer) is still
// connected to; the later start waits for its answer, then says that it does not answer.
TEST_F(TwoStarts, AStoppedFirstIsNamedInABoxAndNothingIsWritten) {
  QProcess& first = Start();
  QString firstErr;
  ASSERT_TRUE(SaysOnStderr(first, firstErr, "main window shown")) << firstErr.toStdString();
  const QStringList before = Files();
  ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);

  QElapsedTimer waited;
  waited.start();
  const QString box = BoxOfAStartThatEnds(home_.path(), 1, gui::Icon::Exclamation);
  EXPECT_GE(waited.elapsed(), 4000);  // the time it was given to answer
  ::kill(pid_t(first.processId()), SIGCONT);
  EXPECT_EQ(box, HeldFolderBox(home_.path(), "Dravik", first.processId()));
  EXPECT_EQ(Files(), before);
}

}  // namespace
