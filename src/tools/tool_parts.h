#pragma once
// Small pieces the tools' rule files share: a slot's plug-in image and whether a slot
// number is one.

#include <cstddef>
#include <cstdint>

#include "link/plugin/state.h"

namespace tools {

inline AppImage& A(std::int16_t slot) { return AppTable[std::size_t(slot)]; }
inline bool Valid(std::int16_t slot) { return slot >= 1 && slot <= 32; }

}  // namespace tools
