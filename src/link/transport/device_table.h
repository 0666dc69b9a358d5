#pragma once
// The processors the program knows: one record per slot 0..32 (slot 0 holds no device),
// and the questions the link code asks of them.

#include "link/image/device_record.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

constexpr int kDeviceSlots = 33;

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
