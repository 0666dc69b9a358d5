#pragma once
// Globals of the shared procedures, read by the device link and every window.

#include <array>
#include <cstdint>

// True when the locale's decimal separator is not "." (set once at start-up).
extern bool DecimalComma;

// Byte scratch of the device commands: addresses, lengths and masks pass through it.
extern std::array<std::uint8_t, 31> WordScratch;

// Back to the start-up state, for tests.
void ResetCommonState();
