/*
 * Searches the device table upwards from slot 1 for an unused record.
 */
#include "link/transport/slot_queries.h"

#include "link/transport/device_table.h"

std::int16_t FindFreeDeviceSlot() {
  for (int slot = 1; slot < kDeviceSlots; ++slot)
    if (DeviceTable[std::size_t(slot)].InUse == 0) return std::int16_t(slot);
  return 255;
}
