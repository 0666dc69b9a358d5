/*
 * Checks the conversion between a filter tap and its 24-bit two's complement code, where 1.0 is
 * 2^21 and the range runs from -4.0 to just under 4.0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/common/tap_code.h"

namespace {

TEST(TapCode, QuantisesAndSaturatesAtEachSign) {
  struct Case {
    double tap;
    std::int32_t code;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 3.9999995 times 2^21 is about 8388606.95, which rounds to 0x7FFFFF. Halves go to the even
  // code, so 1.5 and 2.5 steps both give 2.
  const Case cases[] = {
      {0.0, 0},
      {1.0, 0x200000},
      {-1.0, 0xE00000},
      {3.9999995, 0x7FFFFF},   // rounds to the largest positive code
      {-3.9999995, 0x800001},
      {4.0, 0x7FFFFF},         // would wrap to -4.0 without saturation
      {-4.0, 0x800000},        // the largest negative code, exactly
      {1000.0, 0x7FFFFF},
      {-1000.0, 0x800000},
      {inf, 0x7FFFFF},
      {-inf, 0x800000},
      {std::nan(""), 0},
      {0.5 / 2097152.0, 0},    // half-way: to the even neighbour
      {1.5 / 2097152.0, 2},
      {2.5 / 2097152.0, 2},
      {-0.5 / 2097152.0, 0},
      {-1.5 / 2097152.0, 0xFFFFFE},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::TapToCode(c.tap), c.code) << c.tap;
}

TEST(TapCode, CodesReadBackAsSignedValues) {
  EXPECT_EQ(ui::TapCodeToValue(0x200000), 1.0);
  // 2^24 - 2^21 is 0xE00000, the pattern of -1.0.
  EXPECT_EQ(ui::TapCodeToValue((1 << 24) - (1 << 21)), -1.0);
  EXPECT_EQ(ui::TapCodeToValue(0x7FFFFF), 8388607.0 / 2097152.0);
  EXPECT_EQ(ui::TapCodeToValue(0x800000), -4.0);
  EXPECT_EQ(ui::TapCodeToValue(0xFFFFFF), -1.0 / 2097152.0);
  EXPECT_EQ(ui::TapCodeToValue(-1), -1.0 / 2097152.0);  // sign-extended
  // These values are whole multiples of 2^-21, so the trip loses nothing.
  for (double t : {0.25, -0.75, 3.5, -4.0})
    EXPECT_EQ(ui::TapCodeToValue(ui::TapToCode(t)), t);
}

}  // namespace
