#pragma once
// A pseudo-terminal pair in raw mode: the emulator speaks on the master, the program
// under test opens the slave path as its serial port.

#include <string>

namespace emulator {

struct Pty {
  int master = -1;  // non-blocking
  int slave = -1;   // held open so that the master never sees a hang-up between opens
  std::string path;

  bool Open(std::string* error);
  void Close();
};

}  // namespace emulator
