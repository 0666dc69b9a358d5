#pragma once
// What the lab's relayed process commands (bypass, dynamics, FIR bypass) left on a device
// other than the device's own values, per device, by its unique id. The lab switches
// processes off for a sweep and sends them back itself; what it could not give back (the
// device did not answer, or the lab went) Dravik sends until the device confirms each
// block: when the slot answers again, when it is connected again and when the lab starts
// again for it. Each entry holds the bytes that give the block back (the image's values
// when the lab first changed it), so a project loaded meanwhile changes none of it, and
// the list is kept in a file before any frame that changes it goes out, so a Dravik that
// was killed sends them at its next connect of that device. Meanwhile a read of the device
// keeps those values for the listed blocks.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct ProgramRecord;

namespace devices {

// The list's file, in the user folder.
inline constexpr char kLabProcessFile[] = "LabRestore.bin";

enum class LabListFile { Missing, Loaded, Damaged };
// The list is kept in `path` from now on, starting from what that file holds (every entry
// owed: the lab that made it is gone). A damaged file is not used, and stays as it is
// until the list is written again.
LabListFile UseLabProcessFile(const QString& path);
QString LabProcessFilePath();

// Before a relayed frame goes to the device: a frame that changes a block from the
// device's own values lists it (the image's values as what gives it back) and the list is
// written. False when that write failed; the frame goes all the same.
bool ListLabProcessRelay(std::int16_t slot, std::uint8_t command, const std::array<std::uint8_t, 9>& params);
// After it: `params` the 8 parameter bytes, or the 9 payload bytes of command 10;
// `delivered` when the device answered it.
void NoteLabProcessRelay(std::int16_t slot, std::uint8_t command, const std::array<std::uint8_t, 9>& params,
                         bool delivered);
// The state byte of the last bypass (8) or FIR bypass (33) the lab relayed for the block
// (side, index) while the device holds it other than its own values; nothing otherwise.
std::optional<std::uint8_t> LabRelayedBypass(std::int16_t slot, std::uint8_t command, std::uint8_t side,
                                             std::uint8_t index);
// Blocks the lab left changed on the slot's device (0: on every device listed).
int LabProcessesLeftChanged(std::int16_t slot = 0);
// Sends each block owed to a connected slot's device; a block leaves the list when the
// device answered it. True when nothing owed is left.
bool RestoreLabProcesses(std::int16_t slot);
// The lab no longer holds the slot's blocks switched off (it went, or starts anew): each
// is Dravik's to send back, and is sent now.
bool GiveBackLabProcesses(std::int16_t slot);
// The listed blocks' own values put into `readBack`, a copy just read from the slot's
// device, so that taking it over keeps them.
void KeepLabSwitchedOff(std::int16_t slot, ProgramRecord& readBack);

// In the order the measurement switches them.
enum class LabBlock { Gate, Loudness, Limiter, Compressor, Peq, Fir };
struct LabBlockLeft {
  std::int16_t Channel;  // 0..3 inputs, 4..11 outputs
  LabBlock Block;
};
// The slot's listed blocks, channel by channel in that order, each once.
std::vector<LabBlockLeft> LabBlocksLeft(std::int16_t slot);
struct LabDeviceLeft {
  QString Name, LinkText;  // the slot's that holds the device, else as last listed
  std::vector<LabBlockLeft> Blocks;
};
// Every device listed: those in a slot in slot order, then the others.
std::vector<LabDeviceLeft> LabDevicesLeft();
// The device replaced its current program (a recall): nothing of the lab's is left there.
void ForgetLabProcesses(std::int16_t slot);
// The list emptied and no longer kept in a file (tests).
void ResetLabProcesses();

}  // namespace devices
