#pragma once
// Globals of the block transfers.

#include <cstdint>

// Result (0 or -1) of the last exchange of the routines that record it; informational
// only, nothing decides on it.
extern std::int16_t LastLinkResult;

// Back to the start-up state, for tests.
void ResetLinkState();
