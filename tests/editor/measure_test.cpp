// Resampling and smoothing of measured responses.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/numeric/measure.h"

namespace {

constexpr int kLen = 32768, kRate = 96000, kPoints = kLen / 2 + 2;
constexpr double kStep = double(kRate) / kLen;
constexpr double kPi = 3.14159265358979323846;

struct Curves {
  std::vector<double> m = std::vector<double>(kPoints), p = std::vector<double>(kPoints);
};

Curves Resample(const std::vector<double>& f, const std::vector<double>& m, const std::vector<double>& p) {
  Curves c;
  EXPECT_EQ(fdInterpolateMeasure(f.data(), m.data(), p.data(), int(f.size()), c.m.data(), c.p.data(), kLen, kRate), 0);
  return c;
}

TEST(Measure, FlatRowsGiveUnityAndZeroPhaseEverywhere) {
  const Curves c = Resample({100, 1000, 10000}, {0, 0, 0}, {0, 0, 0});
  for (int k = 0; k < kPoints; ++k) {
    ASSERT_DOUBLE_EQ(c.m[k], 1.0) << k;
    ASSERT_DOUBLE_EQ(c.p[k], 0.0) << k;
  }
}

TEST(Measure, HeldOutsideRowsAndLinearBetween) {
  // Rows out of order and a repeated frequency (merged into its mean).
  const Curves c = Resample({2000, 1000, 1000}, {20, 0, 12}, {0, 0, 0});
  EXPECT_NEAR(20 * std::log10(c.m[0]), 6, 1e-9);           // first row held below
  EXPECT_NEAR(20 * std::log10(c.m[kPoints - 1]), 20, 1e-9);  // last row held above
  const int k = int(std::lround(1500 / kStep));
  const double f = k * kStep;
  EXPECT_NEAR(20 * std::log10(c.m[k]), 6 + (f - 1000) / 1000 * 14, 1e-9);
}

TEST(Measure, WrappedDelayPhaseUnwrapsIntoItsSlope) {
  // A 1 ms delay written wrapped into +-180 degrees, one row every 10 Hz.
  std::vector<double> f, m, p;
  for (double hz = 10; hz <= 20000; hz += 10) {
    f.push_back(hz);
    m.push_back(0);
    p.push_back(std::remainder(-360.0 * hz * 0.001, 360.0));
  }
  const Curves c = Resample(f, m, p);
  const int a = int(std::lround(1000 / kStep)), b = int(std::lround(5000 / kStep));
  const double slope = (c.p[b] - c.p[a]) / ((b - a) * kStep);
  EXPECT_NEAR(slope, -2 * kPi * 0.001, 1e-6);
}

TEST(Measure, RefusedArgumentsWriteNothing) {
  const double f[] = {100, std::nan("")}, m[] = {0, 0}, p[] = {0, 0};
  std::vector<double> outM(kPoints, 7), outP(kPoints, 7);
  EXPECT_EQ(fdInterpolateMeasure(f, m, p, 0, outM.data(), outP.data(), kLen, kRate), 1);
  EXPECT_EQ(fdInterpolateMeasure(f, m, p, 2, outM.data(), outP.data(), kLen, kRate), 1);
  EXPECT_EQ(fdInterpolateMeasure(f, m, p, 1, outM.data(), outP.data(), kLen - 1, kRate), 1);
  EXPECT_EQ(outM[0], 7);
  EXPECT_EQ(fdSmoothing(outM.data(), outP.data(), outM.data(), outP.data(), 1, -1, 20, 20000, 0, kLen), 1);
}

// Width (Hz) of the part of a peak that stays above half its height.
double HalfWidth(const std::vector<double>& m) {
  double top = 0;
  for (double v : m) top = std::max(top, v - 1);
  int n = 0;
  for (double v : m)
    if (v - 1 > top / 2) ++n;
  return n * kStep;
}

TEST(Measure, SmoothingWidensAPeakWithTheFractionAndKeepsTheEdges) {
  std::vector<double> m(kPoints, 1.0), p(kPoints, 0.0);
  const int peak = int(std::lround(1000 / kStep));
  m[peak] = 11;  // one point 10 above the floor
  p[peak] = 1;
  std::vector<double> previous = m;
  double width = HalfWidth(m);
  for (double o : {0.083, 0.166, 0.5, 1.0}) {
    std::vector<double> sm(kPoints), sp(kPoints);
    ASSERT_EQ(fdSmoothing(m.data(), p.data(), sm.data(), sp.data(), o, -1, 20, 20000, kRate, kLen), 0);
    const double w = HalfWidth(sm);
    EXPECT_GT(w, width) << o;
    width = w;
    // The mean keeps the area: the peak's excess spreads, it does not vanish.
    EXPECT_GT(sm[peak], 1.0);
    EXPECT_LT(sm[peak], 11.0);
    EXPECT_GT(sp[peak], 0.0);
    // Outside 20 Hz .. 20 kHz nothing changes.
    EXPECT_EQ(sm[1], m[1]);
    EXPECT_EQ(sm[kPoints - 1], m[kPoints - 1]);
  }
  std::vector<double> sm(kPoints), sp(kPoints);
  ASSERT_EQ(fdSmoothing(m.data(), p.data(), sm.data(), sp.data(), 0, -1, 20, 20000, kRate, kLen), 0);
  EXPECT_EQ(sm, m);  // fraction 0 copies
  ASSERT_EQ(fdSmoothing(m.data(), p.data(), sm.data(), sp.data(), 1, 0, 20, 20000, kRate, kLen), 0);
  EXPECT_EQ(sp, p);  // flag 0 leaves the phase
}

}  // namespace
