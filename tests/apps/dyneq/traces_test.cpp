// Static band traces and sums against the section response, the band sides by mode and
// codes out of range.

#include <cmath>

#include "apps/dyneq/traces.h"
#include "filters/biquad.h"
#include "filters/section_response.h"
#include "link/plugin/deq_band_setting.h"
#include "platform/numeric/q_table.h"
#include "traces_fixture.h"

using namespace apps::dyneq;
using namespace dyneq_test;

namespace {

std::vector<float> Expected(int high, int order, double f, double gain, double q) {
  return CalcDynEqResponse(std::int16_t(high), std::int16_t(order), gain,
                           DesignDynEqSection(std::int16_t(high), std::int16_t(order), f, gain, q));
}

}  // namespace

class TracesTest : public DeqTest {
 protected:
  const std::vector<float>& Curve(int unit, int k) {
    return DynEqBandCurves[std::size_t(unit)][std::size_t(k)];
  }
};

TEST_F(TracesTest, BandCurvesBySideKindAndMode) {
  struct Case {
    int band, mode, gain, att;
    double boost, cut;  // dB of each side's curve, 0 for none
    int high, order;
  };
  const Case cases[] = {
      {2, 0, 24, 12, 12, 0, 1, 1},   // boost above: no cut curve
      {2, 4, 0, 12, 0, -6, 1, 1},    // both sides, no boost gain
      {1, 5, 6, 8, 3, -4, 1, 1},
      {3, 1, 24, 10, 0, -5, 1, 1},
      {0, 2, 10, 0, 5, 0, 0, 0},     // low shelf
      {4, 3, 0, 24, 0, -12, 1, 0},   // high shelf
      {2, 7, 24, 24, 0, 0, 1, 1},    // no such mode
  };
  for (const Case& c : cases) {
    SetBand(0, c.band, {c.mode, 150, c.gain, c.att, 20, 20});
    SetFrequency(0, c.band, 2000);
    Image().DeqBoostMaxQ[0][std::size_t(c.band)] = 30;
    Image().DeqCutMaxQ[0][std::size_t(c.band)] = 50;
    CalcDeqBandCurves(kSlot, 0, std::int16_t(c.band));
    // Modes 1 and 3 take the cut side's Q for both sides; the rest the boost Q for boost.
    const double boostQ = PeqQTable[c.mode == 1 || c.mode == 3 ? 50 : 30];
    for (int side = 0; side < 2; ++side) {
      const double gain = side == 0 ? c.boost : c.cut;
      const std::vector<float>& got = Curve(0, 2 * c.band + side);
      if (gain == 0) {
        EXPECT_TRUE(AllZero(got)) << "band " << c.band << " mode " << c.mode << " side " << side;
        continue;
      }
      const double q = side == 0 ? boostQ : PeqQTable[50];
      EXPECT_EQ(got, Expected(c.high, c.order, 2000, gain, q)) << "band " << c.band;
      const float peak = *std::max_element(got.begin() + 1, got.end(), [](float a, float b) {
        return std::fabs(a) < std::fabs(b);
      });
      EXPECT_NEAR(peak, gain, 0.05) << "band " << c.band << " side " << side;
    }
  }
}

TEST_F(TracesTest, BypassedBandGivesZeroCurvesAndABypassedUnitZeroSums) {
  SetBand(1, 1, {4, 150, 24, 24, 20, 20});
  SetBand(1, 3, {0, 150, 12, 0, 20, 0});
  for (std::int16_t b = 0; b < 5; ++b) CalcDeqBandCurves(kSlot, 1, b);
  SumDeqUnitCurves(kSlot, 1);
  for (std::size_t i = 0; i < std::size_t(GridPoints); i += 97) {
    EXPECT_FLOAT_EQ(DynEqBoostSum[1][i], Curve(1, 2)[i] + Curve(1, 6)[i]);
    EXPECT_FLOAT_EQ(DynEqCutSum[1][i], Curve(1, 3)[i]);
  }
  EXPECT_FALSE(AllZero(DynEqBoostSum[1]));

  Image().DeqBypass = 2;
  int redraws = 0;
  PlotHooks.RefreshPlot = [&](std::int16_t slot, std::int16_t unit) {
    EXPECT_EQ(slot, kSlot);
    EXPECT_EQ(unit, 1);
    ++redraws;
  };
  RefreshDeqUnitPlot(kSlot, 1);
  PlotHooks = {};
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(AllZero(DynEqBoostSum[1]));
  EXPECT_TRUE(AllZero(DynEqCutSum[1]));
  EXPECT_FALSE(AllZero(Curve(1, 2)));  // the band curves stay as computed

  Image().DeqRelease[1][1] |= 0x80;
  CalcDeqBandCurves(kSlot, 1, 1);
  EXPECT_TRUE(AllZero(Curve(1, 2)));
  EXPECT_TRUE(AllZero(Curve(1, 3)));
}

TEST_F(TracesTest, CodesOutOfRangeGiveFiniteCurvesOfTheirNearestValidCodes) {
  // Frequency 0 Hz, Q code 200 and gain code 90 on one band; 30 Hz, Q 100, gain 24 on another.
  SetBand(0, 2, {0, 150, 90, 0, 20, 0});
  SetFrequency(0, 2, 0);
  Image().DeqBoostMaxQ[0][2] = 200;
  SetBand(1, 2, {0, 150, 24, 0, 20, 0});
  SetFrequency(1, 2, 30);
  Image().DeqBoostMaxQ[1][2] = 100;
  CalcDeqBandCurves(kSlot, 0, 2);
  CalcDeqBandCurves(kSlot, 1, 2);
  EXPECT_EQ(Curve(0, 4), Curve(1, 4));
  EXPECT_TRUE(std::all_of(Curve(0, 4).begin(), Curve(0, 4).end(), [](float v) { return std::isfinite(v); }));

  // A Q mode above 2 names no Q code: the table's first entry.
  Image().DeqQMode[0][2] = 3;
  EXPECT_EQ(GetDeqBandSetting(kSlot, 0, 2, 0), 0);
  EXPECT_DOUBLE_EQ(GetDeqBandSide(0, kSlot, 0, 2).Q, PeqQTable[0]);
  // Q mode 2 reads the Min Q codes.
  Image().DeqQMode[0][2] = 2;
  Image().DeqBoostMinQ[0][2] = 40;
  EXPECT_DOUBLE_EQ(GetDeqBandSide(0, kSlot, 0, 2).Q, PeqQTable[40]);
}

TEST_F(TracesTest, ReadDeqBandTakesEachCodeToItsNearestValidOne) {
  AppImage& a = Image();
  a.DeqMode[0][1] = 6;
  a.DeqQMode[0][1] = 3;
  a.DeqThreshold[0][1] = 80;
  a.DeqAttack[0][1] = 99;
  a.DeqRelease[0][1] = 0x80 | 127;
  a.DeqFreqHigh[0][1] = 0xFF;
  a.DeqFreqLow[0][1] = 0xFF;
  a.DeqBoostMaxQ[0][1] = 101;
  a.DeqMaxGain[0][1] = 25;
  a.DeqMaxAtt[0][1] = 255;
  a.DeqBoostRatio[0][1] = 61;
  const DeqBand d = ReadDeqBand(kSlot, 0, 1);
  EXPECT_FALSE(d.ModeValid);
  EXPECT_FALSE(d.QModeValid);
  EXPECT_EQ(d.Threshold, 100);
  EXPECT_EQ(d.Attack, 56);
  EXPECT_EQ(d.Release, 54);
  EXPECT_TRUE(d.Bypassed);
  EXPECT_EQ(d.Frequency, 20000);
  EXPECT_EQ(d.BoostMaxQ, 100);
  EXPECT_EQ(d.MaxGain, 24);
  EXPECT_EQ(d.MaxAtt, 24);
  EXPECT_EQ(d.BoostRatio, 60);
  EXPECT_TRUE(ReadDeqBand(33, 0, 1).Bypassed);
}
