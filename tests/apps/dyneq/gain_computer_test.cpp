// The gain computer against the textbook static curve of each mode (hard knee at the
// threshold, limit M, the input held where the output leaves -40..+20 dBu).

#include <algorithm>
#include <cmath>

#include "apps/dyneq/gain_computer.h"
#include "traces_fixture.h"

using namespace apps::dyneq;
using namespace dyneq_test;

namespace {

struct Curve {
  double t, rb, g, rc, a;  // threshold, ratios, limits (a > 0)
};

double BoostAbove(const Curve& c, double l) {
  const double top = std::max(c.t + (20 - c.t) / c.rb, 20 - c.g);  // output reaches +20
  l = std::min(l, top);
  return l > c.t ? std::min((c.rb - 1) * (l - c.t), c.g) : 0;
}
double CutAbove(const Curve& c, double l) {
  return l > c.t ? -std::min((1 - 1 / c.rc) * (l - c.t), c.a) : 0;
}
double BoostBelow(const Curve& c, double l) {
  return l < c.t ? std::min((1 - 1 / c.rb) * (c.t - l), c.g) : 0;
}
double CutBelow(const Curve& c, double l) {
  const double bottom = std::min(c.t - (c.t + 40) / c.rc, -40 + c.a);  // output reaches -40
  l = std::max(l, bottom);
  return l < c.t ? -std::min((c.rc - 1) * (c.t - l), c.a) : 0;
}

double Textbook(int mode, const Curve& c, double l) {
  switch (mode) {
    case 0: return BoostAbove(c, l);
    case 1: return CutAbove(c, l);
    case 2: return BoostBelow(c, l);
    case 3: return CutBelow(c, l);
    case 4: return l > c.t ? BoostAbove(c, l) : CutBelow(c, l);
    default: return l > c.t ? CutAbove(c, l) : BoostBelow(c, l);
  }
}

// The levels where something happens: both ends, the threshold and around it, the
// knees of both parts and around them.
struct Level {
  double l;
  bool knee;
};
std::vector<Level> Levels(const Curve& c) {
  const double knees[] = {c.t,
                          c.t + c.g / (c.rb - 1),
                          c.t + c.a / (1 - 1 / c.rc),
                          c.t - c.g / (1 - 1 / c.rb),
                          c.t - c.a / (c.rc - 1),
                          c.t + (20 - c.t) / c.rb,
                          c.t - (c.t + 40) / c.rc};
  std::vector<Level> out = {{-40, false}, {-39.5, false}, {19.5, false}, {20, false}};
  for (double k : knees)
    for (double d : {-1.0, -0.25, 0.0, 0.25, 1.0})
      if (k + d >= -40 && k + d <= 20) out.push_back({k + d, d == 0});
  return out;
}

}  // namespace

class GainComputerTest : public DeqTest {};

TEST_F(GainComputerTest, EveryModeFollowsTheTextbookCurve) {
  struct Set {
    int thr, boostRatio, gain, cutRatio, att;
  };
  const Set sets[] = {
      {ThrCode(-10), 20, 12, 60, 24},  // ratios 2 and 4, limits 6 and 12 dB
      {ThrCode(0), 60, 24, 20, 12},
      {ThrCode(-25), 10, 4, 30, 20},   // ratio 1.5 with a 2 dB limit, 2.5 with 10 dB
      {ThrCode(15), 40, 18, 5, 2},     // close to the top; ratio 1.25
      {ThrCode(-30), 60, 24, 60, 24},  // the lowest threshold
  };
  for (int mode = 0; mode <= 5; ++mode) {
    for (const Set& s : sets) {
      SetBand(0, 2, {mode, s.thr, s.gain, s.att, s.boostRatio, s.cutRatio});
      const Curve c{(s.thr - 100) * 0.5 - 30, 1 + 0.05 * s.boostRatio, 0.5 * s.gain,
                    1 + 0.05 * s.cutRatio, 0.5 * s.att};
      // Exactly on a knee the points' rounding to whole twips (half a twip on each
      // axis, 1/97.5 dB) counts up to 1 + the slope times: 0.0513 dB at ratio 4.
      for (const Level& l : Levels(c)) {
        EXPECT_NEAR(CalcDeqBandGain(kSlot, 2, 0, l.l), Textbook(mode, c, l.l), l.knee ? 0.052 : 0.05)
            << "mode " << mode << " threshold " << c.t << " level " << l.l;
      }
    }
  }
}

TEST_F(GainComputerTest, WorkedExamplesOfEachMode) {
  struct Case {
    BandCodes band;
    double level, gain, tolerance;
  };
  const Case cases[] = {
      {{1, ThrCode(-10), 0, 24, 0, 60}, 0, -7.5, 0.02},
      {{1, ThrCode(-10), 0, 24, 0, 60}, 20, -12, 0.02},
      {{1, ThrCode(-10), 0, 24, 0, 60}, -10, 0, 0.02},
      {{1, ThrCode(-10), 0, 24, 0, 60}, -30, 0, 0.02},
      {{3, ThrCode(-10), 0, 12, 0, 20}, -40, -6, 0.02},  // held gain of the first point
      {{3, ThrCode(-10), 0, 12, 0, 20}, -22, -6, 0.05},
      {{3, ThrCode(-10), 0, 12, 0, 20}, -13, -3, 0.05},
      {{0, ThrCode(0), 12, 0, 20, 0}, 3, 3, 0.05},
      {{0, ThrCode(0), 12, 0, 20, 0}, 10, 6, 0.05},
      {{0, ThrCode(0), 12, 0, 20, 0}, 20, 6, 0.05},  // held beyond the last point
      {{4, ThrCode(-10), 12, 12, 20, 20}, -10, 0, 0.05},
  };
  for (const Case& c : cases) {
    SetBand(1, 3, c.band);
    EXPECT_NEAR(CalcDeqBandGain(kSlot, 3, 1, c.level), c.gain, c.tolerance)
        << "mode " << c.band.mode << " level " << c.level;
  }
}

TEST_F(GainComputerTest, NoDynamicsGivesZeroAndLeavesTheGraphTablesAlone) {
  SetBand(0, 1, {1, ThrCode(-10), 0, 24, 0, 60});
  DrawCmpCurve(kSlot, 1, 0);
  const KneeTables graph = CmpKnees;
  const auto zeroEverywhere = [&](std::int16_t slot, std::int16_t band, std::int16_t unit) {
    for (double l = -40; l <= 20; l += 2.5)
      if (CalcDeqBandGain(slot, band, unit, l) != 0) return false;
    return true;
  };
  // Ratio code 0 in modes 0..3.
  for (int mode = 0; mode <= 3; ++mode) {
    SetBand(0, 0, {mode, ThrCode(-20), 24, 24, 0, 0});
    EXPECT_TRUE(zeroEverywhere(kSlot, 0, 0)) << "mode " << mode;
  }
  // A band or unit bypassed, a mode byte above 5.
  SetBand(0, 0, {1, ThrCode(-20), 24, 24, 60, 60});
  Image().DeqRelease[0][0] |= 0x80;
  EXPECT_TRUE(zeroEverywhere(kSlot, 0, 0));
  Image().DeqRelease[0][0] &= 0x7F;
  Image().DeqBypass = 1;
  EXPECT_TRUE(zeroEverywhere(kSlot, 0, 0));
  Image().DeqBypass = 0;
  SetBand(0, 0, {9, ThrCode(-20), 24, 24, 60, 60});
  EXPECT_TRUE(zeroEverywhere(kSlot, 0, 0));
  // Indexes out of range.
  EXPECT_TRUE(zeroEverywhere(33, 1, 0));
  EXPECT_TRUE(zeroEverywhere(kSlot, 1, 4));
  EXPECT_TRUE(zeroEverywhere(kSlot, 5, 0));
  EXPECT_TRUE(zeroEverywhere(-1, 1, 0));
  EXPECT_EQ(CmpKnees.KneeIn, graph.KneeIn);
  EXPECT_EQ(CmpKnees.SegOut, graph.SegOut);
  EXPECT_EQ(CmpKnees.SegSlope, graph.SegSlope);
}

TEST_F(GainComputerTest, StoredCodesOutOfRangeAreTakenToTheirNearestValidOnes) {
  // Threshold code 80 would be -40 dBu (T + 40 = 0); it counts as 100 (-30 dBu).
  SetBand(0, 2, {2, 80, 200, 0, 250, 0});
  SetBand(1, 2, {2, 100, 24, 0, 60, 0});
  for (double l : {-40.0, -35.0, -30.0, 0.0}) {
    const double g = CalcDeqBandGain(kSlot, 2, 0, l);
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_DOUBLE_EQ(g, CalcDeqBandGain(kSlot, 2, 1, l)) << l;
  }
}
