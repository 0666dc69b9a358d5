#pragma once
// What the lab's relayed process commands (bypass, dynamics, FIR bypass) left on a device
// other than Dravik's image of it holds, per device. The lab switches processes off for a
// sweep and sends them back itself; what it could not give back (the device did not
// answer, or the lab went) Dravik sends from its image until the device confirms each
// block: when the slot answers again, when it is connected again and when the lab starts
// again for it. Meanwhile a read of the device keeps the image's values for those blocks.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct ProgramRecord;

namespace devices {

// One relayed frame: `params` the 8 parameter bytes, or the 9 payload bytes of command
// 10; `delivered` when the device answered it.
void NoteLabProcessRelay(std::int16_t slot, std::uint8_t command, const std::array<std::uint8_t, 9>& params,
                         bool delivered);
// The state byte of the last bypass (8) or FIR bypass (33) the lab relayed for the block
// (side, index) while the device holds it other than the image; nothing otherwise.
std::optional<std::uint8_t> LabRelayedBypass(std::int16_t slot, std::uint8_t command, std::uint8_t side,
                                             std::uint8_t index);
// Blocks the lab left changed on the slot (0: on every slot).
int LabProcessesLeftChanged(std::int16_t slot = 0);
// Sends each block owed to a connected slot from the image; a block leaves the list when
// the device answered it. True when nothing owed is left.
bool RestoreLabProcesses(std::int16_t slot);
// The lab no longer holds the slot's blocks switched off (it went, or starts anew): each
// is Dravik's to send back, and is sent now.
bool GiveBackLabProcesses(std::int16_t slot);
// The image's values of the slot's listed blocks put into `readBack`, a copy just read
// from the device, so that taking it over keeps them.
void KeepLabSwitchedOff(std::int16_t slot, const ProgramRecord& image, ProgramRecord& readBack);

// In the order the measurement switches them.
enum class LabBlock { Gate, Loudness, Limiter, Compressor, Peq, Fir };
struct LabBlockLeft {
  std::int16_t Channel;  // 0..3 inputs, 4..11 outputs
  LabBlock Block;
};
// The slot's listed blocks, channel by channel in that order, each once.
std::vector<LabBlockLeft> LabBlocksLeft(std::int16_t slot);
// The device replaced its current program (a recall): nothing of the lab's is left there.
void ForgetLabProcesses(std::int16_t slot);
void ResetLabProcesses();

}  // namespace devices
