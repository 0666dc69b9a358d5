/*
 * Looks up one Q code in the slot's stored image: the band's Q mode picks the Max or Min fields,
 * and cut picks the side.
 */
#include "link/plugin/deq_band_setting.h"

#include "link/plugin/state.h"

std::int16_t GetDeqBandSetting(std::int16_t slot, std::int16_t unit, std::int16_t band,
                               std::int16_t cut) {
  // Checked while still signed: a negative index cast to size_t would become huge.
  if (slot < 0 || slot >= image::kSlotCount || unit < 0 || unit >= app::kDynEqUnits ||
      band < 0 || band >= app::kDynEqBands)
    return 0;
  const AppImage& a = AppTable[static_cast<std::size_t>(slot)];
  const auto u = static_cast<std::size_t>(unit), b = static_cast<std::size_t>(band);
  switch (a.DeqQMode[u][b]) {
    case 0:
    case 1: return cut ? a.DeqCutMaxQ[u][b] : a.DeqBoostMaxQ[u][b];
    case 2: return cut ? a.DeqCutMinQ[u][b] : a.DeqBoostMinQ[u][b];
    default: return 0;
  }
}
