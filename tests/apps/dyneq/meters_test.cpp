// Meter decoding, the demo sweep, Q steps and the blended peak, live curves and sums, and
// the meter update on a recording panel.

#include <cmath>

#include "apps/dyneq/demo.h"
#include "apps/dyneq/gain_computer.h"
#include "apps/dyneq/meters.h"
#include "apps/dyneq/traces.h"
#include "filters/biquad.h"
#include "filters/section_response.h"
#include "platform/numeric/q_table.h"
#include "traces_fixture.h"

using namespace apps::dyneq;
using namespace dyneq_test;

namespace {

struct RecordingPanel : MeterPanel {
  std::array<float, 5> bars{};
  float marker = -99;
  bool sliderEnabled = true;
  int sliderValue = -1;
  QString caption;
  void ShowBandGainBar(int band, float gain) override { bars[std::size_t(band)] = gain; }
  void PlaceCmpMarker(float level) override { marker = level; }
  bool SliderEnabled() const override { return sliderEnabled; }
  void SetSliderEnabled(bool on) override { sliderEnabled = on; }
  void SetSliderValue(int v) override { sliderValue = v; }
  void SetLevelCaption(const QString& t) override { caption = t; }
  void ShowDemoState() override {}
};

}  // namespace

class MetersTest : public DeqTest {};

TEST_F(MetersTest, DecodingAndSteps) {
  EXPECT_DOUBLE_EQ(MeterLevel(132), 20);
  EXPECT_DOUBLE_EQ(MeterLevel(0), -46);
  EXPECT_DOUBLE_EQ(MeterLevel(200), 20);
  EXPECT_DOUBLE_EQ(MeterLevel(91), -0.5);
  EXPECT_DOUBLE_EQ(MeterGain(108), 0);
  EXPECT_DOUBLE_EQ(MeterGain(84), -12);
  EXPECT_DOUBLE_EQ(MeterGain(138), 15);
  const MeterMessage idle = IdleMeterMessage();
  for (int u = 0; u < 4; ++u) {
    EXPECT_EQ(idle[std::size_t(6 * u)], 0);
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(idle[std::size_t(6 * u + b)], 108);
  }
  struct Step {
    double x;
    int step;
  };
  for (const Step s : {Step{1.25, 82}, Step{1.3, 83}, Step{1.0, 82}, Step{-40, 0}, Step{-45, 0},
                       Step{-39.75, 0}, Step{-39.7, 1}, Step{20, 120}, Step{25, 120}})
    EXPECT_EQ(NearestLevelStep(s.x), s.step) << s.x;
}

TEST_F(MetersTest, GainBars) {
  const GainBarGeometry rest{};
  const GainBarGeometry up = BarsForGain(15, 150, rest);  // held at +12 dB: 1800 twips
  EXPECT_TRUE(up.upShown);
  EXPECT_FALSE(up.downShown);
  EXPECT_FLOAT_EQ(up.upY2 - up.upY1, 1800);
  const GainBarGeometry down = BarsForGain(-3, 150, up);
  EXPECT_FALSE(down.upShown);
  EXPECT_TRUE(down.downShown);
  EXPECT_FLOAT_EQ(down.downY1, 1935);
  EXPECT_FLOAT_EQ(down.downY2, 1935 + 450);
  EXPECT_FLOAT_EQ(down.upY1, up.upY1);  // the hidden line keeps its place
  const GainBarGeometry none = BarsForGain(0, 150, down);
  EXPECT_FALSE(none.upShown || none.downShown);
}

TEST_F(MetersTest, DemoSweepSliderAndResync) {
  RecordingPanel panel;
  DynEqDemo.Mode = 1;
  std::vector<double> levels;
  for (int tick = 0; tick < 63; ++tick) {
    PrintDynEqMeters(IdleMeterMessage(), kSlot, 0, panel);
    levels.push_back(panel.marker);
    EXPECT_EQ(panel.sliderValue, DynEqDemo.Value);
    EXPECT_FALSE(panel.sliderEnabled);
  }
  for (int i = 0; i <= 60; ++i) EXPECT_DOUBLE_EQ(levels[std::size_t(i)], i - 40.0);
  EXPECT_DOUBLE_EQ(levels[61], -40);
  EXPECT_DOUBLE_EQ(levels[62], -39);
  EXPECT_EQ(panel.caption, "-39");

  // AUTO off: the slider is enabled again and holds the level.
  ToggleDemoAuto();
  SetDemoValue(41);
  PrintDynEqMeters(IdleMeterMessage(), kSlot, 0, panel);
  EXPECT_TRUE(panel.sliderEnabled);
  EXPECT_FLOAT_EQ(panel.marker, -19.5);
  EXPECT_EQ(panel.caption, "-19.5");
  // AUTO on again resumes from the slider: 41 at step 20, 43 at step 22.
  ToggleDemoAuto();
  EXPECT_EQ(DynEqDemo.AutoStep, 20);
  ToggleDemoAuto();
  SetDemoValue(43);
  ToggleDemoAuto();
  EXPECT_EQ(DynEqDemo.AutoStep, 22);
  PrintDynEqMeters(IdleMeterMessage(), kSlot, 0, panel);
  EXPECT_FLOAT_EQ(panel.marker, -18);

  ResetDemoOnLoad();
  EXPECT_EQ(DynEqDemo.Mode, 0);
  EXPECT_EQ(DynEqDemo.Auto, 1);
  EXPECT_EQ(DynEqDemo.Value, 0);
  EXPECT_EQ(DynEqDemo.AutoStep, 23);  // kept over a new load
}

TEST_F(MetersTest, DemoGainsComeFromTheStaticCurveOnHalfDecibelSteps) {
  SetBand(0, 1, {1, ThrCode(-10), 0, 24, 0, 60});  // cut above, ratio 4, -12 dB
  SetBand(0, 3, {0, ThrCode(-10), 5, 0, 20, 0});   // boost above, ratio 2, +2.5 dB
  RecordingPanel panel;
  DynEqDemo.Mode = 1;
  DynEqDemo.Auto = 0;
  SetDemoValue(2 * 40);  // 0 dBu
  PrintDynEqMeters(IdleMeterMessage(), kSlot, 0, panel);
  EXPECT_FLOAT_EQ(panel.bars[1], -7.5);
  EXPECT_FLOAT_EQ(panel.bars[3], 2.5);
  EXPECT_FLOAT_EQ(panel.bars[0], 0);
  EXPECT_TRUE(AllZero(DynEqLiveCurves[0]));
  EXPECT_FALSE(AllZero(DynEqLiveCurves[1]));
  // The marker sits at the input level; the live sum is the five live curves.
  EXPECT_FLOAT_EQ(panel.marker, 0);
  for (std::size_t i = 1; i < std::size_t(GridPoints); i += 211)
    EXPECT_FLOAT_EQ(DynEqLiveSum[i], DynEqLiveCurves[1][i] + DynEqLiveCurves[3][i]);
}

TEST_F(MetersTest, LiveUpdateFromTheDeviceBytes) {
  SetBand(1, 2, {4, ThrCode(-10), 24, 12, 20, 20});  // both sides, +12 / -6 dB
  RecordingPanel panel;
  MeterMessage m = IdleMeterMessage();
  m[6] = 200;            // unit 1 level: held at +20 dBu
  m[6 + 1 + 2] = 138;    // band 2: +15 dB, the bar held at +12, the curve at +12
  m[6 + 1 + 1] = 96;     // band 1: -6 dB, but band 1 is boost-above: no cut side
  PrintDynEqMeters(m, kSlot, 1, panel);
  EXPECT_FLOAT_EQ(panel.marker, 20);
  EXPECT_FLOAT_EQ(panel.bars[2], 15);
  EXPECT_FLOAT_EQ(panel.bars[1], -6);
  EXPECT_TRUE(AllZero(DynEqLiveCurves[1]));
  CalcDeqBandCurves(kSlot, 1, 2);  // the static boost curve is the band at +12 dB
  EXPECT_EQ(DynEqLiveCurves[2], DynEqBandCurves[1][4]);
  // A cut beyond the band's maximum is held at the maximum.
  m[6 + 1 + 2] = 60;  // -24 dB
  PrintDynEqMeters(m, kSlot, 1, panel);
  EXPECT_EQ(DynEqLiveCurves[2], DynEqBandCurves[1][5]);
  // Bypassed unit: the curves are computed, the sum is zero.
  Image().DeqBypass = 2;
  PrintDynEqMeters(m, kSlot, 1, panel);
  EXPECT_FALSE(AllZero(DynEqLiveCurves[2]));
  EXPECT_TRUE(AllZero(DynEqLiveSum));
}

TEST_F(MetersTest, QStepsOfTheVariableQModes) {
  AppImage& a = Image();
  a.DeqQMode[0][2] = 1;
  a.DeqBoostMaxQ[0][2] = 40;  // Q 4
  a.DeqBoostMinQ[0][2] = 16;  // Q 1
  a.DeqCutMaxQ[0][2] = 28;    // Q 2
  a.DeqMaxGain[0][2] = 24;    // +12 dB: nb = 0
  a.DeqMaxAtt[0][2] = 11;     // -5.5 dB: nc = 6
  BuildDeqQSteps(kSlot, 0, 2);
  const double qf = 4, q0 = 1, qc = 2;
  const double expected[9] = {qf, q0 + 0.75 * (qf - q0), q0 + 0.5 * (qf - q0), q0 + 0.25 * (qf - q0),
                              q0, q0 + 0.5 * (qc - q0), qc, qc, qc};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(DynEqQSteps[std::size_t(k)][2], expected[k]) << k;

  // Q mode 2 swaps the roles; a maximum under 1.5 dB keeps the whole side at Qf.
  a.DeqQMode[0][2] = 2;
  a.DeqMaxGain[0][2] = 2;
  a.DeqCutMinQ[0][2] = 50;
  BuildDeqQSteps(kSlot, 0, 2);
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(DynEqQSteps[std::size_t(k)][2], PeqQTable[16]);
  EXPECT_DOUBLE_EQ(DynEqQSteps[4][2], PeqQTable[40]);
  EXPECT_DOUBLE_EQ(DynEqQSteps[8][2], PeqQTable[50]);

  // Constant Q: every step the boost max Q.
  a.DeqQMode[0][2] = 0;
  BuildDeqQSteps(kSlot, 0, 2);
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(DynEqQSteps[std::size_t(k)][2], PeqQTable[40]);
}

TEST_F(MetersTest, InterpolatedPeakBlendsTheNeighbouringDesigns) {
  AppImage& a = Image();
  a.DeqQMode[0][1] = 1;
  a.DeqBoostMaxQ[0][1] = 40;
  a.DeqBoostMinQ[0][1] = 16;
  a.DeqMaxGain[0][1] = 24;
  BuildDeqQSteps(kSlot, 0, 1);
  const BiquadRecord at9 = DesignDynEqSection(1, 1, 1000, 9, DynEqQSteps[1][1]);
  const BiquadRecord at6 = DesignDynEqSection(1, 1, 1000, 6, DynEqQSteps[2][1]);
  const BiquadRecord mid = InterpolateDeqPeak(7.5, 1000, 1);
  EXPECT_DOUBLE_EQ(mid.a1, 0.5 * at9.a1 + 0.5 * at6.a1);
  EXPECT_DOUBLE_EQ(mid.a2, 0.5 * at9.a2 + 0.5 * at6.a2);
  EXPECT_DOUBLE_EQ(mid.b0, -mid.a2);
  EXPECT_DOUBLE_EQ(mid.b1, -mid.a1);
  EXPECT_DOUBLE_EQ(mid.b2, 1);
  // On a step the step's own design; the ends of the range included.
  EXPECT_EQ(InterpolateDeqPeak(9, 1000, 1), at9);
  EXPECT_EQ(InterpolateDeqPeak(12, 1000, 1), DesignDynEqSection(1, 1, 1000, 12, DynEqQSteps[0][1]));
  EXPECT_EQ(InterpolateDeqPeak(-12, 1000, 1), DesignDynEqSection(1, 1, 1000, -12, DynEqQSteps[8][1]));
  const BiquadRecord cut = InterpolateDeqPeak(-10.5, 1000, 1);
  const BiquadRecord m9 = DesignDynEqSection(1, 1, 1000, -9, DynEqQSteps[7][1]);
  const BiquadRecord m12 = DesignDynEqSection(1, 1, 1000, -12, DynEqQSteps[8][1]);
  EXPECT_DOUBLE_EQ(cut.a1, 0.5 * m9.a1 + 0.5 * m12.a1);
}

TEST_F(MetersTest, QModeAboveTwoGivesAZeroLiveCurve) {
  SetBand(0, 2, {0, ThrCode(-10), 24, 0, 20, 0});
  CalcDeqLiveBand(kSlot, 0, 2, 6);
  EXPECT_FALSE(AllZero(DynEqLiveCurves[2]));
  Image().DeqQMode[0][2] = 3;
  CalcDeqLiveBand(kSlot, 0, 2, 6);
  EXPECT_TRUE(AllZero(DynEqLiveCurves[2]));
  // A bypassed band, or no gain, likewise.
  Image().DeqQMode[0][2] = 1;
  CalcDeqLiveBand(kSlot, 0, 2, 0);
  EXPECT_TRUE(AllZero(DynEqLiveCurves[2]));
  Image().DeqRelease[0][2] |= 0x80;
  CalcDeqLiveBand(kSlot, 0, 2, 6);
  EXPECT_TRUE(AllZero(DynEqLiveCurves[2]));
}
