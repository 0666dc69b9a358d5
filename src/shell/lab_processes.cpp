/*
 * Keeps, for one slot at a time, the device blocks whose last relayed parameters differ from the
 * program image or went unanswered. NoteLabProcessRelay fills two maps under the same keys:
 * Changed has the values to send back, Relayed the values last sent. LabRelayedBypass reads the
 * second; RestoreLabProcesses empties both and sends the first.
 */
#include "shell/lab_processes.h"

#include <map>
#include <span>
#include <tuple>

#include "link/image/process_params.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/transport.h"

namespace shell {

namespace {

// Command and block (the bytes that name it).
using BlockKey = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;
using Params = std::array<std::uint8_t, 9>;

std::int16_t ChangedSlot = 0;
std::map<BlockKey, Params> Changed;
// What the device took last for each block of Changed.
std::map<BlockKey, Params> Relayed;

BlockKey KeyOf(std::uint8_t command, const Params& p) {
  // Where p[0] alone names the block, the second index is fixed at 0, so that a different p[1]
  // does not open a second entry for the same block.
  const bool twoBytes = image::BypassByteOf(command) < 0 || command == CmdSetCompressor;
  return {command, p[0], twoBytes ? p[1] : std::uint8_t(0)};
}

}  // namespace

void NoteLabProcessRelay(std::int16_t slot, std::uint8_t command, const Params& params, bool delivered) {
  if (!IsDeviceSlot(slot) || slot == 0) return;
  const auto own = image::ImageProcessParams(ProgramTable[std::size_t(slot)], command, std::span(params));
  if (!own) return;
  // The maps serve a single slot: a relay for another one drops the earlier entries without
  // sending them.
  if (slot != ChangedSlot) {
    Changed.clear();
    Relayed.clear();
    ChangedSlot = slot;
  }
  const BlockKey key = KeyOf(command, params);
  const auto it = Changed.find(key);
  // Once a block is noted, the comparison uses the values saved then, not the current image.
  // Example: state 1 relayed over an image state of 0 saves 0 in Changed and 1 in Relayed; an
  // answered frame equal to the saved one erases both.
  const Params& image = it != Changed.end() ? it->second : *own;
  if (delivered && params == image) {
    if (it != Changed.end()) Changed.erase(it);
    Relayed.erase(key);
  } else {
    // Unanswered counts as taken: the device may have it.
    if (it == Changed.end()) Changed.emplace(key, *own);
    Relayed[key] = params;
  }
}

std::optional<std::uint8_t> LabRelayedBypass(std::int16_t slot, std::uint8_t command, std::uint8_t side,
                                             std::uint8_t index) {
  if (slot != ChangedSlot || (command != CmdSetBypass && command != CmdSetFirBypass)) return std::nullopt;
  Params p{};
  p[0] = side;
  p[1] = index;
  const auto it = Relayed.find(KeyOf(command, p));
  if (it == Relayed.end()) return std::nullopt;
  return it->second[2];
}

int LabProcessesLeftChanged() { return int(Changed.size()); }

bool RestoreLabProcesses() {
  const std::int16_t slot = ChangedSlot;
  const auto blocks = std::move(Changed);
  Changed.clear();
  Relayed.clear();
  bool all = true;
  for (const auto& [key, p] : blocks) {
    const std::uint8_t command = std::get<0>(key);
    std::int16_t r = 0;
    // The compressor's nine bytes travel in PayloadBuffer; the other commands pass eight as
    // arguments.
    if (command == CmdSetCompressor) {
      std::copy(p.begin(), p.end(), PayloadBuffer.begin());
      r = SendDeviceCommand(slot, command);
    } else {
      r = SendDeviceCommand(slot, command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    }
    // A send counts only if the slot is still connected after it. A failure does not end the loop.
    all = all && r == 0 && DeviceTable[std::size_t(slot)].Connected == -1;
  }
  if (!blocks.empty())
    qInfo("bridge: %d device blocks the lab left switched off sent back from Dravik's image%s", int(blocks.size()),
          all ? "" : " (not all answered)");
  return all;
}

void ResetLabProcesses() {
  Changed.clear();
  Relayed.clear();
  ChangedSlot = 0;
}

}  // namespace shell
