/*
 * Checks that the free-slot search returns the lowest unused slot from 1 to 32, or 255 when none
 * is left, resetting the shared table around it.
 */
#include <gtest/gtest.h>

#include "link/transport/device_table.h"
#include "link/transport/slot_queries.h"

TEST(FindFreeDeviceSlotTest, FirstUnusedSlotOr255) {
  ResetDeviceTable();
  DeviceTable[1].InUse = -1;
  DeviceTable[2].InUse = -1;
  EXPECT_EQ(FindFreeDeviceSlot(), 3);
  DeviceTable[0].InUse = 0;  // slot 0 never counts
  for (int s = 1; s <= 32; ++s) DeviceTable[std::size_t(s)].InUse = -1;
  EXPECT_EQ(FindFreeDeviceSlot(), 255);
  DeviceTable[32].InUse = 0;
  EXPECT_EQ(FindFreeDeviceSlot(), 32);
  ResetDeviceTable();
}
