/*
 * Keeps a list of the processing blocks a lab changed on each device, with the values needed to
 * give them back, and mirrors it to a file so that it outlives the program. ListLabProcessRelay
 * records a frame without knowing its outcome, and NoteLabProcessRelay settles the entry once
 * delivery is known. GiveBackLabProcesses marks a slot's blocks as owed, and RestoreLabProcesses
 * sends owed blocks until the device has answered for each. Both work on one map keyed by device,
 * so a list follows the device to another slot. UseLabProcessFile loads what an earlier run left.
 */
#include "devices/lab_processes.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>

#include <zlib.h>

#include "link/image/process_params.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/record_image.h"

namespace devices {

namespace {

// Command and block (the bytes that name it).
using BlockKey = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;
using Params = std::array<std::uint8_t, 9>;

struct Entry {
  Params Back{};       // gives the block back: the image's values when the lab first changed it
  Params Relayed{};    // what the lab sent last for the block
  bool Owed = false;   // Dravik's to send back (the lab tried and was not answered, or went)
};

// Name and link text are copies, so that LabDevicesLeft can still name a device that is in no slot
// now.
struct DeviceList {
  QString Name, LinkText;
  std::map<BlockKey, Entry> Blocks;
};

// By unique id; a slot whose device was never identified under "#slot", in memory only
// (no device could be matched to it later).
std::map<QString, DeviceList> Changed;
// Empty while no file is in use; the list then lives in memory only.
QString FilePath;
// The file does not hold the list as it stands (a write failed).
bool FileStale = false;

constexpr char kMagic[4] = {'D', 'R', 'L', 'R'};
constexpr std::int16_t kFileVersion = 1;
// Far more than the blocks of one device and the devices of any installation: a larger
// count is a damaged file.
constexpr std::int16_t kMaxDevices = 1024;
constexpr std::int16_t kMaxBlocks = 256;
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 20;

// Frames for the same block must give the same key whatever values they carry. Where one byte
// names the block, the second is a value and is replaced by 0; otherwise a change of that value
// would look like another block.
BlockKey KeyOf(std::uint8_t command, const Params& p) {
  const bool twoBytes = image::BypassByteOf(command) < 0 || command == CmdSetCompressor;
  return {command, p[0], twoBytes ? p[1] : std::uint8_t(0)};
}

QString DeviceKey(std::int16_t slot) {
  const QString& id = DeviceTable[std::size_t(slot)].UniqueId;
  return id.isEmpty() ? QStringLiteral("#%1").arg(slot) : id;
}

// Keys with "#" stand for a slot, not a device, and the reader would refuse them as ids.
bool OnDisk(const QString& key) { return !key.startsWith(u'#'); }

// Null for slot 0 and for a device without changes. The pointer holds only until the device's
// entry is erased from the map.
DeviceList* ListOf(std::int16_t slot) {
  if (!IsDeviceSlot(slot) || slot == 0) return nullptr;
  const auto it = Changed.find(DeviceKey(slot));
  return it == Changed.end() ? nullptr : &it->second;
}

const Entry* Listed(std::int16_t slot, const BlockKey& key) {
  const DeviceList* list = ListOf(slot);
  if (!list) return nullptr;
  const auto it = list->Blocks.find(key);
  return it == list->Blocks.end() ? nullptr : &it->second;
}

bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected == -1; }

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  return std::uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
}

std::vector<std::uint8_t> FileImage() {
  filetransform::RecordWriter out;
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), 4));
  out.Int16(kFileVersion);
  std::int16_t devices = 0;
  // Counted beforehand because the count precedes the devices and must leave out those skipped
  // below.
  for (const auto& [key, list] : Changed) devices += OnDisk(key) ? 1 : 0;
  out.Int16(devices);
  for (const auto& [key, list] : Changed) {
    if (!OnDisk(key)) continue;
    out.Text(key);
    out.Text(list.Name);
    out.Text(list.LinkText);
    out.Int16(std::int16_t(list.Blocks.size()));
    for (const auto& [block, e] : list.Blocks) {
      out.Byte(std::get<0>(block));
      out.Bytes(e.Back);
      out.Bytes(e.Relayed);
    }
  }
  std::vector<std::uint8_t> bytes = out.Take();
  const std::uint32_t sum = Checksum(bytes);
  // The checksum covers everything before it and goes last, low byte first: 0x11223344 is stored
  // as 44 33 22 11.
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(sum >> (8 * i)));
  return bytes;
}

// Written whenever the list changed, and again after a write that failed.
bool WriteList() {
  // Having no file counts as success, so callers need no special case.
  if (FilePath.isEmpty()) return true;
  // The outcome is kept in FileStale, which makes later calls try again even if the list itself
  // has not changed since.
  FileStale = !fileio::WriteFileAtomic(FilePath, FileImage(), fileio::Access::OwnerOnly);
  if (FileStale) qWarning("devices: the lab's restore list cannot be written to %s", qPrintable(FilePath));
  return !FileStale;
}

bool ValidUniqueId(const QString& id) {
  return id.size() == 12 && std::ranges::all_of(id, [](QChar c) {
           return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
         });
}

// A block whose bytes name it as `command` does, within what a program holds.
bool ValidBlock(std::uint8_t command, const Params& back, const Params& relayed) {
  // Tried out on an empty program: the saved values must go in, and the relayed frame must then
  // find its block there. Both must also give one key, or the entry would restore a different
  // block.
  ProgramRecord scratch;
  return KeyOf(command, back) == KeyOf(command, relayed) && image::SetImageProcessParams(scratch, command, back) &&
         image::ImageProcessParams(scratch, command, relayed).has_value();
}

std::optional<std::map<QString, DeviceList>> ParseList(std::span<const std::uint8_t> bytes) {
  // The shortest file is 12 bytes: mark 4, version 2, device count 2, checksum 4. The check also
  // keeps the subtraction below from wrapping around.
  if (bytes.size() < 4 + 2 + 2 + 4) return std::nullopt;
  const auto body = bytes.first(bytes.size() - 4);
  std::uint32_t sum = 0;
  for (int i = 0; i < 4; ++i) sum |= std::uint32_t(bytes[body.size() + std::size_t(i)]) << (8 * i);
  // Checksum and mark are compared before any count or text is read.
  if (sum != Checksum(body) || !std::equal(kMagic, kMagic + 4, body.begin())) return std::nullopt;
  filetransform::RecordReader r(body.subspan(4));
  std::int16_t version = 0, devices = 0;
  r.Int16(version);
  r.Int16(devices);
  if (version != kFileVersion || devices < 0 || devices > kMaxDevices) return std::nullopt;
  std::map<QString, DeviceList> out;
  for (int d = 0; d < devices && r.Ok(); ++d) {
    QString id;
    DeviceList list;
    std::int16_t blocks = 0;
    r.Text(id);
    r.Text(list.Name);
    r.Text(list.LinkText);
    r.Int16(blocks);
    // One bad device rejects the whole file, as do an id that occurs twice and a count out of
    // range.
    if (!r.Ok() || !ValidUniqueId(id) || out.contains(id) || blocks < 0 || blocks > kMaxBlocks) return std::nullopt;
    for (int b = 0; b < blocks; ++b) {
      std::uint8_t command = 0;
      Entry e;
      r.Byte(command);
      r.Bytes(e.Back);
      r.Bytes(e.Relayed);
      if (!r.Ok() || !ValidBlock(command, e.Back, e.Relayed)) return std::nullopt;
      // Owed is not stored in the file. The run that made the change is over, so each loaded block
      // is due to go back.
      e.Owed = true;
      list.Blocks[KeyOf(command, e.Back)] = e;
    }
    out[id] = std::move(list);
  }
  // Bytes left over mean that the counts do not match the content.
  if (!r.Ok() || r.Remaining() != 0) return std::nullopt;
  return out;
}

// Turns a key into a channel and a kind of block. Channels 0 to 3 are inputs and outputs start at
// 4: an output key with second byte 5 is channel 9. For an input's bypass, second bytes 2 and 6
// both give channel 2.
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

// Keys that describe the same block to the user are merged, so this list can be shorter than the
// number LabProcessesLeftChanged gives. The result is sorted by channel, then kind.
std::vector<LabBlockLeft> BlocksOf(const DeviceList& list) {
  std::vector<LabBlockLeft> out;
  for (const auto& [key, e] : list.Blocks) {
    const LabBlockLeft d = Describe(key);
    if (std::ranges::none_of(out, [&](const LabBlockLeft& o) { return o.Channel == d.Channel && o.Block == d.Block; }))
      out.push_back(d);
  }
  std::ranges::sort(out, {}, [](const LabBlockLeft& b) { return std::pair(b.Channel, int(b.Block)); });
  return out;
}

bool LabRestoresOwed(std::int16_t slot) {
  const DeviceList* list = ListOf(slot);
  return list && std::ranges::any_of(list->Blocks, [](const auto& kv) { return kv.second.Owed; });
}

// Sends the block's own values; true when the device answered.
bool SendBack(std::int16_t slot, std::uint8_t command, const Params& p) {
  std::int16_t r = 0;
  // The compressor's nine bytes go through the shared payload buffer; for the other commands the
  // first eight go as arguments.
  if (command == CmdSetCompressor) {
    std::copy(p.begin(), p.end(), PayloadBuffer.begin());
    r = SendDeviceCommand(slot, command);
  } else {
    r = SendDeviceCommand(slot, command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  }
  // A zero result alone is not enough: without a reply, or with the connection lost, the block
  // stays owed.
  return r == 0 && LastExchangeReplied && Connected(slot);
}

}  // namespace

LabListFile UseLabProcessFile(const QString& path) {
  // The path is kept even if the file is missing or damaged, so the next write of the list creates
  // or replaces it.
  FilePath = path;
  FileStale = false;
  const fileio::ReadResult file = fileio::ReadWholeFile(path, kMaxFileBytes);
  if (file.Status == fileio::ReadStatus::NotFound) return LabListFile::Missing;
  const auto list = file.Ok() ? ParseList(file.Bytes) : std::nullopt;
  if (!list) {
    qWarning("devices: the lab's restore list %s is damaged; not used", qPrintable(path));
    return LabListFile::Damaged;
  }
  // An entry from the file replaces one in memory with the same id; other devices in memory stay.
  for (const auto& [id, l] : *list) Changed[id] = l;
  return LabListFile::Loaded;
}

QString LabProcessFilePath() { return FilePath; }

// False only when the list could not be written. Frames that name no block of the program, and
// slots without a list, need no entry and give true.
bool ListLabProcessRelay(std::int16_t slot, std::uint8_t command, const Params& params) {
  if (!IsDeviceSlot(slot) || slot == 0) return true;
  const auto own = image::ImageProcessParams(ProgramTable[std::size_t(slot)], command, std::span(params));
  if (!own) return true;
  const BlockKey key = KeyOf(command, params);
  const Entry* known = Listed(slot, key);
  // A frame of the block's own values changes nothing on the device.
  if (params == (known ? known->Back : *own)) return !FileStale || WriteList();
  // A repeated frame costs no file write, unless an earlier write failed.
  if (known && known->Relayed == params && !FileStale) return true;
  DeviceList& list = Changed[DeviceKey(slot)];
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  list.Name = d.DeviceName;
  list.LinkText = d.LinkText;
  Entry& e = list.Blocks[key];
  // Taken at the first change only. If own values A are followed by lab frames B and C, Back stays
  // A while Relayed goes from B to C.
  if (!known) e.Back = *own;
  e.Relayed = params;
  e.Owed = false;
  return WriteList();
}

void NoteLabProcessRelay(std::int16_t slot, std::uint8_t command, const Params& params, bool delivered) {
  if (!IsDeviceSlot(slot) || slot == 0) return;
  const auto own = image::ImageProcessParams(ProgramTable[std::size_t(slot)], command, std::span(params));
  if (!own) return;
  const BlockKey key = KeyOf(command, params);
  const Entry* listed = Listed(slot, key);
  const bool known = listed != nullptr;
  // Own values are the saved ones for a listed block, otherwise those in the program image.
  const bool giveBack = params == (known ? listed->Back : *own);
  // A block not listed holds its own values: a frame carrying them, taken or not, leaves
  // it so (a block the user had off already, switched "off" by the lab).
  if (giveBack && !known) return;
  DeviceList& list = Changed[DeviceKey(slot)];
  bool changedOnDisk = false;
  // Only an answered frame with the own values ends the entry. Unanswered, it stays and becomes
  // owed; a frame with other values stays without being owed.
  if (delivered && giveBack) {
    list.Blocks.erase(key);
    changedOnDisk = true;
  } else {
    // Unanswered counts as taken: the device may have it.
    Entry& e = list.Blocks[key];
    if (!known) e.Back = *own;
    // Compared before Relayed is overwritten. A change of Owed alone needs no write, as the file
    // does not hold it.
    changedOnDisk = !known || e.Relayed != params;
    e.Relayed = params;
    e.Owed = giveBack;
  }
  // A device without blocks leaves the map, so that LabDevicesLeft does not report it with nothing
  // to show.
  if (list.Blocks.empty()) Changed.erase(DeviceKey(slot));
  if (changedOnDisk || FileStale) WriteList();
}

std::optional<std::uint8_t> LabRelayedBypass(std::int16_t slot, std::uint8_t command, std::uint8_t side,
                                             std::uint8_t index) {
  if (command != CmdSetBypass && command != CmdSetFirBypass) return std::nullopt;
  const DeviceList* list = ListOf(slot);
  if (!list) return std::nullopt;
  const auto it = list->Blocks.find({command, side, index});
  if (it == list->Blocks.end()) return std::nullopt;
  // The third byte of the frame, after the two that name the block.
  return it->second.Relayed[2];
}

int LabProcessesLeftChanged(std::int16_t slot) {
  // Slot 0 asks for the total over all devices, including those in no slot.
  if (slot != 0) {
    const DeviceList* list = ListOf(slot);
    return list ? int(list->Blocks.size()) : 0;
  }
  int n = 0;
  for (const auto& [key, list] : Changed) n += int(list.Blocks.size());
  return n;
}

bool RestoreLabProcesses(std::int16_t slot) {
  // Nothing owed is a success even without a connection; blocks changed but not owed are left
  // alone.
  if (!LabRestoresOwed(slot)) return true;
  if (!Connected(slot)) return false;
  auto& blocks = ListOf(slot)->Blocks;
  int sent = 0, left = 0, taken = 0;
  for (auto it = blocks.begin(); it != blocks.end();) {
    // The connection is checked again for each block, since a send can lose it. With three owed
    // and the link lost on the second, two were sent, one is taken off and two stay owed.
    if (!it->second.Owed || !Connected(slot)) {
      left += it->second.Owed ? 1 : 0;
      ++it;
      continue;
    }
    ++sent;
    if (SendBack(slot, std::get<0>(it->first), it->second.Back)) {
      // Erasing returns the next entry, so the loop must not advance again here.
      it = blocks.erase(it);
      ++taken;
    } else {
      ++left;
      ++it;
    }
  }
  if (blocks.empty()) Changed.erase(DeviceKey(slot));
  // One write after the loop covers all blocks taken off; if none was, the file is already as it
  // should be.
  if (taken > 0) WriteList();
  if (sent > 0)
    qInfo("devices: %d blocks the lab left switched off on slot %d sent back, %d still owed", sent, slot, left);
  return left == 0;
}

bool GiveBackLabProcesses(std::int16_t slot) {
  // Marked before sending, so that blocks the device cannot take now stay owed for a later
  // RestoreLabProcesses.
  if (DeviceList* list = ListOf(slot))
    for (auto& [key, e] : list->Blocks) e.Owed = true;
  return RestoreLabProcesses(slot);
}

// Puts the saved values over a program read from the device. Otherwise the lab's values would
// enter the image as the device's own.
void KeepLabSwitchedOff(std::int16_t slot, ProgramRecord& readBack) {
  if (const DeviceList* list = ListOf(slot))
    for (const auto& [key, e] : list->Blocks) image::SetImageProcessParams(readBack, std::get<0>(key), e.Back);
}

std::vector<LabBlockLeft> LabBlocksLeft(std::int16_t slot) {
  const DeviceList* list = ListOf(slot);
  return list ? BlocksOf(*list) : std::vector<LabBlockLeft>{};
}

std::vector<LabDeviceLeft> LabDevicesLeft() {
  std::vector<LabDeviceLeft> out;
  std::vector<QString> named;
  // Devices in a slot come first, under their present name. The key check reports a device that
  // sits in two slots only once.
  for (std::int16_t s = 1; s < kDeviceSlots; ++s) {
    const DeviceRecord& d = DeviceTable[std::size_t(s)];
    const DeviceList* list = d.InUse != 0 ? ListOf(s) : nullptr;
    if (!list || std::ranges::find(named, DeviceKey(s)) != named.end()) continue;
    named.push_back(DeviceKey(s));
    out.push_back({d.DeviceName, d.LinkText, BlocksOf(*list)});
  }
  // Then the devices in no slot, under the name and link text stored with the list.
  for (const auto& [key, list] : Changed)
    if (std::ranges::find(named, key) == named.end()) out.push_back({list.Name, list.LinkText, BlocksOf(list)});
  return out;
}

// Drops the entries without sending anything, so the device keeps what the lab set.
void ForgetLabProcesses(std::int16_t slot) {
  if (IsDeviceSlot(slot) && Changed.erase(DeviceKey(slot)) != 0) WriteList();
}

// Clears memory only; the file on disk stays.
void ResetLabProcesses() {
  Changed.clear();
  FilePath.clear();
  FileStale = false;
}

}  // namespace devices
