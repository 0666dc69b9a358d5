#pragma once
// Colour, size and locale helpers every window uses.

#include <QColor>
#include <cstdint>

namespace ui {

// A colour written &HBBGGRR (blue in the high byte).
QColor ColorFromBgr(std::uint32_t bbggrr);
// The reverse, for colours that are stored or compared as &HBBGGRR.
std::uint32_t BgrFromColor(const QColor& c);

inline constexpr int kTwipsPerPixel = 15;
// Sizes handed to controls are in twips; painting is in pixels.
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// The flat dark design's colours.
namespace colours {
inline constexpr std::uint32_t kBackground = 0x141414;
inline constexpr std::uint32_t kFill = 0x646464;
inline constexpr std::uint32_t kBorder = 0x836352;
inline constexpr std::uint32_t kLit = 0x1CA0FA;
inline constexpr std::uint32_t kText = 0xC0C0C0;
inline constexpr std::uint32_t kTextDisabled = 0x808080;
inline constexpr std::uint32_t kMuted = 0x0000FF;
}  // namespace colours

}  // namespace ui
