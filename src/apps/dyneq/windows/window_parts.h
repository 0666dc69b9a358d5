#pragma once
// Small pieces the dynamic EQ windows share: twips rectangles and the back colour of their
// controls.

#include <QRect>
#include <cstdint>

#include "ui/common/display.h"

namespace apps::dyneq {

inline QRect Tw(int left, int top, int width, int height) {
  return {ui::TwipsToPixels(left), ui::TwipsToPixels(top), ui::TwipsToPixels(width),
          ui::TwipsToPixels(height)};
}
inline constexpr std::int32_t kControlBack = 0x141414;

}  // namespace apps::dyneq
