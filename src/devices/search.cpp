/*
 * Looks for devices on USB, RS-485 and TCP and gives the new ones a device slot. Each scan takes
 * an entry of SearchTable, sends an identify command through SearchExchange, fills the entry from
 * ReplyBuffer and then releases the device; a failed try hands the entry back. TakeSearchResults
 * later copies the entries that are not yet known into DeviceTable. SearchRun carries the last
 * used entry and the id learned from the latest identify, so an identify must come before other
 * commands to a device. The USB scan belongs before the RS-485 scan, which leaves out what USB
 * found.
 */
#include "devices/search.h"
#include "devices/device_parts.h"
#include "devices/serial_failures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "devices/device_slots.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "link/image/fir_record.h"
#include "link/port_search.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/slot_queries.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "platform/netlink/device_link_tcp.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"
#include "ui/language/language.h"

namespace search {
namespace {

constexpr std::int32_t kSearchBaud = 115200;
constexpr int kLastEntry = 32;

using devices_parts::T;
QString ComName(int n) { return QStringLiteral("COM") + QString::number(n); }

// Timeouts follow the transport's time scale but stay at 20 ms or more: with a scale of 0.01, 300
// ms would become 3 and is raised to 20.
std::int32_t Scaled(int ms) { return std::max<std::int32_t>(20, std::int32_t(std::lround(ms * TransportTimeScale))); }

bool InUseWith(auto pred) {
  for (int s = 1; s <= 32; ++s)
    if (DeviceTable[std::size_t(s)].InUse != 0 && pred(DeviceTable[std::size_t(s)])) return true;
  return false;
}

// Takes the next SearchTable entry; nullptr when all 33 are filled.
DeviceRecord* TakeEntry(SearchRun& run) {
  // Taking an entry does not mark it as found; FillFromReply does that through InUse.
  if (run.LastEntry >= kLastEntry) return nullptr;
  return &SearchTable[std::size_t(++run.LastEntry)];
}
// Undoes the latest TakeEntry and nothing earlier, so it must come before another entry is taken.
// Fields already written stay behind, but without InUse the entry is ignored and the next try
// overwrites it.
void GiveBack(SearchRun& run) { --run.LastEntry; }

// Identity fields of a good identify reply into the entry; found.
void FillFromReply(DeviceRecord& e) {
  // Has to run before Release, whose own reply overwrites the start of ReplyBuffer. The name is
  // the 16 bytes from 13 to 28, with the padding at its ends trimmed off.
  QString name;
  for (int k = 13; k <= 28; ++k) name += QChar(ReplyBuffer[std::size_t(k)]);
  e.UniqueId = ReplyUniqueId();
  e.ModelType = ReplyBuffer[12];
  e.DeviceName = name.trimmed();
  e.InUse = -1;
}

// Relies on the id that the identify just before it left in LearnedId; the outcome goes to
// LastLinkResult and does not undo the find.
void Release(SearchRun& run, const Candidate& c) { LastLinkResult = SearchExchange(run, c, 15); }

// The USB device this run found, or nullptr. Its port is no bus, and as it skips the bus
// prefix it would answer every bus id there.
const DeviceRecord* FoundUsb(const SearchRun& run) {
  for (int i = 0; i <= run.LastEntry; ++i)
    if (SearchTable[std::size_t(i)].LinkKind == LinkKindUsb && SearchTable[std::size_t(i)].InUse == -1)
      return &SearchTable[std::size_t(i)];
  return nullptr;
}

// Tries one bus id. An id already used by an RS-485 device in a slot is not asked at all. The
// entry is kept only for an answer that does not come from a USB device, judged by its unique id.
void TryBusId(SearchRun& run, std::int16_t port, std::int16_t id) {
  if (InUseWith([&](const DeviceRecord& d) { return d.LinkKind == LinkKindRs485 && d.BusId == id; }))
    return;
  DeviceRecord* e = TakeEntry(run);
  if (!e) return;
  e->ComPort = port;
  e->LinkKind = LinkKindRs485;
  e->BusId = id;
  const Candidate c{LinkKindRs485, port, id, 0};
  const DeviceRecord* usb = FoundUsb(run);
  if (SearchExchange(run, c, 0) != 0 || IsUsbDeviceId(ReplyUniqueId()) ||
      (usb && usb->UniqueId == ReplyUniqueId())) {
    GiveBack(run);
    return;
  }
  e->LinkText = QStringLiteral("RS-485 ID=") + FormatTwoDigits(id);
  FillFromReply(*e);
  Release(run, c);
}

// Empty or non-numeric text gives nothing. Large numbers are clamped so that they fit an int yet
// still fall outside the allowed ranges: 3000000000 becomes 100000 and is refused, where a plain
// cast could wrap to something else.
std::optional<int> BoxNumber(const QString& text) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return int(std::clamp<qlonglong>(v, -100000, 100000));
}

// The first octet a class A-C network, the last a host; the rest any byte.
std::pair<int, int> OctetRange(int i) {
  // Boxes 0 to 3 are the first address and 4 to 7 the last, so i % 4 gives both ends of an octet
  // the same range.
  if (i % 4 == 0) return {1, 223};
  if (i % 4 == 3) return {1, 254};
  return {0, 255};
}

}  // namespace

// Clearing InUse is what keeps finds of an earlier search out of TakeSearchResults. The run's
// LastEntry is not touched here.
void ResetSearchTable() {
  for (DeviceRecord& e : SearchTable) {
    e.LinkKind = 255;
    e.ComPort = 0;
    e.ModelType = 0;
    e.InUse = 0;
    e.UniqueId.clear();
  }
}

// Sends one command and waits for its reply; 0 on success, -1 on failure. Identify (command 0)
// goes out with id 0 and forgets the learned id first, so after a failed identify no later command
// carries the previous device's id.
std::int16_t SearchExchange(SearchRun& run, const Candidate& c, std::uint8_t command) {
  std::uint8_t id = run.LearnedId;
  if (command == 0) {
    id = 0;
    run.LearnedId = 0;
  }
  std::vector<std::uint8_t> frame{0xF0, 0x99, id, command, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
  // An identify reply is 30 bytes, other replies 13. Identify waits briefly because most tries
  // meet nobody; other commands go to a device that has already answered.
  const int length = command == 0 ? 30 : 13;
  const std::int32_t timeout = Scaled(command == 0 ? 300 : 6000);
  std::vector<std::uint8_t> reply(std::size_t(length), 0);
  if (c.LinkKind == LinkKindUsb || c.LinkKind == LinkKindRs485) {
    serial::SerialLink& link = SerialLinks[c.LinkKind == LinkKindUsb ? 0 : 1];
    // Opens the port if needed and leaves it open; closing it is up to the scans.
    if (!link.IsConnected() && link.Connect(ComName(c.ComPort), kSearchBaud) != serial::Ok) return -1;
    if (c.LinkKind == LinkKindRs485) {
      // The bus prefix is two bytes: the bus id in the upper six bits with two length bits below,
      // then the low length byte. Bus id 5 contributes 5 * 4 = 20. The length is taken before the
      // prefix is inserted, so it counts the command alone.
      StoreWordBE(double(frame.size()), 0);
      frame.insert(frame.begin(), {std::uint8_t((c.BusId * 4) | (WordScratch[2] & 3)), WordScratch[3]});
    }
    // Drops bytes still waiting from an earlier try, so that a late answer is not taken for this
    // one's.
    link.DiscardInput();
    link.WriteCommand(frame);
    std::int32_t t = timeout;
    if (link.ReadCommandResponse(reply, t) != serial::Ok) return -1;
  } else {
    if (!run.Tcp) return -1;
    run.Tcp->DiscardInput(c.TcpSlot);
    run.Tcp->Send(c.TcpSlot, frame);
    std::int32_t t = timeout;
    if (run.Tcp->Receive(c.TcpSlot, reply, t) != netlink::Ok) return -1;
  }
  // Copied before the check below, so even a refused identify reply replaces the buffer's start.
  // For other commands a reply of full length is enough; its content is not examined.
  std::copy(reply.begin(), reply.end(), ReplyBuffer.begin());
  if (command != 0) return 0;
  if (reply[4] != 0x99) return -1;
  run.LearnedId = reply[2];
  return 0;
}

// Tries COM1 to COM72 and stops at the first device that identifies itself, so a run finds one USB
// device at most. Nothing is scanned when a USB port is already in use.
void ScanUsb(SearchRun& run) {
  if (GetUsbPort() > 0) return;
  const std::int16_t bus = OtherSerialKindPort(LinkKindUsb);
  serial::SerialLink& link = SerialLinks[0];
  for (std::int16_t n = 1; n <= 72; ++n) {
    // The port of the RS-485 bus is left out, as opening it here would collide with the bus link.
    if (n == bus) continue;
    if (link.IsConnected()) link.Disconnect();
    if (link.Connect(ComName(n), kSearchBaud) != serial::Ok) continue;
    DeviceRecord* e = TakeEntry(run);
    if (!e) break;
    e->ComPort = n;
    e->LinkKind = LinkKindUsb;
    e->BusId = 0;
    const Candidate c{LinkKindUsb, n, 0, 0};
    if (SearchExchange(run, c, 0) != 0) {
      GiveBack(run);
      continue;
    }
    e->LinkText = QStringLiteral("USB");
    FillFromReply(*e);
    Release(run, c);
    break;
  }
  // Whatever the outcome, the link is closed, including the port on which the device was found.
  if (link.IsConnected()) link.Disconnect();
}

// Asks the ids first to last on the bus port in use or, without one, on each port in turn until
// something answers. The ports of USB devices, in a slot or just found, are skipped.
void ScanRs485(SearchRun& run, std::int16_t first, std::int16_t last) {
  const std::int16_t usb = OtherSerialKindPort(LinkKindRs485);
  const DeviceRecord* found = FoundUsb(run);
  const std::int16_t usbFound = found ? found->ComPort : 0;
  const std::int16_t bus = GetRs485BusPort();
  if (bus > 0) {
    for (std::int16_t id = first; id <= last; ++id) TryBusId(run, bus, id);
    return;
  }
  serial::SerialLink& link = SerialLinks[1];
  for (std::int16_t n = 1; n <= 72; ++n) {
    if (n == usb || n == usbFound) continue;
    if (link.IsConnected()) link.Disconnect();
    if (link.Connect(ComName(n), kSearchBaud) != serial::Ok) continue;
    const int before = run.LastEntry;
    for (std::int16_t id = first; id <= last; ++id) TryBusId(run, n, id);
    // The first port on which a device answered is the bus; it stays open.
    if (run.LastEntry > before) return;
  }
  // Reached only when no port gave a device, so the last one tried does not stay open.
  if (link.IsConnected()) link.Disconnect();
}

// Drops an old connection on the slot first, which also cleans up after an earlier host that
// connected but failed to identify. On success the connection stays open for the caller's release.
bool IdentifyTcpHost(SearchRun& run, const QString& address, std::int32_t slot) {
  SuppressSend = 0;
  if (!run.Tcp) return false;
  if (run.Tcp->IsConnected(slot)) run.Tcp->Disconnect(slot);
  if (run.Tcp->Connect(slot, address, netlink::DevicePort(), Scaled(1000)) != netlink::Ok) return false;
  return SearchExchange(run, Candidate{LinkKindTcp, 0, 0, slot}, 0) == 0;
}

QStringList BuildScanList() {
  QStringList list;
  const QString prefix = QString::number(SearchIpRange[0]) + QLatin1Char('.') +
                         QString::number(SearchIpRange[1]) + QLatin1Char('.') +
                         QString::number(SearchIpRange[2]) + QLatin1Char('.');
  // The first three octets come from the start address alone; just the last one runs, both ends
  // included. Ends of 10 and 12 give three addresses, less those already used by a device in a
  // slot. The list stops at 254.
  for (int v = SearchIpRange[3]; v <= SearchIpRange[7] && list.size() < 254; ++v) {
    const QString a = prefix + QString::number(v);
    if (!InUseWith([&](const DeviceRecord& d) { return d.LinkText == a; })) list << a;
  }
  return list;
}

void TakeScanResponse(SearchRun& run, const QStringList& hostFound) {
  if (hostFound.isEmpty() || hostFound[0].isEmpty()) return;
  std::int32_t slot = -1;
  // Without a TCP link the count is 0 and the loop ends at its first check.
  const std::int32_t slotCount = run.Tcp ? run.Tcp->SlotCount() : 0;
  for (const QString& address : hostFound) {
    if (slot + 1 >= slotCount || run.LastEntry >= kLastEntry) break;  // no slot or entry beyond 32
    ++slot;
    if (run.Status)
      run.Status(T("StrSearchingdevice") + QStringLiteral("[IP:") + address + QStringLiteral("], ") +
                 T("Strpleasewait"));
    if (!IdentifyTcpHost(run, address, slot)) {
      // A host that did not identify gives its slot back, so the next address uses the same
      // number.
      --slot;
      continue;
    }
    // Not null here: the check at the top of the loop made sure an entry was left.
    DeviceRecord* e = TakeEntry(run);
    e->LinkKind = LinkKindTcp;
    e->LinkText = address;
    FillFromReply(*e);
    Release(run, Candidate{LinkKindTcp, 0, 0, slot});
    run.Tcp->Disconnect(slot);
  }
}

// Tidies box i after an edit and tells whether a box's text changed. Text that is no number is
// cleared; the first three octets of the start are copied to the end address, since a search
// covers one network.
bool CorrectOctetBox(std::array<QString, 8>& boxes, int i) {
  if (i < 0 || i > 7) return false;
  QString& box = boxes[std::size_t(i)];
  const QString before = box;
  const auto v = BoxNumber(box);
  if (!v) {
    box.clear();
    return box != before;
  }
  bool changed = false;
  auto set = [&](QString& b, const QString& t) {
    if (b != t) {
      b = t;
      changed = true;
    }
  };
  // A value outside its octet's range stays as typed: the search refuses it, as adding a
  // device does, rather than searching another range than the one asked for.
  const auto [lo, hi] = OctetRange(i);
  switch (i) {
    case 0:
    case 1:
    case 2:
      set(boxes[std::size_t(i + 4)], box);
      break;
    case 3:
    case 7: {
      if (*v < lo || *v > hi) break;
      // Keeps the start at or below the end by changing the box just edited, not the other: with
      // an end of 20, typing 50 as the start sets it to 20. If the other box holds no number,
      // nothing is compared.
      const auto other = BoxNumber(boxes[i == 3 ? 7 : 3]);
      if (other && (i == 3 ? *v > *other : *v < *other)) set(box, boxes[i == 3 ? 7 : 3]);
      break;
    }
    default:
      break;
  }
  return changed;
}

// An empty result means the range is accepted. Text that is no number and a number outside its
// octet's range get different messages.
QString CheckIpRange(const std::array<QString, 8>& boxes) {
  for (int i = 0; i < 8; ++i) {
    const auto v = BoxNumber(boxes[std::size_t(i)]);
    if (!v) return T("StrWrongIP");
    const auto [lo, hi] = OctetRange(i);
    if (*v < lo || *v > hi) return T("StrInvalidIPaddress");
  }
  return {};
}

// The outputs a and b are written only when the range is accepted; on an error they keep what they
// held.
QString CheckIdRange(const QString& first, const QString& last, std::int16_t& a, std::int16_t& b) {
  const auto x = BoxNumber(first), y = BoxNumber(last);
  if (!x || !y || *y < *x) return T("StrWrongID");
  if (*x < 1 || *x > 32 || *y < 1 || *y > 32) return T("StrWrongID") + QStringLiteral(", Min=1 Max=32");
  a = std::int16_t(*x);
  b = std::int16_t(*y);
  return {};
}

// Ends a search: adds the new devices unless it was cancelled, then clears the cancel mark and
// lets polling go on in both cases.
void TakeSearchResults() {
  if (SearchCancelled != -1) {
    bool added = false;
    for (const DeviceRecord& e : SearchTable) {
      if (e.InUse != -1) continue;
      // What makes a device known depends on its link: the address for TCP, the bus id for RS-485,
      // the model and unique id for USB, where a slot without an id matches on the model alone.
      // Devices added earlier in this loop count too, as they are already in DeviceTable.
      const bool known = InUseWith([&](const DeviceRecord& d) {
        if (d.LinkKind != e.LinkKind) return false;
        if (e.LinkKind == LinkKindTcp) return d.LinkText == e.LinkText;
        if (e.LinkKind == LinkKindUsb)
          return d.ModelType == e.ModelType && (d.UniqueId.isEmpty() || d.UniqueId == e.UniqueId);
        return d.BusId == e.BusId;
      });
      if (known) continue;
      const std::int16_t slot = FindFreeDeviceSlot();
      // 255 means no slot is free; the find is dropped without a message of its own.
      if (slot == 255) continue;
      if (e.ModelType < 0 || e.ModelType > 14) continue;  // no model this program knows
      DeviceRecord& d = DeviceTable[std::size_t(slot)];
      // DeviceReserved belongs to the slot, not to the device found, so it is carried across the
      // reset of the record.
      const auto reserved = d.DeviceReserved;
      d = DeviceRecord{};
      d.DeviceReserved = reserved;
      d.LinkText = e.LinkText;
      d.LinkKind = e.LinkKind;
      d.ModelType = e.ModelType;
      d.UniqueId = e.UniqueId;
      d.DeviceName = e.DeviceName;
      d.BusId = e.BusId;
      d.ComPort = e.ComPort;
      d.InUse = -1;
      AllocResponseBuffers(slot);
      InitDeviceDefaults(slot, d.ModelType);
      AssignTileCell(slot);
      ShowDeviceTile(slot);
      added = true;
    }
    // Also shown when devices answered but none could be added, for instance because each was
    // already in a slot.
    if (!added)
      gui::MsgBox(devices::WithSerialOpenFailures(T("StrNonewDevicesfound")), T("StrSearchdeviceslc"),
                  gui::Icon::Exclamation);
  }
  SearchCancelled = 0;
  PollingPaused = 0;
}

}  // namespace search
