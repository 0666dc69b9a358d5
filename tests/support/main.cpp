#include "support.h"

#include "ui/common/hook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>
#include <QCoreApplication>

namespace testing_support {

gui::ScriptedGui& TestGui() {
  static gui::ScriptedGui g;
  return g;
}

QString BinDir() { return qEnvironmentVariable("DRAVIK_BIN_DIR"); }
QString SourceDir() { return qEnvironmentVariable("DRAVIK_SOURCE_DIR"); }

namespace {

// Calls of hooks nobody installed, by call site, in tests that do not fail on them.
std::map<std::string, int>& UnsetCalls() {
  static std::map<std::string, int> calls;
  return calls;
}
void CountUnset(const char* file, unsigned line) { ++UnsetCalls()[std::string(file) + ":" + std::to_string(line)]; }

class GuiReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    TestGui().Reset();
    gui::Install(&TestGui());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    TestGui().Reset();
    hook::UnsetReporter = CountUnset;
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    for (const auto& [at, n] : UnsetCalls())
      std::fprintf(stderr, "hook called while not installed, at %s (%d times)\n", at.c_str(), n);
  }
};

}  // namespace

void FailOnUnsetHooks() {
  hook::UnsetReporter = [](const char* file, unsigned line) {
    ADD_FAILURE() << "a hook called at " << file << ":" << line << " is not installed";
  };
}

}  // namespace testing_support

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The build's folders, when the runner did not pass them.
  if (qEnvironmentVariableIsEmpty("DRAVIK_BIN_DIR")) qputenv("DRAVIK_BIN_DIR", DRAVIK_DEFAULT_BIN_DIR);
  if (qEnvironmentVariableIsEmpty("DRAVIK_SOURCE_DIR"))
    qputenv("DRAVIK_SOURCE_DIR", DRAVIK_DEFAULT_SOURCE_DIR);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::TestGui().onUnexpected = [](const QString& what) {
    ADD_FAILURE() << "unexpected " << what.toStdString();
  };
  hook::UnsetReporter = testing_support::CountUnset;
  ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::GuiReset);
  return RUN_ALL_TESTS();
}
