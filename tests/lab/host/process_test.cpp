// Lumbrex as Dravik starts it: a copy of the program in a Bin folder, started in a user
// folder that holds the hand-over file in its own Bin, a bridge server of this test on
// loopback.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QCoreApplication>
#include <QEventLoop>

#include <QDateTime>
#include <QFileInfo>

#include "handover_fixture.h"
#include "platform/fileio/file_io.h"
#include "platform/bridge/bridge_server.h"
#include "support/support.h"

namespace {

class LumbrexProcess : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("Bin"));
    QDir(root.path()).mkpath(QStringLiteral("work/Bin"));
    const QString exe = testing_support::BinDir() + QStringLiteral("/Bin/Lumbrex");
    ASSERT_TRUE(QFile::copy(exe, Program())) << exe.toStdString();
    QFile::copy(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini"),
                root.filePath(QStringLiteral("VorelLanguagesAeq.ini")));
    server.Admit = [this](std::int32_t id, const QByteArray& token) {
      return id == fx.slot && bridge::TokensEqual(token, fx.token.toLatin1());
    };
    server.ClientConnected = [this](std::int32_t id) { connected = id; };
    server.ClientDisconnected = [this](std::int32_t) { disconnected = true; };
    // Dravik answers the lab's window (request 38) with no bytes.
    server.ClientCommandReceived = [this](std::int32_t id, double, const QByteArray& data) {
      requests.push_back(data);
      if (data.size() > 2 && std::uint8_t(data[2]) == 38) server.SendReply(id, QByteArray());
    };
    port = server.Start(33);
    ASSERT_GT(port, 0);
    fx.port = port;
  }
  QString Program() const { return root.filePath(QStringLiteral("Bin/Lumbrex")); }
  QString HandoverFile() const { return root.filePath(QStringLiteral("work/Bin/bin.ini")); }
  void PutHandover(const QByteArray& bytes) {
    QFile f(HandoverFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void Start(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUMBREX_AUDIO"), QStringLiteral("sim"));
    env.insert(QStringLiteral("LUMBREX_TIMING"), QStringLiteral("1"));
    lab.setProcessEnvironment(env);
    lab.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    lab.start(Program(), args);
    ASSERT_TRUE(lab.waitForStarted(5000));
  }
  // Runs the event loop (the server's events) until `done` or the time is up.
  // A second program starts slowly on a busy machine: the wait ends as soon as `done`.
  bool Pump(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return done();
  }
  bool Ended() { return Pump([this] { return lab.state() == QProcess::NotRunning; }); }
  // Files the run left in the work folder and beside the program.
  QStringList Written() const {
    QStringList all = QDir(root.filePath(QStringLiteral("work"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    all.removeOne(QStringLiteral("Bin"));
    all << QDir(root.filePath(QStringLiteral("work/Bin"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const QString& f : QDir(root.filePath(QStringLiteral("Bin"))).entryList(QDir::Files))
      if (f != QStringLiteral("Lumbrex")) all << f;
    return all;
  }

  QTemporaryDir root;
  BridgeServer server;
  HandoverFixture fx;
  std::int32_t port = 0;
  std::int32_t connected = -1;
  bool disconnected = false;
  std::vector<QByteArray> requests;
  QProcess lab;
};

}  // namespace

TEST_F(LumbrexProcess, EveryStartFailureEndsWithOneLineAndNothingWritten) {
  struct Case {
    const char* what;
    std::function<void(LumbrexProcess&, QStringList&)> prepare;
    const char* reason;
  } cases[] = {
      {"no file", [](LumbrexProcess&, QStringList&) {}, "no hand-over file"},
      {"one argument", [](LumbrexProcess& t, QStringList& a) { a = {"5"}; t.PutHandover(t.fx.Write()); },
       "two arguments"},
      {"refused file", [](LumbrexProcess& t, QStringList&) { t.fx.channel = 12; t.PutHandover(t.fx.Write()); },
       "channel"},
      {"stale file", [](LumbrexProcess& t, QStringList&) { t.fx.marker = 0; t.PutHandover(t.fx.Write()); },
       "marker"},
      {"no token", [](LumbrexProcess& t, QStringList&) { t.fx.token = QString(); t.PutHandover(t.fx.Write()); },
       "token"},
      {"refused token",
       [](LumbrexProcess& t, QStringList&) {
         t.fx.token = QStringLiteral("99999999999999999999999999999999");
         const QByteArray bytes = t.fx.Write();
         t.fx.token = QStringLiteral("00112233445566778899aabbccddeeff");
         t.PutHandover(bytes);
       },
       "bridge did not accept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fx = HandoverFixture();
    fx.port = port;
    QStringList args{QStringLiteral("5"), QString::number(port)};
    c.prepare(*this, args);
    Start(args);
    ASSERT_TRUE(Ended());
    EXPECT_NE(lab.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(lab.readAllStandardError());
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("Lumbrex: "));
    ASSERT_EQ(lines.size(), 1) << err.toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String(c.reason))) << lines[0].toStdString();
    // The file is gone once it was read; the one-argument start never reads it.
    if (QString(c.what) == QLatin1String("one argument")) QFile::remove(HandoverFile());
    EXPECT_EQ(Written(), QStringList()) << c.what;
    EXPECT_EQ(connected, -1);
  }
}

TEST_F(LumbrexProcess, AGoodStartShowsTheTitledWindowConnectsAndEndsWithTheServer) {
  PutHandover(fx.Write());
  // Temporaries of writes killed in an earlier run, and the user's own files beside them.
  const QString infix = QLatin1String(fileio::kTemporaryInfix);
  const QStringList left = {"work/ZOV/Tmp/Ir.tmp" + infix + "a1", "work/ZOV/Sessions/s1/x.aeq" + infix + "b2"};
  const QStringList own = {"work/ZOV/Sessions/s1/x.aeq", "work/ZOV/Sessions/s1/x.aeq" + infix + "B2"};
  for (const QString& rel : left + own) {
    QDir().mkpath(QFileInfo(root.filePath(rel)).absolutePath());
    QFile f(root.filePath(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();  // now: written at the close, it would set the time again
    f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
  }
  Start({QStringLiteral("9"), QStringLiteral("1")});  // the file's slot and port win
  ASSERT_TRUE(Pump([this] { return connected >= 0; })) << lab.readAllStandardError().toStdString();
  EXPECT_EQ(connected, 5);
  EXPECT_FALSE(QFile::exists(HandoverFile()));
  // The first request tells Dravik the lab's window, so that Dravik's boxes stay over it.
  ASSERT_TRUE(Pump([this] { return !requests.empty(); }));
  const QByteArray& window = requests.front();
  ASSERT_EQ(window.size(), 14);
  EXPECT_EQ(window.left(6), QByteArray::fromHex("059926000800"));
  EXPECT_NE(window.mid(6), QByteArray(8, '\0'));
  // Once the lab's connect has returned, it answers a reload notice: the file is missing
  // now, the echo comes all the same.
  QByteArray err;
  ASSERT_TRUE(Pump([&] {
    err += lab.readAllStandardError();
    return err.contains("timing: connected");
  }));
  for (const QString& rel : left) EXPECT_FALSE(QFile::exists(root.filePath(rel))) << rel.toStdString();
  for (const QString& rel : own) EXPECT_TRUE(QFile::exists(root.filePath(rel))) << rel.toStdString();
  ASSERT_EQ(server.SendCommand(5, QByteArray::fromHex("059923000000")), 0);
  QByteArray echo(6, 0);
  ASSERT_EQ(server.ReadReply(5, echo), 0);
  EXPECT_EQ(echo, QByteArray::fromHex("059923000000"));
  // The server goes: the lab closes its window and ends.
  server.DisconnectClient(5);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(lab.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(lab.exitCode(), 0);
  err += lab.readAllStandardError();
  EXPECT_TRUE(err.contains("window shown")) << err.toStdString();
  EXPECT_TRUE(err.contains("ZOV: Stage left - IP:127.0.0.2 - CH-3")) << err.toStdString();
}
