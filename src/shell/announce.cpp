/*
 * Turns a device's UDP announcement into a question to the user and, on a yes, into a connected
 * slot of DeviceTable. DeviceAnnounce checks and parses the datagram, then sends it one of three
 * ways: to the boot-loader window, to the slot that already holds the unique id, or to a new place
 * in the project. AskedDeviceList and RefusedDeviceList carry the user's answers from one
 * announcement to the next, so that a repeated datagram need not repeat its question. Slots 1 to
 * 32 hold devices; slot 0 is kept for the identity probe.
 */
#include "shell/announce.h"

#include <optional>

#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "link/image/fir_record.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "platform/netlink/device_link_tcp.h"
#include "shell/commands.h"
#include "shell/hooks.h"
#include "shell/meter.h"
#include "shell/shell_parts.h"
#include "tables/name_tables.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace shell {

QString BootloaderHost;
QString BootloaderUniqueId;
std::int16_t BootloaderLoaded = 0;
AnnounceHooks AnnounceCalls;

namespace {

const QString kLan = QStringLiteral("LAN");
const QString kCrLf = QStringLiteral("\r\n");


struct Announcement {
  int kind = 0;
  QString udid, name, host;
};

DeviceRecord& Rec(int slot) { return DeviceTable[std::size_t(slot)]; }
// Flags of the record are -1 for yes; any other value makes the slot count as free here.
bool InUse(int slot) { return Rec(slot).InUse == -1; }

bool Holds(const PairList& list, const QString& udid) {
  for (const ListPair& p : list)
    if (p.Key == udid && p.Value == kLan) return true;
  return false;
}

// The bracket before UDID is left open on purpose: the callers close it with "),", or with ")."
// when a new sentence follows.
QString Found(const Announcement& a) {
  return T("StrFoundlc") + QStringLiteral(" ") + a.name + QStringLiteral("@") + a.host +
         QStringLiteral(" (UDID:") + a.udid;
}
QString Title() { return kLan + QStringLiteral(" ") + T("StrDeviceDiscovery"); }
bool Ask(const QString& text, gui::Buttons buttons = gui::Buttons::YesNo) {
  return gui::MsgBox(text, Title(), gui::Icon::Question, buttons) == gui::Answer::Yes;
}
bool AskContinue(const Announcement& a) {
  return Ask(Found(a) + QStringLiteral("),") + kCrLf + T("Strdoyouwanttocontinue"));
}
bool AskConnect(const Announcement& a) {
  return Ask(Found(a) + QStringLiteral(").") + kCrLf + T("StrDoyouwanttoconnect"));
}

// Overwrites the slot's record with the announced device, marked in use but not yet connected. The
// three tile fields are saved before they are set to 255, so that keepTile can put them back.
void Fill(int slot, const Announcement& a, bool keepTile) {
  DeviceRecord& d = Rec(slot);
  const std::int16_t cell = d.TileCell, spare = d.DeviceSpare30;
  const std::int32_t window = d.TileWindow;
  d.BusId = std::int16_t(slot);
  d.LinkText = a.host;
  d.ModelType = std::int16_t(a.kind);
  d.InUse = -1;
  d.Connected = 0;
  d.ComPort = 0;
  d.TileCell = 255;
  d.DeviceSpare30 = 255;
  d.TileWindow = 255;
  d.LinkKind = LinkKindTcp;
  d.EditorOpen = 0;
  d.UniqueId = a.udid;
  d.DeviceName = a.name;
  if (keepTile) {
    // The tile on screen keeps its slot and its place.
    d.TileCell = cell;
    d.DeviceSpare30 = spare;
    d.TileWindow = window;
  }
}

void WriteName(int slot) {
  QString name = Rec(slot).DeviceName;
  WriteHeaderName(std::int16_t(slot), name);
}

void ShowAddress(int slot) {
  devices::TileView& v = devices::TileViews[std::size_t(slot)];
  v.LinkText = Rec(slot).LinkText;
  v.Name = Rec(slot).DeviceName;
  hook::Need(devices::Hooks.TileChanged)(std::int16_t(slot));
}

// A new device in a free slot, connected on `yes`.
void Add(int slot, const Announcement& a, bool yes) {
  // The record must be filled first, since WriteName reads the device name from it. The device
  // stays in the project even when the user declines to connect; the asked list then keeps
  // KnownDevice from raising the question again.
  Fill(slot, a, false);
  AllocResponseBuffers(std::int16_t(slot));
  InitDeviceDefaults(std::int16_t(slot), std::int16_t(a.kind));
  WriteName(slot);
  AssignTileCell(std::int16_t(slot));
  ShowDeviceTile(std::int16_t(slot));
  std::int16_t s = std::int16_t(slot);
  if (yes) ConnectAnnouncedDevice(s);
  else AddListPair(AskedDeviceList, a.udid, kLan);
}

int FirstFreeSlot() {
  // The search starts at 1 because slot 0 belongs to ProbeIdentity, which also lets 0 mean that no
  // slot is free.
  for (int s = 1; s <= 32; ++s)
    if (!InUse(s)) return s;
  return 0;
}

void KnownDevice(int slot, const Announcement& a) {
  // A device already on line, or one already asked about, is passed over without a box.
  if (Rec(slot).Connected == -1) return;
  if (Holds(AskedDeviceList, a.udid)) return;
  if (!AskContinue(a)) {
    AddListPair(AskedDeviceList, a.udid, kLan);
    return;
  }
  if (Rec(slot).LinkText != a.host) {
    // Anyone can send an announcement: the record moves only when the device at the new
    // address proves to be this one.
    if (!ProbeIdentity(a.host, a.udid)) {
      AddListPair(AskedDeviceList, a.udid, kLan);
      return;
    }
    Rec(slot).LinkText = a.host;
    Rec(slot).DeviceName = a.name;
    ShowAddress(slot);
  }
  Rec(slot).LinkKind = LinkKindTcp;
  std::int16_t s = std::int16_t(slot);
  ConnectAnnouncedDevice(s);
}

}  // namespace

bool ProbeIdentity(const QString& host, const QString& udid) {
  // Slot 0 never holds a device: it lends its link to the probe.
  DeviceRecord& d = DeviceTable[0];
  // The whole record is copied and put back at the end on every path, so the probe leaves no trace
  // in slot 0.
  const DeviceRecord saved = d;
  d = DeviceRecord{};
  d.LinkKind = LinkKindTcp;
  d.LinkText = host;
  bool same = false;
  if (TcpLink.Connect(0, host, netlink::DevicePort(), 200) == netlink::Ok) {
    d.Connected = -1;
    // ReplyBuffer is compared only when the command returned 0 and a reply was noted; otherwise it
    // could still hold the bytes of an earlier exchange.
    if (SendDeviceCommand(0, CmdIdentify) == 0 && LastExchangeReplied)
      same = wire::UniqueIdText(ReplyBuffer.data() + 6) == udid;
  }
  TcpLink.Disconnect(0);
  DeviceTable[0] = saved;
  return same;
}

// The busy flags stand only while the ShowConnect hook runs, and ModalBusy makes DeviceAnnounce
// drop further announcements meanwhile. ConnectSingleMode and ConnectSlot have to be set before
// the hook, which takes no arguments.
void ConnectAnnouncedDevice(std::int16_t slot) {
  DeviceTaskBusy = -1;
  PollingPaused = -1;
  ModalBusy = -1;
  ConnectSingleMode = -1;
  ConnectSlot = slot;
  hook::Need(Windows.ShowConnect)();
  ModalBusy = 0;
  PollingPaused = 0;
  DeviceTaskBusy = 0;
}

namespace {

// The announcement in a message: 26 bytes, the checksum last, a model or a boot loader.
std::optional<Announcement> ReadAnnouncement(const QString& host, const QByteArray& message) {
  // The exact size is tested first because all later reads use fixed offsets: the kind at 2, the
  // unique id from 3, and a name of 16 characters at 9 to 24, padded with blanks.
  if (message.size() != 26) return std::nullopt;
  const auto* b = reinterpret_cast<const std::uint8_t*>(message.constData());
  unsigned sum = 0;
  for (int i = 0; i < 25; ++i) sum += b[i];
  // Only the low byte of the sum counts: if bytes 0 to 24 add up to 0x1A3, byte 25 must be 0xA3.
  if (b[25] != (sum & 0xFF) || b[0] != 0x99) return std::nullopt;
  if (b[2] != 6 && b[2] != 9 && b[2] != 255) return std::nullopt;

  Announcement a;
  a.kind = b[2];
  a.udid = wire::UniqueIdText(b + 3);
  QString name;
  for (int i = 9; i < 25; ++i) name += QChar(b[i]);
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  a.name = name;
  a.host = host;
  return a;
}

// A device that cannot be reached: told once, unless it is already on line over TCP/IP.
void WarnUnreachable(const Announcement& a) {
  // The asked list doubles as the memory of warnings already shown, which is why the id is added
  // after the box.
  bool quiet = Holds(AskedDeviceList, a.udid);
  for (int s = 1; s <= 32 && !quiet; ++s)
    quiet = InUse(s) && Rec(s).UniqueId == a.udid && Rec(s).LinkKind == LinkKindTcp &&
            Rec(s).Connected == -1;
  if (!quiet) {
    gui::MsgBox(Found(a) + QStringLiteral(").") + kCrLf + T("StrThedeviceisUNREACHABLE") + kCrLf +
                    T("StrPleasecheckyournetworksettings") + QStringLiteral("."),
                Title(), gui::Icon::Information, gui::Buttons::Ok);
    AddListPair(AskedDeviceList, a.udid, kLan);
  }
}

// A boot loader: firmware goes only to one found reachable at the announcing address.
void OfferBootloader(const QString& host, const Announcement& a, bool reachable) {
  if (!reachable || Holds(AskedDeviceList, a.udid)) return;
  if (!AskContinue(a)) {
    AddListPair(AskedDeviceList, a.udid, kLan);
    return;
  }
  BootloaderHost = host;
  BootloaderUniqueId = a.udid;
  // Cleared before the window opens, so that a -1 from an earlier load cannot pass for this one.
  // After a successful load the id stays off the asked list, and a later announcement from the
  // device can raise its question.
  BootloaderLoaded = 0;
  hook::Need(AnnounceCalls.ShowBootloader)();
  if (BootloaderLoaded != -1) AddListPair(AskedDeviceList, a.udid, kLan);
}

// A device the project does not hold by its id: into the slot waiting at its address for its
// model, in place of another model there when the user agrees, or into a free slot.
void PlaceNewDevice(const QString& host, const Announcement& a) {
  int take = 0;
  // First choice is a slot entered for this address and model that has no unique id yet; the loop
  // ends at the first match.
  for (int s = 1; s <= 32 && !take; ++s)
    if (InUse(s) && Rec(s).LinkText == host && Rec(s).UniqueId.isEmpty() && Rec(s).ModelType == a.kind)
      take = s;
  if (!take) {
    for (int s = 1; s <= 32; ++s) {
      // Second choice is any slot at the same address. A slot with the same unique id is skipped;
      // one can get this far when its link kind is not TCP/IP, as DeviceAnnounce diverts only
      // TCP/IP slots.
      if (!InUse(s) || Rec(s).UniqueId == a.udid || Rec(s).LinkText != host) continue;
      if (Rec(s).ModelType == a.kind) {
        take = s;
        break;
      }
      // The clamp keeps a model type outside 0 to 14 from indexing past the names.
      const QString m = ModelNames[std::size_t(std::clamp<int>(Rec(s).ModelType, 0, 14))];
      const QString q = Found(a) + QStringLiteral(").") + kCrLf + T("StrthesameIPisalreadyusedby") +
                        QStringLiteral(" ") + m + kCrLf + T("StrDoyouwanttoremovethe") + QStringLiteral(" ") +
                        m + QStringLiteral(" ") + T("Strandinsertthe") + QStringLiteral(" ") + a.name;
      // Yes removes a device of the project.
      if (!Ask(q, gui::Buttons::YesNoDefaultNo)) {
        AddListPair(AskedDeviceList, a.udid, kLan);
        // DeviceAnnounce checks this list just before it calls PlaceNewDevice, so a refused
        // replacement is not offered again.
        AddListPair(RefusedDeviceList, a.udid, kLan);
        return;
      }
      RemoveDeviceSlot(std::int16_t(s));
      // This is the lowest free slot, which need not be the one just emptied: with slots 2 and 5
      // free after removing 5, the device goes into 2.
      const int slot = FirstFreeSlot();
      if (!slot) return;
      const bool yes = Ask(a.name + QStringLiteral("@") + a.host + QStringLiteral(" (UDID:") + a.udid +
                           QStringLiteral(").") + kCrLf + T("StrDoyouwanttoconnect"));
      Add(slot, a, yes);
      return;
    }
  }

  if (take) {
    // A No leaves the slot as it was.
    if (!AskConnect(a)) {
      AddListPair(AskedDeviceList, a.udid, kLan);
      return;
    }
    // The slot already has a tile, so its place is kept and the tile is refreshed, where Add would
    // assign a new cell.
    Fill(take, a, true);
    AllocResponseBuffers(std::int16_t(take));
    WriteName(take);
    RefreshDeviceTile(std::int16_t(take));
    std::int16_t s = std::int16_t(take);
    ConnectAnnouncedDevice(s);
    return;
  }

  const int slot = FirstFreeSlot();
  if (!slot) return;
  Add(slot, a, AskConnect(a));
}

}  // namespace

void DeviceAnnounce(const QString& host, const QByteArray& message, bool reachable) {
  // Nothing is queued: an announcement that comes during a modal window or a lab session is
  // dropped, and the device is noticed only if it announces itself again.
  if (ModalBusy == -1 || LabClientConnected == -1) return;
  const std::optional<Announcement> read = ReadAnnouncement(host, message);
  if (!read) return;
  const Announcement& a = *read;

  // A connected slot at this address ends the matter, whatever unique id the datagram carries.
  for (int s = 1; s <= 32; ++s)
    if (InUse(s) && Rec(s).Connected == -1 && Rec(s).LinkText == host) return;

  // The warning does not end the handling. Once it has been given the id is on the asked list, so
  // KnownDevice returns without a second question.
  if (!reachable) WarnUnreachable(a);

  if (a.kind == 255) {
    OfferBootloader(host, a, reachable);
    return;
  }

  for (int s = 1; s <= 32; ++s)
    if (InUse(s) && Rec(s).UniqueId == a.udid && Rec(s).LinkKind == LinkKindTcp) {
      KnownDevice(s, a);
      return;
    }

  if (Holds(RefusedDeviceList, a.udid)) return;

  PlaceNewDevice(host, a);
}

void InstallAnnouncementHandler() { Hooks.DeviceAnnounce = DeviceAnnounce; }

// The hooks are cleared as well, so ShowBootloader has to be installed again before a boot loader
// can be offered.
void ResetAnnounceState() {
  BootloaderHost.clear();
  BootloaderUniqueId.clear();
  BootloaderLoaded = 0;
  AnnounceCalls = AnnounceHooks{};
}

}  // namespace shell
