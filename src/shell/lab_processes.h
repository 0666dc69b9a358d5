#pragma once
// What the lab's relayed process commands (bypass, dynamics, FIR bypass) left on its
// device other than Dravik's image of it holds. The lab switches processes off for a
// sweep and sends them back itself; whenever it may no longer do so (it went away, or
// Dravik ends), Dravik sends its own image's values for every such block first.

#include <array>
#include <cstdint>
#include <optional>

namespace shell {

// One relayed frame: `params` the 8 parameter bytes, or the 9 payload bytes of command
// 10; `delivered` when the device answered it.
void NoteLabProcessRelay(std::int16_t slot, std::uint8_t command, const std::array<std::uint8_t, 9>& params,
                         bool delivered);
// The state byte of the last bypass (8) or FIR bypass (33) the lab relayed for the block
// (side, index) while the device holds it other than the image; nothing otherwise.
std::optional<std::uint8_t> LabRelayedBypass(std::int16_t slot, std::uint8_t command, std::uint8_t side,
                                             std::uint8_t index);
// Blocks the lab left changed (0 when none).
int LabProcessesLeftChanged();
// Sends each of them back from the image as it was when the lab first changed it (a
// re-read meanwhile may have taken the switched-off values). False when the device did
// not take one; the rest are sent all the same, and nothing is kept for another try.
bool RestoreLabProcesses();
void ResetLabProcesses();

}  // namespace shell
