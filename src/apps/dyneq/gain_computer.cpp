/*
 * Computes a band's static gain as output minus input: CalcDeqBandGain rebuilds GainKnees for the
 * band, and DeqGainAtLevel then reads whichever curve that shared table last received.
 */
#include "apps/dyneq/gain_computer.h"

#include <cmath>

namespace apps::dyneq {

KneeTables GainKnees;

double CalcDeqBandGain(std::int16_t slot, std::int16_t band, std::int16_t unit, double level) {
  if (slot < 0 || slot > 32 || unit < 0 || unit > 3 || band < 0 || band > 4) return 0;
  FillKneeTables(BuildCmpCurve(slot, band, unit), GainKnees);
  const double g = DeqGainAtLevel(float(level));
  return std::isfinite(g) ? g : 0;
}

double DeqGainAtLevel(float level) {
  const KneeTables& k = GainKnees;
  if (level < k.KneeIn[0]) return double(k.SegOut[0] - k.KneeIn[0]);
  for (int i = 0; i < 4; ++i) {
    const auto s = std::size_t(i);
    if (level <= k.KneeIn[s + 1]) {
      // The slope is subtracted, so a segment whose output rises with level has a negative
      // SegSlope.
      const float o = k.SegOut[s] - k.SegSlope[s] * (level - k.SegIn[s]);
      return double(o - level);
    }
  }
  const float o = k.SegOut[3] - k.SegSlope[3] * (k.KneeIn[4] - k.SegIn[3]);
  return double(o - k.KneeIn[4]);
}

}  // namespace apps::dyneq
