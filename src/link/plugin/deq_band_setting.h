#pragma once
// The Q code a dynamic-EQ band's Q mode selects for one side, as the band's response and
// the plot's Q handles read it.

#include <cstdint>

// Q mode 0 or 1: the side's "Max Q" code; Q mode 2: its "Min Q" code; any other Q mode 0.
// cut non-zero selects the cut side. 0 for a slot, unit or band out of range. Reads only.
std::int16_t GetDeqBandSetting(std::int16_t slot, std::int16_t unit, std::int16_t band,
                               std::int16_t cut);
