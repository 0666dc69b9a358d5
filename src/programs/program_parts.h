#pragma once
// Small pieces the program files share: language texts, a line break, and what a slot's
// device is.

#include <QLatin1String>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "ui/language/language.h"

namespace programs {

inline QString T(const char* key) { return GetLangText(QLatin1String(key)); }
inline QString Crlf() { return QStringLiteral("\r\n"); }
inline bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected == -1; }
// The models with a plug-in (5 to 14).
inline bool HasPlugin(std::int16_t slot) {
  const std::int16_t m = DeviceTable[std::size_t(slot)].ModelType;
  return m >= 5 && m <= 14;
}
// Model 5 and every later one, as the backups count them.
inline bool HasPluginOrNewer(std::int16_t slot) { return DeviceTable[std::size_t(slot)].ModelType >= 5; }

}  // namespace programs
