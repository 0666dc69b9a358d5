/*
 * Turns a value into the nearest code by handing NearestStep an ascending list of allowed values.
 * InTable reads the list from a table, OnGrid computes it from the step number, and the public
 * functions choose the list and its range. A value outside the range ends at the first or last
 * step, so callers need not clamp it. A few results are then shifted or reversed, because the
 * returned code does not count the way the list does.
 */
#include "tables/nearest.h"

#include "tables/value_tables.h"

using tables::NearestStep;

namespace {

// Search over a whole table, or over its entries first..last.
template <class Table>
std::int16_t InTable(double v, const Table& t, int first = 0, int last = -1) {
  // A negative last means up to the table's final entry.
  if (last < 0) last = int(t.size()) - 1;
  return std::int16_t(NearestStep(v, first, last, [&](int i) { return double(t[i]); }));
}

template <class Grid>
std::int16_t OnGrid(double v, int first, int last, Grid&& g) {
  return std::int16_t(NearestStep(v, first, last, g));
}

}  // namespace

std::int16_t NearestGainIndex(double value) {
  return OnGrid(value, 0, 300, [](int i) { return -18 + i / 10.0; });
}

std::int16_t NearestGateThresholdIndex(double value) { return InTable(value, GateThresholds); }

// The shown texts are parsed during the search. 12 ms lies between code 9 (10 ms) and code 10 (15
// ms) and gives 9, the nearer.
std::int16_t NearestGateTimeIndex(double value) {
  return OnGrid(value, 0, int(GateTimes.size()) - 1,
                [](int i) { return GateTimes[std::size_t(i)].toDouble(); });
}

std::int16_t NearestDynEqMaxGainIndex(double value) {
  return OnGrid(value, 0, 24, [](int i) { return i * 0.5; });
}

std::int16_t NearestDynEqMaxAttIndex(double value) {
  // The search needs an ascending grid, so it runs from -12 to 0 dB and the step is then reversed:
  // -3 dB is step 18, code 6. A tie goes to the lower step, hence to the larger attenuation.
  return std::int16_t(24 - OnGrid(value, 0, 24, [](int i) { return -12 + i * 0.5; }));
}

std::int16_t NearestQIndex(double value) { return InTable(value, PeqQTable); }

std::int16_t NearestDynEqThresholdIndex(double value) {
  return OnGrid(value, 100, 200, [](int i) { return -30 + (i - 100) * 0.5; });
}

std::int16_t NearestDynEqRatioIndex(double value) {
  return OnGrid(value, 0, 60, [](int i) { return 1 + i * 0.05; });
}

// count is the last step, not the number of steps: 150 allows 151 codes, up to start + 30.
std::int16_t NearestThresholdIndex(double value, std::int16_t count, double start) {
  return OnGrid(value, 0, count, [start](int i) { return start + i / 5.0; });
}

std::int16_t NearestCompRatioIndex(double value) {
  return OnGrid(value, 0, 30, [](int i) { return double(i + 2); });
}

// The release editors start at 10 ms (code 9); codes below are not offered.
std::int16_t NearestCompReleaseIndex(double value) {
  // Add 9 before indexing the table with the result: 200 ms is entry 20 and gives 11.
  return std::int16_t(InTable(value, CompReleaseTimes, 9, 47) - 9);
}

std::int16_t NearestCompAttackIndex(double value) { return InTable(value, CompAttackTimes); }

std::int16_t NearestMakeupIndex(double value) {
  return OnGrid(value, 0, 120, [](int i) { return i / 10.0; });
}

std::int16_t NearestLoudnessIndex(double value) {
  return OnGrid(value, 0, 100, [](int i) { return i / 10.0; });
}

std::int16_t NearestDynEqReleaseIndex(double value) { return InTable(value, DynEqReleaseTimes); }

std::int16_t NearestDynEqAttackIndex(double value) { return InTable(value, DynEqAttackTimes); }

std::int16_t NearestLimReleaseIndex(double value) {
  // Entry 34 is 3000 ms, so longer times also give 25, although the table goes on to 6000.
  return std::int16_t(InTable(value, LimReleaseTimes, 9, 34) - 9);
}

std::int16_t NearestLimAttackIndex(double value) { return InTable(value, LimAttackTimes); }

std::int16_t NearestHardLimitIndex(double value) {
  return OnGrid(value, 0, 60, [](int i) { return -10 + i / 2.0; });
}

std::int16_t NearestGeneratorLevelIndex(double value) {
  return OnGrid(value, 0, 40, [](int i) { return double(i - 30); });
}

std::int16_t NearestPeqGainIndex(double value) {
  return OnGrid(value, 0, 60, [](int i) { return -15 + i / 2.0; });
}

// A code has meaning only together with its selector: code 10 is 14 under selector 2 but 0.6 on
// the default grid.
std::int16_t NearestPeqQIndex(double value, std::int16_t selector) {
  switch (selector) {
    case 0: return InTable(value, PeqQTable);
    case 2: return OnGrid(value, 0, 100, [](int i) { return double(i + 4); });
    case 3: return InTable(value, PeqQTable2);
    default: return OnGrid(value, 0, 100, [](int i) { return 0.1 + i * 0.05; });
  }
}

std::int16_t NearestPhaseThresholdIndex(double value) {
  return OnGrid(value, 0, 40, [](int i) { return double(i - 80); });
}
