#include <gtest/gtest.h>

#include <cmath>

#include "filters/biquad.h"
#include "filters/section_response.h"
#include "fixture.h"

using namespace filters_test;

namespace {

using DesignTest = EngineTest;

TEST_F(DesignTest, BellQCorrectionFollowsItsPolynomial) {
  for (double x : {0.0, 1.5, 3.0}) EXPECT_DOUBLE_EQ(CorrectBellQ(2.0, x), 2.0 * 1.9799) << x;
  struct Case {
    double gain, factor;
  };
  for (const Case c : {Case{6, 1.400071}, {9, 1.110156}, {12, 1.025303}, {15, 0.997019}})
    EXPECT_NEAR(CorrectBellQ(1.0, c.gain), c.factor, 5e-7) << c.gain;
}

TEST_F(DesignTest, ShelfRateTableHoldsNewtonCoefficients) {
  const double row0[] = {220000, -200, -5.55555555555556, -5.55555555555556, 1.02089268755935};
  const double row1[] = {190000, -800, -77.7777777777778, 7.93650793650794, -0.488400488400488};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(ShelfRateTable[0][k], row0[k], 1e-9) << k;
    EXPECT_NEAR(ShelfRateTable[1][k], row1[k], 1e-9) << k;
  }
}

TEST_F(DesignTest, ShelfSampleRateNodesAndCubic) {
  for (double g : {-6.0, -3.0, 0.0, 6.0})
    for (std::int16_t group = 0; group < 4; ++group)
      EXPECT_EQ(ShelfSampleRate(group, g, 5000), 96000.0) << g;
  EXPECT_NEAR(ShelfSampleRate(0, 12, 2000), 190000, 1e-6);
  EXPECT_NEAR(ShelfSampleRate(0, 12, 1000), 190000, 1e-6);  // held at 2 kHz below
  EXPECT_NEAR(ShelfSampleRate(0, -15, 20000), 216000, 1e-6);
  EXPECT_NEAR(ShelfSampleRate(3, 9, 11000), 83500, 1e-6);
  EXPECT_NEAR(ShelfSampleRate(0, 10, 2000), 160987.654, 5e-4);
}

TEST_F(DesignTest, FlatGainGivesTheUnityRecord) {
  EXPECT_EQ(DesignBell(1234, 3.3, 0), filters::kUnityBiquad);
  for (std::int16_t kind = 1; kind <= 6; ++kind)
    EXPECT_EQ(DesignShelving(kind, 500, 0.7, 0), filters::kUnityBiquad) << kind;
  EXPECT_EQ(DesignLowHighPass(0, 1, 1000, 0.7), filters::kUnityBiquad);
}

TEST_F(DesignTest, FixedShelvesIgnoreQ) {
  for (std::int16_t kind : {1, 2, 4, 5})
    EXPECT_EQ(DesignShelving(kind, 3000, 0.3, 10), DesignShelving(kind, 3000, 4.0, 10)) << kind;
  EXPECT_NE(DesignShelving(3, 3000, 0.3, 10), DesignShelving(3, 3000, 4.0, 10));
}

TEST_F(DesignTest, VariQSlopeFactorStepsAtQOne) {
  // With Q_used = Q the slope term k sqrt(A) / Q is what moves: k = Q + 0.5 below 1,
  // 1.5 + 0.06 Q from 1 up, so Q 0.99 and Q 1 give nearly the same S only by chance.
  auto slopeTerm = [](double q) {
    // S s = a0 - ((A + 1) - (A - 1) c) of the high shelf, recovered from the record.
    const BiquadRecord r = DesignShelving(3, 3000, q, 6);
    const double a = std::pow(10.0, 6 / 40.0), w = filters::kTwoPi * 3000 / 96000;
    const double c = std::cos(w), s = std::sin(w);
    const double base = (a + 1) - (a - 1) * c;
    // a2 = -(base - S s) / a0 with a0 = base + S s.
    const double ratio = -r.a2;  // (base - Ss) / (base + Ss)
    return base * (1 - ratio) / (1 + ratio) / s / std::sqrt(a) * q;  // = k
  };
  EXPECT_NEAR(slopeTerm(0.99), 1.49, 1e-9);
  EXPECT_NEAR(slopeTerm(1.0), 1.56, 1e-9);
}

TEST_F(DesignTest, Rate48kModeMovesOnlyPassAndAllPassDesigns) {
  const BiquadRecord lp = DesignLowHighPass(2, 1, 2000, 0.707);
  const BiquadRecord hp = DesignLowHighPass(1, 0, 2000, 1.0);
  const BiquadRecord ap = DesignAllPass(2, 2000, 0.7);
  const BiquadRecord bell = DesignBell(2000, 2, 6);
  const BiquadRecord shelf = DesignShelving(2, 2000, 1, 9);
  const BiquadRecord notch = DesignBandPassNotch(14, 2000, 10, 0);
  Rate48kMode = true;
  EXPECT_NE(DesignLowHighPass(2, 1, 2000, 0.707), lp);
  EXPECT_NE(DesignLowHighPass(1, 0, 2000, 1.0), hp);
  EXPECT_NE(DesignAllPass(2, 2000, 0.7), ap);
  EXPECT_EQ(DesignBell(2000, 2, 6), bell);
  EXPECT_EQ(DesignShelving(2, 2000, 1, 9), shelf);
  EXPECT_EQ(DesignBandPassNotch(14, 2000, 10, 0), notch);
}

TEST_F(DesignTest, DynEqPeakSectionIgnoresTheShelfFlag) {
  EXPECT_EQ(DesignDynEqSection(0, 1, 1000, 6, 2), DesignDynEqSection(1, 1, 1000, 6, 2));
  EXPECT_NE(DesignDynEqSection(0, 0, 1000, 6, 2), DesignDynEqSection(1, 0, 1000, 6, 2));
}

TEST_F(DesignTest, SectionsMatchTheirDirectResponse) {
  // Band pass: the gain at the centre; notch: 1 at 0 Hz; all-pass: unit modulus.
  const BiquadRecord bp = DesignBandPassNotch(13, 3000, 8, 6);
  EXPECT_NEAR(std::abs(DirectResponse(bp, 3000)), std::pow(10.0, 6 / 20.0), 1e-9);
  EXPECT_NEAR(std::abs(DirectResponse(DesignBandPassNotch(14, 3000, 8, 6), 1e-9)), 1.0, 1e-9);
  for (double f : {20.0, 999.0, 15000.0}) {
    EXPECT_NEAR(std::abs(DirectResponse(DesignAllPass(1, 700, 1), f)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(DirectResponse(DesignAllPass(2, 700, 3), f)), 1.0, 1e-12);
  }
  // Low pass and high pass at their corner: -3.01 dB (Q 0.707), DC and Nyquist gains.
  const BiquadRecord lp = DesignLowHighPass(2, 1, 3000, M_SQRT1_2);
  EXPECT_NEAR(20 * std::log10(std::abs(DirectResponse(lp, 3000))), -3.0103, 1e-4);
  EXPECT_NEAR(std::abs(DirectResponse(lp, 0)), 1.0, 1e-12);
  EXPECT_NEAR(std::abs(DirectResponse(DesignLowHighPass(1, 0, 3000, 1), 48000)), 1.0, 1e-12);
}

}  // namespace
