/*
 * Pins the constant tables to known values, either entry by entry or as whole tables rebuilt from
 * a short description. Routing tables are decoded into one feeding input per output, frequencies
 * are joined from a high and a low byte table, and time tables are expanded from runs of evenly
 * spaced values. The tests only read the tables, so their order does not matter.
 */
#include "tables/value_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

template <class T>
std::vector<double> AsDoubles(const T& t) {
  return std::vector<double>(t.begin(), t.end());
}

// A table described by runs "a..b step s", in index order.
struct Run {
  double from, to, step;
};
// Expands the runs into one list, both ends included: {20, 100, 10} gives nine values. The small
// margin keeps the last value when rounding puts it just above the end. A run with equal ends
// gives one value, but the step must be positive, as a step of 0 would never end the loop.
std::vector<double> FromRuns(std::initializer_list<Run> runs) {
  std::vector<double> v;
  for (const Run& r : runs)
    for (int k = 0; r.from + k * r.step <= r.to + 1e-9; ++k) v.push_back(r.from + k * r.step);
  return v;
}

// Strict order: the search looks for a neighbour pair that does not rise, so two equal neighbours
// fail as well.
template <class T>
bool Ascending(const T& t) {
  return std::adjacent_find(t.begin(), t.end(), [](auto a, auto b) { return !(a < b); }) == t.end();
}

// The input that feeds each output 0..7 (-1: none), read back from a routing table.
std::vector<int> Feeds(const std::array<std::int16_t, 32>& t) {
  std::vector<int> feeds;
  for (int o = 0; o < 8; ++o) {
    int feed = -1;
    for (int i = 0; i < 4; ++i) {
      // Each output owns four entries, one per input; 158 marks the input that feeds it and 30 the
      // others.
      const auto b = t[i + 4 * o];
      EXPECT_TRUE(b == 158 || b == 30) << b;
      if (b == 158) {
        EXPECT_EQ(feed, -1) << "output " << o << " fed twice";
        feed = i;
      }
    }
    feeds.push_back(feed);
  }
  return feeds;
}

TEST(ValueTables, DefaultRoutingByLayout) {
  EXPECT_EQ(Feeds(DefaultRouting2x4), (std::vector<int>{0, 0, 1, 1, -1, -1, -1, -1}));
  EXPECT_EQ(Feeds(DefaultRouting4x4), (std::vector<int>{0, 1, 2, 3, -1, -1, -1, -1}));
  EXPECT_EQ(Feeds(DefaultRouting2x6), (std::vector<int>{0, 0, 0, 1, 1, 1, -1, -1}));
  EXPECT_EQ(Feeds(DefaultRouting3x6), (std::vector<int>{0, 0, 1, 1, 2, 2, -1, -1}));
  EXPECT_EQ(Feeds(DefaultRouting4x8), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
  // Index is input + 4 x output: output 2 (third) of the 4x8 layout is fed by B.
  EXPECT_EQ(DefaultRouting4x8[9], 158);
  // Index 6 is input 2 of output 1, which input 0 feeds.
  EXPECT_EQ(DefaultRouting4x8[6], 30);
}

// Each mode owns 31 consecutive entries, bands 0..30, so four modes take 124. Mode 1 band 29 is
// index 60: 47 * 256 + 93 = 12125.
int InputEqFreq(int mode, int band) {
  const int k = 31 * mode + band;
  return InputEqFreqHi[k] * 256 + InputEqFreqLo[k];
}

TEST(ValueTables, InputEqDefaults) {
  EXPECT_EQ(InputEqFreqHi, InputEqFreqHi2);
  EXPECT_EQ(InputEqFreqLo, InputEqFreqLo2);
  EXPECT_EQ(InputEqQCode, InputEqQCode2);
  // A low entry above 255 could still add up to the right frequency, so the byte range is checked
  // by itself.
  for (int k = 0; k < 124; ++k) EXPECT_LT(InputEqFreqLo[k], 256);

  EXPECT_EQ(InputEqFreq(0, 0), 20);
  EXPECT_EQ(InputEqFreq(0, 30), 20000);
  EXPECT_EQ(InputEqFreqHi[31 + 29], 47);  // mode 1 band 29: 12125 Hz
  EXPECT_EQ(InputEqFreqLo[31 + 29], 93);
  EXPECT_EQ(InputEqFreq(1, 7), 27);

  std::vector<int> mode2;
  for (int b = 0; b <= 16; ++b) mode2.push_back(InputEqFreq(2, b));
  EXPECT_EQ(mode2, (std::vector<int>{62, 90, 125, 180, 250, 350, 500, 700, 1000, 1400, 2000, 2800,
                                     4000, 5600, 8000, 11300, 16000}));
  for (int mode : {2, 3})
    for (int b = 17; b <= 30; ++b) {
      EXPECT_EQ(InputEqFreq(mode, b), 1000) << mode << "/" << b;
      EXPECT_EQ(InputEqQCode[31 * mode + b], 56);
    }
  // The codes are indices into PeqQTable: 21 selects 1.3 and is used for bands 0..6 of modes 1 and
  // 3, while 56 selects 10.1 everywhere else.
  for (int mode = 0; mode < 4; ++mode)
    for (int b = 0; b <= 30; ++b)
      EXPECT_EQ(InputEqQCode[31 * mode + b], (mode % 2 == 1 && b <= 6) ? 21 : 56)
          << mode << "/" << b;
  EXPECT_DOUBLE_EQ(PeqQTable[56], 10.1);
  EXPECT_DOUBLE_EQ(PeqQTable[21], 1.3);
}

TEST(ValueTables, OutputPeqDefaults) {
  const int want[] = {31, 62, 125, 250, 500, 1000, 2000, 4000};
  for (int b = 0; b < 8; ++b) EXPECT_EQ(OutputPeqFreqHi[b] * 256 + OutputPeqFreqLo[b], want[b]);
}

TEST(ValueTables, QTables) {
  EXPECT_TRUE(Ascending(PeqQTable));
  EXPECT_TRUE(Ascending(PeqQTable2));
  EXPECT_DOUBLE_EQ(PeqQTable[0], 0.4);
  EXPECT_DOUBLE_EQ(PeqQTable[16], 1.0);
  EXPECT_DOUBLE_EQ(PeqQTable[100], 128);
  EXPECT_EQ(AsDoubles(PeqQTable).size(), 101u);
  EXPECT_DOUBLE_EQ(PeqQTable2[0], 0.27);
  EXPECT_DOUBLE_EQ(PeqQTable2[4], 0.37);
  EXPECT_DOUBLE_EQ(PeqQTable2[5], 0.4);
  EXPECT_DOUBLE_EQ(PeqQTable2[100], 96);
  // The second table is the first moved up by five places behind five lower values, so its last
  // entry is PeqQTable[95] and the top five values of the first are left out.
  for (int k = 5; k <= 100; ++k) EXPECT_EQ(PeqQTable2[k], PeqQTable[k - 5]) << k;

  EXPECT_EQ(NxfXoverFactors[22 - 15], 1.0);
  EXPECT_DOUBLE_EQ(NxfXoverFactors[0], 1.66);
}

TEST(ValueTables, ColoursBandsAndSmoothing) {
  // Red is the lowest byte, green the next and blue the third, so 16711680 is 255 * 65536.
  EXPECT_EQ(TraceColours[0], 255);       // red
  EXPECT_EQ(TraceColours[1], 16711680);  // blue
  EXPECT_EQ(TraceColours[7], 255 + 256 * 128);
  EXPECT_EQ(TraceColours[11], 192 + 65536 * 192);

  EXPECT_TRUE(Ascending(RtaBandFrequencies));
  EXPECT_EQ(RtaBandFrequencies[0], 20);
  EXPECT_EQ(RtaBandFrequencies[37], 1430);
  EXPECT_EQ(RtaBandFrequencies[60], 20048);

  EXPECT_EQ(AsDoubles(SmoothingOctaves), (std::vector<double>{0, 1, 0.5, 0.33, 0.166, 0.083}));
}

TEST(ValueTables, GateTables) {
  EXPECT_EQ(AsDoubles(GateThresholds), (std::vector<double>{-80, -70, -65, -60, -55, -50, -45}));
  std::vector<double> times;
  for (const QString& t : GateTimes) times.push_back(t.toDouble());
  EXPECT_EQ(times, FromRuns({{1, 10, 1}, {15, 15, 1}, {20, 100, 10}, {200, 1000, 100}}));
  // The comparison by number would accept "10.0" too; the text itself is checked where the step
  // changes from 1 to 5.
  EXPECT_EQ(GateTimes[9], "10");
  EXPECT_EQ(GateTimes[10], "15");
  EXPECT_EQ(GateTimes[11], "20");
}

TEST(ValueTables, DynamicsTimesFollowTheirRuns) {
  // Compared within a hair: the runs' sums of 0.2 steps are not exact in binary.
  const auto compAttack = FromRuns({{0.1, 0.5, 0.2}, {1, 20, 1}, {22, 30, 2}, {35, 50, 5},
                                    {60, 100, 10}, {120, 200, 20}, {250, 250, 1},
                                    {300, 1000, 100}});
  // Stops the test on a size mismatch, because the loop below indexes both lists with one count.
  ASSERT_EQ(compAttack.size(), CompAttackTimes.size());
  for (std::size_t k = 0; k < compAttack.size(); ++k)
    EXPECT_NEAR(CompAttackTimes[k], compAttack[k], 1e-12) << k;
  // Exact on purpose: the table holds 0.3 itself, while the run's 0.1 + 0.2 lands slightly above
  // it.
  EXPECT_EQ(CompAttackTimes[1], 0.3);
  EXPECT_EQ(CompAttackTimes[3], 1.0);

  // These runs have whole starts and steps, which doubles hold exactly, so no margin is needed.
  EXPECT_EQ(AsDoubles(CompReleaseTimes),
            FromRuns({{1, 10, 1}, {20, 100, 10}, {150, 500, 50}, {600, 1000, 100},
                      {1200, 2000, 200}, {2500, 5000, 500}, {6000, 6000, 1},
                      {7500, 15000, 2500}}));
  EXPECT_EQ(AsDoubles(LimAttackTimes), FromRuns({{1, 10, 1}, {12, 20, 2}, {30, 50, 10},
                                                 {70, 70, 1}, {100, 1000, 100}}));
  EXPECT_EQ(AsDoubles(LimReleaseTimes),
            FromRuns({{1, 10, 1}, {20, 100, 10}, {200, 1000, 100}, {1200, 2000, 200},
                      {2500, 6000, 500}}));
  EXPECT_EQ(AsDoubles(DynEqAttackTimes),
            FromRuns({{1, 20, 1}, {22, 30, 2}, {35, 50, 5}, {60, 100, 10}, {120, 200, 20},
                      {250, 250, 1}, {300, 1000, 100}, {1200, 2000, 200}, {2500, 4000, 500}}));
  EXPECT_EQ(AsDoubles(DynEqReleaseTimes),
            FromRuns({{10, 20, 1}, {22, 30, 2}, {35, 50, 5}, {60, 100, 10}, {120, 200, 20},
                      {250, 250, 1}, {300, 1000, 100}, {1200, 2000, 200}, {2500, 5000, 500},
                      {6000, 6000, 1}, {7500, 15000, 2500}}));

  // The runs above give 10 + 9 + 8 + 5 + 5 + 6 + 1 + 4 = 48 entries, so 47 is the last index.
  EXPECT_EQ(CompReleaseTimes[47], 15000);
  EXPECT_EQ(LimReleaseTimes[40], 6000);
  EXPECT_EQ(DynEqReleaseTimes[0], 10);
  EXPECT_EQ(DynEqAttackTimes[0], 1);
}

}  // namespace
