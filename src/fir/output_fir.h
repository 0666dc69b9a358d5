#pragma once
// The FIR of an output made from its FIR settings (a window design of types 0..2, or the
// taps the slot holds for type 4) and uploaded with its name, tap counts, type, latency
// and mode bit.

#include <cstdint>

// Output channel 4..11; nothing for any other channel or a slot outside the tables. A
// design the designer refuses (a tap count outside 1..512 among them) shows "Wrong XOver
// paramaters" and changes only the FIR name text. At most 512 taps are taken, and a name
// longer than 16 characters is cut. No write result is tested: the transport reports a
// failed link; off line only the records and curves change.
void LoadOutputFir(std::int16_t slot, std::int16_t channel);
