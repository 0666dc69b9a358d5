#include "devices/connect.h"
#include "devices/auto_update_detail.h"
#include "devices/device_parts.h"
#include "devices/serial_failures.h"

#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/lab_processes.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "link/device_memory.h"
#include "link/image/access.h"
#include "link/image/state.h"
#include "link/plugin/head.h"
#include "link/plugin/sub_blocks.h"
#include "link/plugin/transfers.h"
#include "link/port_search.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "platform/netlink/device_link_tcp.h"
#include "ui/common/hook.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/language/language.h"

std::int16_t ConnectState = 0;
bool ConnectReadMode = true;

namespace {

using devices_parts::T;
const QString kCrLf = QStringLiteral("\r\n");

DeviceRecord& Rec(std::int16_t slot) { return DeviceTable[std::size_t(slot)]; }
using devices::reread::Connected;

bool HasPlugin(std::int16_t slot) { return Rec(slot).ModelType >= 5 && Rec(slot).ModelType <= 14; }

QString ReplyText(int from, int count) {
  QString s;
  for (int k = 0; k < count; ++k) s += QChar(ReplyBuffer[std::size_t(from + k)]);
  return s;
}

// Closes the slot's link as the release steps do, without the release command.
void CloseConnectingLink(std::int16_t slot) {
  CloseDeviceLink(slot);
  Rec(slot).Connected = 0;
}

// Yes reads the device's settings over the ones the user meant to load into it.
bool AskLoad(const QString& text) {
  return gui::MsgBox(text, T("StrLoadcurrentsettingstoDevice"), gui::Icon::Question,
                     gui::Buttons::YesNoDefaultNo) == gui::Answer::Yes;
}

QString DeviceLine(std::int16_t slot) {
  return T("StrDeviceLC") + QStringLiteral(": ") + Rec(slot).DeviceName + QStringLiteral(" - ") +
         Rec(slot).LinkText + kCrLf;
}

QString LockedQuestion(std::int16_t slot) {
  return DeviceLine(slot) + T("StrThecurrentsettingsislocked") + QStringLiteral(", ") +
         T("StrCantloadLC") + kCrLf + T("StrReadcurrentsettingsfromDevice") +
         QStringLiteral(", ") + T("Strdoyouwanttocontinue");
}

// The load path's checks. 1 load, 0 read instead, -1 the user declined (released).
int LoadChecks(std::int16_t slot) {
  bool locked = false;
  for (int item = 0; item < 16; ++item) locked = locked || GetProgramLockBit(slot, std::int16_t(item)) == 1;
  if (locked) return AskLoad(LockedQuestion(slot)) ? 0 : -1;
  // Only a header read in this call may be judged: a stale spare is another device's.
  if (!ReadDeviceHeader(slot, 1) || !Connected(slot)) return -2;
  const std::uint8_t avail = HeaderSpare.HdrFlags(0);
  const int kind = ProgramTable[std::size_t(slot)].AppKind();
  if ((kind == 3 && (avail & 0x08) == 0) || (kind == 1 && (avail & 0x02) == 0)) {
    const QString q = DeviceLine(slot) + T("StrThecurrentsettingscantbeloadtodevice") +
                      QStringLiteral(".") + kCrLf +
                      QStringLiteral("The DSP plug-in is not available in the current device firmware") +
                      kCrLf + T("StrReadcurrentsettingsfromDevice") + QStringLiteral(", ") +
                      T("Strdoyouwanttocontinue");
    return AskLoad(q) ? 0 : -1;
  }
  bool userLocked = false;
  for (int bit = 0; bit < 16; ++bit)
    userLocked = userLocked || TestMaskBit(std::int16_t(bit), 0, 0, HeaderSpare.HdrUserLockMask(0),
                                           HeaderSpare.HdrUserLockMask(1)) == 1;
  if (userLocked) return AskLoad(LockedQuestion(slot)) ? 0 : -1;
  return 1;
}

// Why a connect failed, for the user; none when the user declined it.
const char* FailureKey(int state) {
  switch (state) {
    case ConnectUsbInUse: return "StrUSBalreadyused";
    case ConnectNoPort:
    case ConnectTcpFailed: return "StrDevicenotfound";
    case ConnectMismatch: return "StrDevicemismatch";
    case ConnectDeclined: return nullptr;
    default: return "StrCommunicationproblem";  // no identify, or the reads failed
  }
}

}  // namespace

QString FormatFirmwareText(std::uint8_t major, std::uint8_t minor) {
  return QString::number(major) + QLatin1Char('.') + QString::number(minor);
}

QString ConnectWindowCaption() {
  if (ConnectSingleMode != -1 || !IsDeviceSlot(ConnectSlot)) return T("StrConnectAllDeviceintheList");
  const DeviceRecord& d = Rec(ConnectSlot);
  if (d.LinkKind == LinkKindUsb) return T("StrUSBConnectDevice");
  if (d.LinkKind == LinkKindRs485) return T("StrRS485ConnectDeviceID") + FormatTwoDigits(d.BusId);
  return T("StrTCPIPConnectDevice") + QLatin1Char(' ') + d.LinkText;
}

void ReleaseConnectingDevice(std::int16_t slot) {
  LastLinkResult = SendDeviceCommand(slot, CmdRelease);
  CloseConnectingLink(slot);
}

namespace {

// Opens the device's link: the one USB device's port, the bus's port or the TCP link. False,
// with ConnectState set, when it cannot be opened.
bool OpenDeviceLink(std::int16_t slot, DeviceRecord& d) {
  if (d.LinkKind == LinkKindUsb) {
    for (int s = 1; s <= 32; ++s)
      if (s != slot && Rec(std::int16_t(s)).InUse != 0 && Rec(std::int16_t(s)).LinkKind == LinkKindUsb &&
          Rec(std::int16_t(s)).Connected == -1) {
        ConnectState = ConnectUsbInUse;
        return false;
      }
    d.Connected = -1;
    const std::int16_t port = FindUsbComPort(slot);
    if (port == 0) {
      d.Connected = 0;
      ConnectState = ConnectNoPort;
      return false;
    }
    d.ComPort = port;
  } else if (d.LinkKind == LinkKindRs485) {
    d.Connected = -1;
    const std::int16_t port = FindRs485ComPort(slot);
    if (port == 0) {
      d.Connected = 0;
      ConnectState = ConnectNoPort;
      return false;
    }
    d.ComPort = port;
  } else {
    d.Connected = -1;
    if (!TcpLink.IsConnected(slot) &&
        TcpLink.Connect(slot, d.LinkText, netlink::DevicePort(), 200) != netlink::Ok) {
      d.Connected = 0;
      ConnectState = ConnectTcpFailed;
      return false;
    }
  }
  return true;
}

// Asks the device who it is: the model must be the slot's, and a device with another unique
// id goes on only when the user says so. True when the slot takes it (in use, connected).
bool IdentifyDevice(std::int16_t slot, DeviceRecord& d) {
  d.Connected = -1;
  if (SendDeviceCommand(slot, CmdIdentify) != 0 || !LastExchangeReplied) {
    // A time-out has dropped the link already; a wrong marker leaves it open.
    if (Connected(slot)) CloseConnectingLink(slot);
    d.Connected = 0;
    return false;
  }
  if (d.ModelType != ReplyBuffer[12]) {
    ConnectState = ConnectMismatch;
    ReleaseConnectingDevice(slot);
    return false;
  }
  const QString uid = ReplyUniqueId();
  const QString name = ReplyText(13, 16).trimmed();
  if (!d.UniqueId.isEmpty() && d.UniqueId != uid) {
    if (d.LinkKind == LinkKindUsb && SerialLinks[0].IsConnected()) SerialLinks[0].Disconnect();
    const QString q = T("StrFounddevicewithdifferentUniqueID") + QStringLiteral(",") + kCrLf +
                      T("Strdoyouwanttocontinue");
    // Yes goes on with a device that is not the one the settings were made for.
    if (gui::MsgBox(q, T("StrConnect"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes) {
      ConnectState = ConnectDeclined;
      ReleaseConnectingDevice(slot);
      return false;
    }
  }
  d.InUse = -1;
  d.Connected = -1;
  d.UniqueId = uid;
  d.DeviceName = name;
  // What the lab left switched off on this device (by its unique id: another device gets
  // nothing) goes back first, so that neither the read nor the load starts from a device
  // that differs from its own values there.
  devices::RestoreLabProcesses(slot);
  return true;
}

// Loads the slot's settings into the device, or reads the device's when asked or when the
// load's checks say so.
bool LoadOrReadDevice(std::int16_t slot, DeviceRecord& d) {
  bool read = ConnectReadMode;
  if (!read) {
    const int check = LoadChecks(slot);
    if (check == -1) {
      ConnectState = ConnectDeclined;
      ReleaseConnectingDevice(slot);
      return false;
    }
    if (check == -2) {
      d.Connected = 0;
      return false;
    }
    read = check == 0;
  }
  if (!read) {
    const bool ok = writeAllParameter(slot);
    LastLinkResult = ok ? 0 : -1;
    return ok && Connected(slot);
  }
  const bool ok = ReadAllFromDevice(slot);
  devices::KeepLabSwitchedOff(slot, ProgramTable[std::size_t(slot)]);
  LastLinkResult = ok ? 0 : -1;
  if (!ok || !Connected(slot)) {
    if (d.LinkKind == LinkKindTcp) AddListPair(AskedDeviceList, d.UniqueId, QStringLiteral("LAN"));
    ConnectState = ConnectEnded;
    // A refused plug-in leaves the link up: end it instead of leaving it open off line.
    if (Connected(slot)) ReleaseConnectingDevice(slot);
    d.Connected = 0;
    return false;
  }
  FirTable[std::size_t(slot)].OutPresetChanged.fill(0);
  return true;
}

}  // namespace

bool SendConnectDevice(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return false;
  DeviceRecord& d = Rec(slot);
  if (d.InUse == 0 || d.Connected == -1) return true;
  SuppressSend = 0;

  if (!OpenDeviceLink(slot, d)) return false;
  if (!IdentifyDevice(slot, d)) return false;
  return LoadOrReadDevice(slot, d);
}

bool ReadAllFromDevice(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return false;
  ReadDeviceHeader(slot, 0);
  if (!Connected(slot)) return false;
  ReadCurrentProgram(slot, 0);
  if (!Connected(slot)) return false;
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  for (int g = 0; g < kGroupCount; ++g)
    for (int i = 0; i < 4; ++i)
      if (IsGroupMember(g, slot, i) && TestMaskBit(std::int16_t(i), 0, 0, 0, h.HdrGroupMask()) == 1)
        GroupConflict[std::size_t(slot * 4 + i)] = -1;
  for (std::int16_t n = 0; n < 32; ++n) ReadStoredProgramName(slot, n);
  if (!Connected(slot)) return false;
  const int inputs = InputCountOf(slot), outputs = OutputCountOf(slot);
  for (int ch = 0; ch < inputs; ++ch)
    if (!ReadChannelFir(slot, std::int16_t(ch))) return false;
  for (int ch = 4; ch < 4 + outputs; ++ch)
    if (!ReadChannelFir(slot, std::int16_t(ch))) return false;
  bool result = true;
  if (HasPlugin(slot)) result = ReadAppHeader(slot);
  FirmwareText[std::size_t(slot)] = FormatFirmwareText(h.HdrFirmwareVersion(0), h.HdrFirmwareVersion(1));
  SyncDeviceGroups(slot);
  return result && Connected(slot);
}

bool writeAllParameter(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return false;
  const int inputs = InputCountOf(slot), outputs = OutputCountOf(slot);
  // The merge takes the device's identity from a header read now, never from a stale spare.
  if (!ReadDeviceHeader(slot, 1) || !Connected(slot)) return false;
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  auto keep = [&](int from, int to) {
    for (int b = from; b <= to; ++b) HeaderSpare[b] = h[b];
  };
  keep(3, 18);
  keep(47, 48);
  keep(55, 55);
  keep(57, 59);
  keep(64, 66);
  keep(67, 91);
  h = HeaderSpare;
  WriteDeviceHeader(slot, 0);
  if (!Connected(slot)) return false;

  if (!ReadCurrentProgram(slot, 1) || !Connected(slot)) return false;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const std::uint8_t recall = h.HdrRecallOptions();
  if (recall & 0x01) p.InpMuteMask() = ProgramSpare.InpMuteMask();
  if (recall & 0x08)
    p.OutMuteMask() = 255;
  else if (recall & 0x04)
    p.OutMuteMask() = ProgramSpare.OutMuteMask();
  if (recall & 0x10) {
    p.InpLinkMask() = ProgramSpare.InpLinkMask();
    p.OutLinkMask() = ProgramSpare.OutLinkMask();
    p.InpLinkGainMode() = ProgramSpare.InpLinkGainMode();
    p.OutLinkGainMode() = ProgramSpare.OutLinkGainMode();
  }
  WriteCurrentProgram(slot, 0);

  if (HasPlugin(slot)) {
    const int kind = p.AppKind();
    const std::uint8_t avail = h.HdrFlags(0);
    if (kind == 0 || (kind == 1 && (avail & 0x02) != 0)) LastLinkResult = WriteAppParameters(slot) ? 0 : -1;
    PackRta60Block(slot);
    WriteRta60Block(slot);
    if (avail & 0x08) {
      PackDynEqBlock(slot);
      WriteDynEqBlock(slot);
    }
  }
  for (int ch = 0; ch < inputs; ++ch) {
    const int mode = p.InpEqMode(ch);
    if (mode == 2 || mode == 3) LastLinkResult = WriteChannelFir(slot, std::int16_t(ch)) ? 0 : -1;
  }
  for (int o = 0; o < outputs; ++o) {
    const int mode = p.OutXoverMode(o);
    if ((mode == 2 || mode == 3) && devices::Hooks.LoadOutputFir)
      devices::Hooks.LoadOutputFir(slot, std::int16_t(o + 4));
    else if (mode == 1 && devices::Hooks.LoadXalCrossover)
      devices::Hooks.LoadXalCrossover(slot, std::int16_t(o + 4));
  }
  FirTable[std::size_t(slot)].OutPresetChanged.fill(0);
  // A lost link makes the rest skip and report 0: only a real reply with the slot still
  // connected is success.
  if (!Connected(slot) || SendDeviceCommand(slot, CmdApplyProgram) != 0 || !LastExchangeReplied ||
      !Connected(slot))
    return false;
  StoreParameterOfTheGroup(slot);
  return Connected(slot);
}

void RunConnect() {
  ConnectState = 0;
  devices::TakeSerialOpenFailureText();  // only this run's ports are reported
  PollingPaused = -1;
  auto editorSteps = [](std::int16_t slot) {
    if (Rec(slot).EditorOpen == 0) return;
    hook::Need(devices::Hooks.ConnectedToolWindows)(slot, ProgramTable[std::size_t(slot)].AppKind());
    const ProgramRecord& p = ProgramTable[std::size_t(slot)];
    if (FirTable[std::size_t(slot)].AdminMode == 1 && IsAdminProgramOpen(slot) == 0 &&
        (p.ProgramLockMask(0) != 0 || p.ProgramLockMask(1) != 0)) {
      const QString q = T("StrPleaseinserttheprogrampassword") + kCrLf + T("Strdoyouwanttocontinue");
      if (gui::MsgBox(q, T("StrProgramLockedLc"), gui::Icon::Question, gui::Buttons::YesNo) ==
              gui::Answer::Yes &&
          devices::Hooks.ShowProgramPassword)
        devices::Hooks.ShowProgramPassword();
    }
    hook::Need(devices::Hooks.InitGUI)(slot);
  };
  if (ConnectSingleMode == -1) {
    const std::int16_t slot = ConnectSlot;
    if (!SendConnectDevice(slot)) {
      if (IsDeviceSlot(slot)) Rec(slot).Connected = 0;
      RefreshOnlineStatus(slot);
      const int state = ConnectState;
      const char* key = state == ConnectNothing || state == ConnectEnded ? nullptr : FailureKey(state);
      if (key) gui::MsgBox(devices::WithSerialOpenFailures(T(key)), T("StrCantConnect"), gui::Icon::Exclamation);
    } else {
      RefreshOnlineStatus(slot);
      RefreshDeviceName(slot);
      editorSteps(slot);
    }
  } else {
    bool any = false;
    QString failed;
    for (std::int16_t slot = 1; slot <= 32; ++slot) {
      if (Rec(slot).InUse == 0 || Rec(slot).Connected == -1) continue;
      ConnectState = 0;
      if (!SendConnectDevice(slot)) {
        Rec(slot).Connected = 0;
        RefreshOnlineStatus(slot);
        if (const char* why = FailureKey(ConnectState))
          failed += T("StrDeviceLC") + QStringLiteral(": ") + Rec(slot).DeviceName + QStringLiteral(" - ") +
                    Rec(slot).LinkText + QStringLiteral(": ") + T(why) + kCrLf;
        continue;
      }
      any = true;
      RefreshOnlineStatus(slot);
      RefreshDeviceName(slot);
      if (Rec(slot).EditorOpen != 0) {
        editorSteps(slot);
        ConnectSlot = slot;
      }
    }
    if (!failed.isEmpty()) {
      failed.chop(kCrLf.size());
      gui::MsgBox(devices::WithSerialOpenFailures(failed), T("StrCantConnect"), gui::Icon::Exclamation);
    } else if (!any) {
      gui::MsgBox(devices::WithSerialOpenFailures(T("StrDevicenotfound")), T("StrCantConnect"),
                  gui::Icon::Exclamation);
    }
  }
  PollingPaused = 0;
}
