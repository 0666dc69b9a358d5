#pragma once
// Small pieces the main window's files share: language texts and whether a slot's device
// is connected.

#include <QString>
#include <cstddef>

#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "ui/language/language.h"

namespace shell {

inline QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
inline bool Connected(int slot) { return DeviceTable[std::size_t(slot)].Connected == -1; }

}  // namespace shell
