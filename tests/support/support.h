#pragma once
// What every test may use: the scripted dialog seam installed for the test, and the
// build's folders.

#include "platform/gui/scripted_gui.h"

#include <QString>

namespace testing_support {

// Installed before each test and reset after it; a box the test did not queue an answer
// for fails the test.
gui::ScriptedGui& TestGui();

// A call of a hook that nobody installed fails the running test. The test main sets it
// before each test.
void FailOnUnsetHooks();

// Folder of the built programs and their own files (language files, data/).
QString BinDir();
// Top of the source tree.
QString SourceDir();

}  // namespace testing_support
