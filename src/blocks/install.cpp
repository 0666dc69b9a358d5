/*
 * Connects block editing to the device and FIR layers by filling their hook tables, after creating
 * the EQ compare table that the memory hooks belong with.
 */
#include "blocks/install.h"

#include "blocks/common.h"
#include "blocks/eq_compare.h"
#include "blocks/levels.h"
#include "blocks/refresh_install.h"
#include "blocks/reread_hooks.h"
#include "devices/hooks.h"
#include "fir/device_writes.h"
#include "fir/hooks.h"
#include "fir/output_fir.h"
#include "fir/xal.h"

namespace blocks {

void InstallBlockHooks() {
  InitEqCompareTable();
  devices::Hooks.ShowMuteState = ShowEditorMuteState;
  devices::Hooks.LoadMute = LoadMute;
  devices::Hooks.LinkLoadMute = LinkLoadMute;
  devices::Hooks.AllocEqMemories = AllocEqMemories;
  devices::Hooks.FreeEqMemories = FreeEqMemories;
  InstallRereadHooks();
  InstallRefreshHooks();
  devices::Hooks.LoadOutputFir = LoadOutputFir;
  devices::Hooks.LoadXalCrossover = LoadXalCrossover;
  fir::InstallImageHooks();
  // The lambda gives the hook a plain two-argument function that forwards slot and channel to
  // SetEdited.
  fir::Hooks.MarkEdited = [](std::int16_t slot, std::int16_t ch) { SetEdited(slot, ch); };
}

}  // namespace blocks
