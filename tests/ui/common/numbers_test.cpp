/*
 * Checks the number helpers against tables of inputs and expected results: rounding, logarithm,
 * bandwidth, tap counts, short texts, big-endian words and the peak of an impulse. Most of them
 * return their result; StoreWordBE writes into the shared WordScratch instead, so its fixture
 * resets that state before and after each test.
 */
#include "ui/common/numbers.h"
#include "ui/common/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

TEST(Rounding, HalfWayGoesToTheEvenNeighbour) {
  // The tie is judged after scaling by the decimals: 0.25 with one decimal is 2.5 tenths, which
  // goes to 2, while 0.75 is 7.5 tenths and goes to 8.
  const std::tuple<double, int, double> cases[] = {
      {2.5, 0, 2},     {3.5, 0, 4},    {-2.5, 0, -2}, {-3.5, 0, -4}, {2.51, 0, 3},
      {0.25, 1, 0.2},  {0.75, 1, 0.8}, {1.4142, 1, 1.4}, {0.125, 2, 0.12}, {1.00287, 2, 1},
      {0.14413, 3, 0.144},
  };
  for (const auto& [x, d, want] : cases) EXPECT_DOUBLE_EQ(ui::RoundHalfEven(x, d), want) << x;
}

TEST(SafeLog, NeverFails) {
  EXPECT_NEAR(SafeLog10(1000), 3, 1e-12);
  EXPECT_DOUBLE_EQ(SafeLog10(1), 0);
  // Zero, negative numbers and NaN have no finite logarithm; they all give the floor of -200.
  EXPECT_DOUBLE_EQ(SafeLog10(0), -200);
  EXPECT_DOUBLE_EQ(SafeLog10(-5), -200);
  EXPECT_DOUBLE_EQ(SafeLog10(std::numeric_limits<double>::quiet_NaN()), -200);
}

TEST(BandWidth, OctavesAndQ) {
  // sqrt(2) / (2 - 1) = 1.414, rounded to one decimal. For 0 octaves the divisor would be 0, and
  // 128 is returned instead.
  EXPECT_DOUBLE_EQ(OctavesToQ(1), 1.4);
  EXPECT_DOUBLE_EQ(OctavesToQ(2), 0.7);  // 2 / 3 = 0.667
  EXPECT_DOUBLE_EQ(OctavesToQ(0), 128);
  EXPECT_DOUBLE_EQ(OctavesToQ(5000), 128);  // 2^N overflows
  EXPECT_DOUBLE_EQ(QToOctaves(1.41), 1.00);
  EXPECT_DOUBLE_EQ(QToOctaves(10), 0.144);  // three decimals from Q 10 up
  EXPECT_DOUBLE_EQ(QToOctaves(9.99), 0.14);
  EXPECT_DOUBLE_EQ(QToOctaves(0), 0.0001);
}

TEST(FirTapCount, ListedCountsAndEverythingElse) {
  // Read as hi * 256 + lo, 256 gives index 0 and each further 32 the next one, up to 512 at 8. An
  // unlisted count, such as 289, gives 8 as well.
  const std::tuple<int, int, int> cases[] = {
      {1, 0, 0}, {1, 32, 1}, {1, 64, 2}, {1, 224, 7}, {2, 0, 8}, {1, 33, 8}, {0, 255, 8},
      {0, 0, 8}, {2, 32, 8},
      // High byte 128 and more: just another unlisted count.
      {128, 0, 8}, {255, 255, 8}, {129, 0, 8},
  };
  for (const auto& [hi, lo, want] : cases)
    EXPECT_EQ(FirTapCountToIndex(std::uint8_t(hi), std::uint8_t(lo)), want) << hi << "," << lo;
}

TEST(NumberText, TwoDigitsAndHex) {
  // The zero goes in front of the whole text, sign included, so -3 becomes 0-3.
  const std::pair<int, const char*> two[] = {{5, "05"}, {0, "00"}, {9, "09"}, {10, "10"},
                                             {12, "12"}, {-3, "0-3"}};
  for (const auto& [n, want] : two) {
    EXPECT_EQ(FormatTwoDigits(std::int16_t(n)), QString(want));
    const std::int16_t ref = std::int16_t(n);
    EXPECT_EQ(FormatTwoDigitsRef(ref), QString(want));
  }
  const std::pair<int, const char*> hex[] = {{10, "0A"}, {255, "FF"}, {0, "00"}, {15, "0F"},
                                             {16, "10"}, {171, "AB"}};
  for (const auto& [b, want] : hex) EXPECT_EQ(FormatHexByte(std::uint8_t(b)), QString(want));
}

class WordBE : public ::testing::Test {
 protected:
  void SetUp() override { ResetCommonState(); }
  void TearDown() override { ResetCommonState(); }
  std::array<std::uint8_t, 4> At(int pos) const {
    return {WordScratch[pos], WordScratch[pos + 1], WordScratch[pos + 2], WordScratch[pos + 3]};
  }
};

TEST_F(WordBE, ValueModulo2To32BigEndian) {
  using B = std::array<std::uint8_t, 4>;
  const std::pair<double, B> cases[] = {
      {305419896, {0x12, 0x34, 0x56, 0x78}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {4294967296.0, {0, 0, 0, 0}},
      {4294967297.0, {0, 0, 0, 1}},
      {2.5, {0, 0, 0, 2}},  // ties to even
      {3.5, {0, 0, 0, 4}},
      {-2147483648.0, {0x80, 0, 0, 0}},
      {8192 + 3 * 1536, {0, 0, 0x32, 0}},
  };
  for (const auto& [v, want] : cases) {
    StoreWordBE(v, 0);
    EXPECT_EQ(At(0), want) << v;
  }
}

TEST_F(WordBE, WritesOnlyItsFourBytes) {
  StoreWordBE(0x01020304, 4);
  EXPECT_EQ(At(0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(At(4), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(WordScratch[8], 0);
  // Position 27 fills bytes 27 to 30; one further would pass the end of the scratch and throws.
  StoreWordBE(-1, 27);  // the last position that fits
  EXPECT_EQ(WordScratch[30], 0xFF);
  EXPECT_THROW(StoreWordBE(1, 28), std::out_of_range);
  EXPECT_THROW(StoreWordBE(1, -1), std::out_of_range);
}

TEST(ImpulsePeak, PositiveOrClearlyLargerEarlierNegative) {
  // The negative peak wins only if it comes first and is more than twice as large: 0.9 beats 2 *
  // 0.4 = 0.8 but not 2 * 0.5 = 1.0.
  const std::pair<std::vector<double>, int> cases[] = {
      {{0, 0, 0}, 0},
      {{}, 0},
      {{0, -0.9, 0.4}, 1},
      {{0, -0.9, 0.5}, 2},   // the negative sample is not more than twice as large
      {{0.4, -0.9}, 0},      // the negative peak comes after the positive one
      {{0.1, 0.7, 0.7}, 1},  // first of equal extremes
      {{0, -1, -1, 0.2}, 1},
      {{-0.2, -0.3}, 0},     // nothing positive: a later negative peak is not taken
  };
  for (const auto& [a, want] : cases) EXPECT_EQ(FindImpulsePeak(a), want);
}

}  // namespace
