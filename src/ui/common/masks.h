#pragma once
// Single bits of the big-endian masks held in device images (mute, bypass, link and
// lock masks, flag bytes). A mask is four bytes b3 b2 b1 b0; bits 0..7 are in b0.

#include <array>
#include <cstdint>

// Bit n of a byte, and a byte with bit n cleared.
inline constexpr std::array<std::int32_t, 8> BitMasks{1, 2, 4, 8, 16, 32, 64, 128};
inline constexpr std::array<std::int32_t, 8> BitClearMasks{254, 253, 251, 247,
                                                           239, 223, 191, 127};

// 1 when bit 0..31 is set, else 0 (also for a bit outside 0..31).
std::int16_t TestMaskBit(std::int16_t bit, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1,
                         std::uint8_t b0);

// Copies the mask into WordScratch[0..3] and sets the bit there when value is 1, clears
// it for any other value. A bit outside 0..31 leaves the copy unchanged.
void SetMaskBit(std::int16_t bit, std::int16_t value, std::uint8_t b3, std::uint8_t b2,
                std::uint8_t b1, std::uint8_t b0);
