#include "emulator/wire_rules.h"

namespace emulator {

namespace {
// Longest block a request may carry or ask for.
constexpr int kMaxBlock = 2048;
}  // namespace

int RequestLength(const std::uint8_t* head, std::size_t have) {
  if (have < 4) return 0;
  switch (head[3]) {
    case 10: return 14;  // compressor
    case 39: return 23;  // dynamic EQ band
    case 21:             // block write: F0 99 id 15 a a a n n <n bytes> F7
    case 0x62: {         // firmware chunk: F0 99 id 62 k k k n n <n bytes> F7
      if (have < 9) return 0;
      const int n = head[7] * 256 + head[8];
      return n > kMaxBlock ? -1 : n + 10;
    }
    default: return 13;
  }
}

std::size_t ReplyLength(const std::uint8_t* frame) {
  switch (frame[3]) {
    case 0: return 30;
    case 15: return 13;
    case 20: return static_cast<std::size_t>(frame[7] * 256 + frame[8]) + 5;
    case 22: return 17;
    case 27: return 69;
    case 38: return 67;
    case 40: return 29;
    case 0x60: case 0x61: case 0x62: case 0x63: return 13;  // boot loader
    default: return 5;
  }
}

}  // namespace emulator
