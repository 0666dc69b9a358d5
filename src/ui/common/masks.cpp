/*
 * Tests or changes one bit of a mask passed as four bytes, high byte first; a changed mask is left
 * in WordScratch, where the next writer overwrites it.
 */
#include "ui/common/masks.h"

#include "ui/common/state.h"

std::int16_t TestMaskBit(std::int16_t bit, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1,
                         std::uint8_t b0) {
  if (bit < 0 || bit > 31) return 0;
  const std::uint8_t bytes[4] = {b0, b1, b2, b3};
  return (BitMasks[bit % 8] & bytes[bit / 8]) != 0 ? 1 : 0;
}

void SetMaskBit(std::int16_t bit, std::int16_t value, std::uint8_t b3, std::uint8_t b2,
                std::uint8_t b1, std::uint8_t b0) {
  WordScratch[0] = b3;
  WordScratch[1] = b2;
  WordScratch[2] = b1;
  WordScratch[3] = b0;
  if (bit < 0 || bit > 31) return;
  // Bit 10 is bit 2 of b1: 10 / 8 = 1 selects position 2.
  std::uint8_t& byte = WordScratch[3 - bit / 8];  // b0 sits at position 3
  const int n = bit % 8;
  byte = std::uint8_t(value == 1 ? (byte | BitMasks[n]) : (byte & BitClearMasks[n]));
}
