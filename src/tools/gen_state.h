#pragma once
// The event guard of the tool windows: element 0 is -1 while a window writes values into
// its own controls (or the generator's FLAT runs), and the change handlers that test it
// do nothing meanwhile.

#include <array>
#include <cstdint>

extern std::array<std::int16_t, 1> FormOpenFlags;

// Sets element 0 to -1 for its lifetime and back to 0 after, so that no path leaves the
// guard set.
class FormGuard {
 public:
  FormGuard() { FormOpenFlags[0] = -1; }
  ~FormGuard() { FormOpenFlags[0] = 0; }
  FormGuard(const FormGuard&) = delete;
  FormGuard& operator=(const FormGuard&) = delete;
};

namespace tools {
void ResetGenState();
}  // namespace tools
