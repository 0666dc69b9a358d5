#pragma once
// The processors the program knows: one record per slot 0..32 (slot 0 holds no device),
// and the questions the link code asks of them.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

enum LinkKindCode : std::int16_t { LinkKindUsb = 0, LinkKindRs485 = 1, LinkKindTcp = 2 };

constexpr int kDeviceSlots = 33;

// Flags hold -1 for true and 0 for false. The defaults are those of a reset slot.
struct DeviceRecord {
  std::int16_t Connected = 0;
  std::int16_t EditorOpen = 0;
  std::int16_t BusId = 0;          // RS-485 bus id 1..32; 0 for USB and TCP/IP
  QString LinkText;                // "USB", "RS-485 ID=nn" or the IP address
  std::int16_t LinkKind = LinkKindTcp;
  std::int16_t ModelType = 0;      // 0..14
  std::int16_t InUse = 0;
  QString DeviceName;
  QString UniqueId;                // 12 upper-case hex digits once identified
  std::int16_t TileCell = 255;     // 255 = none
  std::int16_t DeviceSpare30 = 255;
  std::int32_t TileWindow = 255;   // 255 = none
  std::int32_t EditorWindow = 255; // 255 = none
  std::int16_t ComPort = 0;        // 0 = none yet
  std::array<std::uint8_t, 22> DeviceReserved{};
};

extern std::array<DeviceRecord, kDeviceSlots> DeviceTable;

// True for a slot number 0..32.
inline bool IsDeviceSlot(int slot) { return slot >= 0 && slot < kDeviceSlots; }

// True when a slot 1..32 in use, of link kind RS-485, holds bus id `id`.
bool IsRs485IdUsed(std::int16_t id);
// The ComPort of the highest connected RS-485 slot in use that holds a port; 0 when none.
std::int16_t GetRs485BusPort();
// The ComPort of the highest connected USB slot in use that holds a port; 0 when none.
std::int16_t GetUsbPort();
// The number of connected RS-485 slots 1..32 in use.
std::int16_t CountRs485Connections();

// A growable list of (key, value) pairs; entry 0 is never used, an empty key is free.
struct ListPair {
  QString Key;
  QString Value;
};
using PairList = std::vector<ListPair>;

// Stores the pair in the first free entry 1..last, or in a new entry at the end.
void AddListPair(PairList& list, const QString& key, const QString& value);

// Every slot back to its reset record, for tests.
void ResetDeviceTable();
