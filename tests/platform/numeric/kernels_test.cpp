// Both builds of the vector kernels: their edge values, the tails shorter than a vector,
// and the agreement of the SIMD build with the scalar one.

#include "platform/numeric/vec_kernels.h"

#include "platform/numeric/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using numeric::VectorKernels;

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Parameter: the index of a build among those this machine runs.
class Kernels : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const auto builds = numeric::RunnableKernels();
    if (std::size_t(GetParam()) >= builds.size()) GTEST_SKIP() << "no such build here";
    k_ = builds[std::size_t(GetParam())];
  }
  const VectorKernels& K() const { return *k_; }

 private:
  const VectorKernels* k_ = nullptr;
};

std::vector<double> Random(std::size_t n, double lo, double hi, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

TEST_P(Kernels, DbConversionsAndTheirFloor) {
  const std::vector<double> in = {1.0, 10.0, 0.1, 2.0, -2.0, 0.0, 1e-31, 1e-29, 1e300, kNaN, kInf};
  std::vector<double> power(in.size()), amplitude(in.size());
  std::vector<float> powerF(in.size());
  K().PowerToDb(in.data(), power.data(), std::int32_t(in.size()));
  K().PowerToDbFloat(in.data(), powerF.data(), std::int32_t(in.size()));
  K().AmplitudeToDb(in.data(), amplitude.data(), std::int32_t(in.size()));
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double a = std::fabs(in[i]);
    const double wantP = in[i] > 1e-30 ? 10 * std::log10(in[i]) : -300.0;
    const double wantA = a > 1e-15 ? 20 * std::log10(a) : -300.0;
    if (std::isinf(in[i])) {
      EXPECT_TRUE(std::isinf(power[i])) << i;
      continue;
    }
    EXPECT_NEAR(power[i], wantP, 1e-12) << i;
    EXPECT_EQ(powerF[i], float(power[i])) << i;
    EXPECT_NEAR(amplitude[i], wantA, 1e-12) << i;
  }
  EXPECT_EQ(power[5], -300.0);
  EXPECT_EQ(power[9], -300.0);  // NaN: the floor, as 0 is
  EXPECT_EQ(amplitude[4], amplitude[3]);
}

TEST_P(Kernels, AnglesOnTheAxesAndEverywhere) {
  struct Case {
    double y, x, want;
  };
  const Case axes[] = {{0, -1, kPi}, {-0.0, -1, kPi}, {0, 0, 0}, {-0.0, -0.0, 0}, {0, 1, 0},
                       {1, 0, kPi / 2}, {-1, 0, -kPi / 2}, {1, -1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4}};
  std::vector<double> y, x, out(std::size(axes));
  for (const Case& c : axes) {
    y.push_back(c.y);
    x.push_back(c.x);
  }
  K().Atan2(y.data(), x.data(), out.data(), std::int32_t(y.size()));
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(out[i], axes[i].want, 1e-15) << i;

  const auto ry = Random(1001, -5, 5, 1), rx = Random(1001, -5, 5, 2);
  std::vector<double> a(ry.size()), s(ry.size()), c(ry.size());
  K().Atan2(ry.data(), rx.data(), a.data(), std::int32_t(a.size()));
  K().SinCos(ry.data(), s.data(), c.data(), std::int32_t(s.size()));
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_NEAR(a[i], std::atan2(ry[i], rx[i]), 4e-15) << i;
    ASSERT_NEAR(s[i], std::sin(ry[i]), 4e-15) << i;
    ASSERT_NEAR(c[i], std::cos(ry[i]), 4e-15) << i;
  }
}

TEST_P(Kernels, ComplexConversionsAgreeHeldApartOrInterleavedAndInPlace) {
  const auto re = Random(37, -2, 2, 3), im = Random(37, -2, 2, 4);
  std::vector<double> z;
  for (std::size_t i = 0; i < re.size(); ++i) z.insert(z.end(), {re[i], im[i]});
  std::vector<double> db1(re.size()), ph1(re.size()), db2(re.size()), ph2(re.size());
  K().InterleavedToDbPhase(z.data(), db1.data(), ph1.data(), std::int32_t(re.size()));
  db2 = re;
  ph2 = im;
  K().ComplexToDbPhase(db2.data(), ph2.data(), db2.data(), ph2.data(), std::int32_t(re.size()));
  for (std::size_t i = 0; i < re.size(); ++i) {
    EXPECT_EQ(db1[i], db2[i]) << i;
    EXPECT_EQ(ph1[i], ph2[i]) << i;
    EXPECT_NEAR(db1[i], 10 * std::log10(re[i] * re[i] + im[i] * im[i]), 1e-12) << i;
    EXPECT_NEAR(ph1[i], std::atan2(im[i], re[i]), 4e-15) << i;
  }
}

// The closed form decides what fails; the value is |N|^2 / |D|^2.
TEST_P(Kernels, SectionPowerReportsRealFailuresOnly) {
  const std::vector<double> sin2 = {0.01, 0.25, 0.5, 0.75, 1.0};
  std::vector<double> c, s, c2, s2;
  for (double h : sin2) {
    const double w = 2 * std::asin(std::sqrt(h));
    c.push_back(std::cos(w));
    s.push_back(std::sin(w));
    c2.push_back(std::cos(2 * w));
    s2.push_back(std::sin(2 * w));
  }
  auto run = [&](const double coef[5], std::vector<double>& ratio) {
    const double b0 = coef[0], b1 = coef[1], b2 = coef[2], a1 = coef[3], a2 = coef[4];
    const double terms[6] = {(b0 + b1 + b2) / 2 * ((b0 + b1 + b2) / 2), 4 * b0 * b2, b1 * (b0 + b2),
                             (1 - a1 - a2) / 2 * ((1 - a1 - a2) / 2), -4 * a2, -a1 * (1 - a2)};
    ratio.assign(sin2.size(), 0.0);
    return K().SectionPower(terms, coef, sin2.data(), c.data(), s.data(), c2.data(), s2.data(),
                            ratio.data(), std::int32_t(sin2.size()));
  };
  std::vector<double> ratio;
  const double lowPass[5] = {0.25, 0.5, 0.25, 0.2, -0.1};
  ASSERT_TRUE(run(lowPass, ratio));
  for (std::size_t i = 0; i < sin2.size(); ++i) {
    const std::complex<double> z1 = std::polar(1.0, -2 * std::asin(std::sqrt(sin2[i])));
    const auto h = (0.25 + 0.5 * z1 + 0.25 * z1 * z1) / (1.0 - 0.2 * z1 + 0.1 * z1 * z1);
    EXPECT_NEAR(ratio[i], std::norm(h), 1e-15) << i;
  }
  const double pole[5] = {1, 0, 0, -1, 0};  // D = 1 + z^-1: 0 at w = pi (sin^2 = 1)
  EXPECT_FALSE(run(pole, ratio));
  const double nan[5] = {1, kNaN, 0, 0, 0};
  EXPECT_FALSE(run(nan, ratio));
  const double notch[5] = {1, 0, 1, 0, 0};  // N = 1 + z^-2: 0 at sin^2 = 0.5, by rounding
  EXPECT_TRUE(run(notch, ratio));
  EXPECT_LT(ratio[2], 1e-30);
}

// A reference unwrap, point after point.
std::vector<double> PlainUnwrap(std::vector<double> p) {
  for (std::size_t i = 1; i < p.size(); ++i)
    p[i] += 2 * kPi * std::round((p[i - 1] - p[i]) / (2 * kPi));
  return p;
}

TEST_P(Kernels, UnwrapOfEveryShortLengthAndInPlace) {
  for (std::size_t n = 0; n <= 1100; n += (n < 40 ? 1 : 531)) {
    std::vector<double> truth(n), wrapped(n);
    for (std::size_t i = 0; i < n; ++i) {
      truth[i] = -1.7 * double(i) + 3 * std::sin(double(i) / 7);
      wrapped[i] = std::remainder(truth[i], 2 * kPi);
    }
    std::vector<double> out(n, 99.0);
    ASSERT_TRUE(K().UnwrapFromFirst(wrapped.data(), out.data(), std::int32_t(n)));
    const std::vector<double> want = PlainUnwrap(wrapped);
    for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(out[i], want[i], 1e-9) << n << " " << i;
    std::vector<double> same = wrapped;
    ASSERT_TRUE(K().UnwrapFromFirst(same.data(), same.data(), std::int32_t(n)));
    ASSERT_EQ(same, out) << n;
  }
}

TEST_P(Kernels, UnwrapLeavesWhatIsNotFiniteToTheGeneralPath) {
  for (double bad : {kNaN, kInf, 1e16}) {
    std::vector<double> in = {0.1, 3.0, -3.0, bad, 1.0}, out(in.size(), 7.0);
    EXPECT_FALSE(K().UnwrapFromFirst(in.data(), out.data(), std::int32_t(in.size())));
    EXPECT_EQ(out, std::vector<double>(in.size(), 7.0));
  }
}

TEST_P(Kernels, WrappingKeepsValuesInRangeToTheBit) {
  const std::vector<double> in = {0.0, 1.0, kPi, -kPi, 3 * kPi, -3 * kPi, 7.0, -7.0, 1e6, kNaN, kInf};
  std::vector<double> out(in.size());
  K().WrapPhase(in.data(), out.data(), std::int32_t(in.size()));
  EXPECT_EQ(out[1], 1.0);
  EXPECT_EQ(out[2], kPi);
  EXPECT_NEAR(out[3], kPi, 1e-15);
  EXPECT_NEAR(out[6], 7.0 - 2 * kPi, 1e-12);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_GT(out[i], -kPi) << i;
    EXPECT_LE(out[i], kPi) << i;
  }
  EXPECT_TRUE(std::isnan(out[9]));
  EXPECT_TRUE(std::isinf(out[10]));

  const std::vector<float> f = {0.5f, -4.0f, 10.0f};
  std::vector<float> deg(f.size());
  K().WrapToDegrees(f.data(), deg.data(), std::int32_t(f.size()));
  EXPECT_FLOAT_EQ(deg[0], float(0.5 * 57.2957795130823));
  EXPECT_FLOAT_EQ(deg[1], float((-4.0 + 2 * kPi) * 57.2957795130823));
  EXPECT_FLOAT_EQ(deg[2], float((10.0 - 4 * kPi) * 57.2957795130823));
}

TEST_P(Kernels, CurveSums) {
  std::vector<float> dst = {1, 2, 3, 4, 5}, a = {1e8f, 1, 1, 1, 1}, b = {-1e8f, 1, 1, 1, 1};
  K().AddPairInto(dst.data(), a.data(), b.data(), 5);  // a + b first: 1e8 cancels exactly
  EXPECT_EQ(dst, (std::vector<float>{1, 4, 5, 6, 7}));
  K().AddInto(dst.data(), a.data() + 1, 4);
  EXPECT_EQ(dst, (std::vector<float>{2, 5, 6, 7, 7}));
  std::vector<float> c = {1.0f, 16777216.0f};
  K().AddConstant(c.data(), 0.5000001, 2);  // in double, then rounded once
  EXPECT_EQ(c[0], float(1.0 + 0.5000001));
  EXPECT_EQ(c[1], float(16777216.0 + 0.5000001));
}

// Scalar, SLEEF 2 lanes, AVX2, AVX-512 (those the machine has).
INSTANTIATE_TEST_SUITE_P(Builds, Kernels, ::testing::Range(0, 4));

// The SIMD build against the scalar one on every tail length: the padding of a short
// vector never shows.
TEST(KernelBuilds, SimdAgreesWithScalarOnEveryLength) {
  const VectorKernels& scalar = numeric::ScalarKernels();
  const auto x = Random(64, 1e-3, 50, 5), y = Random(64, -50, 50, 6);
  for (const VectorKernels* simd : numeric::RunnableKernels().subspan(1))
    for (std::int32_t n = 0; n <= 19; ++n) {
      std::vector<double> a1(64, 5.0), a2(64, 5.0), p1(64, 5.0), p2(64, 5.0);
      simd->ComplexToDbPhase(x.data(), y.data(), a1.data(), p1.data(), n);
      scalar.ComplexToDbPhase(x.data(), y.data(), a2.data(), p2.data(), n);
      for (int i = 0; i < 64; ++i) {
        ASSERT_NEAR(a1[std::size_t(i)], a2[std::size_t(i)], 1e-12) << simd->Name << " " << n << " " << i;
        ASSERT_NEAR(p1[std::size_t(i)], p2[std::size_t(i)], 1e-14) << simd->Name << " " << n << " " << i;
      }
    }
  // The default is the widest build the machine runs.
  EXPECT_EQ(&numeric::Kernels(), numeric::RunnableKernels().back());
}

}  // namespace

namespace {

// The transforms' buffers are kept between loads: a short load after a long one, or
// after a change through AddToInput or Input(), must see zeros past its own values.
TEST(RealFftLoads, EveryLoadStartsFromZeros) {
  numeric::RealFft fft(16);
  auto spectrum = [&] {
    fft.Execute();
    return std::vector<std::complex<double>>(fft.Output(), fft.Output() + 9);
  };
  const std::vector<double> shortTaps = {1.0, 0.5};
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  const auto clean = spectrum();
  const std::vector<double> longTaps(40, 0.25);  // longer than the transform: folded
  numeric::LoadFolded(fft, longTaps.data(), 40);
  spectrum();
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  EXPECT_EQ(spectrum(), clean);
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  fft.AddToInput(11, 2.0);
  spectrum();
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  EXPECT_EQ(spectrum(), clean);
  fft.Input()[15] = 3.0;
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  EXPECT_EQ(spectrum(), clean);
}

}  // namespace
