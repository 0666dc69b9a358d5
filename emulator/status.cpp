#include "emulator/status.h"

#include <algorithm>
#include <cmath>

namespace emulator {

namespace {

// Level code (0.5 dB steps from -60 dB) of channel k on read n: between -40 and -6 dB.
std::uint8_t MovingLevel(std::uint32_t n, int k) {
  const double phase = double(n) * 0.15 + k * 0.9;
  const double db = -23 + 17 * std::sin(phase);
  return std::uint8_t(std::clamp((db + 60) * 2, 0.0, 120.0));
}

}  // namespace

void ScriptedStatus(StatusScript& s, const std::array<std::uint8_t, 64>& fixed, std::uint8_t* out) {
  std::copy(fixed.begin(), fixed.end(), out);
  if (s.movingLevels) {
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t v = MovingLevel(s.reads, i);
      out[i] = out[12 + i] = out[16 + i] = v;
    }
    for (int o = 0; o < 8; ++o) {
      const std::uint8_t v = MovingLevel(s.reads, 4 + o);
      out[4 + o] = out[20 + o] = out[28 + o] = v;
    }
  }
  if (s.polls > 0) {
    out[61] = s.notice;
    out[62] = s.inputMask;
    out[63] = s.outputMask;
    --s.polls;
  }
  ++s.reads;
}

}  // namespace emulator
