/*
 * Puts the factory program into a device slot and brings the editor in line with it.
 * RecallFactoryProgram picks the online or offline path by the connected flag; both work on the
 * slot's records, and RefreshAfterRecall then updates the tile and controls from the slot.
 */
#include "editor/factory_recall.h"

#include "blocks/eq_compare.h"
#include "devices/device_slots.h"
#include "devices/state.h"
#include "editor/editor_calls.h"
#include "filters/channel_sum.h"
#include "link/device_memory.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "link/plugin/head.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "ui/common/hook.h"

namespace editor {

namespace {

std::int16_t Result(bool ok) { return ok ? 0 : -1; }

bool HasPlugin(std::int16_t slot) {
  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  return model >= 5 && model <= 14;
}

void RefreshAfterRecall(std::int16_t slot) {
  FirRecord& fir = FirTable[std::size_t(slot)];
  fir.OutPresetChanged.fill(0);
  // Filling the controls must not send their values back to the device, so the refresh calls stay
  // between this line and the reset to 0.
  SuppressSend = -1;
  LoadTileState(slot);
  for (std::int16_t ch = 0; ch < 12; ++ch) {
    fir.ResponseStale[std::size_t(ch)] = -1;
    blocks::MarkEqEdited(slot, ch);
  }
  hook::Need(Calls.RefreshEditDevice)(slot);
  if (SelectedPage[std::size_t(slot)] < 12) {
    hook::Need(Layout.RefreshChannelControls)(slot);
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
  }
  SuppressSend = 0;
}

}  // namespace

void FactoryRecallOnline(std::int16_t slot) {
  // Each step overwrites LastLinkResult, so at the end it tells only how the last step went.
  LastLinkResult = SendDeviceCommand(slot, CmdRecallFactory);
  LastLinkResult = Result(ReadCurrentProgram(slot, 0));
  for (std::int16_t i = 0; i < InputCountOf(slot); ++i) LastLinkResult = Result(ReadChannelFir(slot, i));
  // Outputs start at channel 4 whatever the number of inputs: 8 outputs are channels 4 to 11.
  for (std::int16_t i = 4; i < 4 + OutputCountOf(slot); ++i) LastLinkResult = Result(ReadChannelFir(slot, i));
  RefreshDeviceName(slot);
  if (HasPlugin(slot)) LastLinkResult = Result(ReadAppHeader(slot));
}

void FactoryRecallOffline(std::int16_t slot) {
  ProgramRecord& own = ProgramTable[std::size_t(slot)];
  SetProgramDefaults(slot, 1, DeviceTable[std::size_t(slot)].ModelType);
  ProgramRecord& spare = ProgramSpare;
  const std::uint8_t keep = HeaderTable[std::size_t(slot)].HdrRecallOptions();
  if (keep & 0x01) spare.InpMuteMask() = own.InpMuteMask();
  // Bit 0x08 wins over 0x04: options 0x0C give an output mute mask of 255 instead of keeping the
  // old one.
  if (keep & 0x08)
    spare.OutMuteMask() = 255;
  else if (keep & 0x04)
    spare.OutMuteMask() = own.OutMuteMask();
  if (keep & 0x10) {
    spare.InpLinkMask() = own.InpLinkMask();
    spare.OutLinkMask() = own.OutLinkMask();
    spare.InpLinkGainMode() = own.InpLinkGainMode();
    spare.OutLinkGainMode() = own.OutLinkGainMode();
  }
  // Must follow the merges above, which still read the old masks from this record.
  own = spare;
  for (std::int16_t ch = 0; ch < 12; ++ch) SetFlatFir(slot, ch);
  if (HasPlugin(slot)) {
    SetAppFirDefaults(slot);
    SetAppDefaults(slot, 0);
    SetAppDefaults(slot, 1);
    SetRta60Defaults(slot);
    SetDynEqDefaults(slot);
  }
}

void RecallFactoryProgram(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  if (DeviceTable[std::size_t(slot)].Connected != 0)
    FactoryRecallOnline(slot);
  else
    FactoryRecallOffline(slot);
  RefreshAfterRecall(slot);
}

}  // namespace editor
