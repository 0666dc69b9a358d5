/*
 * Holds the installed hooks and tile contents, and resets both.
 */
#include "devices/hooks.h"

namespace devices {

DeviceHooks Hooks;
std::array<TileView, 33> TileViews;

void ResetDeviceHooks() {
  Hooks = DeviceHooks{};
  TileViews.fill(TileView{});
}

}  // namespace devices
