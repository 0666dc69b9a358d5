/*
 * Rounds, converts and formats small numbers, and finds the main tap of an impulse. OctavesToQ,
 * QToOctaves and StoreWordBE pass their results through RoundHalfEven. Shared state is touched by
 * StoreWordBE alone, which writes four bytes of WordScratch.
 */
#include "ui/common/numbers.h"

#include <cmath>
#include <stdexcept>

#include "ui/common/state.h"

namespace ui {

double RoundHalfEven(double x, int decimals) {
  if (!std::isfinite(x)) return x;
  const double scale = std::pow(10.0, decimals);
  const double s = x * scale;
  double r = std::floor(s);
  const double rest = s - r;
  // Because r is a floor, ties work below zero too: -2.5 gives r = -3 and rest 0.5, and the odd r
  // moves up to -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return r / scale;
}

}  // namespace ui

double SafeLog10(double x) {
  if (!(x > 0.0)) return -200.0;  // also catches NaN
  return std::log(x) / std::log(10.0);
}

double OctavesToQ(double octaves) {
  const double p = std::pow(2.0, octaves);
  const double q = std::sqrt(p) / (p - 1.0);
  if (!std::isfinite(q)) return 128.0;
  return ui::RoundHalfEven(q, 1);
}

double QToOctaves(double q) {
  constexpr double kFailed = 0.0001;
  if (q == 0.0 || !std::isfinite(q)) return kFailed;
  const double q2 = q * q;
  const double r = (2.0 * q2 + 1.0) / q2;
  // Solves the OctavesToQ formula for 2^octaves: with q2 = 2, r is 2.5 and x is 1.25 + 0.75 = 2,
  // which is one octave.
  const double x = (2.0 * q2 + 1.0) / (2.0 * q2) + std::sqrt(r * r / 4.0 - 1.0);
  if (!std::isfinite(x)) return kFailed;
  const double n = SafeLog10(x) / SafeLog10(2.0);
  if (!std::isfinite(n)) return kFailed;
  return ui::RoundHalfEven(n, q < 10.0 ? 2 : 3);
}

std::int16_t FirTapCountToIndex(std::uint8_t high, std::uint8_t low) {
  // 32-bit arithmetic: a high byte of 128 or more is just another unlisted count.
  const std::int32_t n = std::int32_t{high} * 256 + low;
  for (std::int16_t i = 0; i <= 8; ++i)
    if (256 + 32 * i == n) return i;
  return 8;
}

QString FormatTwoDigits(std::int16_t number) {
  QString t = QString::number(number);
  if (number <= 9) t.prepend(QLatin1Char('0'));
  return t;
}

QString FormatTwoDigitsRef(const std::int16_t& number) { return FormatTwoDigits(number); }

QString FormatHexByte(std::uint8_t value) {
  return QStringLiteral("%1").arg(unsigned(value), 2, 16, QLatin1Char('0')).toUpper();
}

void StoreWordBE(double value, std::int16_t position) {
  // Checked before any byte is written; with 31 bytes of scratch the last position that fits is
  // 27.
  if (position < 0 || std::size_t(position) + 4 > WordScratch.size())
    throw std::out_of_range("StoreWordBE: position outside the scratch");
  const double v = ui::RoundHalfEven(value, 0);
  // Exact: fmod of an integral double by 2^32 is integral and below 2^32 in magnitude.
  double m = std::isfinite(v) ? std::fmod(v, 4294967296.0) : 0.0;
  // Brings negatives into the unsigned range, so -1 becomes 4294967295 and is stored as four 0xFF
  // bytes.
  if (m < 0) m += 4294967296.0;
  const auto word = static_cast<std::uint32_t>(m);
  for (int k = 0; k < 4; ++k)
    WordScratch[std::size_t(position) + k] = std::uint8_t(word >> (24 - 8 * k));
}

std::int32_t FindImpulsePeak(std::span<const double> a) {
  // Starting at 0 with strict comparisons keeps the first of equal peaks and gives index 0 for an
  // empty or all-zero span.
  double max = 0, min = 0;
  std::int32_t maxIndex = 0, minIndex = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] > max) {
      max = a[i];
      maxIndex = std::int32_t(i);
    } else if (a[i] < min) {
      min = a[i];
      minIndex = std::int32_t(i);
    }
  }
  // With max 0.4 and min -1.0 the negative peak wins, as 0.4 is below 0.5, provided it comes no
  // later than the positive one.
  return (max < -0.5 * min && minIndex <= maxIndex) ? minIndex : maxIndex;
}
