#pragma once
// Small pieces the device editor's window files share: Latin-1 names, language texts, the
// twips a pixel, the colours of their captions and the channel shown.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "devices/state.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace editor {

inline QString S(const char* s) { return QString::fromLatin1(s); }
inline QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
inline constexpr double kTw = ui::kTwipsPerPixel;
// Command captions: lit while their command runs, grey otherwise.
inline constexpr std::int32_t kActive = 0x80FF, kIdle = 0xC0C0C0;
// The back colour of the window's panels.
inline constexpr std::int32_t kBack = 0x141414;

// The channel the window shows, -1 with no device.
inline int ShownChannel() {
  const std::int16_t s = CurrentDevice;
  return (s >= 1 && s <= 32) ? SelectedChannel[std::size_t(s)] : -1;
}

}  // namespace editor
