#pragma once
// What the status read reports beyond the fixed bytes: a scripted change notice held for a
// number of polls, and levels that move from poll to poll.

#include <array>
#include <cstdint>

namespace emulator {

struct StatusScript {
  // Byte 61 (bit 1 system data, bit 2 settings), byte 62 input FIR mask, byte 63 output
  // FIR mask, reported for the next `polls` status reads, then cleared.
  std::uint8_t notice = 0, inputMask = 0, outputMask = 0;
  int polls = 0;
  // Input and output levels (points BG, BC, AC) walk along a slow sine per channel; the
  // compressors and limiters reduce the gain while their channel is above threshold.
  bool movingLevels = false;
  std::uint32_t reads = 0;
};

// The status bytes of a device at rest: levels at -60 dB without clip, every compressor
// and limiter without gain reduction (code 120), no notice.
std::array<std::uint8_t, 64> IdleStatus();

// The 64 status bytes of one read: the device's fixed bytes with the script applied.
void ScriptedStatus(StatusScript& script, const std::array<std::uint8_t, 64>& fixed,
                    std::uint8_t* out);

}  // namespace emulator
