#include "fixture.h"

#include <cmath>
#include <numbers>

#include "link/plugin/curves.h"

namespace {

double MaxAbs(std::span<const float> v) {
  double m = 0;
  for (float x : v) m = std::max(m, std::abs(double(x)));
  return m;
}

void Impulse(std::span<std::int32_t> taps, int at) {
  std::ranges::fill(taps, 0);
  taps[std::size_t(at)] = 0x200000;
}

TEST_F(PluginTest, FlatAndDelayedImpulsesGiveFlatCurves) {
  SetKind(1, AppKindFir);
  for (int at : {0, 10, 700}) {
    Impulse(AppFirTable[1].Taps, at);
    CalcAppFirCurves(1);
    EXPECT_EQ(AppFirLatency[1], at);
    ASSERT_TRUE(AppFirCurveMagnitude.Allocated(1, 0));
    EXPECT_LT(MaxAbs(AppFirCurveMagnitude.Read(1, 0)), 1e-6) << at;
    // The delay of the main tap is taken out of the phase.
    EXPECT_LT(MaxAbs(AppFirCurvePhase.Read(1, 0)), 1e-4) << at;
  }
}

TEST_F(PluginTest, PairUnitsHaveTheirOwnCurves) {
  SetKind(2, AppKindFirPair);
  Impulse(AppFirPairData[2].Taps[1], 0);
  AppFirPairData[2].Taps[1][0] = (1 << 24) - (1 << 21);  // -1.0
  AppFirPairData[2].Taps[1][768] = 0x200000;             // not a transferred tap
  AppUnitLatency[1][2] = 9;
  CalcAppFirPairCurves(2, 1);
  EXPECT_EQ(AppUnitLatency[1][2], 0);
  EXPECT_FALSE(AppFirPairCurveMagnitude.Allocated(2, 0));
  EXPECT_LT(MaxAbs(AppFirPairCurveMagnitude.Read(2, 1)), 1e-6);
  // A negative unit impulse: a phase of pi at every point.
  for (float p : AppFirPairCurvePhase.Read(2, 1)) ASSERT_NEAR(std::abs(p), std::numbers::pi, 1e-4);

  Impulse(AppFirPairData[2].Taps[0], 10);
  CalcAppFirPairCurves(2, 0);
  EXPECT_EQ(AppUnitLatency[0][2], 10);
  EXPECT_LT(MaxAbs(AppFirPairCurvePhase.Read(2, 0)), 1e-4);
}

TEST_F(PluginTest, PhaseInAStopBandComesFromTheNudgedMainTap) {
  // 0.5 (1 + z^-2): e^-jw cos w, a zero at 24 kHz (grid point 8192); the main tap is 0.
  SetKind(1, AppKindFir);
  auto& taps = AppFirTable[1].Taps;
  taps.fill(0);
  taps[0] = 0x100000;
  taps[2] = 0x100000;
  CalcAppFirCurves(1);
  EXPECT_EQ(AppFirLatency[1], 0);
  const auto mag = AppFirCurveMagnitude.Read(1, 0);
  const auto phase = AppFirCurvePhase.Read(1, 0);
  auto wrapped = [](double x) { return std::remainder(x, 2 * std::numbers::pi); };
  // In the pass band the phase is that of the taps: -w.
  const double w = 2 * std::numbers::pi * 1000 * GridStepHz / 96000;
  EXPECT_NEAR(phase[1000], -w, 1e-5);
  // Below -30 dB it is that of 0.6 + 0.5 z^-2, near 0 around the zero, where the taps'
  // own phase is -pi/2 or its opposite.
  for (int k : {8190, 8192, 8194}) {
    ASSERT_LT(mag[std::size_t(k)], -30.0f) << k;
    const double z = 2 * 2 * std::numbers::pi * k * GridStepHz / 96000;
    const double want = std::atan2(-0.5 * std::sin(z), 0.6 + 0.5 * std::cos(z));
    EXPECT_NEAR(wrapped(phase[std::size_t(k)] - want), 0.0, 1e-4) << k;
  }
}

TEST_F(PluginTest, CurvesAreLeftAloneForOtherKinds) {
  for (std::uint8_t kind : {AppKindRta60, AppKindDynEq, AppKindFirPair}) {
    SetKind(1, kind);
    AppFirLatency[1] = 3;
    Impulse(AppFirTable[1].Taps, 9);
    CalcAppFirCurves(1);
    EXPECT_EQ(AppFirLatency[1], 3);
    EXPECT_FALSE(AppFirCurveMagnitude.Allocated(1, 0));
  }
  SetKind(1, AppKindFir);
  CalcAppFirPairCurves(1, 0);
  EXPECT_FALSE(AppFirPairCurveMagnitude.Allocated(1, 0));
}

TEST_F(PluginTest, NoGridMeansNoPhaseButTheLatencyAndMagnitudeStay) {
  ResetDisplayGrids();
  SetKind(1, AppKindFir);
  Impulse(AppFirTable[1].Taps, 4);
  CalcAppFirCurves(1);
  EXPECT_EQ(AppFirLatency[1], 4);
  EXPECT_TRUE(AppFirCurveMagnitude.Allocated(1, 0));
  EXPECT_FALSE(AppFirCurvePhase.Allocated(1, 0));
}

}  // namespace
