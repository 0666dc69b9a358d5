// The response of a channel's stored taps, and the phase helpers of the FIR windows.

#include <gtest/gtest.h>

#include <cmath>

#include "filters/state.h"
#include "fir/fir_response.h"
#include "fir_fixture.h"
#include "platform/numeric/numeric.h"

namespace fir_testing {
namespace {

constexpr double kPi = 3.14159265358979;

class FirResponseTest : public FirFixture {
 protected:
  static void SetTaps(int ch, std::initializer_list<std::pair<int, double>> taps) {
    F().Taps[std::size_t(ch)].fill(0);
    for (auto [i, v] : taps) F().Taps[std::size_t(ch)][std::size_t(i)] = ui::TapToCode(v);
  }
  static std::vector<float> Magnitude(int ch) {
    const auto m = FirCurveMagnitude.Read(1, ch);
    return {m.begin(), m.end()};
  }
  static int Bin(double hz) { return int(std::lround(hz / GridStepHz)); }
};

// A flat FIR and a pure delay both show the resampling path alone, with every delay
// removed from the phase; the mode bit decides whether the top band goes around the FIR.
TEST_F(FirResponseTest, FlatAndDelayedImpulsesShowThePathWithoutDelay) {
  for (int peak : {0, 100}) {
    SCOPED_TRACE(peak);
    SetTaps(0, {{peak, 1.0}});
    CalcFirResponse(1, 0);
    const auto m = FirCurveMagnitude.Read(1, 0), p = FirCurvePhase.Read(1, 0);
    for (double f : {100.0, 1000.0, 10000.0, 18000.0}) {
      EXPECT_NEAR(m[std::size_t(Bin(f))], 0.0, 0.1) << f;
      EXPECT_NEAR(p[std::size_t(Bin(f))], 0.0, 0.01) << f;
    }
  }
  // Input FIR mode bit 0: the path stops above 24 kHz; 1: the band above goes around it.
  ProgramTable[1].InpFirFlags() = 0x00;
  CalcFirResponse(1, 0);
  EXPECT_LT(FirCurveMagnitude.Read(1, 0)[std::size_t(Bin(30000))], -20);
  ProgramTable[1].InpFirFlags() = 0x01;
  CalcFirResponse(1, 0);
  EXPECT_NEAR(FirCurveMagnitude.Read(1, 0)[std::size_t(Bin(30000))], 0.0, 0.5);
}

// Every one of the 512 taps counts: the last tap changes the curves.
TEST_F(FirResponseTest, LastTapEntersTheCurves) {
  SetTaps(5, {{0, 1.0}});
  CalcFirResponse(1, 5);
  const std::vector<float> flat = Magnitude(5);
  SetTaps(5, {{0, 1.0}, {511, 0.5}});
  CalcFirResponse(1, 5);
  const std::vector<float> withLast = Magnitude(5);
  double largest = 0;
  for (int k = Bin(100); k < Bin(18000); ++k)
    largest = std::max(largest, std::fabs(double(withLast[std::size_t(k)]) - double(flat[std::size_t(k)])));
  EXPECT_GT(largest, 3.0);  // 1 + 0.5 e^-jw511 ripples between +3.5 and -6 dB
}

// Deep in a FIR's stop band its phase comes from the run with the main tap raised.
TEST_F(FirResponseTest, StopBandPhaseIsNotRoundingNoise) {
  // A 4 kHz low pass: the stop band lies 60 dB and more down.
  FirDesignEngine.DesignFir(255, 0, 4000, 20000, 1, 80, false);
  F().Taps[6].fill(0);
  const std::vector<double>& c = FirDesignEngine.Coefficients();
  for (std::size_t i = 0; i < c.size(); ++i) F().Taps[6][i] = ui::TapToCode(c[i]);
  CalcFirResponse(1, 6);
  const auto m = FirCurveMagnitude.Read(1, 6), p = FirCurvePhase.Read(1, 6);
  ASSERT_LT(m[std::size_t(Bin(12000))], -60);
  for (int k = Bin(8000); k < Bin(20000); k += 10) {
    ASSERT_TRUE(std::isfinite(p[std::size_t(k)]));
    // The raised main tap makes the stop band a pure delay of that tap: with every
    // delay removed the phase there is a whole number of turns.
    const double turns = p[std::size_t(k)] / (2 * kPi);
    ASSERT_NEAR(turns, std::round(turns), 0.02) << k;
  }
}

TEST_F(FirResponseTest, OutsideTheTablesNothingChanges) {
  CalcFirResponse(1, 12);
  CalcFirResponse(40, 0);
  ResetDisplayGrids();
  SetTaps(3, {{0, 0.5}});
  CalcFirResponse(1, 3);  // no resampling path yet
  EXPECT_FALSE(FirCurveMagnitude.Read(1, 3)[100] < -1);
}

TEST(UnwrapPhase, FoldsJumpsAndCopiesTheLastPoint) {
  std::vector<float> p{0.0f, 3.5f, 0.2f};
  UnwrapPhase(p);
  EXPECT_FLOAT_EQ(p[0], 0.0f);
  EXPECT_NEAR(p[1], 3.5 - 2 * kPi, 1e-6);
  EXPECT_NEAR(p[2], 3.5 - 2 * kPi, 1e-6);

  // A ramp that wraps twice comes back whole.
  std::vector<float> ramp(50);
  for (int i = 0; i < 50; ++i) ramp[std::size_t(i)] = float(std::remainder(-0.4 * i, 2 * kPi));
  UnwrapPhase(ramp);
  for (int i = 0; i < 49; ++i) ASSERT_NEAR(ramp[std::size_t(i)], -0.4 * i, 1e-4) << i;
}

TEST(GroupDelay, PureDelayOfOneMillisecond) {
  std::vector<double> phase(GridPoints);
  for (int k = 0; k < GridPoints; ++k) phase[std::size_t(k)] = -2 * kPi * GridStepHz * 0.001 * k;
  fdWrapPhase(phase.data(), phase.data(), GridPoints);
  const std::vector<float> g = GroupDelay(phase);
  ASSERT_EQ(g.size(), std::size_t(GridPoints));
  for (int k = 0; k < ResponsePointMax - 1; ++k) ASSERT_NEAR(g[std::size_t(k)], 1.0, 1e-3) << k;
  EXPECT_EQ(g[ResponsePointMax - 1], 0.0f);
  EXPECT_EQ(g[ResponsePointMax], 0.0f);
}

}  // namespace
}  // namespace fir_testing
