#pragma once
// Small number procedures shared by the device link and every window: rounding, band
// width and Q, the FIR tap-count code, short number texts, big-endian words into the
// command scratch and the main tap of an impulse response.

#include <QString>
#include <cstdint>
#include <span>

namespace ui {

// x rounded to `decimals` decimals; a value exactly half-way goes to the even neighbour
// (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double x, int decimals = 0);

}  // namespace ui

// log10(x); -200 when x is 0, negative or not a number. Never fails.
double SafeLog10(double x);

// Width in octaves to Q, one decimal; 128 when the width gives no Q (0 octaves).
double OctavesToQ(double octaves);

// Q to width in octaves, 2 decimals below Q 10 and 3 from 10 up; 0.0001 when Q gives no
// width (Q 0).
double QToOctaves(double q);

// Code 0..8 of the FIR tap counts 256, 288, ..., 512; every other count gives 8.
std::int16_t FirTapCountToIndex(std::uint8_t high, std::uint8_t low);

// Decimal text with a "0" in front when the number is 9 or less (5 -> "05", -3 -> "0-3").
QString FormatTwoDigits(std::int16_t number);
QString FormatTwoDigitsRef(const std::int16_t& number);

// Two upper-case hexadecimal digits (10 -> "0A").
QString FormatHexByte(std::uint8_t value);

// The value rounded half-to-even, modulo 2^32, as a big-endian word in
// WordScratch[position..position + 3]. Throws std::out_of_range when the four bytes do
// not fit.
void StoreWordBE(double value, std::int16_t position);

// Index of the main tap: the first largest positive sample, or the first most negative
// one when it is more than twice as large as that and does not come after it.
std::int32_t FindImpulsePeak(std::span<const double> a);
