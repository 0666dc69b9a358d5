#pragma once
// A slot's plug-in settings and coefficients to a processor, and the coefficients back.
// What travels depends on the slot's plug-in kind; nothing is validated. The callers make
// new settings active with the apply command of their own flow.

#include <cstdint>

#include "link/plugin/app_image.h"

namespace app {
inline constexpr std::int32_t kFirHeadAddress = 4096;
inline constexpr std::int32_t kPairHeadAddress = 4096 + kPairHeadOffset;  // 4184
inline constexpr std::int32_t kCoefAddress = 0x6800;
inline constexpr std::int32_t kUnitCoefAddress[kPairUnits] = {0x6800, 0x6800 + kPairCoefBytes};
}  // namespace app

// Everything of the slot's kind: kind 0 the FIR head (from the AppFirRecord, also copied
// into the image) then the taps; kind 1 the pair head then both units' taps; kind 2 the
// Rta60Block; kind 3 the DynEqBlock. False at the first failure, and false without
// sending for a kind outside 0..3.
bool WriteAppParameters(std::int16_t slot);
// The coefficient block of kind 0 (1536 taps at 0x6800) or kind 1 (unit 0 at 0x6800,
// then unit 1 at 0x7100 unless unit 0 failed). False for other kinds.
bool WriteAppFir(std::int16_t slot);
// Reads the coefficient block of kind 0 or 1 into the slot's taps and recomputes the
// curves; true without an exchange for other kinds. A read that did not count leaves the
// taps as they were (kind 1: unit 0 stays replaced when unit 1's reads fail).
bool ReadAppFir(std::int16_t slot);
