/*
 * Connects the device code to its windows by filling in hook functions. InstallDeviceHooks sets
 * the hooks that need no tile; InstallDeviceWindows calls it and adds ShowTile, CloseTile and
 * TileChanged, which share the map gTiles from slot to tile. ResetDeviceWindows deletes the tiles
 * and clears those three hooks, leaving the others in place.
 */
#include "devices/windows/install.h"

#include <QPointer>
#include <map>

#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "devices/windows/frm_device.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"

namespace {

QPointer<QWidget> gTileParent;
// A QPointer turns null when its tile is deleted elsewhere, for example with its parent, so
// DeviceTile then returns nullptr and not a dangling pointer.
std::map<std::int16_t, QPointer<FrmDevice>> gTiles;

void CloseKind(DeviceWindowKind kind, std::array<std::int16_t, 33>& flags, std::int16_t slot) {
  if (slot < 1 || slot > 32 || flags[std::size_t(slot)] != -1) return;
  if (QWidget* w = RegisteredWindow(kind, slot)) w->close();
  flags[std::size_t(slot)] = 0;
}

}  // namespace

FrmDevice* DeviceTile(std::int16_t slot) {
  auto it = gTiles.find(slot);
  return it == gTiles.end() ? nullptr : it->second.data();
}

void InstallDeviceHooks() {
  lang::CurrentDeviceInputCount = [] { return int(InputCountOf(CurrentDevice)); };
  WindowState.SlotInUse = [](int slot) {
    return IsDeviceSlot(slot) && DeviceTable[std::size_t(slot)].InUse != 0;
  };
  WindowState.EditorOpen = [](int slot) {
    return IsDeviceSlot(slot) && DeviceTable[std::size_t(slot)].EditorOpen != 0;
  };
  WindowState.GroupInUse = [](int g) { return g >= 0 && g < kGroupCount && GroupTable[std::size_t(g)].InUse != 0; };
  devices::Hooks.CloseToolWindowsOf = [](std::int16_t slot) {
    CloseKind(DeviceWindowKind::Generator, GeneratorOpen, slot);
    CloseKind(DeviceWindowKind::Rta, RtaOpen, slot);
    CloseKind(DeviceWindowKind::DynEq, DynEqOpen, slot);
  };
  devices::Hooks.ConnectedToolWindows = [](std::int16_t slot, std::int16_t kind) {
    const std::int16_t rta = FindRtaDevice();
    // Kind 2 spares the Rta window and kind 3 the DynEq window, if it belongs to slot itself. For
    // slot 5 with kind 2, Rta on 5 stays and DynEq on 7 closes.
    if (rta >= 1 && !(kind == 2 && rta == slot)) CloseKind(DeviceWindowKind::Rta, RtaOpen, rta);
    const std::int16_t deq = FindDynEqDevice();
    if (deq >= 1 && !(kind == 3 && deq == slot)) CloseKind(DeviceWindowKind::DynEq, DynEqOpen, deq);
  };
  devices::Hooks.FirstLocalAddress = [] { return TcpLink.LocalAddresses().value(0); };
}

void InstallDeviceWindows(QWidget* tileParent) {
  InstallDeviceHooks();
  gTileParent = tileParent;
  devices::Hooks.ShowTile = [](std::int16_t slot) {
    FrmDevice* t = DeviceTile(slot);
    if (!t) {
      // The slot is not an argument: the constructor reads TileLoadSlot, which must already hold
      // it.
      t = new FrmDevice(gTileParent.data());
      if (t->Slot() == 0) return;  // loaded without a slot: it closes itself
      gTiles[slot] = t;
    }
    t->show();
  };
  devices::Hooks.CloseTile = [](std::int16_t slot) {
    if (FrmDevice* t = DeviceTile(slot)) {
      t->hide();
      t->deleteLater();
    }
    // Erased at once although the tile is deleted later, so ShowTile can make a new tile for the
    // slot in between.
    gTiles.erase(slot);
  };
  devices::Hooks.TileChanged = [](std::int16_t slot) {
    if (FrmDevice* t = DeviceTile(slot)) t->Refresh();
  };
}

void ResetDeviceWindows() {
  // The FrmDevice destructor does not touch gTiles, so deleting inside the loop leaves the
  // iteration valid.
  for (auto& [slot, t] : gTiles)
    if (t) delete t.data();
  gTiles.clear();
  gTileParent = nullptr;
  devices::Hooks.ShowTile = nullptr;
  devices::Hooks.CloseTile = nullptr;
  devices::Hooks.TileChanged = nullptr;
}
