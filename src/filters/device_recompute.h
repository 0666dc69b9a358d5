#pragma once
// The whole-device recompute of a program recall or a read-all: every band's and
// crossover side's curves of the slot, then every channel's sum. The work is spread over
// a pool of threads made once (one a core), and the call returns when all of it is done:
// the caller never sees a curve half computed, and the curves are those of the serial
// order bit for bit.

#include <cstdint>

// Sends and draws nothing. A slot outside 0..32 computes nothing.
void RecomputeDeviceResponses(std::int16_t slot);

namespace filters {
// Threads the recompute may use (the caller's among them): 0 = one per core the process
// may run on (the default), 1 = all on the caller's thread.
void SetRecomputeThreads(int threads);
int RecomputeThreads();
}  // namespace filters
