#pragma once
// The start-up's installation of the hooks that the lower layers leave waiting.

#include "filters/hooks.h"

#include <cstdint>
#include <optional>

namespace shell {

// Plug-in records and curves of a slot for the channel sum; nothing for a slot outside
// 1..32 or a model without a plug-in.
std::optional<filters::PluginCurves> PluginCurvesOf(std::int16_t slot);

// Installs the plug-in defaults, the channel sum's plug-in curves and block editing's
// device hooks (with the EQ memory table). The main window
// installs its own (lang::MainWindow, CreatePopupMenuItemsHook, the shared menus) and the
// device layer's (InstallDeviceWindows: the input count of the current device, the
// window-state questions, the tiles).
void InstallStartupHooks();

}  // namespace shell
