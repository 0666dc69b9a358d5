#pragma once
// Small pieces the program windows share: twips to pixels (rounded), language texts and the
// colours of a ticked and an unticked caption.

#include <QLatin1String>
#include <QString>
#include <cstdint>

#include "ui/common/display.h"
#include "ui/language/language.h"

namespace programs_windows {

inline int Px(int twips) { return (twips + ui::kTwipsPerPixel / 2) / ui::kTwipsPerPixel; }
inline QString T(const char* key) { return GetLangText(QLatin1String(key)); }
inline constexpr std::uint32_t kTicked = 0x1CA0FA, kUnticked = 0xC0C0C0;

}  // namespace programs_windows
