#include "tables/grids.h"

#include "platform/numeric/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

class Grids : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildDisplayGrids(); }
  static void TearDownTestSuite() { ResetDisplayGrids(); }

  // |C| in dB of a resampler's spectrum at point k (k x 2.9296875 Hz).
  static double PathDb(const std::vector<double>& response, int k) {
    return 20 * std::log10(std::abs(std::complex<double>(response[2 * k], response[2 * k + 1])));
  }
  static int Point(double hz) { return int(std::lround(hz / GridStepHz)); }
};

TEST_F(Grids, DisplayGridAndItsTables) {
  ASSERT_EQ(FreqGrid.size(), 13655u);
  ASSERT_EQ(LogFreqGrid.size(), 13655u);
  ASSERT_EQ(Sin2Table96k.size(), 13655u);
  ASSERT_EQ(FreqGrid96.size(), 16386u);
  EXPECT_EQ(FreqGrid[0], 0.0f);
  EXPECT_EQ(FreqGrid[1], 2.9296875f);
  EXPECT_EQ(FreqGrid[ResponsePointMax], 40001.953125f);  // exact in single precision
  EXPECT_EQ(LogFreqGrid[0], -10.0f);
  EXPECT_NEAR(LogFreqGrid[1], -0.533, 5e-4);
  EXPECT_NEAR(LogFreqGrid[10], 0.467, 5e-4);
  EXPECT_FLOAT_EQ(LogFreqGrid[ResponsePointMax], float(std::log10(4000.1953125)));
  EXPECT_EQ(FreqGrid96[16385], 16385 * 2.9296875);
  EXPECT_EQ(Sin2Table96k[0], 0.0);
  const double s = std::sin(3.14159265358979 * 40001.953125 / 96000);
  EXPECT_DOUBLE_EQ(Sin2Table96k[ResponsePointMax], s * s);
}

TEST_F(Grids, ResamplerDesignsAreCentredOnTheirMainTap) {
  // 48 and 32 taps: odd designs of 47 and 31 taps with a zero at the end.
  EXPECT_EQ(FirDecIntPeak, 23);
  EXPECT_EQ(XalDecIntPeak, 15);
  EXPECT_EQ(FirDecIntCascade.size(), 95u);
  EXPECT_EQ(XalDecIntCascade.size(), 63u);
  EXPECT_EQ(FirDecIntResponse.size(), 32770u);
  EXPECT_EQ(XalDecIntResponse.size(), 32770u);
  for (std::size_t i = 0; i < 93; ++i) EXPECT_DOUBLE_EQ(FirDecIntCascade[i], FirDecIntCascade[92 - i]);
}

// Pass band flat to the edge Kaiser's formula gives 80 dB designs of these lengths
// (ripple 1e-4 a filter), and whatever folds over 24 kHz (aliases of the decimation,
// images of the interpolation) lands where each filter is 80 dB down: the cascade 160.
TEST_F(Grids, PathsAreFlatInTheirPassBandAndRejectTheImages) {
  struct Path {
    const char* name;
    const std::vector<double>* response;
    int taps;
    double edge, usedTo;
  };
  const Path paths[] = {{"FIR", &FirDecIntResponse, 47, 20000, 20000},
                        {"XAL", &XalDecIntResponse, 31, 18000, 18000}};
  const double ripple = 2 * 20 * std::log10(1 + 2e-4);
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    const double width = 72 / (2.285 * (p.taps - 1)) / (2 * 3.14159265358979) * 96000;
    EXPECT_NEAR(PathDb(*p.response, 0), 0.0, 1e-12);
    for (int k = 0; k <= Point(p.edge - 0.6 * width); ++k)
      ASSERT_NEAR(PathDb(*p.response, k), 0.0, ripple) << k;
    for (int k = Point(48000 - p.usedTo); k <= 16384; ++k)
      ASSERT_LE(PathDb(*p.response, k), -160.0) << k;
  }
}

// With a flat FIR the caller's delay, twice the main taps, removes the whole delay:
// no half-sample left in the phase.
TEST_F(Grids, TheMainTapsHoldTheWholeDelay) {
  const double flat[1] = {1.0};
  std::vector<double> mag(32768), phase(32768);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    fdComputeFir48kFreqRes96k(FirDecIntCascade.data(), FirDecIntResponse.data(),
                              std::int32_t(FirDecIntCascade.size()), 2 * FirDecIntPeak, flat, 1, 0,
                              mode, mag.data(), phase.data(), 32768);
    const int to = mode == 0 ? Point(20000) : ResponsePointMax;
    for (int k = 0; k <= to; ++k) {
      const double left = phase[k] + FreqGrid[k] * 3.14159265358979 * (2 * FirDecIntPeak) / 48000;
      ASSERT_NEAR(std::remainder(left, 2 * 3.14159265358979), 0.0, 1e-6) << k;
      if (mode == 1) {
        ASSERT_NEAR(mag[k], 0.0, 1e-9) << k;
      }
    }
  }
}

TEST_F(Grids, ResetEmptiesAndBuildingAgainGivesTheSame) {
  const std::vector<double> before = FirDecIntResponse;
  ResetDisplayGrids();
  EXPECT_TRUE(FreqGrid.empty());
  EXPECT_TRUE(FirDecIntCascade.empty());
  EXPECT_EQ(FirDecIntPeak, 0);
  BuildDisplayGrids();
  EXPECT_EQ(FirDecIntResponse, before);
}

}  // namespace
