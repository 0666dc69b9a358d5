#pragma once
// The gain a dynamic-EQ band applies at an input level, read off its static curve (the
// one the compression graph draws) as output minus input. Time constants, Q and
// frequency play no part: the same level always gives the same gain.

#include <cstdint>

#include "apps/dyneq/comp_graph.h"

namespace apps::dyneq {

// The band last given to CalcDeqBandGain; separate from the graph's tables, so the
// graph and its marker are not disturbed.
extern KneeTables GainKnees;

// Gain in dB of (slot 0..32, band 0..4, unit 0..3) at `level` dBu; 0 for an index out
// of range.
double CalcDeqBandGain(std::int16_t slot, std::int16_t band, std::int16_t unit, double level);
// The gain the curve in GainKnees gives at `level`, held beyond the first and last point.
double DeqGainAtLevel(float level);

}  // namespace apps::dyneq
