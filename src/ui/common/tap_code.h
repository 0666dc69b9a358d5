#pragma once
// FIR taps between their values (1.0 = 2^21) and the device's 24-bit two's-complement
// codes, held as the unsigned pattern 0..16777215. Every place where a computed tap
// becomes a code goes through TapToCode, so that no tap wraps to the other sign.

#include <cstdint>

namespace ui {

inline constexpr double kTapScale = 2097152.0;          // 2^21, the code of +1.0
inline constexpr std::int32_t kTapCodeMax = 0x7FFFFF;   // just under +4.0
inline constexpr std::int32_t kTapCodeMin = -0x800000;  // -4.0, pattern 0x800000

// The code of a tap value: tap x 2^21 rounded half-to-even, held at the largest code of
// its sign outside -4.0 .. 4.0 - 2^-21, as the unsigned 24-bit pattern. 0 for NaN.
std::int32_t TapToCode(double tap);

// The value of a code: its low 24 bits as a two's-complement number / 2^21, so that the
// pattern (0x800000 and above negative) and a sign-extended negative number agree.
double TapCodeToValue(std::int32_t code);

}  // namespace ui
