/*
 * Holds the shared hook table and keeps the ZOV mode locally, starting at 0, while its hooks are
 * unset.
 */
#include "lab/shell/hooks.h"

namespace lab {

LabHooks Hooks;

namespace {
std::int32_t FallbackAeqMode = 0;
}

std::int32_t CurrentAeqMode() { return Hooks.AeqMode ? Hooks.AeqMode() : FallbackAeqMode; }

void StoreAeqMode(std::int32_t mode) {
  if (Hooks.SetAeqMode)
    Hooks.SetAeqMode(mode);
  else
    FallbackAeqMode = mode;
}

}  // namespace lab
