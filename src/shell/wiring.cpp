/*
 * Connects the lower layers to the device tables at start-up, and gathers one slot's plug-in
 * settings and curves for the channel sum. InstallStartupHooks registers PluginCurvesOf as the
 * hook through which the filters reach those tables.
 */
#include "shell/wiring.h"

#include "blocks/install.h"
#include "link/image/models.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "shell/announce.h"
#include "shell/meter.h"

namespace shell {

namespace {

// Slot 0 exists in the curve banks but is refused here.
bool SlotOk(int slot) { return slot >= 1 && slot < kDeviceSlots; }

std::span<const float> CurveOf(const CurveBank& bank, int slot, int entry) {
  // A curve never computed is left empty: the sum takes it as flat.
  if (!bank.Allocated(slot, entry)) return {};
  return bank.Read(slot, entry);
}

}  // namespace

// The curves are views into the banks, not copies: releasing the slot or clearing a bank leaves
// them dangling, so use the result at once. The slot is checked before it indexes a table.
std::optional<filters::PluginCurves> PluginCurvesOf(std::int16_t slot) {
  if (!SlotOk(slot)) return std::nullopt;
  const int model = DeviceTable[std::size_t(slot)].ModelType;
  if (model < 5 || model >= image::kModelTypeCount) return std::nullopt;
  const AppFirRecord& fir = AppFirTable[std::size_t(slot)];
  const AppImage& app = AppTable[std::size_t(slot)];
  filters::PluginCurves c;
  c.FirBypass = fir.Bypass;
  c.FirInput = fir.Input;
  c.UnitInput = {app.PairInput[0], app.PairInput[1]};
  c.UnitBypassMask = app.PairBypass;
  c.FirMagnitude = CurveOf(AppFirCurveMagnitude, slot, 0);
  c.FirPhase = CurveOf(AppFirCurvePhase, slot, 0);
  for (int u = 0; u < 2; ++u) {
    c.UnitMagnitude[std::size_t(u)] = CurveOf(AppFirPairCurveMagnitude, slot, u);
    c.UnitPhase[std::size_t(u)] = CurveOf(AppFirPairCurvePhase, slot, u);
  }
  return c;
}

void InstallStartupHooks() {
  InstallPluginHooks();
  blocks::InstallBlockHooks();
  filters::Hooks.PluginCurvesOf = PluginCurvesOf;
  InstallMeterPoll();
  InstallAnnouncementHandler();
}

}  // namespace shell
