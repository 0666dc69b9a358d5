/*
 * Tests the search for the grid step nearest to a value, first on its own with small grids and
 * then through the lookups for particular settings. Shared rules run through the cases: a value
 * half-way between two steps takes the lower index, and one beyond either end takes the end step.
 * The expected indices also fix each grid's range and spacing, so a changed table shows up here.
 */
#include "tables/nearest.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

TEST(NearestStep, NearerPointWinsAndHalfWayGoesDown) {
  constexpr std::array<double, 4> t{1, 2, 4, 8};
  auto g = [&](int i) { return t[i]; };
  // The uneven grid tells nearness by value from nearness by index: 3 lies half-way between 2 and
  // 4 and stays at index 1, while 3.1 is nearer to 4 and gives index 2.
  const std::pair<double, int> cases[] = {
      {1, 0}, {1.4, 0}, {1.5, 0}, {1.6, 1}, {3, 1}, {3.1, 2}, {8, 3}, {-5, 0}, {100, 3},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(tables::NearestStep(v, 0, 3, g), want) << v;
  // A sub-range: the first step searched is the floor, the last the ceiling.
  EXPECT_EQ(tables::NearestStep(0.5, 1, 2, g), 1);
  // The grid goes on to 8 at index 3, but the given last step 2 stops the search.
  EXPECT_EQ(tables::NearestStep(100, 1, 2, g), 2);
  // Evaluated by the compiler, so the search must stay usable in constant expressions.
  static_assert(tables::NearestStep(2.9, 0, 3, [](int i) { return double(i); }) == 3);
}

// The callback notes the highest index asked for. A value far above the grid drives the search to
// its end, where looking one step ahead would ask for index 6 and show in `highest`.
TEST(NearestStep, NeverReadsPastTheLastStep) {
  int highest = -1;
  auto g = [&](int i) {
    highest = std::max(highest, i);
    return double(i);
  };
  EXPECT_EQ(tables::NearestStep(1e9, 0, 5, g), 5);
  EXPECT_EQ(highest, 5);
}

// One row of the table below; `what` only labels a failure, as many rows share a lookup.
struct Case {
  const char* what;
  std::function<int(double)> lookup;
  double value;
  int want;
};

TEST(NearestLookups, EdgeCases) {
  // Rows at both ends of a grid give its spacing: gain runs from -18 at 0 to 12 at 300, so a step
  // is 30 / 300 = 0.1 and 0 falls on 180. Not every grid rises with its index: the dynamic maximum
  // attenuation goes from 0 at index 0 down to -12 at 24, so -6 is 12. Nor is every grid even, as
  // loudness has 3.3 at 33 but 20 at 100.
  const Case cases[] = {
      {"gain", NearestGainIndex, -18, 0},
      {"gain", NearestGainIndex, 12, 300},
      {"gain", NearestGainIndex, 0, 180},
      {"gain", NearestGainIndex, 0.05, 180},  // half-way: the lower step
      {"gain", NearestGainIndex, 0.051, 181},
      {"gate threshold", NearestGateThresholdIndex, -75, 0},
      {"gate threshold", NearestGateThresholdIndex, -100, 0},
      {"gate threshold", NearestGateThresholdIndex, 0, 6},
      {"gate time", NearestGateTimeIndex, 12.5, 9},  // 10 ms
      {"gate time", NearestGateTimeIndex, 13, 10},   // 15 ms
      {"gate time", NearestGateTimeIndex, 5000, 28},
      {"dyn max gain", NearestDynEqMaxGainIndex, 12, 24},
      {"dyn max gain", NearestDynEqMaxGainIndex, 0.25, 0},
      {"dyn max att", NearestDynEqMaxAttIndex, -12, 24},
      {"dyn max att", NearestDynEqMaxAttIndex, 0, 0},
      {"dyn max att", NearestDynEqMaxAttIndex, -6, 12},
      {"q", NearestQIndex, 0.5, 4},
      {"q", NearestQIndex, 1.0, 16},
      {"q", NearestQIndex, 128, 100},
      {"dyn threshold", NearestDynEqThresholdIndex, -30, 100},
      {"dyn threshold", NearestDynEqThresholdIndex, 20, 200},
      {"dyn threshold", NearestDynEqThresholdIndex, 0, 160},
      {"dyn ratio", NearestDynEqRatioIndex, 1, 0},
      {"dyn ratio", NearestDynEqRatioIndex, 4, 60},
      {"comp ratio", NearestCompRatioIndex, 1, 0},
      {"comp ratio", NearestCompRatioIndex, 4, 2},
      {"comp ratio", NearestCompRatioIndex, 40, 30},
      {"comp release", NearestCompReleaseIndex, 5, 0},  // 10 ms, the first step searched
      {"comp release", NearestCompReleaseIndex, 15, 0},
      {"comp release", NearestCompReleaseIndex, 16, 1},
      {"comp release", NearestCompReleaseIndex, 20000, 38},  // 15000 ms
      {"comp attack", NearestCompAttackIndex, 0, 0},
      {"comp attack", NearestCompAttackIndex, 1.5, 3},
      {"comp attack", NearestCompAttackIndex, 1000, 50},
      {"makeup", NearestMakeupIndex, -1, 0},
      {"makeup", NearestMakeupIndex, 12, 120},
      {"loudness", NearestLoudnessIndex, 20, 100},
      {"loudness", NearestLoudnessIndex, 3.3, 33},
      {"dyn release", NearestDynEqReleaseIndex, 0, 0},
      {"dyn release", NearestDynEqReleaseIndex, 15000, 54},
      {"dyn attack", NearestDynEqAttackIndex, 0.5, 0},
      {"dyn attack", NearestDynEqAttackIndex, 4000, 56},
      {"lim release", NearestLimReleaseIndex, 10, 0},
      {"lim release", NearestLimReleaseIndex, 3000, 25},
      {"lim release", NearestLimReleaseIndex, 6000, 25},  // 3000 ms is the last step searched
      {"lim attack", NearestLimAttackIndex, 5000, 28},    // 1000 ms
      {"lim attack", NearestLimAttackIndex, 60, 17},      // half-way 50/70
      {"hard limit", NearestHardLimitIndex, -10, 0},
      {"hard limit", NearestHardLimitIndex, 20, 60},
      {"hard limit", NearestHardLimitIndex, 0.25, 20},
      {"generator level", NearestGeneratorLevelIndex, -30, 0},
      {"generator level", NearestGeneratorLevelIndex, 10, 40},
      {"peq gain", NearestPeqGainIndex, -15, 0},
      {"peq gain", NearestPeqGainIndex, 15, 60},
      {"peq gain", NearestPeqGainIndex, 0.25, 30},
      {"phase threshold", NearestPhaseThresholdIndex, -60, 20},  // an exact step
      {"phase threshold", NearestPhaseThresholdIndex, -80, 0},
      {"phase threshold", NearestPhaseThresholdIndex, -40, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lookup(c.value), c.want) << c.what << " " << c.value;
}

TEST(NearestLookups, ThresholdGridFromItsStart) {
  // The points are start + i/5, so 150 steps from -10 end at -10 + 30 = 20, and 0 lies at step 50.
  // A value of 30 is past the end and stays at 150.
  EXPECT_EQ(NearestThresholdIndex(-10, 150, -10), 0);
  EXPECT_EQ(NearestThresholdIndex(20, 150, -10), 150);
  EXPECT_EQ(NearestThresholdIndex(0, 150, -10), 50);
  EXPECT_EQ(NearestThresholdIndex(30, 150, -10), 150);
  // From 0 the tenth step is 10/5 = 2, the nearest that 5 can reach.
  EXPECT_EQ(NearestThresholdIndex(5, 10, 0), 10);  // the count bounds the search
  // Half-way in decimals is not half-way in binary: the points are computed as
  // start + i/5, and -10 + 51/5 lies a hair below 0.2, so 0.1 goes up.
  EXPECT_EQ(NearestThresholdIndex(0.1, 150, -10), 51);
}

TEST(NearestLookups, PeqQBySelector) {
  // The selector changes the result for the same Q: 0.35 is step 3 under selector 3 but step 0
  // under selector 0. These grids are also apart from the plain Q lookup, which puts 1.0 at 16
  // where selectors 1 and 5 put it at 18. Values past an end are held there, as 200 at step 100.
  const std::tuple<double, int, int> cases[] = {
      {10, 2, 6},   {0.35, 3, 3}, {0.35, 0, 0}, {1.0, 5, 18}, {1.0, 1, 18},
      {128, 0, 100}, {128, 3, 100}, {96, 3, 100}, {200, 2, 100}, {0.27, 3, 0},
  };
  for (const auto& [v, selector, want] : cases)
    EXPECT_EQ(NearestPeqQIndex(v, std::int16_t(selector)), want) << v << " sel " << selector;
}

}  // namespace
