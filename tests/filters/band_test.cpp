/*
 * Checks a single equaliser band from its stored bytes to its finished curves. The tests write a
 * band's codes with SetBand, then either read the decoded parameters back or run CalcBandResponse
 * and look at the shared curve banks through Mag and Phase. CalcBandResponse has to follow SetBand
 * before a curve is read, and a curve needed for a later comparison is copied first because the
 * next calculation fills the same bank entry. Channels 0 to 3 have 31 bands, channels 4 to 11 have
 * 8, and gain code c stands for (c - 30) / 2 dB.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "filters/band_response.h"
#include "filters/biquad.h"
#include "filters/section_response.h"
#include "fixture.h"
#include "tables/grids.h"
#include "tables/value_tables.h"

using namespace filters_test;

namespace {

using BandTest = EngineTest;

// The band must exist on the channel: BandCurveIndex gives -1 for one beyond its last band.
std::span<const float> Mag(int ch, int band) {
  return BandCurveMagnitude.Read(kSlot, filters::BandCurveIndex(ch, band));
}
std::span<const float> Phase(int ch, int band) {
  return BandCurvePhase.Read(kSlot, filters::BandCurveIndex(ch, band));
}

TEST_F(BandTest, DecodesQByType) {
  struct Case {
    int type, qCode;
    double q;
  };
  // The type picks the Q scale, so code 12 is 0.7 for type 9 while code 20 is 24 for type 14.
  // Codes above 100 are held at 100: 150 reads PeqQTable[100], and 255 on type 9 gives 5.1.
  const Case cases[] = {{0, 10, PeqQTable[10]},   {1, 10, 0.6},  {8, 12, 0.7},
                        {9, 12, 0.7},             {13, 0, 4},    {14, 20, 24},
                        {16, 50, PeqQTable2[50]}, {15, 0, PeqQTable2[0]},
                        {0, 150, PeqQTable[100]}, {9, 255, 5.1}};
  for (const Case& c : cases) {
    SetBand(2, 5, c.type, 1000, c.qCode, 30);
    EXPECT_NEAR(ReadBandParams(kSlot, 2, 5).Q, c.q, 1e-12) << c.type << " " << c.qCode;
  }
}

TEST_F(BandTest, DecodesFrequencyGainAndBypassOfBothSides) {
  SetBand(3, 30, 13, 0x4E20, 7, 31, true);
  // The two bytes of 0x0102 differ, so a swapped byte order would read 513 instead of 258.
  SetBand(11, 7, 5, 0x0102, 7, 0);
  const FilterParams in = ReadBandParams(kSlot, 3, 30);
  EXPECT_EQ(in.Frequency, 20000);
  EXPECT_EQ(in.Gain, 0.5);
  EXPECT_EQ(in.Type, 13);
  EXPECT_EQ(in.Bypass, 1);
  const FilterParams out = ReadBandParams(kSlot, 11, 7);
  EXPECT_EQ(out.Frequency, 258);
  EXPECT_EQ(out.Gain, -15);
  EXPECT_EQ(out.Bypass, 0);
  const FilterParams none = ReadBandParams(kSlot, 12, 0);
  EXPECT_EQ(none.Frequency, 0);
  EXPECT_EQ(none.Type, 0);
  EXPECT_EQ(ReadBandParams(kSlot, 4, 8).Q, 0);  // band beyond an output's 8
}

TEST_F(BandTest, CurveIndexes) {
  // Inputs take 31 entries each, so outputs start at 4 * 31 = 124; channel 11, band 7 is 124 + 7 *
  // 8 + 7 = 187.
  EXPECT_EQ(filters::BandCurveIndex(4, 0), 124);
  EXPECT_EQ(filters::BandCurveIndex(3, 30), 123);
  EXPECT_EQ(filters::BandCurveIndex(11, 7), 187);
  // Without the range check, band 31 of channel 0 would land on entry 31, which is band 0 of
  // channel 1.
  EXPECT_EQ(filters::BandCurveIndex(0, 31), -1);
  SetBand(4, 0, 0, 3000, 30, 40);
  CalcBandResponse(kSlot, 4, 0);
  EXPECT_TRUE(BandCurveMagnitude.Allocated(kSlot, 124));
  EXPECT_NEAR(BandCurveMagnitude.Read(kSlot, 124)[k3000Hz], 5.0f, 1e-4f);
}

TEST_F(BandTest, FlatBandsGiveZeroCurvesWhateverTheyHeldBefore) {
  struct Case {
    int type, gainCode;
    bool bypass;
  };
  // Bypassed band pass and all-pass, bell and shelf at 0 dB.
  for (const Case c : {Case{13, 40, true}, {16, 40, true}, {0, 30, false}, {4, 30, false}}) {
    // A 10 dB bell goes in first, so the zeros found below must come from the second calculation
    // and not from an entry that was never filled.
    SetBand(0, 3, 0, 3000, 30, 50);
    CalcBandResponse(kSlot, 0, 3);
    ASSERT_FALSE(AllZero(Mag(0, 3)));
    SetBand(0, 3, c.type, 3000, 30, c.gainCode, c.bypass);
    CalcBandResponse(kSlot, 0, 3);
    EXPECT_TRUE(AllZero(Mag(0, 3))) << c.type;
    EXPECT_TRUE(AllZero(Phase(0, 3))) << c.type;
  }
}

TEST_F(BandTest, HalfDbBellPeaksAtItsFrequency) {
  SetBand(1, 0, 0, 3000, 20, 31);
  CalcBandResponse(kSlot, 1, 0);
  const auto m = Mag(1, 0);
  EXPECT_NEAR(m[k3000Hz], 0.5f, 1e-4f);
  // Grid points are evenly spaced from 0 Hz, so a quarter and four times the index are 750 Hz and
  // 12 kHz.
  EXPECT_LT(m[k3000Hz / 4], m[k3000Hz]);
  EXPECT_LT(m[k3000Hz * 4], m[k3000Hz]);
}

TEST_F(BandTest, FixedAndVariableQPassTypes) {
  SetBand(5, 1, 8, 3000, 0, 30);  // LP-2 ignores its Q code
  CalcBandResponse(kSlot, 5, 1);
  const auto lp2 = Copy(Mag(5, 1));
  SetBand(5, 1, 8, 3000, 77, 30);
  CalcBandResponse(kSlot, 5, 1);
  EXPECT_EQ(Copy(Mag(5, 1)), lp2);
  EXPECT_EQ(lp2, CalcBiquadMagnitude(DesignLowHighPass(2, 1, 3000, 0.707)));
  SetBand(5, 1, 9, 3000, 12, 30);  // LPVQ code 12: Q 0.7
  CalcBandResponse(kSlot, 5, 1);
  EXPECT_EQ(Copy(Mag(5, 1)), CalcBiquadMagnitude(DesignLowHighPass(2, 1, 3000, 0.7)));
  SetBand(5, 1, 13, 3000, 0, 36);  // BP code 0: Q 4
  CalcBandResponse(kSlot, 5, 1);
  EXPECT_EQ(Copy(Mag(5, 1)), CalcBiquadMagnitude(DesignBandPassNotch(13, 3000, 4, 3)));
}

TEST_F(BandTest, AllPassBandHasFlatMagnitudeAndContinuousPhase) {
  SetBand(0, 9, 16, 10000, 90, 30);  // AP-2, a narrow one: a full turn over a few points
  CalcBandResponse(kSlot, 0, 9);
  EXPECT_TRUE(AllZero(Mag(0, 9)));
  const auto p = Phase(0, 9);
  // A phase folded into -pi..pi would jump by nearly 2 pi between two neighbouring points, which
  // this limit catches.
  for (std::size_t i = 1; i < p.size(); ++i) ASSERT_LT(std::fabs(p[i] - p[i - 1]), M_PI) << i;
  EXPECT_NEAR(p[GridPoints - 1], -2 * M_PI, 0.5);  // one whole turn, not folded back
}

TEST_F(BandTest, ForeignBytesAreDesignedWithinTheEditorsRanges) {
  // Gain code 127 (48.5 dB), frequency 65535 Hz, Q code 255: as +15 dB at 20 kHz, Q code 100.
  SetBand(0, 0, 4, 65535, 255, 127);
  CalcBandResponse(kSlot, 0, 0);
  const auto wild = Copy(Mag(0, 0));
  SetBand(0, 0, 4, 20000, 100, 60);
  CalcBandResponse(kSlot, 0, 0);
  EXPECT_EQ(wild, Copy(Mag(0, 0)));
  // Both extremes go through each known type, since the limits have to hold before any of the
  // designs divides by or takes a sine of the values.
  for (int type = 0; type <= 16; ++type) {
    SetBand(0, 1, type, 65535, 255, 127);
    CalcBandResponse(kSlot, 0, 1);
    EXPECT_TRUE(AllFinite(Mag(0, 1))) << type;
    EXPECT_TRUE(AllFinite(Phase(0, 1))) << type;
    SetBand(0, 1, type, 0, 0, 0);
    CalcBandResponse(kSlot, 0, 1);
    EXPECT_TRUE(AllFinite(Mag(0, 1))) << type;
  }
}

TEST_F(BandTest, UnknownTypeClearsTheBandsOldCurves) {
  SetBand(7, 2, 0, 3000, 20, 50);
  CalcBandResponse(kSlot, 7, 2);
  ASSERT_FALSE(AllZero(Mag(7, 2)));
  SetBand(7, 2, 200, 3000, 20, 50);
  CalcBandResponse(kSlot, 7, 2);
  EXPECT_TRUE(AllZero(Mag(7, 2)));
  EXPECT_TRUE(AllZero(Phase(7, 2)));
}

TEST_F(BandTest, NotchCentredOnAGridPointKeepsItsShape) {
  SetBand(0, 4, 14, 3000, 6, 30);
  CalcBandResponse(kSlot, 0, 4);
  const auto m = Mag(0, 4);
  // The notch's zero lies exactly on this point, where the logarithm of the magnitude runs towards
  // minus infinity.
  EXPECT_LT(m[k3000Hz], -100.0f);
  EXPECT_LT(m[k3000Hz - 3], -3.0f);
  EXPECT_NEAR(m[100], 0.0f, 0.01f);
}

TEST_F(BandTest, BandsAreDesignedAt96kHzWhateverRate48kModeHolds) {
  // Type 11 is a high pass, one of the designs that Rate48kMode moves; a bell would come out the
  // same either way and prove nothing.
  SetBand(0, 0, 11, 3000, 0, 30);
  CalcBandResponse(kSlot, 0, 0);
  const auto m = Copy(Mag(0, 0)), p = Copy(Phase(0, 0));
  Rate48kMode = true;
  CalcBandResponse(kSlot, 0, 0);
  EXPECT_EQ(Copy(Mag(0, 0)), m);
  EXPECT_EQ(Copy(Phase(0, 0)), p);
  EXPECT_TRUE(Rate48kMode);  // left as the caller set it
}

}  // namespace

namespace {

TEST_F(BandTest, ReleasedSlotReadsFlatAndOthersKeepTheirCurves) {
  SetBand(0, 0, 0, 1000, 20, 50);
  CalcBandResponse(kSlot, 0, 0);
  auto other = BandCurveMagnitude.Write(2, 0);
  // One marked point in slot 2 shows whether releasing kSlot reaches into another slot.
  other[5] = 1.0f;
  ReleaseSlotCurves(kSlot);
  EXPECT_FALSE(BandCurveMagnitude.Allocated(kSlot, 0));
  EXPECT_TRUE(AllZero(Mag(0, 0)));
  EXPECT_EQ(BandCurveMagnitude.Read(2, 0)[5], 1.0f);
}

}  // namespace
