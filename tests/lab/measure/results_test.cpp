/*
 * Fills a sample of the verify and trace globals with non-zero data, then checks that
 * ResetLabResults empties the arrays and restores the limits.
 */
#include <gtest/gtest.h>

#include "lab/results/results.h"

namespace {

TEST(LabResults, ResetEmptiesVerifyArraysAndRanges) {
  lab::VerifyIrCutLin = {1, 2};
  lab::VerifyRawIr = {3};
  lab::VerifyTimeMax = 4;
  lab::VerifyPlotRangeGroupDly[2].YMax = 10;
  lab::UnwrapTraceMax[1] = 5;
  lab::GroupDlyTraceMin[3] = 6;
  lab::IrCutPhaseRad = {1};
  lab::ResetLabResults();
  EXPECT_TRUE(lab::VerifyIrCutLin.empty());
  EXPECT_TRUE(lab::VerifyRawIr.empty());
  EXPECT_TRUE(lab::IrCutPhaseRad.empty());
  EXPECT_EQ(lab::VerifyTimeMax, 0);
  EXPECT_EQ(lab::VerifyPlotRangeGroupDly[2].YMax, 0);
  EXPECT_EQ(lab::UnwrapTraceMax[1], 0);
  EXPECT_EQ(lab::GroupDlyTraceMin[3], 0);
  // The magnitude limits restart inverted, maximum -20 below minimum 20, not at zero like the
  // others.
  EXPECT_EQ(lab::MagnTraceMax[2], -20);
  EXPECT_EQ(lab::MagnTraceMin[2], 20);
}

}  // namespace
