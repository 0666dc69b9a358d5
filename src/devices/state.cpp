/*
 * Defines the shared globals of device management and puts them back to their start-up values.
 * Each initial value stands twice, here and in ResetDevicesState, so a change to one needs the
 * same change to the other.
 */
#include "devices/state.h"

#include "devices/lab_processes.h"

std::int16_t PollingPaused = 0;
std::int16_t LinkTaskBusy = 0;
std::int16_t IdentifyHeld = 0;
// Slots run from 1 to 32, so 33 elements let a slot number serve directly as the index.
std::array<std::int16_t, 33> SelectedPage{};
std::array<std::int16_t, 33> SelectedChannel{};

std::int16_t ConnectSingleMode = 0;
std::int16_t ConnectSlot = 0;
std::int16_t AddDeviceSlot = 0;
std::int16_t AddDeviceResult = 0;
std::array<QString, 33> FirmwareText;
std::int32_t EditOpenColour = 0x00FF00;
std::array<std::int16_t, 8> SearchIpRange{192, 168, 0, 1, 192, 168, 0, 253};
std::array<std::int16_t, 2> SearchIdRange{1, 10};
std::int16_t SearchCancelled = 0;
std::array<DeviceRecord, kDeviceSlots> SearchTable;
PairList AskedDeviceList;
PairList RefusedDeviceList;
std::int16_t TileSlot = 0;
std::int16_t TileLoadSlot = 0;
std::int16_t EditorTargetSlot = 0;
std::array<std::int16_t, 2> EditorCloseSlot{};

// Assigns the variables directly and calls no window hook, so a window already open is not
// redrawn.
void ResetDevicesState() {
  devices::ResetLabProcesses();
  PollingPaused = 0;
  LinkTaskBusy = 0;
  IdentifyHeld = 0;
  SelectedPage.fill(0);
  SelectedChannel.fill(0);
  ConnectSingleMode = 0;
  ConnectSlot = 0;
  AddDeviceSlot = 0;
  AddDeviceResult = 0;
  FirmwareText.fill(QString());
  EditOpenColour = 0x00FF00;
  SearchIpRange = {192, 168, 0, 1, 192, 168, 0, 253};
  SearchIdRange = {1, 10};
  SearchCancelled = 0;
  SearchTable.fill(DeviceRecord{});
  AskedDeviceList.clear();
  RefusedDeviceList.clear();
  TileSlot = 0;
  TileLoadSlot = 0;
  EditorTargetSlot = 0;
  EditorCloseSlot = {0, 0};
}
