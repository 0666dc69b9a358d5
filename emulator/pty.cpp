/*
 * Creates a pseudo-terminal pair, holds both ends open and closes them again; a failure at any
 * step closes whatever was opened before it.
 */
#include "emulator/pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace emulator {

namespace {
bool MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  // A blocking read returns as soon as one byte is there, with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &t) == 0;
}
}  // namespace

bool Pty::Open(std::string* error) {
  Close();
  auto fail = [&](const char* what) {
    // The text is taken before Close, whose calls could change errno.
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    Close();
    return false;
  };
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return fail("posix_openpt");
  if (grantpt(master) != 0) return fail("grantpt");
  if (unlockpt(master) != 0) return fail("unlockpt");
  char name[256];
  if (ptsname_r(master, name, sizeof name) != 0) return fail("ptsname");
  path = name;
  slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) return fail("open slave");
  // No echo, no line editing, no CR/LF translation: bytes pass as they are.
  if (!MakeRaw(slave) || !MakeRaw(master)) return fail("raw mode");
  // The flags are read first so that adding O_NONBLOCK keeps the others.
  const int flags = fcntl(master, F_GETFL);
  if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0) return fail("non-blocking");
  return true;
}

void Pty::Close() {
  if (slave >= 0) ::close(slave);
  if (master >= 0) ::close(master);
  // With -1 in both, a second Close does nothing.
  slave = master = -1;
}

}  // namespace emulator
