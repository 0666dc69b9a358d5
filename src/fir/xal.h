#pragma once
// The crossover kind XAL of an output as a FIR: designed from the output's XAL settings,
// kept in the slot's taps, its response curves computed, and the FIR with its latency
// and flags written to the device.

#include <cstdint>

namespace fir {
// Taps of the device's FIR slot an XAL design fills.
inline constexpr int kXalTaps = 256;
}  // namespace fir

// Output channel 4..11; nothing for any other channel or a slot outside the tables. A
// design longer than 256 taps is refused with a message and changes no tap, curve or
// latency. The first write failing (the transport reported it) ends the run; off line
// only the records and curves change.
void LoadXalCrossover(std::int16_t slot, std::int16_t channel);
