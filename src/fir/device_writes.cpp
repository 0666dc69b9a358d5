/*
 * Sends FIR-related bytes of the current program to the device, and gives the image layer its
 * callbacks for refreshing or clearing FIR curves. The device writes take their bytes as given or
 * from ProgramTable, so the table must be updated before WriteOutFirExtra is called.
 */
#include "fir/device_writes.h"

#include <algorithm>
#include <array>

#include "filters/state.h"
#include "fir/fir_response.h"
#include "link/blocks.h"
#include "link/image/hooks.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/state.h"

namespace fir {

bool WriteProgramBytes(std::int16_t slot, std::int32_t imageOffset, std::span<const std::uint8_t> data) {
  const bool ok = WriteDeviceBlock(slot, image::ProgramFieldAddress(imageOffset), data);
  // Overwritten by every call, so it tells only about the latest block.
  LastLinkResult = ok ? 0 : -1;
  return ok;
}

bool WriteOutFirExtra(std::int16_t slot) {
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  std::array<std::uint8_t, 17> extra{};
  for (int i = 0; i < 8; ++i) {
    // Output 3, for example, has its high byte at 3 and its low byte at 11.
    extra[std::size_t(i)] = p.OutFirLatencyHigh(i);
    extra[std::size_t(8 + i)] = p.OutFirLatencyLow(i);
  }
  extra[16] = p.OutFirFlags();
  return WriteProgramBytes(slot, PrgOutFirExtraOffset, extra);
}

void ClearFirCurves(std::int16_t slot, std::int16_t channel) {
  if (!image::IsValidSlot(slot) || channel < 0 || channel >= image::kChannelCount) return;
  auto m = FirCurveMagnitude.Write(slot, channel);
  auto p = FirCurvePhase.Write(slot, channel);
  std::fill(m.begin(), m.end(), 0.0f);
  std::fill(p.begin(), p.end(), 0.0f);
}

void InstallImageHooks() {
  image::Hooks.FirResponse = CalcFirResponse;
  image::Hooks.ClearFirCurves = ClearFirCurves;
}

}  // namespace fir
