// The A/B EQ memory table: allocation per slot, edited marks and the meter timer's step.

#include <gtest/gtest.h>

#include "blocks/eq_compare.h"
#include "blocks_fixture.h"
#include "devices/device_slots.h"

namespace blocks_testing {
namespace {

using namespace blocks;

// Drives the global EqCompareTable, indexed by device slot, through allocation, edit marking and
// the step that shows edits on the A/B buttons. In its flags -1 is set and 0 is clear. Edited has
// one entry per channel, while Stored and Active have two, at channel * 2 for A and channel * 2 +
// 1 for B.
class EqCompareTest : public BlocksFixture {};

TEST_F(EqCompareTest, SlotsAreAllocatedAndReleasedApart) {
  InitEqCompareTable();
  EXPECT_EQ(EqCompareTable[7].SlotNumber, 7);
  EXPECT_FALSE(EqCompareTable[0].HasMemories());
  AllocEqMemories(1);
  AllocEqMemories(2);
  EqCompareTable[1].Stored[3] = -1;
  EqCompareTable[1].InpMemB[1].EqMode = 2;
  EqCompareTable[2].Edited[4] = -1;
  FreeEqMemories(2);
  // Allocating slot 3 after releasing slot 2 must disturb neither the released slot nor the marks
  // and contents of slot 1.
  AllocEqMemories(3);
  EXPECT_FALSE(EqCompareTable[2].HasMemories());
  EXPECT_EQ(EqCompareTable[2].Edited[4], 0);
  EXPECT_TRUE(EqCompareTable[1].HasMemories());
  EXPECT_EQ(EqCompareTable[1].Stored[3], -1);
  EXPECT_EQ(EqCompareTable[1].InpMemB[1].EqMode, 2);
  EXPECT_EQ(EqCompareTable[3].OutMemA.size(), 8u);
  // Nothing is asserted for these two slot numbers; the calls only have to return normally.
  FreeEqMemories(0);
  FreeEqMemories(33);
}

TEST_F(EqCompareTest, FreshMemoriesForgetWhatWasStoredBefore) {
  EqCompareRecord& r = EqCompareTable[kSlot];
  r.Stored[0] = r.Active[0] = -1;
  r.Edited[0] = -1;
  r.OutMemA[2].XoverMode = 3;
  AllocEqMemories(kSlot);  // the tile shown again (project load, re-add)
  EXPECT_EQ(r.Stored[0], 0);
  EXPECT_EQ(r.Active[0], 0);
  // Allocation zeroes the memories with their Stored and Active flags, but a pending edited mark
  // survives it. Only FreeEqMemories, tested above, clears that mark.
  EXPECT_EQ(r.Edited[0], -1);
  EXPECT_EQ(r.OutMemA[2].XoverMode, 0);
}

TEST_F(EqCompareTest, DeviceSlotsAllocateAndReleaseThroughTheHooks) {
  Slot(5).InUse = -1;
  ShowDeviceTile(5);
  EXPECT_TRUE(EqCompareTable[5].HasMemories());
  RemoveDeviceSlot(5);
  EXPECT_FALSE(EqCompareTable[5].HasMemories());
}

TEST_F(EqCompareTest, MarkEqEdited) {
  EqCompareRecord& r = EqCompareTable[kSlot];
  r.Active[9 * 2] = -1;
  r.Stored[9 * 2] = -1;
  MarkEqEdited(kSlot, 9);
  EXPECT_EQ(r.Active[18], 0);
  EXPECT_EQ(r.Stored[18], -1);
  EXPECT_EQ(r.Edited[9], -1);
  const EqCompareRecord before = r;
  // Channels run from 0 to 11, so 12 and -1 must leave the flags as they were.
  MarkEqEdited(kSlot, 12);
  MarkEqEdited(kSlot, -1);
  EXPECT_EQ(r.Edited, before.Edited);
  EXPECT_EQ(r.Active, before.Active);
}

TEST_F(EqCompareTest, MeterStepUnlightsTheShownChannelsMemory) {
  EqCompareRecord& r = EqCompareTable[kSlot];
  r.Stored[5 * 2] = r.Active[5 * 2] = -1;
  r.Stored[2 * 2 + 1] = r.Active[2 * 2 + 1] = -1;
  r.Edited[5] = r.Edited[2] = -1;
  ShowPage(5);
  ReflectEqEdited(kSlot);
  EXPECT_EQ(r.Active[10], 0);
  EXPECT_EQ(r.Stored[10], -1);
  // The mark is consumed once the shown page has reflected it.
  EXPECT_EQ(r.Edited[5], 0);
  EXPECT_EQ(view.C(Ctl::UCBtnLoadEq, 2).status, 0);
  EXPECT_EQ(view.C(Ctl::UCBtnLoadEq, 3).caption, "B");
  EXPECT_EQ(r.Edited[2], -1);  // not shown: kept until its page is
  ShowPage(2);
  ReflectEqEdited(kSlot);
  EXPECT_EQ(r.Active[5], 0);
  EXPECT_EQ(view.C(Ctl::UCBtnLoadEq, 0).caption, "A");
  ShowPage(12);
  ReflectEqEdited(kSlot);
}

TEST_F(EqCompareTest, SnapshotsCopyTheFieldsOfTheMode) {
  P().InpEqMode(1) = 1;
  P().InpEqBypass() = 0b0010'0000;  // section 0 (bit 5) bypassed, section 1 (bit 1) active
  P().InpPeqFreqLow(1, 30) = 77;
  F().Taps[1][511] = 0x123456;
  InpEqSnapshot in;
  TakeInpSnapshot(kSlot, 1, in);
  EXPECT_EQ(in.Section0Bypass, 1);
  EXPECT_EQ(in.Section1Bypass, 0);
  EXPECT_EQ(in.Bands[30].FreqLow, 77);
  EXPECT_EQ(in.Taps[511], 0x123456);
  EXPECT_EQ(in.FirName[0], 'F');

  P().OutXoverMode(3) = 2;
  P().OutHpSlope(3) = 9;
  OutEqSnapshot out;
  // 44 is a sentinel: it survives only if the snapshot doesn't write the field.
  out.HpSlope = 44;
  TakeOutSnapshot(kSlot, 7, out);
  EXPECT_EQ(out.HpSlope, 44);  // mode 2 leaves the slopes unfilled
  P().OutXoverMode(3) = 3;
  P().OutHpSlopeMixed(3) = 6;
  // Channel 7 is output 3 (7 - 4). Mode 3 takes the slope from OutHpSlopeMixed, hence 6 and not
  // the 9 in OutHpSlope.
  TakeOutSnapshot(kSlot, 7, out);
  EXPECT_EQ(out.HpSlope, 6);
  EXPECT_EQ(out.XoverMode, 3);
}

}  // namespace
}  // namespace blocks_testing
