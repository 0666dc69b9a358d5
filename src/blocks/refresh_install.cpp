#include "blocks/refresh_install.h"

#include "blocks/fir_blocks.h"
#include "blocks/refresh.h"
#include "devices/hooks.h"

namespace blocks {

void InstallRefreshHooks() {
  devices::AutoUpdateHooks& h = devices::Hooks.AutoUpdate;
  h.FirByp = AutoUpdateFirByp;
  h.RefreshEditDevice = RefreshEditDevice;
  // The tool windows' hooks are the re-read's (InstallRereadHooks).
}

}  // namespace blocks
