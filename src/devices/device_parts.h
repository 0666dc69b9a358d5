#pragma once
// Small pieces the device files share: language texts, a bit of a byte, whether a slot is
// in use, and calling a hook that may be empty.

#include <QString>
#include <cstddef>

#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "ui/language/language.h"

namespace devices_parts {

inline QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
inline bool Bit(int byte, int bit) { return ((byte >> bit) & 1) != 0; }
inline bool InUse(int slot) { return IsDeviceSlot(slot) && DeviceTable[std::size_t(slot)].InUse != 0; }

template <class F>
void Call(const F& f, auto... args) {
  if (f) f(args...);
}

}  // namespace devices_parts
