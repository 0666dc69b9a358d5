/*
 * Checks the helpers that read and change one bit of a 32-bit mask held as four bytes, highest
 * byte first. TestMaskBit returns its answer, while SetMaskBit leaves the changed copy in the
 * shared WordScratch, which is why the scratch is reset before each case.
 */
#include "ui/common/masks.h"
#include "ui/common/state.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Bytes = std::array<std::uint8_t, 4>;  // b3 b2 b1 b0

TEST(MaskBits, TestFindsTheBitInItsByte) {
  // Bit 9 is bit 1 of b1, hence 0x02 in the third place. Bits 32 and -1 lie outside the mask and
  // read as 0 even when every bit is set.
  const std::tuple<int, Bytes, int> cases[] = {
      {9, {0, 0, 0x02, 0x00}, 1},  {1, {0, 0, 0x02, 0x00}, 0},
      {0, {0, 0, 0, 0x01}, 1},     {7, {0, 0, 0, 0x80}, 1},
      {16, {0, 0x01, 0, 0}, 1},    {31, {0x80, 0, 0, 0}, 1},
      {24, {0xFE, 0xFF, 0xFF, 0xFF}, 0}, {0, {0xFF, 0xFF, 0xFF, 0xFE}, 0},
      {32, {255, 255, 255, 255}, 0}, {-1, {255, 255, 255, 255}, 0},
  };
  for (const auto& [bit, m, want] : cases)
    EXPECT_EQ(TestMaskBit(std::int16_t(bit), m[0], m[1], m[2], m[3]), want) << bit;
}

TEST(MaskBits, SetLeavesTheNewMaskInTheScratch) {
  const std::tuple<int, int, Bytes, Bytes> cases[] = {
      {0, 1, {0x12, 0x34, 0x56, 0x78}, {0x12, 0x34, 0x56, 0x79}},
      {31, 0, {0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF}},
      {3, 2, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xF7}},   // only 1 sets
      {3, -1, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xF7}},
      {10, 1, {0, 0, 0, 0}, {0, 0, 0x04, 0}},
      {17, 1, {0, 0, 0, 0}, {0, 0x02, 0, 0}},
      {40, 1, {0x01, 0x02, 0x03, 0x04}, {0x01, 0x02, 0x03, 0x04}},  // outside: a plain copy
  };
  for (const auto& [bit, value, in, want] : cases) {
    ResetCommonState();
    // A marker behind the mask: SetMaskBit may write bytes 0 to 3 only.
    WordScratch[4] = 0xAA;
    SetMaskBit(std::int16_t(bit), std::int16_t(value), in[0], in[1], in[2], in[3]);
    EXPECT_EQ((Bytes{WordScratch[0], WordScratch[1], WordScratch[2], WordScratch[3]}), want)
        << bit;
    EXPECT_EQ(WordScratch[4], 0xAA);
  }
  ResetCommonState();
}

TEST(MaskBits, ByteMaskTables) {
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(BitMasks[n], 1 << n);
    EXPECT_EQ(BitClearMasks[n], 255 - (1 << n));
  }
  EXPECT_EQ(BitMasks[7], 128);
  EXPECT_EQ(BitClearMasks[7], 127);
}

}  // namespace
