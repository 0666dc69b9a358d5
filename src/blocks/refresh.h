#pragma once
// Reloading the whole editor of a device from its program image after a bulk change.

#include <cstdint>

namespace blocks {

// Reloads what every editor page shares: gains and mutes, both routing matrices (each
// picture drawn once), the link and link-gain buttons, names, latency alignment, locks,
// the tool windows of the slot and the plug-in dependent buttons. The caller holds
// SuppressSend and refreshes the page in view afterwards. The image changes only where
// a limiter release index exceeds 34 and where a side without links gets link-gain
// mode 0; neither is sent.
void RefreshEditDevice(std::int16_t slot);

}  // namespace blocks
