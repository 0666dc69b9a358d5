#pragma once
// Typed or dragged values to the code of the nearest allowed value: an index into a
// value table or a step of a uniform grid. Every lookup is the one search below.

#include <cstdint>

namespace tables {

// The step of first..last whose grid point g(step) is nearest to v; exactly half-way
// goes to the lower step, below the first point gives first and above the last gives
// last. The grid must ascend; it is never read past `last`.
template <class Grid>
constexpr int NearestStep(double v, int first, int last, Grid&& g) {
  int prev = first;
  for (int i = first; i <= last; ++i) {
    const double gi = g(i);
    if (gi < v) {
      prev = i;
      continue;
    }
    if (gi == v) return i;
    return gi - v < v - g(prev) ? i : prev;
  }
  return last;
}

}  // namespace tables

std::int16_t NearestGainIndex(double value);            // -18 + i/10 dB, 0..300
std::int16_t NearestGateThresholdIndex(double value);   // GateThresholds
std::int16_t NearestGateTimeIndex(double value);        // GateTimes
std::int16_t NearestDynEqMaxGainIndex(double value);    // i x 0.5 dB, 0..24
std::int16_t NearestDynEqMaxAttIndex(double value);     // -12 + i x 0.5 dB; gives 24 - i
std::int16_t NearestQIndex(double value);               // PeqQTable
std::int16_t NearestDynEqThresholdIndex(double value);  // code 100..200, -30 + (i - 100)/2
std::int16_t NearestDynEqRatioIndex(double value);      // 1 + i x 0.05, 0..60
// start + i/5 for i 0..count (compressor and limiter: start -10, count 150).
std::int16_t NearestThresholdIndex(double value, std::int16_t count, double start);
std::int16_t NearestCompRatioIndex(double value);       // ratio i + 2, 0..30
std::int16_t NearestCompReleaseIndex(double value);     // CompReleaseTimes 9..47; gives i - 9
std::int16_t NearestCompAttackIndex(double value);      // CompAttackTimes
std::int16_t NearestMakeupIndex(double value);          // i/10 dB, 0..120
std::int16_t NearestLoudnessIndex(double value);        // i/10 dB, 0..100
std::int16_t NearestDynEqReleaseIndex(double value);    // DynEqReleaseTimes
std::int16_t NearestDynEqAttackIndex(double value);     // DynEqAttackTimes
std::int16_t NearestLimReleaseIndex(double value);      // LimReleaseTimes 9..34; gives i - 9
std::int16_t NearestLimAttackIndex(double value);       // LimAttackTimes
std::int16_t NearestHardLimitIndex(double value);       // -10 + i/2 dBu, 0..60
std::int16_t NearestGeneratorLevelIndex(double value);  // i - 30 dB, 0..40
std::int16_t NearestPeqGainIndex(double value);         // -15 + i/2 dB, 0..60
// Band Q or width by filter type: selector 0 PeqQTable, 2 i + 4, 3 PeqQTable2,
// otherwise 0.1 + i x 0.05; codes 0..100.
std::int16_t NearestPeqQIndex(double value, std::int16_t selector);
std::int16_t NearestPhaseThresholdIndex(double value);  // i - 80 dB, 0..40
