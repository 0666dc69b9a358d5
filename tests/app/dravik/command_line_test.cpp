// The arguments a program checks as its own before QApplication is made: Qt's options
// and their values are left to Qt (the programs' refusals themselves are run from the
// shell, with no display, in tests/install/command_line_test.sh).

#include "program_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandLine, QtsOwnOptionsAndTheirValuesAreLeftToQt) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> own;
  } cases[] = {
      {{}, {}},
      {{"-platform", "offscreen", "-style", "Fusion", "-reverse"}, {}},
      {{"--platform", "xcb", "-display", ":77", "-qwindowgeometry", "800x600", "-stylesheet=a.qss"}, {}},
      {{"-style=Fusion", "-qmljsdebugger=port:1", "-widgetcount", "-session", "s1", "-name", "lab"}, {}},
      {{"--versoin"}, {"--versoin"}},
      {{"-platform", "offscreen", "--bogus", "-x"}, {"--bogus", "-x"}},
      {{"5", "-style", "Fusion", "4001"}, {"5", "4001"}},
      {{"-platformtheme", "gtk3", "walk.prj"}, {"walk.prj"}},
      {{"-styles", "-platforms"}, {"-styles", "-platforms"}},  // only the names Qt knows
      {{"offscreen", "-platform"}, {"offscreen"}},             // a value missing at the end
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("Dravik")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    std::vector<std::string> own;
    for (const char* a : program_info::OwnArguments(int(argv.size()), argv.data())) own.emplace_back(a);
    EXPECT_EQ(own, c.own) << (c.args.empty() ? std::string() : c.args[0]);
  }
}
