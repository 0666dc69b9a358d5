#include "devices/lab_processes.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>

#include "link/image/process_params.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"

namespace devices {

namespace {

// Command and block (the bytes that name it).
using BlockKey = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;
using Params = std::array<std::uint8_t, 9>;

struct Entry {
  Params Relayed{};    // what the lab sent last for the block
  bool Owed = false;   // Dravik's to send back (the lab tried and was not answered, or went)
};

std::map<std::int16_t, std::map<BlockKey, Entry>> Changed;

BlockKey KeyOf(std::uint8_t command, const Params& p) {
  const bool twoBytes = image::BypassByteOf(command) < 0 || command == CmdSetCompressor;
  return {command, p[0], twoBytes ? p[1] : std::uint8_t(0)};
}

Params NamingBytes(const BlockKey& key) {
  Params p{};
  p[0] = std::get<1>(key);
  p[1] = std::get<2>(key);
  return p;
}

// The block's command as the slot's image holds it.
std::optional<Params> ImageParams(std::int16_t slot, const BlockKey& key) {
  return image::ImageProcessParams(ProgramTable[std::size_t(slot)], std::get<0>(key), NamingBytes(key));
}

bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected == -1; }

LabBlockLeft Describe(const BlockKey& key) {
  const auto [command, a, b] = key;
  switch (command) {
    case CmdSetNoiseGate: return {std::int16_t(a), LabBlock::Gate};
    case CmdSetLoudness: return {std::int16_t(a), LabBlock::Loudness};
    case CmdSetLimiter: return {std::int16_t(4 + a), LabBlock::Limiter};
    case CmdSetCompressor: return {std::int16_t(a == 0 ? b : 4 + b), LabBlock::Compressor};
    // An input's two sections are bits ch and ch + 4.
    case CmdSetBypass: return {std::int16_t(a == 0 ? (b & 3) : 4 + b), LabBlock::Peq};
    default: return {std::int16_t(a == 0 ? b : 4 + b), LabBlock::Fir};
  }
}

bool LabRestoresOwed(std::int16_t slot) {
  const auto s = Changed.find(slot);
  return s != Changed.end() && std::ranges::any_of(s->second, [](const auto& kv) { return kv.second.Owed; });
}

}  // namespace

void NoteLabProcessRelay(std::int16_t slot, std::uint8_t command, const Params& params, bool delivered) {
  if (!IsDeviceSlot(slot) || slot == 0) return;
  const auto own = image::ImageProcessParams(ProgramTable[std::size_t(slot)], command, std::span(params));
  if (!own) return;
  const BlockKey key = KeyOf(command, params);
  const bool giveBack = params == *own;
  // A block not listed holds the image's values: a frame carrying them, taken or not,
  // leaves it so (a block the user had off already, switched "off" by the lab).
  const auto s = Changed.find(slot);
  if (giveBack && (s == Changed.end() || !s->second.contains(key))) return;
  auto& list = Changed[slot];
  if (delivered && giveBack) {
    list.erase(key);
  } else {
    // Unanswered counts as taken: the device may have it.
    Entry& e = list[key];
    e.Relayed = params;
    e.Owed = giveBack;
  }
  if (list.empty()) Changed.erase(slot);
}

std::optional<std::uint8_t> LabRelayedBypass(std::int16_t slot, std::uint8_t command, std::uint8_t side,
                                             std::uint8_t index) {
  if (command != CmdSetBypass && command != CmdSetFirBypass) return std::nullopt;
  const auto s = Changed.find(slot);
  if (s == Changed.end()) return std::nullopt;
  const auto it = s->second.find({command, side, index});
  if (it == s->second.end()) return std::nullopt;
  return it->second.Relayed[2];
}

int LabProcessesLeftChanged(std::int16_t slot) {
  int n = 0;
  for (const auto& [s, list] : Changed)
    if (slot == 0 || s == slot) n += int(list.size());
  return n;
}

bool RestoreLabProcesses(std::int16_t slot) {
  if (!LabRestoresOwed(slot)) return true;
  if (!IsDeviceSlot(slot) || !Connected(slot)) return false;
  auto& list = Changed[slot];
  int sent = 0, left = 0;
  for (auto it = list.begin(); it != list.end();) {
    const auto p = ImageParams(slot, it->first);
    if (!it->second.Owed || !p || !Connected(slot)) {
      left += it->second.Owed ? 1 : 0;
      ++it;
      continue;
    }
    const std::uint8_t command = std::get<0>(it->first);
    std::int16_t r = 0;
    if (command == CmdSetCompressor) {
      std::copy(p->begin(), p->end(), PayloadBuffer.begin());
      r = SendDeviceCommand(slot, command);
    } else {
      r = SendDeviceCommand(slot, command, (*p)[0], (*p)[1], (*p)[2], (*p)[3], (*p)[4], (*p)[5], (*p)[6], (*p)[7]);
    }
    ++sent;
    if (r == 0 && LastExchangeReplied && Connected(slot)) {
      it = list.erase(it);
    } else {
      ++left;
      ++it;
    }
  }
  if (list.empty()) Changed.erase(slot);
  if (sent > 0)
    qInfo("devices: %d blocks the lab left switched off on slot %d sent back from Dravik's image, %d still owed", sent,
          slot, left);
  return left == 0;
}

bool GiveBackLabProcesses(std::int16_t slot) {
  if (const auto s = Changed.find(slot); s != Changed.end())
    for (auto& [key, e] : s->second) e.Owed = true;
  return RestoreLabProcesses(slot);
}

void KeepLabSwitchedOff(std::int16_t slot, const ProgramRecord& image, ProgramRecord& readBack) {
  const auto s = Changed.find(slot);
  if (s == Changed.end()) return;
  for (const auto& [key, e] : s->second)
    if (const auto p = image::ImageProcessParams(image, std::get<0>(key), NamingBytes(key)))
      image::SetImageProcessParams(readBack, std::get<0>(key), *p);
}

std::vector<LabBlockLeft> LabBlocksLeft(std::int16_t slot) {
  std::vector<LabBlockLeft> out;
  const auto s = Changed.find(slot);
  if (s == Changed.end()) return out;
  for (const auto& [key, e] : s->second) {
    const LabBlockLeft d = Describe(key);
    if (std::ranges::none_of(out, [&](const LabBlockLeft& o) { return o.Channel == d.Channel && o.Block == d.Block; }))
      out.push_back(d);
  }
  std::ranges::sort(out, {}, [](const LabBlockLeft& b) { return std::pair(b.Channel, int(b.Block)); });
  return out;
}

void ForgetLabProcesses(std::int16_t slot) { Changed.erase(slot); }

void ResetLabProcesses() { Changed.clear(); }

}  // namespace devices
