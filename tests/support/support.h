#pragma once
// What every test may use: the scripted dialog seam installed for the test, and the
// build's folders.

#include "platform/gui/scripted_gui.h"

#include <QPoint>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace testing_support {

// Installed before each test and reset after it; a box the test did not queue an answer
// for fails the test.
gui::ScriptedGui& TestGui();

// A call of a hook that nobody installed fails the running test. The test main sets it
// before each test.
void FailOnUnsetHooks();

// While it lives, the calls of hooks nobody installed are recorded ("file:line") instead of
// failing the test: for a test of the unwired case itself.
class UnsetHookCalls {
 public:
  UnsetHookCalls();
  ~UnsetHookCalls();
  UnsetHookCalls(const UnsetHookCalls&) = delete;
  UnsetHookCalls& operator=(const UnsetHookCalls&) = delete;
  const std::vector<std::string>& Sites() const { return sites_; }

 private:
  std::vector<std::string> sites_;
};

// A double-click as the mouse makes it, ending on the release. QTest's own double-click on
// a widget leaves the button down, and the application then takes it as held for the rest
// of the process. `at` null: the widget's centre.
void DoubleClick(QWidget* w, QPoint at = {});

// Folder of the built programs and their own files (language files, data/).
QString BinDir();
// Top of the source tree.
QString SourceDir();

}  // namespace testing_support
