/*
 * Exercises the lookups over the global table of device slots, then the small key and value list
 * that goes with it. The slot tests fill a few records through one helper and ask the table for
 * ports, used bus ids, connection counts and channel counts. They all work on the same global
 * table, so the fixture resets it before and after each test. The list tests use local lists and
 * need no fixture.
 */
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"

#include <gtest/gtest.h>

namespace {

class DeviceTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDeviceTable(); }
  void TearDown() override { ResetDeviceTable(); }
  // Writes just these four fields and leaves the rest, so a BusId set earlier in the same test
  // survives a second call on that slot. Flags are stored as -1 for true and 0 for false. The
  // returned reference lets the caller set one more field on the same line.
  static DeviceRecord& Put(int slot, std::int16_t kind, std::int16_t port, bool connected = true,
                           bool inUse = true) {
    DeviceRecord& d = DeviceTable[std::size_t(slot)];
    d.InUse = inUse ? -1 : 0;
    d.Connected = connected ? -1 : 0;
    d.LinkKind = kind;
    d.ComPort = port;
    return d;
  }
};

TEST_F(DeviceTableTest, ResetRecordHasTheEmptyDefaults) {
  const DeviceRecord& d = DeviceTable[7];
  EXPECT_EQ(d.LinkKind, LinkKindTcp);
  EXPECT_EQ(d.TileCell, 255);
  EXPECT_EQ(d.DeviceSpare30, 255);
  EXPECT_EQ(d.TileWindow, 255);
  EXPECT_EQ(d.EditorWindow, 255);
  EXPECT_EQ(d.Connected | d.InUse | d.EditorOpen | d.BusId | d.ComPort | d.ModelType, 0);
  EXPECT_TRUE(d.LinkText.isEmpty() && d.DeviceName.isEmpty() && d.UniqueId.isEmpty());
}

TEST_F(DeviceTableTest, BusAndUsbPortAreThoseOfTheHighestConnectedSlot) {
  Put(3, LinkKindRs485, 4);
  Put(9, LinkKindRs485, 4);
  EXPECT_EQ(GetRs485BusPort(), 4);
  Put(9, LinkKindRs485, 6);
  EXPECT_EQ(GetRs485BusPort(), 6);
  EXPECT_EQ(GetUsbPort(), 0);
  Put(2, LinkKindUsb, 5);
  // Slot 12 is higher and connected but not in use, so its port 8 must lose to port 5 of slot 2.
  Put(12, LinkKindUsb, 8, /*connected=*/true, /*inUse=*/false);
  EXPECT_EQ(GetUsbPort(), 5);
  // A slot being connected holds no port yet: it hides no other slot's port.
  Put(20, LinkKindRs485, 0);
  Put(21, LinkKindUsb, 0);
  EXPECT_EQ(GetRs485BusPort(), 6);
  EXPECT_EQ(GetUsbPort(), 5);
  // Slots that hold a port but are not connected do not count.
  Put(3, LinkKindRs485, 4, false);
  Put(9, LinkKindRs485, 6, false);
  EXPECT_EQ(GetRs485BusPort(), 0);
}

TEST_F(DeviceTableTest, Rs485IdIsUsedOnlyByAnRs485SlotInUse) {
  Put(4, LinkKindUsb, 0).BusId = 5;
  EXPECT_FALSE(IsRs485IdUsed(5));
  Put(6, LinkKindRs485, 0, false, false).BusId = 5;
  EXPECT_FALSE(IsRs485IdUsed(5));
  // Slot 0 matches in kind, id and flags, and still must not count.
  Put(0, LinkKindRs485, 0).BusId = 5;
  EXPECT_FALSE(IsRs485IdUsed(5));
  // Being in use decides here, not being connected: slot 6 is disconnected and its id 5 is taken
  // all the same.
  Put(6, LinkKindRs485, 0, false, true).BusId = 5;
  EXPECT_TRUE(IsRs485IdUsed(5));
  EXPECT_FALSE(IsRs485IdUsed(6));
}

TEST_F(DeviceTableTest, Rs485ConnectionsIgnoreSlotZero) {
  Put(0, LinkKindRs485, 4);
  EXPECT_EQ(CountRs485Connections(), 0);
  Put(1, LinkKindRs485, 4);
  Put(32, LinkKindRs485, 4);
  Put(5, LinkKindRs485, 4, false);
  Put(6, LinkKindUsb, 4);
  // Slots 1 and 32 make up the 2; slot 0, the disconnected slot 5 and the USB slot 6 drop out.
  EXPECT_EQ(CountRs485Connections(), 2);
}

TEST(PairList, GrowsByOneAndReusesFreedEntries) {
  PairList list(1);
  AddListPair(list, "A1", "LAN");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].Key.isEmpty());
  EXPECT_EQ(list[1].Key, "A1");
  EXPECT_EQ(list[1].Value, "LAN");
  AddListPair(list, "B2", "LAN");
  ASSERT_EQ(list.size(), 3u);
  // An empty key marks entry 1 as free, so the next add lands there and the size stays 3.
  list[1].Key.clear();
  AddListPair(list, "C3", "LAN");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Key, "C3");
  EXPECT_EQ(list[2].Key, "B2");

  PairList empty;
  AddListPair(empty, "D4", "LAN");
  // Entry 0 stays unused even when the list starts with no entries, so the first pair makes two.
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[1].Key, "D4");
}

TEST_F(DeviceTableTest, ModelCounts) {
  const int inputs[15] = {2, 4, 2, 3, 4, 2, 4, 2, 3, 4, 2, 4, 2, 3, 4};
  const int outputs[15] = {4, 4, 6, 6, 8, 4, 4, 6, 6, 8, 4, 4, 6, 6, 8};
  for (std::int16_t type = 0; type < 15; ++type) {
    DeviceTable[5].ModelType = type;
    EXPECT_EQ(GetInputCount(5), inputs[type]) << type;
    EXPECT_EQ(GetOutputCount(5), outputs[type]) << type;
  }
  DeviceTable[5].ModelType = 15;
  EXPECT_FALSE(GetInputCount(5).has_value());
  EXPECT_FALSE(GetOutputCount(5).has_value());
  EXPECT_EQ(GetInputCount(5).value_or(0), 0);
  EXPECT_FALSE(GetInputCount(33).has_value());
  EXPECT_FALSE(GetOutputCount(-1).has_value());
}

}  // namespace
