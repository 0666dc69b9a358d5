/*
 * Defines the shared separator flag and byte scratch, both starting zeroed.
 */
#include "ui/common/state.h"

bool DecimalComma = false;
std::array<std::uint8_t, 31> WordScratch{};

void ResetCommonState() {
  DecimalComma = false;
  WordScratch.fill(0);
}
