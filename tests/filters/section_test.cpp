/*
 * Checks the curves computed from single filter sections: magnitude in dB and phase in radians,
 * over the display grid and the 8193-point prototype grid at 48 kHz. A test designs its sections,
 * passes them to a curve function and compares the points with a direct evaluation, a known
 * property of the filter or another curve. Point 0 of a section's magnitude holds a fixed floor,
 * so loops begin at point 1 where that would upset the comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "filters/biquad.h"
#include "filters/section_response.h"
#include "fixture.h"
#include "tables/grids.h"

using namespace filters_test;

namespace {

using SectionTest = EngineTest;

TEST_F(SectionTest, UnityRecordIsFlatWithTheFloorAtPointZero) {
  const auto m = CalcBiquadMagnitude(filters::kUnityBiquad);
  const auto p = CalcBiquadPhase(filters::kUnityBiquad);
  ASSERT_EQ(m.size(), std::size_t(GridPoints));
  ASSERT_EQ(p.size(), std::size_t(GridPoints));
  EXPECT_EQ(m[0], -300.0f);  // amplitude 0 at 0 Hz, for every record
  EXPECT_EQ(CalcBiquadMagnitude(DesignBell(100, 1, 3))[0], -300.0f);
  for (std::size_t i = 1; i < m.size(); ++i) ASSERT_NEAR(m[i], 0.0f, 1e-9f) << i;
  EXPECT_TRUE(AllZero(p));
  EXPECT_EQ(CalcBiquadMagnitude48k(filters::kUnityBiquad).size(), 8193u);
  EXPECT_EQ(CalcBiquadPhase48k(filters::kUnityBiquad).size(), 8193u);
}

TEST_F(SectionTest, MagnitudeAndPhaseAgreeWithDirectEvaluation) {
  const BiquadRecord sections[] = {DesignBell(3000, 2, 6), DesignShelving(4, 200, 1, -9),
                                   DesignLowHighPass(2, 0, 80, 0.5),
                                   DesignBandPassNotch(13, 10000, 6, 3)};
  for (const BiquadRecord& r : sections) {
    const auto m = CalcBiquadMagnitude(r);
    const auto p = CalcBiquadPhase(r);
    for (int i = 1; i < GridPoints; i += 97) {
      const auto h = DirectResponse(r, i * GridStepHz);
      ASSERT_NEAR(m[std::size_t(i)], 20 * std::log10(std::abs(h)), 1e-4) << i;
      // Both angles are folded by AngleDiff, so 180 and -179.99999 degrees count as equal and not
      // as a whole turn apart.
      ASSERT_NEAR(AngleDiff(p[std::size_t(i)] * 180 / M_PI, std::arg(h) * 180 / M_PI), 0, 1e-4)
          << i;
    }
  }
}

TEST_F(SectionTest, BellReadsItsGainAtItsCentreAndCutIsTheInverse) {
  const auto boost = CalcBiquadMagnitude(DesignBell(3000, 1.5, 7.5));
  const auto cut = CalcBiquadMagnitude(DesignBell(3000, 1.5, -7.5));
  EXPECT_NEAR(boost[k3000Hz], 7.5f, 1e-4f);
  // Point 0 is left out because both curves hold -300 there, where one is not the negative of the
  // other.
  for (std::size_t i = 1; i < boost.size(); ++i) ASSERT_NEAR(boost[i], -cut[i], 1e-5f) << i;
}

TEST_F(SectionTest, AllPassHasUnitMagnitude) {
  for (const BiquadRecord& r : {DesignAllPass(1, 500, 1), DesignAllPass(2, 5000, 4)}) {
    const auto m = CalcBiquadMagnitude(r);
    for (std::size_t i = 1; i < m.size(); ++i) ASSERT_NEAR(m[i], 0.0f, 1e-6f) << i;
  }
}

TEST_F(SectionTest, PhaseFollowsRate48kModeButMagnitudeDoesNot) {
  const BiquadRecord r = DesignBell(1000, 1, 6);
  const auto m = CalcBiquadMagnitude(r);
  const auto p = CalcBiquadPhase(r);
  Rate48kMode = true;
  // The magnitude must match exactly, so it may not depend on the mode at all; the reference
  // curves are taken before the mode changes.
  EXPECT_EQ(CalcBiquadMagnitude(r), m);
  EXPECT_NE(CalcBiquadPhase(r), p);
  EXPECT_EQ(CalcBiquadPhase(r)[0], 0.0f);
}

TEST_F(SectionTest, NumericFailureReadsAsZeroDb) {
  BiquadRecord nan = DesignBell(1000, 1, 6);
  nan.b1 = std::nan("");
  EXPECT_TRUE(AllZero(CalcBiquadMagnitude(nan)));
  // A pole at half the 48 kHz rate: point 8192 of the prototype grid divides by 0.
  BiquadRecord pole;
  // The denominator is 1 - a1 z^-1, so a1 = -1 makes it 1 + z^-1, which is 0 at z = -1. One
  // failing point turns the whole curve to 0, the floor at point 0 included.
  pole.a1 = -1;
  EXPECT_TRUE(AllZero(CalcBiquadMagnitude48k(pole)));
  EXPECT_FALSE(AllZero(CalcBiquadMagnitude(pole)));  // 48 kHz lies beyond the display grid
}

TEST_F(SectionTest, NotchOnAGridFrequencyGetsTheFloorOnlyAtItsCentre) {
  // 3000 Hz is a grid point: the numerator there is 0 and can come out as -1e-17.
  for (double f : {375.0, 3000.0, 12000.0}) {
    const auto m = CalcBiquadMagnitude(DesignBandPassNotch(14, f, 10, 0));
    // The grid step is 3000 / 1024 = 2.9296875 Hz, so the three centres fall exactly on points
    // 128, 1024 and 4096. The point at a tenth of the centre lies far below the notch and must
    // stay flat.
    const auto centre = std::size_t(std::lround(f / GridStepHz));
    EXPECT_LT(m[centre], -100.0f) << f;
    EXPECT_LT(m[centre + 1], -10.0f) << f;
    EXPECT_NEAR(m[centre / 10], 0.0f, 0.05f) << f;
  }
}

TEST_F(SectionTest, NxfDisplayAndPrototypeDifferByTheirQuarter) {
  Rate48kMode = true;  // as the prototype computation runs them
  const BiquadRecord a = DesignAllPass(1, 2000, 1.0), b = DesignAllPass(2, 2000, 1.39);
  for (std::int16_t side : {0, 1}) {
    const auto display = CalcNxfMagnitude(side, a, b);
    const auto proto = CalcNxfMagnitude48k(side, a, b);
    ASSERT_EQ(proto.size(), 8193u);
    // The display form takes -12 dB for the quarter and the prototype form 20 log10(1/4) =
    // -12.0412 dB, which leaves 0.0412 between them. Deep points are skipped because the two forms
    // have different floors where the all-passes cancel.
    for (std::size_t i = 0; i < proto.size(); i += 31)
      if (display[i] > -200) {
        ASSERT_NEAR(display[i] - proto[i], 0.0412f, 1e-3f) << i;
      }
  }
  EXPECT_EQ(CalcNxfPhase(0, a, b), CalcNxfPhase(1, a, b));
  EXPECT_EQ(CalcNxfPhase48k(0, a, b), CalcNxfPhase48k(1, a, b));
}

TEST_F(SectionTest, NxfSidesAreAmplitudeComplementaryAndFloorWhereTheyCancel) {
  const BiquadRecord a = DesignAllPass(1, 2000, 1.0), b = DesignAllPass(2, 2000, 1.5);
  // Side 1 takes the sum of the two all-passes and side 0 their difference, so only side 0 cancels
  // when both sections are the same.
  const auto lp = CalcNxfMagnitude(1, a, b), hp = CalcNxfMagnitude(0, a, b);
  // (|A1 + A2|/2)^2 + (|A1 - A2|/2)^2 = 1 for two all-passes; -12 dB in place of
  // -12.04 dB scales both by 10^(0.0412/20).
  for (std::size_t i = 1; i < lp.size(); i += 41)
    ASSERT_NEAR(std::pow(10.0, lp[i] / 20) + std::pow(10.0, hp[i] / 20), 1.00475, 1e-4) << i;
  // Equal all-passes: the difference is exactly 0.
  EXPECT_FLOAT_EQ(CalcNxfMagnitude(0, a, a)[100], -4012.0f);
  EXPECT_FLOAT_EQ(CalcNxfMagnitude48k(0, a, a)[100], -2000.0f);
}

TEST_F(SectionTest, DynEqResponseIsFlatAtZeroGainAndShapesAsItsKind) {
  for (std::int16_t kind : {0, 1})
    for (std::int16_t flag : {0, 1}) {
      const auto m = CalcDynEqResponse(flag, kind, 0, DesignDynEqSection(flag, kind, 1000, 0, 2));
      for (std::size_t i = 1; i < m.size(); ++i) ASSERT_NEAR(m[i], 0.0f, 1e-9f) << i;
    }
  // Kind 0 is a shelf whose flag picks the end it acts on: 0 the low end, 1 the high end. Kind 1
  // is a bell at its own frequency.
  const auto low = CalcDynEqResponse(0, 0, 6, DesignDynEqSection(0, 0, 1000, 6, 1));
  const auto high = CalcDynEqResponse(1, 0, 6, DesignDynEqSection(1, 0, 1000, 6, 1));
  EXPECT_NEAR(low[1], 6.0f, 0.01f);
  EXPECT_NEAR(low[GridPoints - 1], 0.0f, 0.1f);
  EXPECT_NEAR(high[1], 0.0f, 0.01f);
  EXPECT_GT(high[GridPoints - 1], 5.5f);
  const auto peak = CalcDynEqResponse(1, 1, -6, DesignDynEqSection(1, 1, 3000, -6, 2));
  EXPECT_NEAR(peak[k3000Hz], -6.0f, 0.01f);
  EXPECT_NEAR(peak[1], 0.0f, 0.01f);
}

TEST_F(SectionTest, Atan2Quadrants) {
  // The first argument is y and the second x. With x at 0 there is no quotient y / x, so points on
  // that axis need results of their own.
  EXPECT_DOUBLE_EQ(Atan2(0, -1), filters::kPi);
  EXPECT_DOUBLE_EQ(Atan2(0, 0), 0);
  EXPECT_DOUBLE_EQ(Atan2(-1, 0), -filters::kPi / 2);
  EXPECT_DOUBLE_EQ(Atan2(1, 0), filters::kPi / 2);
  EXPECT_NEAR(Atan2(-1, -1), -3 * M_PI / 4, 1e-14);
  EXPECT_NEAR(Atan2(1, -1), 3 * M_PI / 4, 1e-14);
}

}  // namespace
