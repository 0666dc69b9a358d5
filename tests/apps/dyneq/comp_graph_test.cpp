// The compression graph's curve points before rounding, its knee tables, the readout and
// the bulk-load hold.

#include "apps/dyneq/comp_graph.h"
#include "traces_fixture.h"
#include "ui/common/state.h"

using namespace apps::dyneq;
using namespace dyneq_test;

class CompGraphTest : public DeqTest {};

TEST_F(CompGraphTest, PointsBeforeRounding) {
  struct Case {
    BandCodes band;
    std::array<std::array<float, 2>, 5> points;
  };
  const Case cases[] = {
      // Cut above, T -10, ratio 4, -12 dB: the knee at (6, -6), the end at (20, 8).
      {{1, ThrCode(-10), 0, 24, 0, 60}, {{{-40, -40}, {-40, -40}, {-10, -10}, {6, -6}, {20, 8}}}},
      // Boost below, T -10, ratio 2, 6 dB, and its mirror, cut below.
      {{2, ThrCode(-10), 12, 0, 20, 0}, {{{-40, -34}, {-22, -16}, {-10, -10}, {20, 20}, {20, 20}}}},
      {{3, ThrCode(-10), 0, 12, 0, 20}, {{{-34, -40}, {-16, -22}, {-10, -10}, {20, 20}, {20, 20}}}},
      // Boost above without reaching the limit inside the graph: ends where the output is +20.
      {{0, ThrCode(0), 24, 0, 20, 0}, {{{-40, -40}, {-40, -40}, {0, 0}, {10, 20}, {10, 20}}}},
      // Boost below with no gain: the diagonal over the whole range.
      {{2, ThrCode(-10), 0, 0, 40, 0}, {{{-40, -40}, {-10, -10}, {-10, -10}, {20, 20}, {20, 20}}}},
      // Threshold +20: the part above is the single point (20, 20).
      {{1, 200, 0, 24, 0, 60}, {{{-40, -40}, {-40, -40}, {20, 20}, {20, 20}, {20, 20}}}},
      {{0, 200, 24, 0, 60, 0}, {{{-40, -40}, {-40, -40}, {20, 20}, {20, 20}, {20, 20}}}},
      // Modes 4 and 5 with both ratio codes 0: on the diagonal, no limit.
      {{4, ThrCode(-10), 24, 24, 0, 0}, {{{-40, -40}, {-10, -10}, {-10, -10}, {20, 20}, {20, 20}}}},
      {{5, ThrCode(-10), 24, 24, 0, 0}, {{{-40, -40}, {-10, -10}, {-10, -10}, {20, 20}, {20, 20}}}},
  };
  for (const Case& c : cases) {
    SetBand(0, 1, c.band);
    const CmpCurve curve = BuildCmpCurve(kSlot, 1, 0);
    ASSERT_FALSE(curve.straight) << "mode " << c.band.mode;
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(curve.levels[std::size_t(i)].in, c.points[std::size_t(i)][0], 1e-4)
          << "mode " << c.band.mode << " P" << i;
      EXPECT_NEAR(curve.levels[std::size_t(i)].out, c.points[std::size_t(i)][1], 1e-4)
          << "mode " << c.band.mode << " P" << i;
    }
  }
}

TEST_F(CompGraphTest, StraightLineCasesAndTheirTables) {
  const auto straight = [&] {
    const CmpCurve c = BuildCmpCurve(kSlot, 0, 1);
    return c.straight && c.levels[0].in == -40 && c.levels[1].out == 20;
  };
  SetBand(1, 0, {1, ThrCode(-10), 0, 24, 0, 60});
  EXPECT_FALSE(straight());
  Image().DeqBypass = 2;  // unit 1
  EXPECT_TRUE(straight());
  Image().DeqBypass = 0;
  Image().DeqRelease[1][0] = 0x80 | 38;
  EXPECT_TRUE(straight());
  Image().DeqRelease[1][0] = 38;
  SetBand(1, 0, {1, ThrCode(-10), 24, 24, 60, 0});  // cut mode with the cut ratio at 1.00
  EXPECT_TRUE(straight());
  SetBand(1, 0, {6, ThrCode(-10), 24, 24, 60, 60});  // no such mode
  EXPECT_TRUE(straight());

  DrawCmpCurve(kSlot, 0, 1);
  const std::array<float, 5> levels{-40, 20, 20, 20, 20};
  EXPECT_EQ(CmpKnees.KneeIn, levels);
  EXPECT_EQ(CmpKnees.SegOut, levels);
  EXPECT_EQ(CmpKnees.SegSlope, (std::array<float, 5>{-1, -1, -1, -1, -1}));
}

TEST_F(CompGraphTest, KneeTablesComeFromTheRoundedPoints) {
  SetBand(0, 2, {1, ThrCode(-10), 0, 24, 0, 60});
  int refreshes = 0;
  CmpHooks.Refresh = [&] { ++refreshes; };
  DrawCmpCurve(kSlot, 2, 0);
  EXPECT_EQ(refreshes, 1);
  ASSERT_TRUE(CmpDrawn.hasCurve);
  EXPECT_EQ(CmpDrawn.band, 2);
  const CmpCurve& c = CmpDrawn.curve;
  // (6, -6) at 48.75 twips per dB: x = 46 x 48.75 = 2242.5 rounds to the even 2242.
  EXPECT_EQ(c.twips[3][0], 2242);
  EXPECT_EQ(c.twips[3][1], std::int32_t(std::nearbyint(2925 - 34 * 48.75f)));
  for (int k = 0; k < 4; ++k) {
    const auto s = std::size_t(k);
    EXPECT_FLOAT_EQ(CmpKnees.KneeIn[s], c.twips[s][0] / 48.75f - 40);
    EXPECT_FLOAT_EQ(CmpKnees.SegOut[s], -40 - (c.twips[s][1] - 2925) / 48.75f);
  }
  EXPECT_FLOAT_EQ(CmpKnees.SegSlope[0], 1);  // P0 and P1 at the same input
  EXPECT_NEAR(CmpKnees.SegSlope[2], -0.25, 0.002);
  EXPECT_NEAR(CmpMarkerOutput(CmpKnees, 0), -7.5 + 0, 0.03);
  EXPECT_NEAR(CmpMarkerOutput(CmpKnees, 20), 8, 0.03);
  EXPECT_NEAR(CmpMarkerOutput(CmpKnees, -40), -40, 0.03);

  // While a unit is reconfigured nothing is drawn and the tables stay.
  SetBand(0, 2, {2, ThrCode(-10), 12, 0, 20, 0});
  DynEqBulkLoad = -1;
  DrawCmpCurve(kSlot, 2, 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_NEAR(CmpMarkerOutput(CmpKnees, 20), 8, 0.03);
  DynEqBulkLoad = 0;
}

TEST_F(CompGraphTest, Readout) {
  DrawCmpGrid();
  EXPECT_EQ(CmpReadoutText(0, 0), "In:-40 Out:20");
  EXPECT_EQ(CmpReadoutText(CmpLevelToX(0), CmpLevelToY(0)), "In:0 Out:0");
  EXPECT_EQ(CmpReadoutText(CmpLevelToX(-12.5f), CmpLevelToY(-20.3f)), "In:-12.5 Out:-20.3");
  EXPECT_EQ(CmpReadoutText(CmpLevelToX(-0.04f), 2925), "In:0 Out:-40");
  DecimalComma = true;
  EXPECT_EQ(CmpReadoutText(CmpLevelToX(-12.5f), CmpLevelToY(7.25f)), "In:-12,5 Out:7,2");
  DecimalComma = false;
}
