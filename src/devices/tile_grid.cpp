/*
 * Keeps each device tile's place on the main window and carries out the tile's actions. The place
 * is the TileCell of the slot's DeviceTable record; PlaceTile turns it into coordinates and
 * CellAtPosition goes the other way, so InitTileGrid must have filled TileGrid first. Changes
 * reach the screen through devices::TileViews and the callbacks in devices::Hooks. Removing and
 * disconnecting share one order: pause polling, send the release, close the link, clear Connected,
 * resume polling.
 */
#include "devices/tile_grid.h"

#include <cmath>

#include "devices/device_parts.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "tables/name_tables.h"
#include "link/image/header_name.h"
#include "link/image/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

std::int16_t TileGridCount = 0;
std::array<TileCellPos, 36> TileGrid{};

namespace {

using devices_parts::InUse;

using devices_parts::Call;

using devices_parts::T;

// Restores a flag on every way out of a handler.
struct FlagHold {
  std::int16_t& flag;
  // Writes -1 now and 0 at the end of the scope, not the value found before. Two nested holds on
  // one flag would clear it as soon as the inner one ends.
  explicit FlagHold(std::int16_t& f) : flag(f) { flag = -1; }
  ~FlagHold() { flag = 0; }
};

void SetEditLook(std::int16_t slot, bool editing) {
  auto& v = devices::TileViews[std::size_t(slot)];
  v.EditIcon = editing;
  v.NameColour = editing ? EditOpenColour : 0xE0E0E0;
  Call(devices::Hooks.TileChanged, slot);
}

}  // namespace

// Cells run down the columns: i is the column, j the row. Cell 20 is 3 * 6 + 2, so its top is 100
// + 2 * 1000 = 2100 and its left 100 + 3 * 4100 = 12400.
void InitTileGrid() {
  TileGridCount = 36;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      TileGrid[std::size_t(i * 6 + j)] = {float(100 + j * 1000), float(100 + i * 4100)};
}

void AssignTileCell(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  DeviceTable[std::size_t(slot)].TileCell = 0;
  for (std::int16_t c = 0; c < 36; ++c) {
    bool taken = false;
    // The slot itself is left out. The other 31 slots hold at most 31 cells, so one of the cells
    // 0..31 is free and the search ends there.
    for (int s = 1; s <= 32 && !taken; ++s)
      taken = s != slot && InUse(s) && DeviceTable[std::size_t(s)].TileCell == c;
    if (!taken) {
      DeviceTable[std::size_t(slot)].TileCell = c;
      return;
    }
  }
}

void PlaceTile(std::int16_t slot) {
  if (!InUse(slot)) return;
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  if (d.TileCell < 0 || d.TileCell > 35) d.TileCell = 20;
  auto& v = devices::TileViews[std::size_t(slot)];
  // The offsets stay within the cell, so CellAtPosition leads back to it: cell 20 gives top 2160
  // and left 12500, hence row 2, column 3 and 2 + 3 * 6 = 20.
  v.Top = TileGrid[std::size_t(d.TileCell)].Y + 60;
  v.Left = TileGrid[std::size_t(d.TileCell)].X + 100;
  Call(devices::Hooks.TileChanged, slot);
}

std::int16_t CellAtPosition(double top, double left) {
  // The 5 stands when no band matches, which puts a tile dropped below the grid into the last row.
  // A band includes its start and excludes its end: top 1100 is row 1, 1099 is still row 0.
  int row = 5;
  if (top < TileGrid[0].Y) {
    row = 0;
  } else {
    for (int r = 0; r < 5; ++r)
      if (TileGrid[std::size_t(r)].Y <= top && top < TileGrid[std::size_t(r + 1)].Y) {
        row = r;
        break;
      }
  }
  int col = 5;
  if (left < TileGrid[0].X) {
    col = 0;
  } else {
    for (int k = 0; k < 5; ++k)
      if (TileGrid[std::size_t(k * 6)].X <= left && left < TileGrid[std::size_t((k + 1) * 6)].X) {
        col = k;
        break;
      }
  }
  return std::int16_t(row + col * 6);
}

// Rounds towards minus infinity, so -1.5 gives -2 where a cast to int would give -1.
double RoundDown(double x) { return std::floor(x); }

void FindTileSlot(std::int32_t tileWindow) {
  for (std::int16_t s = 1; s <= 32; ++s)
    if (DeviceTable[std::size_t(s)].TileWindow == tileWindow) {
      TileSlot = s;
      return;
    }
  // Without a matching window a valid TileSlot stays as it is. If no slot is in use either,
  // TileSlot keeps even a value outside 1..32.
  if (TileSlot >= 1 && TileSlot <= 32) return;
  for (std::int16_t s = 1; s <= 32; ++s)
    if (InUse(s)) {
      TileSlot = s;
      return;
    }
}

void DropTile(std::int16_t slot, double top, double left) {
  if (!InUse(slot)) return;
  const std::int16_t cell = CellAtPosition(top, left);
  for (std::int16_t b = 1; b <= 32; ++b) {
    // Skipping the dragged slot lets a drop on its own cell fall through to the move below, which
    // snaps the tile back into position.
    if (b == slot || !InUse(b) || DeviceTable[std::size_t(b)].TileCell != cell) continue;
    DeviceTable[std::size_t(b)].TileCell = DeviceTable[std::size_t(slot)].TileCell;
    DeviceTable[std::size_t(slot)].TileCell = cell;
    PlaceTile(b);
    PlaceTile(slot);
    return;
  }
  DeviceTable[std::size_t(slot)].TileCell = cell;
  PlaceTile(slot);
}

MenuItems DeviceInfoItems(std::int16_t slot) {
  MenuItems items;
  if (!IsDeviceSlot(slot)) return items;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  const QString fw = FirmwareText[std::size_t(slot)];
  const int model = d.ModelType >= 0 && d.ModelType < 15 ? d.ModelType : 0;
  const QString state = OnlineTexts.value(d.Connected == -1 ? 1 : 0);
  const QString captions[6] = {
      T("StrDeviceModel") + QStringLiteral(": ") + ModelNames[std::size_t(model)],
      T("StrDeviceNameLc") + QStringLiteral(":  ") + GetHeaderName(slot),
      T("StrFwVersion") + QStringLiteral(":   ") + (fw.isEmpty() ? QStringLiteral("?") : fw),
      T("StrUniqueiDlc") + QStringLiteral(":    ") +
          (d.UniqueId.isEmpty() ? QStringLiteral("?") : d.UniqueId),
      T("StrConnection") + QStringLiteral(":   ") + d.LinkText,
      T("StrStatus") + QStringLiteral(":       ") + state,
  };
  // Entries 6..32 keep Visible false, so the shared menu shows six lines.
  for (int i = 0; i < 6; ++i) items[std::size_t(i)] = {true, captions[i], false};
  return items;
}

void OpenDeviceEditor(std::int16_t s) {
  if (!InUse(s)) return;
  DeviceRecord& d = DeviceTable[std::size_t(s)];
  if (d.EditorOpen == -1) {
    Call(devices::Hooks.RaiseEditor);
    return;
  }
  for (std::int16_t k = 1; k <= 32; ++k) {
    // The slot that has the editor hands the window over to s, and the return below ends the
    // search with it.
    if (DeviceTable[std::size_t(k)].EditorOpen != -1) continue;
    EditorCloseSlot[0] = k;
    Call(devices::Hooks.DockPlotIfFloating);
    // The -1 marks the close as the program's own while the old slot's state and tool windows are
    // cleared. It returns to 0 before InitGUI loads the new slot.
    EditorCloseSlot[1] = -1;
    DeviceTable[std::size_t(k)].EditorOpen = 0;
    Call(devices::Hooks.CloseToolWindowsOf, k);
    DeviceTable[std::size_t(k)].EditorWindow = 255;
    SetEditLook(k, false);
    EditorTargetSlot = s;
    EditorCloseSlot[1] = 0;
    Call(devices::Hooks.InitGUI, EditorTargetSlot);
    d.EditorOpen = -1;
    SetEditLook(s, true);
    return;
  }
  // Reached when no slot has the editor open. Polling stays paused until the window and its plot
  // are shown.
  PollingPaused = -1;
  EditorTargetSlot = s;
  Call(devices::Hooks.ShowEditor);
  d.EditorOpen = -1;
  SetEditLook(s, true);
  Call(devices::Hooks.ShowPlotInEditor);
  PollingPaused = 0;
}

void CloseDeviceLink(std::int16_t s) {
  if (!IsDeviceSlot(s)) return;
  DeviceRecord& d = DeviceTable[std::size_t(s)];
  if (d.LinkKind == LinkKindUsb) {
    if (SerialLinks[0].IsConnected()) SerialLinks[0].Disconnect();
    d.ComPort = 0;
  } else if (d.LinkKind == LinkKindRs485) {
    // RS-485 devices share SerialLinks[1], so with two connections counted the port stays open for
    // the other device. Callers clear Connected after this call, not before it.
    if (CountRs485Connections() < 2) {
      SerialLinks[1].Disconnect();
      d.ComPort = 0;
    }
  } else if (TcpLink.IsConnected(s)) {
    TcpLink.Disconnect(s);
  }
}

bool RemoveDeviceFromTile(std::int16_t s) {
  if (!InUse(s)) return false;
  FlagHold modal(ModalBusy);
  DeviceRecord& d = DeviceTable[std::size_t(s)];
  const QString title = T("StrRemoveDevice");
  if (d.EditorOpen == -1) {
    gui::MsgBox(T("StrCantremovedevice") + QStringLiteral(", ") + T("StrEditwindowisopen"), title,
                gui::Icon::Exclamation);
    return false;
  }
  if (SlotInAnyGroup(s)) {
    gui::MsgBox(T("StrCantremovedevice") + QStringLiteral(", ") + T("StritispresentinaGroup"),
                title, gui::Icon::Exclamation);
    return false;
  }
  if (gui::MsgBox(T("StrAreyuoSure"), title, gui::Icon::Question, gui::Buttons::YesNoDefaultNo) !=
      gui::Answer::Yes)
    return false;
  FlagHold busy(LinkTaskBusy);
  if (d.Connected == -1) {
    PollingPaused = -1;
    // The release needs the open link, so it goes out before the close. A failed send is only
    // noted in LastLinkResult; the removal goes on.
    LastLinkResult = SendDeviceCommand(s, CmdRelease);
    CloseDeviceLink(s);
    d.Connected = 0;
    if (d.LinkKind == LinkKindTcp) AddListPair(AskedDeviceList, d.UniqueId, QStringLiteral("LAN"));
    PollingPaused = 0;
  }
  // Must come before ResetDeviceSlot, because the pair is built from the slot's record. The entry
  // keeps the announcement handler from adding the removed device again.
  if (d.LinkKind == LinkKindTcp) AddListPair(RefusedDeviceList, d.UniqueId, QStringLiteral("LAN"));
  ResetDeviceSlot(s);
  AllocResponseBuffers(s);
  Call(devices::Hooks.CloseTile, s);
  return true;
}

void DisconnectDevice(std::int16_t s) {
  if (!IsDeviceSlot(s) || DeviceTable[std::size_t(s)].Connected != -1) return;
  DeviceRecord& d = DeviceTable[std::size_t(s)];
  PollingPaused = -1;
  // Group inputs are released first, while the slot still has its link and Connected is -1.
  ReleaseSlotGroupInputs(s);
  LastLinkResult = SendDeviceCommand(s, CmdRelease);
  CloseDeviceLink(s);
  d.Connected = 0;
  RefreshOnlineStatus(s);
  if (d.LinkKind == LinkKindTcp) AddListPair(AskedDeviceList, d.UniqueId, QStringLiteral("LAN"));
  PollingPaused = 0;
}

bool DisconnectDeviceFromTile(std::int16_t s) {
  if (!InUse(s) || DeviceTable[std::size_t(s)].Connected != -1) return false;
  FlagHold modal(ModalBusy);
  const DeviceRecord& d = DeviceTable[std::size_t(s)];
  const QString text = T("StrDisconnectDevice") + QStringLiteral(": ") + d.LinkText +
                       QStringLiteral(" - ") + T("StrUniqueiDlc") + QStringLiteral("= ") +
                       d.UniqueId + QStringLiteral(",\r\n") + T("StrAreyuoSure");
  if (gui::MsgBox(text, T("StrDisconnectDevice"), gui::Icon::Question, gui::Buttons::YesNo) !=
      gui::Answer::Yes)
    return false;
  DisconnectDevice(s);
  return true;
}

void ToggleTileMute(std::int16_t s, std::int16_t channel) {
  if (!InUse(s) || channel < 0 || channel > 11) return;
  ToggleChannelMute(s, channel);
  if (devices::Hooks.LoadMute) {
    devices::Hooks.LoadMute(s, channel);
  } else {
    // Until block editing installs its sender: send this channel's bit and show it.
    const ProgramRecord& p = ProgramTable[std::size_t(s)];
    // Channels 0..3 are inputs and 4..11 outputs. Channel 6 is output 2, so its bit is
    // (OutMuteMask >> 2) & 1; a mask of 4 gives 1, muted.
    const bool out = channel >= 4;
    const int c = out ? channel - 4 : channel;
    const std::uint8_t bit = ((out ? p.OutMuteMask() : p.InpMuteMask()) >> c) & 1;
    LastLinkResult = SendDeviceCommand(s, CmdSetMute, out ? 1 : 0, std::uint8_t(c), bit);
    ShowMuteState(s, channel, bit);
  }
  Call(devices::Hooks.LinkLoadMute, s, channel);
}
