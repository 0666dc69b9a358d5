#include "support.h"

#include "support/hook_fake.h"
#include "ui/common/hook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <string>

namespace testing_support {

gui::ScriptedGui& TestGui() {
  static gui::ScriptedGui g;
  return g;
}

QString BinDir() { return qEnvironmentVariable("DRAVIK_BIN_DIR"); }
QString SourceDir() { return qEnvironmentVariable("DRAVIK_SOURCE_DIR"); }

void DoubleClick(QWidget* w, QPoint at) {
  QPointer<QWidget> target(w);
  QTest::mouseDClick(w, Qt::LeftButton, {}, at);
  if (target) QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

namespace {

// A button a test leaves down (a release lost to a box, QTest's double-click) would stay
// down for every later test of the process, and code that asks the application whether
// the mouse is held would take a wrong turn there: each test starts with the mouse up.
class ReleaseSink : public QWidget {
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

void ReleaseLeftoverButtons() {
  const Qt::MouseButtons held = QGuiApplication::mouseButtons();
  if (held == Qt::NoButton) return;
  ReleaseSink sink;
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (held & b) QTest::mouseRelease(&sink, b);
}

class GuiReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    TestGui().Reset();
    gui::Install(&TestGui());
    FailOnUnsetHooks();
    RecordedHookCalls().clear();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    TestGui().Reset();
    ReleaseLeftoverButtons();
  }
};

}  // namespace

void FailOnUnsetHooks() {
  hook::UnsetReporter = [](const char* file, unsigned line) {
    ADD_FAILURE() << "a hook called at " << file << ":" << line << " is not installed";
  };
}

UnsetHookCalls::UnsetHookCalls() {
  hook::UnsetReporter = [this](const char* file, unsigned line) {
    sites_.push_back(std::string(file) + ":" + std::to_string(line));
  };
}
UnsetHookCalls::~UnsetHookCalls() { FailOnUnsetHooks(); }

}  // namespace testing_support

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The build's folders, when the runner did not pass them.
  if (qEnvironmentVariableIsEmpty("DRAVIK_BIN_DIR")) qputenv("DRAVIK_BIN_DIR", DRAVIK_DEFAULT_BIN_DIR);
  if (qEnvironmentVariableIsEmpty("DRAVIK_SOURCE_DIR"))
    qputenv("DRAVIK_SOURCE_DIR", DRAVIK_DEFAULT_SOURCE_DIR);
  // No test writes into the real home folder: what a program keeps per user goes into a
  // temporary home of this run.
  QTemporaryDir home;
  if (home.isValid()) {
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) qunsetenv(v);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::TestGui().onUnexpected = [](const QString& what) {
    ADD_FAILURE() << "unexpected " << what.toStdString();
  };
  testing_support::FailOnUnsetHooks();
  ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::GuiReset);
  return RUN_ALL_TESTS();
}
