/*
 * Fills two hook tables, the device management's and the editor window's, with forwarding lambdas,
 * so that code which does not link to the editor still reaches its procedures.
 * RefreshChannelControls and ApplyEditorLocks are entered in both tables and behave alike from
 * either side.
 */
#include "editor/layout_install.h"

#include "devices/hooks.h"
#include "editor/editor_calls.h"
#include "editor/layout.h"
#include "editor/latency.h"
#include "editor/locks.h"
#include "editor/refresh.h"
#include "ui/controls/state.h"

namespace editor {

void InstallLayoutHooks() {
  devices::AutoUpdateHooks& a = devices::Hooks.AutoUpdate;
  a.ApplyEditorLocks = [](std::int16_t slot) { ApplyEditorLocks(slot); };
  a.RefreshChannelNames = [](std::int16_t slot) { RefreshChannelNames(slot); };
  a.RefreshChannelControls = [](std::int16_t slot) { RefreshChannelControls(slot); };
  a.ApplyLatencyLink = [](std::int16_t slot) { ApplyLatencyLink(slot); };

  Layout.ArrangeEditorLayout = [](std::int16_t slot) { ArrangeEditorLayout(slot); };
  Layout.RefreshChannelControls = [](std::int16_t slot) { RefreshChannelControls(slot); };
  Layout.ApplyEditorLocks = [](std::int16_t slot) { ApplyEditorLocks(slot); };
  Layout.ApplyLevelsPageLocks = [](std::int16_t slot) { ApplyLevelsPageLocks(slot); };
  Layout.ApplyRoutingPageLocks = [](std::int16_t slot) { ApplyRoutingPageLocks(slot); };
  Layout.AlignOutputLatency = [](std::int16_t slot) { AlignOutputLatency(slot); };
  // This hook takes no slot, so CurrentDevice is read at each call, not when the hook is
  // installed.
  Layout.RefreshChannelNames = [] { RefreshChannelNames(CurrentDevice); };
}

}  // namespace editor
