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
  // The parameter range is fixed when the suite is registered, while the list of builds depends on
  // the machine, so an index past its end is skipped here. GTEST_SKIP returns from SetUp and keeps
  // the test body from running, so K() is not reached while k_ is still null.
  void SetUp() override {
    const auto builds = numeric::RunnableKernels();
    if (std::size_t(GetParam()) >= builds.size()) GTEST_SKIP() << "no such build here";
    k_ = builds[std::size_t(GetParam())];
  }
  const VectorKernels& K() const { return *k_; }

 private:
  const VectorKernels* k_ = nullptr;
};

// The seed is fixed, so a failing index can be reproduced. Callers that need unrelated arrays must
// pass different seeds; equal ones with equal bounds would give y == x.
std::vector<double> Random(std::size_t n, double lo, double hi, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

TEST_P(Kernels, DbConversionsAndTheirFloor) {
  // The checks after the loop address entries by position: 3 and 4 are the pair 2 and -2, 5 is
  // zero and 9 is NaN. Append new values rather than inserting them. 1e-31 and 1e-29 lie on either
  // side of the power threshold: the first gives -300, the second -290.
  const std::vector<double> in = {1.0, 10.0, 0.1, 2.0, -2.0, 0.0, 1e-31, 1e-29, 1e300, kNaN, kInf};
  std::vector<double> power(in.size()), amplitude(in.size());
  std::vector<float> powerF(in.size());
  K().PowerToDb(in.data(), power.data(), std::int32_t(in.size()));
  K().PowerToDbFloat(in.data(), powerF.data(), std::int32_t(in.size()));
  K().AmplitudeToDb(in.data(), amplitude.data(), std::int32_t(in.size()));
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double a = std::fabs(in[i]);
    // The comparison is written so that NaN fails it and takes the floor, as do zero and the
    // negative power -2.
    const double wantP = in[i] > 1e-30 ? 10 * std::log10(in[i]) : -300.0;
    // The amplitude threshold is the square root of the power one, so both meet the floor at the
    // same level: 20 * log10(1e-15) is -300. An amplitude of 1e-29 is therefore at the floor
    // although a power of 1e-29 is not.
    const double wantA = a > 1e-15 ? 20 * std::log10(a) : -300.0;
    // Infinity needs its own branch: EXPECT_NEAR would subtract infinity from infinity and fail on
    // the NaN.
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
  // The wanted angles are written out because they differ from std::atan2 for a negative zero:
  // (-0, -1) must give +pi where the library gives -pi, and (-0, -0) must give 0. Nine cases also
  // leave one value over after vectors of 2, 4 or 8 lanes.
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
  // The outputs start as copies of the inputs and are passed as both, so a kernel that wrote a
  // result before reading all it needs from that position would differ from the interleaved run.
  // The comparison is exact, so both layouts must go through the same arithmetic.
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

// The inline logarithm and angle of the FIR curves against the C library, on the axes,
// at the floor, far out and at random; NaN reads as the floor and its angle as NaN.
TEST_P(Kernels, SpectrumConversionMatchesTheLibraryToAFewUlp) {
  // Read re and im as pairs; the last lines of the test use positions 4, 5 and 15. (1e-16, 0) and
  // (3e-16, 0) have powers below 1e-30 and go to the floor. (1e150, 1e150) has power 2e300, still
  // finite. (-1e-140, 2e-140) is at the floor in dB, yet its angle must still be right.
  std::vector<double> re = {1, -1, 0, 0, 0, -0.0, 1, -1, 1e-16, 3e-16, 1e150, -1e-140, 1e-3, kNaN, 1, 0};
  std::vector<double> im = {0, 0, 1, -1, 0, 0, 1, -1, 0, 0, 1e150, 2e-140, -1e-3, 0, kNaN, -0.0};
  // The scale is a decimal exponent, so the random points spread over about 24 decades instead of
  // crowding near magnitude 8.
  const auto rr = Random(1003, -8, 8, 11), ri = Random(1003, -8, 8, 12), scale = Random(1003, -12, 12, 13);
  for (std::size_t i = 0; i < rr.size(); ++i) {
    re.push_back(rr[i] * std::pow(10.0, scale[i]));
    im.push_back(ri[i] * std::pow(10.0, scale[i]));
  }
  std::vector<double> z;
  for (std::size_t i = 0; i < re.size(); ++i) z.insert(z.end(), {re[i], im[i]});
  const auto n = std::int32_t(re.size());
  std::vector<double> db(re.size()), ph(re.size()), libDb(re.size()), libPh(re.size());
  K().SpectrumToDbPhase(z.data(), db.data(), ph.data(), n);
  K().InterleavedToDbPhase(z.data(), libDb.data(), libPh.data(), n);
  for (std::size_t i = 0; i < re.size(); ++i) {
    const double p = re[i] * re[i] + im[i] * im[i];
    const double wantDb = p > 1e-30 ? 10 * std::log10(p) : -300.0;
    // A zero imaginary part is decided by hand because std::atan2 would let the sign of that zero
    // choose between pi and -pi. With re = -0.0 the test re < 0 is false, which gives 0.
    const double wantPh = im[i] == 0 ? (re[i] < 0 ? kPi : 0.0) : std::atan2(im[i], re[i]);
    if (std::isnan(re[i]) || std::isnan(im[i])) {
      EXPECT_EQ(db[i], -300.0) << i;
      if (std::isnan(im[i])) {
        EXPECT_TRUE(std::isnan(ph[i])) << i;
      }
      continue;
    }
    // The allowance is relative above 1 dB and absolute below it, since near 0 dB a relative one
    // would shrink to nothing. At -300 dB it is 1.2e-11.
    ASSERT_NEAR(db[i], wantDb, 4e-14 * std::max(1.0, std::fabs(wantDb))) << i << " " << re[i] << " " << im[i];
    ASSERT_NEAR(ph[i], wantPh, 1e-15) << i << " " << re[i] << " " << im[i];
    ASSERT_NEAR(db[i], libDb[i], 1e-12) << i;
    ASSERT_NEAR(ph[i], libPh[i], 4e-15) << i;
  }
  EXPECT_EQ(db[4], -300.0);
  EXPECT_EQ(ph[5], 0.0);   // (-0, 0): as Angle, only x below 0 gives pi
  EXPECT_EQ(ph[15], 0.0);  // (0, -0)
}

// The one-pass cascade against its pieces (SectionResponse, then dB, angle and unwrap):
// random cascades of one to four sections, and sections whose phase jumps where a zero
// or a pole lies on or next to the unit circle, so that the steps leave the small-step
// path.
TEST_P(Kernels, OnePassCascadeMatchesItsPieces) {
  constexpr int kPoints = 4001;
  std::vector<double> sin2(kPoints), c(kPoints), s(kPoints), c2(kPoints), s2(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // The grid is open at both ends: w runs from pi / 4002 to 4001 * pi / 4002, so neither 0 nor
    // pi is a point. Point i lies at (i + 1) / 4002 of pi, which puts the zero at pi * 1000 / 4002
    // below on point 999.
    const double w = kPi * (i + 1) / (kPoints + 1);
    sin2[std::size_t(i)] = std::sin(w / 2) * std::sin(w / 2);
    c[std::size_t(i)] = std::cos(w);
    s[std::size_t(i)] = std::sin(w);
    c2[std::size_t(i)] = std::cos(2 * w);
    s2[std::size_t(i)] = std::sin(2 * w);
  }
  // Turns a section into the six terms of its closed form, three for N and three for D. With x =
  // sin^2(w/2), |N|^2 / 4 = t0 - (t1 + t2) * x + t1 * x^2. For b = (0.25, 0.5, 0.25) all three are
  // 0.25, and at x = 1 the sum is 0, the zero at w = pi. D = 1 - a1 z^-1 - a2 z^-2 follows by
  // putting 1, -a1, -a2 for b0, b1, b2.
  auto terms = [](const double* k, double* t) {
    const double b0 = k[0], b1 = k[1], b2 = k[2], a1 = k[3], a2 = k[4];
    const double v[6] = {(b0 + b1 + b2) / 2 * ((b0 + b1 + b2) / 2), 4 * b0 * b2, b1 * (b0 + b2),
                         (1 - a1 - a2) / 2 * ((1 - a1 - a2) / 2), -4 * a2, -a1 * (1 - a2)};
    std::copy(v, v + 6, t);
  };
  // A section from its zero and pole radius and angle, with a gain.
  auto section = [](double g, double rz, double wz, double rp, double wp) {
    // The order is b0, b1, b2, a1, a2, with the feedback coefficients held with the sign they have
    // on the output side: a pole pair of radius rp gives a1 = 2 rp cos(wp) and a2 = -rp^2. A pole
    // radius of 0 leaves D = 1.
    return std::vector<double>{g, -2 * g * rz * std::cos(wz), g * rz * rz, 2 * rp * std::cos(wp), -rp * rp};
  };
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::vector<double>> cascades;
  for (int k = 0; k < 24; ++k) {
    std::vector<double> coef;
    const int count = 1 + k % 4;
    for (int j = 0; j < count; ++j) {
      // The radii stay at or below about 0.99, off the unit circle. C++ does not fix the order in
      // which these arguments are evaluated, so compilers may draw different cascades from the
      // same seed; the checks must hold for whichever come out.
      const auto x = section(0.2 + 3 * u(rng), 0.3 + 0.69 * u(rng), kPi * u(rng), 0.2 + 0.79 * u(rng), kPi * u(rng));
      coef.insert(coef.end(), x.begin(), x.end());
    }
    cascades.push_back(coef);
  }
  cascades.push_back(section(1, 1, kPi / 2, 0.5, 1.0));       // a zero on the circle between points
  cascades.push_back(section(1, 1, kPi * 1000 / 4002, 0, 0));  // ... and on a point
  cascades.push_back(section(1, 0.2, 1.0, 0.9995, 2.0));      // a pole next to it
  for (const std::vector<double>& coef : cascades) {
    const auto count = std::int32_t(coef.size() / 5);
    std::vector<double> t(6 * std::size_t(count));
    for (int k = 0; k < count; ++k) terms(coef.data() + 5 * k, t.data() + 6 * k);
    // The pieces: the product of the ratios and of the cross products, then dB and angle.
    std::vector<double> product(kPoints, 1.0), ratio(kPoints), re(kPoints), im(kPoints);
    bool ok = true;
    for (int k = 0; k < count; ++k) {
      // The last argument is false for the first section and true afterwards, so re and im carry
      // the cross product through the cascade, while ratio belongs to one section and is
      // multiplied up below. The &= does not short-circuit, so later sections still run after a
      // failure.
      ok &= K().SectionResponse(t.data() + 6 * k, coef.data() + 5 * k, sin2.data(), c.data(), s.data(),
                                c2.data(), s2.data(), ratio.data(), re.data(), im.data(), kPoints, k > 0);
      for (int i = 0; i < kPoints; ++i) product[std::size_t(i)] *= ratio[std::size_t(i)];
    }
    // The angle arrays have one extra point in front, x = 1 and y = 0, whose angle is 0.
    // Unwrapping from it ties the first grid point to zero phase instead of to its own wrapped
    // value. Grid point i is therefore angle[i + 1].
    std::vector<double> wantDb(kPoints), angle(kPoints + 1, 0.0), x(kPoints + 1, 1.0), y(kPoints + 1, 0.0);
    K().PowerToDb(product.data(), wantDb.data(), kPoints);
    std::copy(re.begin(), re.end(), x.begin() + 1);
    std::copy(im.begin(), im.end(), y.begin() + 1);
    K().Atan2(y.data(), x.data(), angle.data(), kPoints + 1);
    ASSERT_TRUE(K().UnwrapFromFirst(angle.data(), angle.data(), kPoints + 1));

    std::vector<float> db(kPoints), phase(kPoints), dbAlone(kPoints), phaseAlone(kPoints);
    const std::uint32_t failed = K().CascadeCurves(t.data(), coef.data(), count, sin2.data(), c.data(), s.data(),
                                                   c2.data(), s2.data(), db.data(), phase.data(), kPoints);
    EXPECT_EQ(failed != 0, !ok);
    if (!ok) continue;
    // Either curve can be left out by a null output; without dB, sin2 may be null as well. The
    // curve that remains must equal, bit for bit, the one from the joint call.
    EXPECT_EQ(K().CascadeCurves(t.data(), coef.data(), count, nullptr, c.data(), s.data(), c2.data(),
                                s2.data(), nullptr, phaseAlone.data(), kPoints), 0u);
    EXPECT_EQ(K().CascadeCurves(t.data(), coef.data(), count, sin2.data(), c.data(), s.data(), c2.data(),
                                s2.data(), dbAlone.data(), nullptr, kPoints), 0u);
    EXPECT_EQ(dbAlone, db);
    EXPECT_EQ(phaseAlone, phase);
    for (int i = 0; i < kPoints; ++i) {
      const double d = wantDb[std::size_t(i)], p = angle[std::size_t(i) + 1];
      // The pass returns floats, so the allowance is about one float epsilon relative, with 1e-6
      // as its least value. The relative part takes over above roughly 8.3; at -300 dB it allows
      // 3.6e-5.
      ASSERT_LE(std::fabs(db[std::size_t(i)] - d), std::max(1e-6, std::fabs(d) * 1.2e-7))
          << count << " sections, point " << i;
      ASSERT_LE(std::fabs(phase[std::size_t(i)] - p), std::max(1e-6, std::fabs(p) * 1.2e-7))
          << count << " sections, point " << i;
    }
  }
}

// What fails is told as SectionResponse tells it; a product beyond the range the pass
// handles is told too, so that the caller takes its general path.
TEST_P(Kernels, OnePassCascadeReportsFailures) {
  // Two points, w = pi/3 and w = pi, with their sines and cosines given directly so that sin(pi)
  // is exactly 0.
  const double sin2[2] = {0.25, 1.0};
  const double c[2] = {0.5, -1}, s[2] = {std::sqrt(0.75), 0}, c2[2] = {-0.5, 1}, s2[2] = {std::sqrt(0.75), 0};
  auto run = [&](std::vector<double> coef) {
    std::vector<double> t;
    for (std::size_t k = 0; k < coef.size(); k += 5) {
      const double b0 = coef[k], b1 = coef[k + 1], b2 = coef[k + 2], a1 = coef[k + 3], a2 = coef[k + 4];
      t.insert(t.end(), {(b0 + b1 + b2) / 2 * ((b0 + b1 + b2) / 2), 4 * b0 * b2, b1 * (b0 + b2),
                         (1 - a1 - a2) / 2 * ((1 - a1 - a2) / 2), -4 * a2, -a1 * (1 - a2)});
    }
    float db[2], phase[2];
    return K().CascadeCurves(t.data(), coef.data(), std::int32_t(coef.size() / 5), sin2, c, s, c2, s2, db,
                             phase, 2);
  };
  EXPECT_EQ(run({1, 0, 0, 0, 0}), 0u);
  // Bit k of the result stands for section k, and bit 31 for a product out of range. The mask
  // drops bit 31 where a test is about which section failed, leaving open whether the product is
  // reported too.
  constexpr std::uint32_t kSections = ~(1u << 31);
  EXPECT_EQ(run({1, 0, 0, 0, 0, 1, 0, 0, -1, 0}) & kSections, 2u);  // the second: D = 1 + z^-1, 0 at w = pi
  EXPECT_EQ(run({1, kNaN, 0, 0, 0}) & kSections, 1u);
  EXPECT_NE(run({1e160, 0, 0, 0, 0, 1e160, 0, 0, 0, 0}) & (1u << 31), 0u);  // |H|^2 overflows
}

// The closed form decides what fails; the value is |N|^2 / |D|^2.
TEST_P(Kernels, SectionPowerReportsRealFailuresOnly) {
  const std::vector<double> sin2 = {0.01, 0.25, 0.5, 0.75, 1.0};
  std::vector<double> c, s, c2, s2;
  for (double h : sin2) {
    // Inverts sin^2(w/2) = h, so the closed form and the trigonometric arrays describe the same
    // frequencies: h = 0.5 gives w = pi/2, h = 1 gives pi.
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
    // The expected value comes from complex arithmetic, independent of the six terms. z1 is
    // e^(-jw), and a1 = 0.2, a2 = -0.1 appear in the denominator with their signs turned.
    const std::complex<double> z1 = std::polar(1.0, -2 * std::asin(std::sqrt(sin2[i])));
    const auto h = (0.25 + 0.5 * z1 + 0.25 * z1 * z1) / (1.0 - 0.2 * z1 + 0.1 * z1 * z1);
    EXPECT_NEAR(ratio[i], std::norm(h), 1e-15) << i;
  }
  // The denominator's terms are 1, 0 and 1, so the closed form gives 1 - 1 * 1 = 0 exactly at
  // sin^2 = 1. Sums of rounded sines and cosines need not reach zero there, which is why the
  // closed form has to decide.
  const double pole[5] = {1, 0, 0, -1, 0};  // D = 1 + z^-1: 0 at w = pi (sin^2 = 1)
  EXPECT_FALSE(run(pole, ratio));
  const double nan[5] = {1, kNaN, 0, 0, 0};
  EXPECT_FALSE(run(nan, ratio));
  // A zero of the numerator is a valid response, so the call must succeed. The bound is 1e-30 and
  // not 0 because w = pi/2 is rounded: the residue, about 1e-16, is squared.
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
  // Visits each length from 0 to 40, then 571; the next step would be 1102, past the limit.
  for (std::size_t n = 0; n <= 1100; n += (n < 40 ? 1 : 531)) {
    std::vector<double> truth(n), wrapped(n);
    for (std::size_t i = 0; i < n; ++i) {
      // The largest step is 1.7 + 3/7, about 2.13, which is below pi. A steeper ramp would make
      // the nearest turn the wrong one and the reference ambiguous.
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
  // 1e16 is finite, but doubles there are 2 apart, too coarse to place a value within a turn, so
  // it is refused like NaN and infinity.
  for (double bad : {kNaN, kInf, 1e16}) {
    std::vector<double> in = {0.1, 3.0, -3.0, bad, 1.0}, out(in.size(), 7.0);
    EXPECT_FALSE(K().UnwrapFromFirst(in.data(), out.data(), std::int32_t(in.size())));
    // A refusal must leave the output untouched, including the points before the bad one, so that
    // a caller can still run another method on the same arrays.
    EXPECT_EQ(out, std::vector<double>(in.size(), 7.0));
  }
}

TEST_P(Kernels, WrappingKeepsValuesInRangeToTheBit) {
  const std::vector<double> in = {0.0, 1.0, kPi, -kPi, 3 * kPi, -3 * kPi, 7.0, -7.0, 1e6, kNaN, kInf};
  std::vector<double> out(in.size());
  K().WrapPhase(in.data(), out.data(), std::int32_t(in.size()));
  EXPECT_EQ(out[1], 1.0);
  EXPECT_EQ(out[2], kPi);
  // The range is open at -pi and closed at pi, so -pi moves up a whole turn.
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

  // Whole vectors in range, vectors with one value out, the edges of the turn, values
  // many turns out and what is not finite.
  std::vector<float> many;
  for (int i = 0; i < 40; ++i) many.push_back(float(std::sin(i) * 3));
  // Each value goes in at position 13, so the nine end up side by side in reverse order, amid
  // values in range. float(kPi) is already slightly above pi and must fold to the negative side;
  // 3.1415929f is the next float up. NaN and infinity follow at the end, in the last elements of
  // the array.
  for (float x : {float(kPi), -float(kPi), 3.1415929f, -3.1415929f, 7.0f, -7.0f, 1000.5f, -1e6f, 1e9f})
    many.insert(many.begin() + 13, x);
  many.push_back(float(kNaN));
  many.push_back(float(kInf));
  std::vector<float> folded(many.size());
  K().WrapToDegrees(many.data(), folded.data(), std::int32_t(many.size()));
  for (std::size_t i = 0; i < many.size(); ++i) {
    const double x = many[i];
    if (!std::isfinite(x)) {
      EXPECT_EQ(std::isnan(x), std::isnan(folded[i])) << i;
      continue;
    }
    // Takes off whole turns in double: for x = 7 the floor is -1 and the result 0.717. The two
    // lines after it repair a result that rounding has put just outside the turn.
    double want = x + 2 * kPi * std::floor((kPi - x) / (2 * kPi));
    if (want > kPi) want -= 2 * kPi;
    if (want <= -kPi) want += 2 * kPi;
    // The allowance grows with |x| because the rounding of the turns does: 2e-4 degrees up to
    // 1000, 0.2 degrees at 1e6.
    EXPECT_NEAR(folded[i], want * 57.2957795130823, 2e-4 * std::max(1.0, std::fabs(x) / 1000)) << i << " " << x;
    // -180 itself is allowed here, although the range in radians is open at -pi: float(kPi) folds
    // to about -179.999995 degrees, and the nearest float to that is -180.
    EXPECT_GE(folded[i], -180.0f) << i;
    EXPECT_LE(folded[i], 180.0f) << i;
    if (x > -kPi && x <= kPi) {
      EXPECT_EQ(folded[i], float(x * 57.2957795130823)) << i;
    }
  }
}

TEST_P(Kernels, CurveSums) {
  std::vector<float> dst = {1, 2, 3, 4, 5}, a = {1e8f, 1, 1, 1, 1}, b = {-1e8f, 1, 1, 1, 1};
  // Were a added to dst first, 1 + 1e8 would round to 1e8 in float, and the first element would
  // end as 0 instead of 1.
  K().AddPairInto(dst.data(), a.data(), b.data(), 5);  // a + b first: 1e8 cancels exactly
  EXPECT_EQ(dst, (std::vector<float>{1, 4, 5, 6, 7}));
  // Starts one element into a, so the source need not be aligned to a vector, and stops at four,
  // so the last element of dst must stay 7.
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
  // x is positive, so the angles stay within a quarter turn of zero and can be compared by plain
  // difference, with no jump between pi and -pi.
  const auto x = Random(64, 1e-3, 50, 5), y = Random(64, -50, 50, 6);
  // The first entry is left out as the scalar build itself; where it is the sole one, the loop has
  // nothing to do.
  for (const VectorKernels* simd : numeric::RunnableKernels().subspan(1))
    for (std::int32_t n = 0; n <= 19; ++n) {
      // The outputs are longer than any n and filled with 5.0, and all 64 elements are compared,
      // so a SIMD build that stores a whole vector past n is caught.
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
    // Copies the 16 / 2 + 1 = 9 bins, since the next Execute on the same object writes its output
    // buffer again.
    return std::vector<std::complex<double>>(fft.Output(), fft.Output() + 9);
  };
  const std::vector<double> shortTaps = {1.0, 0.5};
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  const auto clean = spectrum();
  const std::vector<double> longTaps(40, 0.25);  // longer than the transform: folded
  numeric::LoadFolded(fft, longTaps.data(), 40);
  spectrum();
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  // Exact equality is meant: the same input must give the same bits, so even a tiny leftover from
  // the long load would show.
  EXPECT_EQ(spectrum(), clean);
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  // Position 11 lies past the two taps, so the next load has to clear it rather than overwrite it.
  fft.AddToInput(11, 2.0);
  spectrum();
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  EXPECT_EQ(spectrum(), clean);
  // Written through the pointer and with no Execute before the next load, so clearing must not
  // depend on a transform having run in between.
  fft.Input()[15] = 3.0;
  numeric::LoadFolded(fft, shortTaps.data(), 2);
  EXPECT_EQ(spectrum(), clean);
}

}  // namespace
