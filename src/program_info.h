#pragma once
// The version of the programs, the emulator and the package (CMakeLists.txt reads it from
// here), and the two questions every program answers on its command line before it
// touches a display or a file. Standard C++ only: the emulator uses it too.

#include <cstdio>
#include <cstring>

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
