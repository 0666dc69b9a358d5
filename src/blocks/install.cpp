#include "blocks/install.h"

#include "blocks/eq_compare.h"
#include "blocks/levels.h"
#include "devices/hooks.h"

namespace blocks {

void InstallBlockHooks() {
  InitEqCompareTable();
  devices::Hooks.ShowMuteState = ShowEditorMuteState;
  devices::Hooks.LoadMute = LoadMute;
  devices::Hooks.LinkLoadMute = LinkLoadMute;
  devices::Hooks.AllocEqMemories = AllocEqMemories;
  devices::Hooks.FreeEqMemories = FreeEqMemories;
}

}  // namespace blocks
