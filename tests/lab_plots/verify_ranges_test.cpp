#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lab/plots/verify_ranges.h"

using lab::plots::FittedRange;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct FitCase {
  int view;  // 1 magnitude, 3 unwrapped phase, 4 group delay
  std::vector<double> a, b;
  FittedRange want;
};

std::optional<FittedRange> Fit(const FitCase& c) {
  const std::span<const double> arrays[2] = {c.a, c.b};
  if (c.view == 1) return lab::plots::FitMagnRange(arrays);
  if (c.view == 3) return lab::plots::FitUnwrapRange(arrays);
  return lab::plots::FitGroupDlyRange(arrays);
}

}  // namespace

TEST(VerifyFits, ZoomAllBoundsOverEveryArray) {
  const FitCase cases[] = {
      {1, {-3.4, 0}, {2.6}, {-4, 4}},
      {1, {2, 5}, {3}, {-1, 6}},  // the minimum starts at 0
      {1, {-1.5}, {0}, {-2, 1}},  // halves to even
      {1, {0}, {0}, {-1, 1}},     // placeholders only
      {3, {-200, 40}, {1000}, {-360, 1080}},
      {3, {30, 500}, {100}, {-180, 540}},
      {3, {0}, {0}, {-180, 180}},
      {4, {2, 25}, {10}, {-10, 30}},
      {4, {-12, 4}, {0}, {-20, 10}},
      {4, {12, 15}, {13}, {0, 20}},  // a minimum of 0 or more stays below the data
      {4, {0}, {0}, {-10, 10}},
      {1, {kInf, -2.2, NAN}, {-kInf}, {-3, 1}},  // non-finite samples are skipped
      {4, {kInf, 31}, {NAN}, {20, 40}},
  };
  for (const FitCase& c : cases) {
    const auto r = Fit(c);
    ASSERT_TRUE(r) << "view " << c.view;
    EXPECT_EQ(*r, c.want) << "view " << c.view << " from " << c.a.front();
  }
}
