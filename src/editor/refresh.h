#pragma once
// The editor's controls refilled from the records for the selected channel of the slot
// it shows, with the page locks and the latency row; the output preset frame; the channel
// names of the block strips and routing labels.

#include <cstdint>

namespace editor {

// Callers hold SuppressSend at -1: the block loaders it runs send whenever it is 0.
void RefreshChannelControls(std::int16_t slot);
void ShowOutPresetControls(std::int16_t slot);
void RefreshChannelNames(std::int16_t slot);

}  // namespace editor
