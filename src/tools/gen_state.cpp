/*
 * Defines the tool windows' shared event guard and clears it.
 */
#include "tools/gen_state.h"

std::array<std::int16_t, 1> FormOpenFlags{};

namespace tools {
void ResetGenState() { FormOpenFlags = {}; }
}  // namespace tools
