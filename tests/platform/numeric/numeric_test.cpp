#include "platform/numeric/numeric.h"

#include "platform/numeric/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kHalfTurn = std::numbers::pi;
constexpr double kTurn = 2 * kHalfTurn;

double WrapDistance(double a, double b) { return std::fabs(std::remainder(a - b, kTurn)); }

TEST(LinTodB, ConvertsAmplitudesAndGivesAFiniteFloorAtZero) {
  const std::vector<double> in = {1.0, 10.0, 0.1, 2.0, -2.0, 0.0, 1e-20};
  const std::vector<double> want = {0.0, 20.0, -20.0, 6.0206, 6.0206, -300.0, -300.0};
  for (auto* f : {&LinTodB, &fdMagnToMagndB}) {
    std::vector<double> out(in.size(), 99.0);
    EXPECT_EQ(f(in.data(), out.data(), std::int32_t(in.size())), 0);
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], want[i], 1e-4) << i;
    EXPECT_LT(std::fabs(out[5]), std::numeric_limits<float>::max());
  }
}

TEST(WrapPhase, BringsEveryValueIntoOneTurnAroundZero) {
  const std::vector<double> in = {0.0, 1.0, kHalfTurn, -kHalfTurn, 3 * kHalfTurn, -3 * kHalfTurn, 7.0, -7.0, 1e6, -123.456};
  std::vector<double> out(in.size());
  ASSERT_EQ(fdWrapPhase(in.data(), out.data(), std::int32_t(in.size())), 0);
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_GT(out[i], -kHalfTurn) << i;
    EXPECT_LE(out[i], kHalfTurn) << i;
    const double turns = (in[i] - out[i]) / kTurn;
    EXPECT_NEAR(turns, std::round(turns), 1e-9) << i;
  }
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 1.0);  // already inside: unchanged to the bit
  EXPECT_NEAR(out[2], kHalfTurn, 1e-15);
  EXPECT_NEAR(out[3], kHalfTurn, 1e-15);  // -pi belongs to the turn as +pi
  EXPECT_NEAR(out[6], 7.0 - kTurn, 1e-12);
}

// A steep phase ramp with a dip, wrapped, comes back continuous and whole turns away.
TEST(UnwrapPhase, RestoresContinuityByWholeTurnsOnly) {
  std::vector<double> truth(2000);
  for (std::size_t i = 0; i < truth.size(); ++i)
    truth[i] = -0.9 * double(i) + 2.0 * std::sin(double(i) / 50.0);
  std::vector<double> wrapped(truth.size()), out(truth.size());
  fdWrapPhase(truth.data(), wrapped.data(), std::int32_t(truth.size()));
  ASSERT_EQ(fdUnwrapPhase(wrapped.data(), out.data(), 0, std::int32_t(out.size())), 0);
  EXPECT_EQ(out[0], wrapped[0]);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double turns = (out[i] - wrapped[i]) / kTurn;
    EXPECT_NEAR(turns, std::round(turns), 1e-9) << i;
    EXPECT_NEAR(out[i], truth[i], 1e-9) << i;
    if (i > 0) {
      EXPECT_LE(std::fabs(out[i] - out[i - 1]), kHalfTurn) << i;
    }
  }

  // In place and from an anchor in the middle: that point keeps its value.
  std::vector<double> inPlace = wrapped;
  fdUnwrapPhase(inPlace.data(), inPlace.data(), 1000, std::int32_t(inPlace.size()));
  EXPECT_EQ(inPlace[1000], wrapped[1000]);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_NEAR(inPlace[i] - inPlace[1000], truth[i] - truth[1000], 1e-9) << i;
}

TEST(UnwrapPhase, ANumberThatIsNotAPhaseDoesNotSpread) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> in = {0.0, 3.0, nan, -3.0, -2.0};
  std::vector<double> out(in.size());
  fdUnwrapPhase(in.data(), out.data(), 0, 5);
  EXPECT_TRUE(std::isnan(out[2]));
  EXPECT_NEAR(out[3], -3.0 + kTurn, 1e-12);
  EXPECT_NEAR(out[4], -2.0 + kTurn, 1e-12);
  EXPECT_EQ(fdUnwrapPhase(nullptr, out.data(), 0, 5), 1);
  EXPECT_EQ(fdUnwrapPhase(in.data(), out.data(), 0, 0), 0);
}

// h = (a, b): the cascade is (a^2, 2ab, b^2) and its spectrum (a + b e^-jw)^2.
TEST(ComputeDecInt, CascadeAndSpectrumOfATwoTapFilter) {
  const double h[2] = {0.75, 0.25};
  std::vector<double> cascade(3), response(66, 7.0);
  ASSERT_EQ(fdComputeDecInt(h, cascade.data(), 2, response.data(), 64), 0);
  EXPECT_DOUBLE_EQ(cascade[0], 0.5625);
  EXPECT_DOUBLE_EQ(cascade[1], 0.375);
  EXPECT_DOUBLE_EQ(cascade[2], 0.0625);
  for (int k = 0; k <= 32; ++k) {
    const std::complex<double> z = std::polar(1.0, -kTurn * k / 64);
    const std::complex<double> want = (0.75 + 0.25 * z) * (0.75 + 0.25 * z);
    EXPECT_NEAR(response[2 * k], want.real(), 1e-12) << k;
    EXPECT_NEAR(response[2 * k + 1], want.imag(), 1e-12) << k;
  }

  std::vector<double> bins(33);
  ASSERT_EQ(fdGetFreqBuf(bins.data(), 64, 96000), 0);
  EXPECT_DOUBLE_EQ(bins[1], 1500.0);
  EXPECT_DOUBLE_EQ(bins[32], 48000.0);
}

// Plans are shared between threads and made on first use; threads asking for new sizes
// at once get the same transforms as one thread alone.
TEST(ComputeDecInt, ThreadsShareThePlans) {
  const double h[3] = {0.2, 0.5, 0.3};
  auto run = [&](int length) {
    std::vector<double> cascade(5), response(std::size_t(length) + 2);
    fdComputeDecInt(h, cascade.data(), 3, response.data(), length);
    return response;
  };
  const int sizes[] = {4096 + 2, 4096 + 6, 4096 + 10, 4096 + 14};
  std::vector<std::vector<double>> together(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { together[t] = run(sizes[t % 4]); });
  for (auto& t : threads) t.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(together[t], run(sizes[t % 4])) << t;
}

// A transform of a short head by its residues gives the plain transform's bins: lengths
// that split 4 to 32 ways (into transforms of an even length), heads up to a quarter of the length (longer ones, and lengths
// that do not split, take the plain transform), a head after a longer load, and the
// unit pulse (exact phasors) that the FIR designer's tests read to 1e-12 rad.
TEST(RealFft, AShortHeadByItsResiduesGivesThePlainBins) {
  struct Case {
    std::int32_t length, head;
  };
  const Case cases[] = {{32768, 1536}, {32768, 2048}, {16384, 512}, {16384, 4096}, {16384, 4097},
                        {4096, 1},     {4096, 100},   {1024, 17},   {24000, 700},  {24002, 500},
                        {256, 64},     {64, 3},       {1000, 100},   {1000, 3}};
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const Case c : cases) {
    for (int pass = 0; pass < 2; ++pass) {
      // The second pass loads a shorter head over a longer one.
      const std::int32_t head = pass == 0 ? std::min(c.length, c.head * 3) : c.head;
      std::vector<double> x(static_cast<std::size_t>(head));
      for (double& v : x) v = u(rng);
      numeric::RealFft fft(c.length);
      numeric::LoadFolded(fft, x.data(), head);
      fft.Execute();
      const std::vector<std::complex<double>> plain(fft.Output(), fft.Output() + c.length / 2 + 1);
      numeric::LoadFolded(fft, x.data(), head);
      fft.ExecuteShort();
      double worst = 0, size = 0;
      for (std::size_t k = 0; k < plain.size(); ++k) {
        worst = std::max(worst, std::abs(fft.Output()[k] - plain[k]));
        size = std::max(size, std::abs(plain[k]));
      }
      EXPECT_LE(worst, 1e-14 * size) << c.length << " / " << head;
    }
  }
  numeric::RealFft fft(32768);
  std::vector<double> pulse(1536, 0.0);
  pulse[1000] = 1.0;
  numeric::LoadFolded(fft, pulse.data(), 1536);
  fft.ExecuteShort();
  for (int k = 0; k <= 16384; k += 7) {
    const double want = -kTurn * double((1000 * k) % 32768) / 32768;  // whole turns off first
    ASSERT_NEAR(WrapDistance(std::arg(fft.Output()[k]), want), 0.0, 1e-13) << k;
    ASSERT_NEAR(std::abs(fft.Output()[k]), 1.0, 1e-14) << k;
  }
}

// The FIR responses on 96 kHz, against closed forms, on a short transform.
class ResampledFir : public ::testing::Test {
 protected:
  static constexpr int kLength = 256;
  static double W(int k) { return kTurn * k / kLength; }  // radians per 96 kHz sample

  // A transparent path: cascade (1), spectrum 1 everywhere, no delay.
  std::vector<double> unitCascade{1.0};
  std::vector<double> unitResponse = std::vector<double>(kLength + 2, 0.0);
  // h = (1/4, 1/2, 1/4): cascade delay 2, |C| = cos^4(w/2).
  std::vector<double> smoothCascade = std::vector<double>(5);
  std::vector<double> smoothResponse = std::vector<double>(kLength + 2);
  std::vector<double> mag = std::vector<double>(kLength), phase = std::vector<double>(kLength);

  void SetUp() override {
    for (int k = 0; k <= kLength / 2; ++k) unitResponse[2 * k] = 1.0;
    const double h[3] = {0.25, 0.5, 0.25};
    fdComputeDecInt(h, smoothCascade.data(), 3, smoothResponse.data(), kLength);
  }
};

TEST_F(ResampledFir, APureDelayIsFlatWithTheDelaysPhase) {
  const double taps[6] = {0, 0, 0, 0, 0, 1.0};  // 5 samples at 48 kHz = 10 at 96 kHz
  ASSERT_EQ(fdComputeFir48kFreqRes96k(unitCascade.data(), unitResponse.data(), 1, 0, taps, 6, 5, 0,
                                      mag.data(), phase.data(), kLength),
            0);
  for (int k = 0; k < kLength; ++k) {
    EXPECT_NEAR(mag[k], 0.0, 1e-9) << k;
    EXPECT_LT(WrapDistance(phase[k], -W(k) * 10), 1e-9) << k;
    EXPECT_GT(phase[k], -kHalfTurn);
  }
}

// (1/2, 1/2) at 48 kHz: cos(pi f / 48000) e^(-j pi f / 48000), and its image above
// 24 kHz mirrors it.
TEST_F(ResampledFir, ATwoTapFilterAndItsImage) {
  const double taps[2] = {0.5, 0.5};
  fdComputeFir48kFreqRes96k(unitCascade.data(), unitResponse.data(), 1, 0, taps, 2, 0, 0,
                            mag.data(), phase.data(), kLength);
  for (int k = 1; k < kLength / 4; ++k) {
    EXPECT_NEAR(mag[k], 20 * std::log10(std::cos(W(k))), 1e-9) << k;
    EXPECT_NEAR(phase[k], -W(k), 1e-9) << k;
    EXPECT_NEAR(mag[kLength / 2 - k], mag[k], 1e-9) << k;  // the 48 kHz image
  }
  EXPECT_EQ(mag[kLength / 4], -300.0);  // its zero at 24 kHz
}

// A flat FIR shows the path; mode 1 fills the band above it so the channel is flat.
TEST_F(ResampledFir, ModeZeroShowsThePathAndModeOneStaysFullBand) {
  const double taps[4] = {0, 0, 0, 1.0};
  fdComputeFir48kFreqRes96k(smoothCascade.data(), smoothResponse.data(), 5, 2, taps, 4, 3, 0,
                            mag.data(), phase.data(), kLength);
  for (int k = 0; k < kLength / 2 - 8; ++k)
    EXPECT_NEAR(mag[k], 80 * std::log10(std::cos(W(k) / 2)), 1e-6) << k;

  std::vector<double> viaCascade(kLength), phaseViaCascade(kLength);
  fdComputeFir48kFreqRes96k(smoothCascade.data(), nullptr, 5, 2, taps, 4, 3, 0, viaCascade.data(),
                            phaseViaCascade.data(), kLength);
  for (int k = 0; k < kLength; ++k) EXPECT_NEAR(viaCascade[k], mag[k], 1e-9) << k;

  fdComputeFir48kFreqRes96k(smoothCascade.data(), smoothResponse.data(), 5, 2, taps, 4, 3, 1,
                            mag.data(), phase.data(), kLength);
  for (int k = 0; k < kLength; ++k) {
    EXPECT_NEAR(mag[k], 0.0, 1e-9) << k;
    EXPECT_LT(WrapDistance(phase[k], -W(k) * (2 + 2 * 3)), 1e-9) << k;
  }
}

// Callers keep their output arrays from call to call: every point is written, in both
// modes, whatever the arrays held.
TEST_F(ResampledFir, WritesEveryPointOfBothOutputs) {
  const double taps[5] = {0.1, -0.2, 1.0, 0.3, 0.05};
  for (int mode : {0, 1}) {
    mag.assign(kLength, std::nan(""));
    phase.assign(kLength, std::nan(""));
    ASSERT_EQ(fdComputeFir48kFreqRes96k(smoothCascade.data(), smoothResponse.data(), 5, 2, taps, 5, 2,
                                        mode, mag.data(), phase.data(), kLength),
              0);
    for (int k = 0; k < kLength; ++k)
      ASSERT_TRUE(std::isfinite(mag[k]) && std::isfinite(phase[k])) << mode << " " << k;
  }
}

TEST_F(ResampledFir, RefusesALengthItCannotSplit) {
  const double taps[1] = {1.0};
  mag.assign(kLength, 5.0);
  EXPECT_EQ(fdComputeFir48kFreqRes96k(unitCascade.data(), unitResponse.data(), 1, 0, taps, 1, 0, 0,
                                      mag.data(), phase.data(), 258),
            1);
  EXPECT_EQ(mag[0], 5.0);
}

// The crossover variant: the taps rule, except where the prototype is in a deep stop
// band; there its phase, with the delays, stands in.
TEST_F(ResampledFir, CrossoverResponseTakesThePrototypesStopBandPhase) {
  const double taps[3] = {0, 0, 1.0};
  const int protoPoints = kLength / 4 + 1;
  std::vector<double> flat(protoPoints, 0.0), protoPhase(protoPoints, 0.0);
  for (int k = 0; k < protoPoints; ++k) protoPhase[k] = -0.01 * k;
  std::vector<double> xMag(kLength), xPhase(kLength);
  fdComputeXal48kFreqRes96k(smoothCascade.data(), smoothResponse.data(), 5, 2, taps, 3, 2, flat.data(),
                            protoPhase.data(), 1, xMag.data(), xPhase.data(), kLength);
  fdComputeFir48kFreqRes96k(smoothCascade.data(), smoothResponse.data(), 5, 2, taps, 3, 2, 1,
                            mag.data(), phase.data(), kLength);
  for (int k = 0; k < kLength; ++k) {
    EXPECT_DOUBLE_EQ(xMag[k], mag[k]) << k;
    EXPECT_DOUBLE_EQ(xPhase[k], phase[k]) << k;
  }

  std::vector<double> deep(protoPoints, 0.0);
  for (int k = 40; k < protoPoints; ++k) deep[k] = -60.0;
  fdComputeXal48kFreqRes96k(smoothCascade.data(), smoothResponse.data(), 5, 2, taps, 3, 2, deep.data(),
                            protoPhase.data(), 0, xMag.data(), xPhase.data(), kLength);
  for (int k = 40; k < protoPoints; ++k)
    EXPECT_LT(WrapDistance(xPhase[k], protoPhase[k] - W(k) * (2 + 4)), 1e-9) << k;
  EXPECT_NEAR(xMag[10], 80 * std::log10(std::cos(W(10) / 2)), 1e-6);  // magnitude: the taps'
  EXPECT_LT(WrapDistance(xPhase[10], -W(10) * 6), 1e-9);
}

}  // namespace
