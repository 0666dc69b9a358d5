#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_narrowness.h"

using namespace audio;

namespace {

constexpr std::size_t kPoints = 300;

std::vector<double> Octaves() {
  std::vector<double> logF;
  for (std::size_t i = 0; i < kPoints; ++i) logF.push_back(std::log2(20.0) + 10.0 * double(i) / (kPoints - 1));
  return logF;
}

// dB at each point of bumps (height, centre and width in octaves each).
std::vector<double> Bumps(const std::vector<double>& logF, const std::vector<std::array<double, 3>>& bumps) {
  std::vector<double> v(logF.size(), 0.0);
  for (const auto& [height, centre, width] : bumps)
    for (std::size_t k = 0; k < v.size(); ++k) v[k] += height * std::exp(-std::pow((logF[k] - centre) / width, 2));
  return v;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// A sum moved a little is read from the maxima of the sum before it: where that gives a
// value, it is the scan's bit for bit, and it gives none where the move may change them.
TEST(Narrowness, AMovedSumReadFromTheMaximaBeforeItIsTheScansOrNone) {
  const std::vector<double> logF = Octaves();
  const BoostNarrowness narrow{logF, kMinBoostWidth};
  std::mt19937 rng(7);
  const auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  int read = 0, scanned = 0, counted = 0;
  for (int sum = 0; sum < 400; ++sum) {
    std::vector<std::array<double, 3>> bumps;
    for (int b = 0, n = 2 + sum % 5; b < n; ++b) bumps.push_back({uni(-8, 8), uni(5, 14), uni(0.03, b ? 0.2 : 1.0)});
    std::vector<double> v = Bumps(logF, bumps);
    // On a grid of 1/4 dB: ties at every kind of decision.
    if (sum % 2)
      for (double& x : v) x = std::round(x * 4) / 4;
    BoostNarrowness::Trace trace;
    narrow.TraceOf([&](std::size_t k) { return v[k]; }, trace);
    EXPECT_TRUE(SameBits(trace.sum, narrow.Sum([&](std::size_t k) { return v[k]; })));
    // A band's move is smooth. One point's alone, or two side by side moved apart, about a
    // maximum, change just the decisions they take part in.
    for (double size : {1e-7, 1e-5, 1e-3, 1e-2, 0.1, 0.5, 2.0})
      for (int kind = 0; kind < 3; ++kind) {
        std::vector<double> move(kPoints, 0.0);
        if (kind == 0 || trace.peaks.empty()) {
          move = Bumps(logF, {{uni(-size, size), uni(4, 15), uni(0.02, 2.0)}});
        } else {
          // At or beside a point the scan stopped at: the maximum, a minimum, a crossing's ends.
          const auto& p = trace.peaks[std::size_t(uni(0, double(trace.peaks.size())))];
          const std::size_t at[] = {p.i, p.a, p.b, p.lk, p.ln, p.rk, p.rn};
          const std::size_t j =
              std::clamp<std::size_t>(at[std::size_t(uni(0, 7))] + std::size_t(uni(0, 3)), 1, kPoints - 1) - 1;
          move[j] = uni(-size, size);
          if (kind == 2) move[j + 1] = -move[j];
        }
        std::vector<double> w(kPoints);
        double most = 0;
        for (std::size_t k = 0; k < kPoints; ++k) {
          w[k] = v[k] + move[k];
          most = std::max(most, std::fabs(w[k] - v[k]));
        }
        const auto at = [&](std::size_t k) { return w[k]; };
        const double full = narrow.Sum(at);
        if (const auto near = narrow.Near(trace, at, most)) {
          ++read;
          counted += full > 0;
          EXPECT_TRUE(SameBits(*near, full)) << "sum " << sum << ", move " << size << ": " << *near << " for " << full;
        } else {
          ++scanned;
        }
      }
  }
  // About half the moves are read from the trace, counted boosts among them; the larger
  // ones and those at a tie need a scan.
  EXPECT_GT(read, 3000);
  EXPECT_GT(counted, 1500);
  EXPECT_GT(scanned, 2000);
}

// A boost just under the height that counts, lifted over it by the move: the trace never
// measured its width, so only a scan can.
TEST(Narrowness, ABoostLiftedToTheHeightThatCountsIsScanned) {
  const std::vector<double> logF = Octaves();
  const BoostNarrowness narrow{logF, kMinBoostWidth};
  std::vector<double> v = Bumps(logF, {{kWideFrom, 10.0, 0.05}});
  const std::size_t top = std::size_t(std::max_element(v.begin(), v.end()) - v.begin());
  for (double& x : v) x *= (kWideFrom - 1e-6) / v[top];
  BoostNarrowness::Trace trace;
  narrow.TraceOf([&](std::size_t k) { return v[k]; }, trace);
  ASSERT_EQ(trace.sum, 0.0);
  std::vector<double> w = v;
  for (double& x : w) x *= (kWideFrom + 1e-6) / v[top];
  const auto at = [&](std::size_t k) { return w[k]; };
  EXPECT_GT(narrow.Sum(at), 0.0);
  EXPECT_FALSE(narrow.Near(trace, at, 3e-6).has_value());
}
