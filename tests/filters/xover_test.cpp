/*
 * Sets slope codes and corner frequencies for one output, computes its crossover curves and checks
 * the magnitude in dB and the phase in radians read back from the curve banks. Side 0 is the high
 * pass and side 1 the low pass. Expected values come from filter theory, from single sections or
 * from all-pass designs. Later tests also compute 48 kHz prototypes, which live in buffers of
 * their own and must leave the display curves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <complex>

#include "filters/channel_sum.h"
#include "filters/section_response.h"
#include "filters/xover_response.h"
#include "fixture.h"
#include "tables/grids.h"

using namespace filters_test;

namespace {

using XoverTest = EngineTest;
constexpr int kXoverOut = 6;  // output 3

// Returns a view into the bank, so a curve needed after the next computation has to be copied
// first.
std::span<const float> XoverMag(int side) {
  return CurveBankMagnitude.Read(kSlot, filters::XoverCurveIndex(kXoverOut, side));
}
std::span<const float> XoverPhase(int side) {
  return CurveBankPhase.Read(kSlot, filters::XoverCurveIndex(kXoverOut, side));
}

void ComputeSides() {
  CalcXoverResponse(kSlot, kXoverOut, 0);
  CalcXoverResponse(kSlot, kXoverOut, 1);
}

// Slope codes are stored per mode: 7 and 12 for mode 0, 15 and 22 for mode 1, 2 and 4 for mode 3.
// The mode byte is written after them, so the reader must choose by that byte and not by the last
// pair stored.
TEST_F(XoverTest, ReadsTheSlopeOfTheOutputsMode) {
  SetXover(kXoverOut, 0, 7, 100, 12, 5000);
  SetXover(kXoverOut, 3, 2, 100, 4, 5000);
  SetXover(kXoverOut, 1, 15, 100, 22, 5000);
  // Output fields count from 0 while output channels start at 4, so channel 6 uses index 2.
  Rec().OutXoverMode(kXoverOut - 4) = 3;
  FilterParams p = ReadXoverParams(kSlot, kXoverOut, 0);
  EXPECT_EQ(p.Type, 2);
  EXPECT_EQ(p.Frequency, 100);
  EXPECT_EQ(p.Q, 1.0);
  EXPECT_EQ(p.Gain, 0.0);
  EXPECT_EQ(ReadXoverParams(kSlot, kXoverOut, 1).Type, 4);
  EXPECT_EQ(ReadXoverParams(kSlot, kXoverOut, 1).Frequency, 5000);
  Rec().OutXoverMode(kXoverOut - 4) = 0;
  EXPECT_EQ(ReadXoverParams(kSlot, kXoverOut, 0).Type, 7);
  Rec().OutXoverMode(kXoverOut - 4) = 1;
  EXPECT_EQ(ReadXoverParams(kSlot, kXoverOut, 1).Type, 22);
  for (int mode : {2, 4, 200}) {
    Rec().OutXoverMode(kXoverOut - 4) = std::uint8_t(mode);
    EXPECT_EQ(ReadXoverParams(kSlot, kXoverOut, 0).Type, 0) << mode;
  }
  // The two ends of the index range: channels 4 to 11 with two sides each fill 0 to 15.
  EXPECT_EQ(filters::XoverCurveIndex(4, 0), 0);
  EXPECT_EQ(filters::XoverCurveIndex(11, 1), 15);
}

// At the corner, an amplitude of 1/sqrt(2) is -3.01 dB and an amplitude of 1/2 is -6.02 dB. The
// codes listed with other levels miss these by 0.05 dB or more, so a tolerance of 0.005 tells them
// apart.
TEST_F(XoverTest, CornerLevelsOfTheSlopes) {
  struct Case {
    int code;
    double db;
  };
  const Case cases[] = {{1, -3.01},  {2, -3.01},  {5, -3.01},  {3, -6.02},  {7, -6.02},
                        {6, -3.07},  {9, -3.09},  {11, -2.96}, {10, -6.08}, {12, -6.15}};
  for (const Case c : cases) {
    SetXover(kXoverOut, 0, c.code, 3000, c.code, 3000);
    ComputeSides();
    EXPECT_NEAR(XoverMag(0)[k3000Hz], c.db, 0.005) << "high pass " << c.code;
    EXPECT_NEAR(XoverMag(1)[k3000Hz], c.db, 0.005) << "low pass " << c.code;
  }
}

TEST_F(XoverTest, LinkwitzRileyCascadesAreTwiceTheirSections) {
  struct Case {
    int lr, half;
  };
  // Two equal sections in a row multiply their magnitudes, which doubles the level in dB: code 2
  // at -3.01 dB becomes code 7 at -6.02 dB.
  for (const Case c : {Case{3, 1}, {7, 2}, {12, 6}}) {
    SetXover(kXoverOut, 0, c.half, 700, c.half, 700);
    ComputeSides();
    // The copy is needed because the next computation writes the same curve.
    const auto half = Copy(XoverMag(1));
    SetXover(kXoverOut, 0, c.lr, 700, c.lr, 700);
    ComputeSides();
    const auto lr = XoverMag(1);
    // A cascade floors once, at the same -300 dB as a single section.
    for (std::size_t i = 1; i < lr.size(); ++i)
      ASSERT_NEAR(lr[i], std::max(2 * half[i], -300.0f), 2e-4f) << i;
  }
}

// At the corner both sides have amplitude 0.5. In phase they add to 1, which is 0 dB, and their
// difference cancels; half a turn apart, as with codes 3 and 10, the difference is the flat one
// and the sum has the notch.
TEST_F(XoverTest, LinkwitzRileySidesSumFlat) {
  struct Case {
    int code;
    bool inverted;
    double tolerance;
  };
  // The rounded Qs of code 12 leave ripple; code 10's set sums within 0.26 dB.
  for (const Case c : {Case{7, false, 0.01}, {12, false, 0.15}, {3, true, 0.01}, {10, true, 0.3}}) {
    SetXover(kXoverOut, 0, c.code, 3000, c.code, 3000);
    ComputeSides();
    double ripple = 0, notch = 0;  // of the sum that should be flat, and of the other one
    for (int i = 1; i < GridPoints; ++i) {
      const auto at = [&](int side) {
        return std::polar(std::pow(10.0, XoverMag(side)[std::size_t(i)] / 20),
                          double(XoverPhase(side)[std::size_t(i)]));
      };
      const auto sum = at(1) + at(0), difference = at(1) - at(0);
      const auto flat = c.inverted ? difference : sum, other = c.inverted ? sum : difference;
      ripple = std::max(ripple, std::fabs(20 * std::log10(std::abs(flat))));
      // An exact cancellation gives minus infinity here, which the minimum still handles.
      notch = std::min(notch, 20 * std::log10(std::abs(other)));
    }
    EXPECT_LT(ripple, c.tolerance) << c.code;
    EXPECT_LT(notch, -20) << c.code;
  }
}

TEST_F(XoverTest, FlatCodesAndModes) {
  // A side computed first, so that flat really replaces it.
  auto recompute = [&] {
    SetXover(kXoverOut, 0, 9, 3000, 9, 3000);
    ComputeSides();
    ASSERT_FALSE(AllZero(XoverMag(0)));
  };
  for (int code : {0, 13, 14, 23, 99}) {
    recompute();
    SetXover(kXoverOut, 0, code, 3000, code, 3000);
    ComputeSides();
    EXPECT_TRUE(AllZero(XoverMag(0)) && AllZero(XoverPhase(0)) && AllZero(XoverMag(1)) && AllZero(XoverPhase(1)))
        << code;
  }
  // The loop left both curves at zero, so real ones are needed again before the mode check can
  // prove anything.
  recompute();
  Rec().OutXoverMode(kXoverOut - 4) = 2;  // FIR mode: no slope whatever the bytes hold
  ComputeSides();
  EXPECT_TRUE(AllZero(XoverMag(0)) && AllZero(XoverMag(1)));
}

// Both sides come from the same pair of all-passes and differ only in how the two are combined.
// That is why the phases must be equal to the last bit while the magnitudes split into low and
// high pass.
TEST_F(XoverTest, NxfSidesShareTheirAllPasses) {
  SetXover(kXoverOut, 0, 17, 2000, 17, 2000);
  ComputeSides();
  const BiquadRecord a = DesignAllPass(1, 2000, 1.0), b = DesignAllPass(2, 2000, 1.39);
  EXPECT_EQ(Copy(XoverMag(1)), CalcNxfMagnitude(1, a, b));
  EXPECT_EQ(Copy(XoverMag(0)), CalcNxfMagnitude(0, a, b));
  EXPECT_EQ(Copy(XoverPhase(0)), Copy(XoverPhase(1)));
  EXPECT_NEAR(XoverMag(1)[1], 0.0412f, 1e-3f);  // low pass: the sum passes the bottom
  EXPECT_LT(XoverMag(0)[1], -100.0f);
}

TEST_F(XoverTest, PrototypeGoesToItsOwnBuffersAndNeverIntoTheSum) {
  // Modes 0 and 1 get the same codes and frequencies, so the prototypes computed later describe
  // the same two sides as the display curves.
  SetXover(kXoverOut, 1, 12, 500, 7, 3000);
  ComputeSides();
  Rec().OutXoverMode(kXoverOut - 4) = 0;
  SetXover(kXoverOut, 0, 12, 500, 7, 3000);
  ComputeSides();
  SumChannelResponse(kSlot, kXoverOut);
  // Copies, because the comparison comes after the prototypes are computed and must show any write
  // into the display banks.
  const auto displayHp = Copy(XoverMag(0)), displayLp = Copy(XoverPhase(1));
  const auto sum = Copy(ChannelCurveMagnitude.Read(kSlot, kXoverOut));

  // The XAL realisation computes the prototypes of the same sides...
  Rec().OutXoverMode(kXoverOut - 4) = 1;
  Rate48kMode = true;
  CalcXoverResponse48k(kSlot, kXoverOut, 0);
  Rate48kMode = false;
  CalcXoverResponse48k(kSlot, kXoverOut, 1);  // designs at 48 kHz even if the caller forgot
  const int hp = filters::XoverCurveIndex(kXoverOut, 0), lp = filters::XoverCurveIndex(kXoverOut, 1);
  // 8193 points from 0 to 24000 Hz are 2.93 Hz apart, so index 1024 is exactly 3000 Hz, the corner
  // of the low pass, and index 8192 is 24 kHz, far inside the pass band of the high pass.
  ASSERT_EQ(XoverProtoMagnitude.Points(), 8193);
  EXPECT_NEAR(XoverProtoMagnitude.Read(kSlot, lp)[1024], -6.02f, 0.01f);  // 3000 Hz at 48 kHz
  EXPECT_NEAR(XoverProtoMagnitude.Read(kSlot, hp)[8192], 0.0f, 0.01f);
  EXPECT_NE(XoverProtoMagnitude.Read(kSlot, lp)[4000], XoverMag(1)[4000]);

  // ...and the output, switched back to IIR, still sums its display curves.
  Rec().OutXoverMode(kXoverOut - 4) = 0;
  EXPECT_EQ(Copy(XoverMag(0)), displayHp);
  EXPECT_EQ(Copy(XoverPhase(1)), displayLp);
  SumChannelResponse(kSlot, kXoverOut);
  EXPECT_EQ(Copy(ChannelCurveMagnitude.Read(kSlot, kXoverOut)), sum);
}

TEST_F(XoverTest, PrototypeOfAFlatOrUnknownCodeIsZero) {
  const int lp = filters::XoverCurveIndex(kXoverOut, 1);
  for (int code : {0, 14, 77}) {
    // A real slope first fills the prototype, so the zeros checked below must have replaced it.
    SetXover(kXoverOut, 1, 7, 1000, 7, 1000);
    CalcXoverResponse48k(kSlot, kXoverOut, 1);
    ASSERT_FALSE(AllZero(XoverProtoMagnitude.Read(kSlot, lp)));
    SetXover(kXoverOut, 1, 7, 1000, code, 1000);
    CalcXoverResponse48k(kSlot, kXoverOut, 1);
    EXPECT_TRUE(AllZero(XoverProtoMagnitude.Read(kSlot, lp))) << code;
    EXPECT_TRUE(AllZero(XoverProtoPhase.Read(kSlot, lp))) << code;
  }
}

// The high pass corner of 65535 Hz lies above half of the 48 kHz rate and the low pass corner is 0
// Hz. No code from 0 to 25 may turn these into a NaN or an infinity.
TEST_F(XoverTest, ForeignFrequenciesStayFinite) {
  for (int code = 0; code <= 25; ++code) {
    SetXover(kXoverOut, 0, code, 65535, code, 0);
    ComputeSides();
    Rec().OutXoverMode(kXoverOut - 4) = 1;
    // The prototypes read the slopes of mode 1, which are separate from the mode 0 pair set above,
    // so the code is written there too.
    Rec().OutHpSlopeXal(kXoverOut - 4) = Rec().OutLpSlopeXal(kXoverOut - 4) = std::uint8_t(code);
    CalcXoverResponse48k(kSlot, kXoverOut, 0);
    CalcXoverResponse48k(kSlot, kXoverOut, 1);
    for (int side : {0, 1}) {
      const int x = filters::XoverCurveIndex(kXoverOut, side);
      EXPECT_TRUE(AllFinite(XoverMag(side)) && AllFinite(XoverPhase(side))) << code;
      EXPECT_TRUE(AllFinite(XoverProtoMagnitude.Read(kSlot, x)) &&
                  AllFinite(XoverProtoPhase.Read(kSlot, x)))
          << code;
    }
  }
}

}  // namespace
