/*
 * Checks the lab's small lookup helpers and shared tables: level to index conversion, the record
 * of which AEQ was uploaded, fixed labels and values, and array sizing. The upload record lives in
 * global state together with the current channel and device index, so that test resets the state
 * before it starts and again before its last check.
 */
#include <gtest/gtest.h>

#include "lab/shell/arrays.h"
#include "lab/shell/host_state.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"

namespace {

TEST(LabPlotTables, TargetLevelIndexTakesTheNearestHalfDecibel) {
  // The index is (level + 50) * 2, rounded and held within 0 to 200. So 3.3 gives 106.6 and index
  // 107, while the tie at 3.25 gives 106.5 and goes down to 106.
  const struct {
    double level;
    std::int16_t index;
  } cases[] = {{-50, 0}, {0, 100}, {50, 200}, {3.2, 106}, {3.25, 106}, {3.3, 107}, {-60, 0}, {75, 200}, {-49.9, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetTargetLevelIndex(c.level), c.index) << c.level;
}

TEST(LabPlotTables, UploadedAeqComparesBothNamesExactly) {
  ResetLabShellState();
  SetUploadedAeq(QStringLiteral("Session1"), QStringLiteral("Hall"));
  EXPECT_TRUE(IsUploadedAeq(QStringLiteral("Session1"), QStringLiteral("Hall")));
  EXPECT_FALSE(IsUploadedAeq(QStringLiteral("Session2"), QStringLiteral("Hall")));
  EXPECT_FALSE(IsUploadedAeq(QStringLiteral("Session1"), QStringLiteral("hall")));
  // Only for the channel of the device it went into.
  const std::int16_t channel = LabChannel, slot = LabDeviceIndex;
  LabChannel = std::int16_t(channel + 1);
  EXPECT_FALSE(IsUploadedAeq(QStringLiteral("Session1"), QStringLiteral("Hall")));
  LabChannel = channel;
  LabDeviceIndex = std::int16_t(slot + 1);
  EXPECT_FALSE(IsUploadedAeq(QStringLiteral("Session1"), QStringLiteral("Hall")));
  LabDeviceIndex = slot;
  // At the start nothing counts as stored.
  ResetLabShellState();
  EXPECT_FALSE(IsUploadedAeq(QString(), QString()));
}

TEST(LabPlotTables, SharedTables) {
  EXPECT_EQ(ChannelLetters[0], QStringLiteral("A"));
  EXPECT_EQ(ChannelLetters[4], QStringLiteral("1"));
  EXPECT_EQ(ChannelLetters[11], QStringLiteral("8"));
  EXPECT_EQ(ChannelLetters[13], QStringLiteral("G"));
  EXPECT_EQ(SmoothingFractionLabels[7], QStringLiteral("1/48"));
  EXPECT_DOUBLE_EQ(SmoothingFractionValues[4], 0.166);
  EXPECT_EQ(CorrBwFractionLabels[3], QStringLiteral("1/6"));
  EXPECT_DOUBLE_EQ(OctaveBandFreqs[5], 1000);
}

TEST(LabArrays, EnsureArrayUpperBoundKeepsOrZeroes) {
  std::vector<double> a{1, 2, 3};
  EnsureArrayUpperBound(a, 2);
  EXPECT_EQ(a, (std::vector<double>{1, 2, 3}));
  // Growing discards the old values: an upper bound of 4 gives five zeros.
  EnsureArrayUpperBound(a, 4);
  EXPECT_EQ(a, (std::vector<double>(5, 0.0)));
}

}  // namespace
