/*
 * Fetches the equaliser bands and FIR taps a device holds through the lab bridge, and loads them
 * into a simulated sound card before a run. ReadHeldCorrection returns either a whole decoded
 * reply or nothing; PlayHeldCorrection turns that into taps and bell filters.
 */
#include "lab/measure/held_correction.h"

#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/numeric/bell.h"
#include "platform/numeric/q_table.h"
#include "ui/common/tap_code.h"

namespace lab::measure {

std::optional<HeldCorrection> ReadHeldCorrection(std::int16_t device) {
  if (!ConnectToServer(LabBridgePort)) return std::nullopt;
  QByteArray m(6, '\0');
  m[0] = char(device & 0xFF);
  m[1] = char(HandoverMarker);
  m[2] = char(BridgeReadCorrection);
  if (WriteDataToServer(m, 6, kHeldCorrectionReply, ScaledTimeout(kRequestTimeoutMs)) != 0) return std::nullopt;
  const QByteArray& r = BridgeReplyBuffer;
  const auto at = [&](int i) { return std::uint8_t(r[i]); };
  // The size is tested first because the byte checks after it index into the reply.
  if (r.size() != kHeldCorrectionReply || at(0) != std::uint8_t(device & 0xFF) || at(1) != HandoverMarker ||
      at(2) != BridgeReadCorrection || at(5) != 1)
    return std::nullopt;
  HeldCorrection c;
  // The on flags are inverted in the reply: 0 means on.
  c.PeqOn = at(6) == 0;
  c.FirOn = at(7) == 0;
  const int bands = std::min<int>(at(8), kHeldBandsMax);
  for (int b = 0; b < bands; ++b) {
    std::array<std::uint8_t, 5> band{};
    for (int i = 0; i < 5; ++i) band[std::size_t(i)] = at(9 + 5 * b + i);
    c.Bands.push_back(band);
  }
  c.Taps.resize(512);
  for (int k = 0; k < 512; ++k) {
    // Taps start after room for kHeldBandsMax bands, however many are in use; each is three bytes,
    // high byte first.
    const int o = 9 + 5 * kHeldBandsMax + 3 * k;
    c.Taps[std::size_t(k)] = ui::TapCodeToValue((at(o) << 16) | (at(o + 1) << 8) | at(o + 2));
  }
  return c;
}

void PlayHeldCorrection(audio::AsioDriverList* drivers, int driver) {
  auto* sim = drivers ? dynamic_cast<audio::SimulatedDuplexDevice*>(drivers->Backend(driver)) : nullptr;
  if (!sim) return;
  const auto held = ReadHeldCorrection(LabDeviceIndex);
  if (!held) return;
  // Reached only after a good read, so a failed one leaves the previous correction in place.
  // Clearing both lists first means a stage that is off contributes nothing.
  audio::SimOptions& o = sim->Options();
  o.correctionTaps.clear();
  o.correctionBells.clear();
  if (held->FirOn) o.correctionTaps = held->Taps;
  if (!held->PeqOn) return;
  for (const auto& b : held->Bands) {
    // The lab stores bells; bit 7 of the gain byte bypasses a band.
    if (b[0] != 0 || (b[4] & 0x80) != 0 || b[3] >= PeqQTable.size()) continue;
    // The mask drops the bypass bit. Bytes 1 and 2 are the frequency, high byte first: 3 and 232
    // give 1000.
    const double gain = audio::GainOfCode(b[4] & 0x7F);
    if (gain == 0) continue;
    o.correctionBells.push_back(DesignBell(b[1] * 256 + b[2], PeqQTable[b[3]], gain));
  }
}

}  // namespace lab::measure
