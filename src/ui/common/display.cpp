/*
 * Converts colours by moving bytes: 0x1CA0FA gives red 250, green 160 and blue 28, ignoring bits
 * 24..31.
 */
#include "ui/common/display.h"

namespace ui {

QColor ColorFromBgr(std::uint32_t v) {
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::uint32_t BgrFromColor(const QColor& c) {
  return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) |
         (std::uint32_t(c.blue()) << 16);
}

}  // namespace ui
