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

constexpr std::uint8_t kNoReduction = 120;
constexpr int kInputCompressor = 36, kOutputCompressor = 40, kLimiter = 48;

// Gain-reduction code for a channel at level code `level`: none below the threshold, half
// of the excess above it (0.5 dB steps down from 120).
std::uint8_t Reduction(std::uint8_t level, double thresholdDb) {
  const double excess = level * 0.5 - 60 - thresholdDb;
  if (excess <= 0) return kNoReduction;
  return std::uint8_t(kNoReduction - std::lround(excess));
}

}  // namespace

std::array<std::uint8_t, 64> IdleStatus() {
  std::array<std::uint8_t, 64> s{};
  std::fill(s.begin() + kInputCompressor, s.begin() + kLimiter + 8, kNoReduction);
  return s;
}

void ScriptedStatus(StatusScript& s, const std::array<std::uint8_t, 64>& fixed, std::uint8_t* out) {
  std::copy(fixed.begin(), fixed.end(), out);
  if (s.movingLevels) {
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t v = MovingLevel(s.reads, i);
      out[i] = out[12 + i] = out[16 + i] = v;
      out[kInputCompressor + i] = Reduction(v, -20);
    }
    for (int o = 0; o < 8; ++o) {
      const std::uint8_t v = MovingLevel(s.reads, 4 + o);
      out[4 + o] = out[20 + o] = out[28 + o] = v;
      out[kOutputCompressor + o] = Reduction(v, -20);
      out[kLimiter + o] = Reduction(v, -12);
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
