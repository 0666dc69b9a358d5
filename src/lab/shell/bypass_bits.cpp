/*
 * Maps a channel to the byte and bit of its bypass flag and reads or writes that flag in a program
 * image.
 */
#include "lab/shell/bypass_bits.h"

namespace lab {

BypassBit EqBypassBit(std::int16_t channel, std::int32_t mode) {
  // Input 2 in mode 3 gives byte 85, bit 6; output 11 gives byte 962, bit 7.
  if (channel < 4) return {85, (mode == 1 || mode == 3) ? channel + 4 : channel};
  return {962, channel - 4};
}

BypassBit FirBypassBit(std::int16_t channel) {
  return channel < 4 ? BypassBit{706, channel} : BypassBit{1364, channel - 4};
}

std::int16_t BypassBitOf(const ProgramRecord& program, BypassBit b) {
  return std::int16_t((program[b.byte] >> b.bit) & 1);
}

void SetBypassBit(ProgramRecord& program, BypassBit b, int bypassed) {
  const auto mask = std::uint8_t(1u << b.bit);
  std::uint8_t& byte = program[b.byte];
  byte = std::uint8_t(bypassed ? (byte | mask) : (byte & ~mask));
}

}  // namespace lab
