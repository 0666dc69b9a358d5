#include "editor/layout_install.h"

#include "devices/hooks.h"
#include "editor/latency.h"
#include "editor/locks.h"
#include "editor/refresh.h"

namespace editor {

void InstallLayoutHooks() {
  devices::AutoUpdateHooks& a = devices::Hooks.AutoUpdate;
  a.ApplyEditorLocks = [](std::int16_t slot) { ApplyEditorLocks(slot); };
  a.RefreshChannelNames = [](std::int16_t slot) { RefreshChannelNames(slot); };
  a.RefreshChannelControls = [](std::int16_t slot) { RefreshChannelControls(slot); };
  a.ApplyLatencyLink = [](std::int16_t slot) { ApplyLatencyLink(slot); };
}

}  // namespace editor
