/*
 * Holds the tap buffer and count as globals, emptied together.
 */
#include "apps/firplugin/state.h"

std::vector<double> AppFirTapBuffer;
std::int16_t AppFirTapCount = 0;

void ResetFirPluginState() {
  AppFirTapBuffer.clear();
  AppFirTapCount = 0;
}
