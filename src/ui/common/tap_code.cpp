#include "ui/common/tap_code.h"

#include <algorithm>
#include <cmath>

#include "ui/common/numbers.h"

namespace ui {

std::int32_t TapToCode(double tap) {
  if (std::isnan(tap)) return 0;
  // Clamp before rounding: infinities and huge values stay out of the integer range.
  const double scaled = std::clamp(tap * kTapScale, double(kTapCodeMin), double(kTapCodeMax));
  const auto v = static_cast<std::int32_t>(RoundHalfEven(scaled, 0));
  return v < 0 ? v + 0x1000000 : v;
}

double TapCodeToValue(std::int32_t code) {
  std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(code) & 0xFFFFFFu);
  if (v > kTapCodeMax) v -= 0x1000000;
  return v / kTapScale;
}

}  // namespace ui
