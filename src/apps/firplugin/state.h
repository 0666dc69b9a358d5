#pragma once
// The taps of the FIR plug-in window's last design or accepted import, as values, and
// their number.

#include <cstdint>
#include <vector>

extern std::vector<double> AppFirTapBuffer;
extern std::int16_t AppFirTapCount;

// Empty again, for tests.
void ResetFirPluginState();
