/*
 * Defines the shared exchange result and its reset to 0.
 */
#include "link/state.h"

std::int16_t LastLinkResult = 0;

void ResetLinkState() { LastLinkResult = 0; }
