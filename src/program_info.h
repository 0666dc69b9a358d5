#pragma once
// The version of the programs, the emulator and the package (CMakeLists.txt reads it from
// here), and the two questions every program answers on its command line before it
// touches a display or a file. Standard C++ only: the emulator uses it too.

#include <cstdio>
#include <cstring>
#include <vector>

namespace program_info {

inline constexpr const char kVersion[] = "0.5.0";

enum class Ask { Nothing, Help, Version };

// --help or -h, else --version or -v, among the arguments; with `onlyArgument` it counts
// only as the one argument given.
inline Ask AskedOnCommandLine(int argc, char** argv, bool onlyArgument = false) {
  if (onlyArgument && argc != 2) return Ask::Nothing;
  Ask asked = Ask::Nothing;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) return Ask::Help;
    if (!std::strcmp(a, "--version") || !std::strcmp(a, "-v")) asked = Ask::Version;
  }
  return asked;
}

// Qt's own options, which QApplication takes off the command line ("-name" or "--name"):
// how many values follow the option (0 or 1), or -1 for an argument that is none of them.
inline int QtOptionValues(const char* arg) {
  if (arg[0] != '-') return -1;
  const char* name = arg + (arg[1] == '-' ? 2 : 1);
  static constexpr const char* kWithValue[] = {
      "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
      "qwindowtitle", "geometry", "icon", "title", "session", "style", "stylesheet", "display", "name", "visual"};
  static constexpr const char* kAlone[] = {"reverse", "testability", "widgetcount", "qdevel", "qdebug",
                                           "nograb", "dograb", "qmljsdebugger"};
  static constexpr const char* kJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};
  for (const char* o : kWithValue)
    if (!std::strcmp(name, o)) return 1;
  for (const char* o : kAlone)
    if (!std::strcmp(name, o)) return 0;
  for (const char* o : kJoined)
    if (!std::strncmp(name, o, std::strlen(o))) return 0;
  return -1;
}

// The arguments after the program's name that are its own: Qt's options and their values
// left out.
inline std::vector<const char*> OwnArguments(int argc, char** argv) {
  std::vector<const char*> own;
  for (int i = 1; i < argc; ++i) {
    const int values = QtOptionValues(argv[i]);
    if (values < 0)
      own.push_back(argv[i]);
    else
      i += values;
  }
  return own;
}

// Prints the answer on standard output ("NAME 0.5.0", or the help text) and gives the exit
// code: 0, or 1 when it could not be written.
inline int Answer(Ask asked, const char* name, const char* help) {
  if (asked == Ask::Help)
    std::fputs(help, stdout);
  else
    std::printf("%s %s\n", name, kVersion);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace program_info
