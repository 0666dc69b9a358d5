#pragma once
// Where the lab channel's bypass bits sit in the device's program image: one routine for
// the LISTEN page's Enable buttons and for what they send.

#include <cstdint>

#include "link/image/program_record.h"

namespace lab {

// A byte of the program image and a bit 0..7 of it; a set bit means bypassed.
struct BypassBit {
  int byte = 0;
  int bit = 0;
  bool operator==(const BypassBit&) const = default;
};

// The EQ (IIR) section of channel 0..11 in EQ mode `mode`: an input in byte 85, bit ch
// for modes 0 and 2 and bit ch + 4 for modes 1 and 3; an output in byte 962, bit ch - 4.
BypassBit EqBypassBit(std::int16_t channel, std::int32_t mode);
// The FIR section: an input in byte 706, bit ch; an output in byte 1364, bit ch - 4.
BypassBit FirBypassBit(std::int16_t channel);

// 1 when the bit is set.
std::int16_t BypassBitOf(const ProgramRecord& program, BypassBit b);
void SetBypassBit(ProgramRecord& program, BypassBit b, int bypassed);

}  // namespace lab
