// Channel groups: the dialog's cells, creating and synchronising a group, gain and mute
// to the members, another controller's inputs, deleting.

#include <algorithm>
#include "setup/groups.h"
#include "setup_fixture.h"

namespace setup_testing {
namespace {

class GroupsTest : public SetupFixture {
 protected:
  // A second device slot 2 that is not connected (changes reach its image only).
  static void OffLineSlot2() {
    InUse(2, LinkKindTcp);
    Slot(2).Connected = 0;
    Slot(2).ModelType = 9;
  }
  std::vector<Frame> SentFrames() {
    std::vector<Frame> out;
    for (const Bytes& f : Raw()) {
      // Short frames end before the eight bytes after the command.
      Bytes payload(f.begin() + 4, f.begin() + std::min<std::ptrdiff_t>(12, std::ssize(f)));
      if (f[3] == 21) payload = Bytes(f.begin() + 4, f.end() - 1);
      out.push_back({f[3], payload});
    }
    return out;
  }
  static Frame Mark(int byte) { return {21, Bytes{0, 0, 91, 0, 1, std::uint8_t(byte)}}; }
};

TEST_F(GroupsTest, CellsTakenByOtherGroupsAndByTheDevicesMarks) {
  OffLineSlot2();
  HeaderTable[kSlot].HdrGroupMask() = 0x01;  // input A held elsewhere
  GroupTable[3].InUse = -1;
  GroupTable[3].DialogSelection[2 + 65 * 1] = -1;  // slot 2 input B
  GroupTable[3].Membership[2 * 4 + 1] = -1;
  auto c = setup::InitialCells(0, 0);
  EXPECT_EQ(c[kSlot * 4 + 0], setup::CellTaken);
  EXPECT_EQ(c[kSlot * 4 + 1], setup::CellFree);
  EXPECT_EQ(c[2 * 4 + 1], setup::CellTaken);
  // Editing group 3: its own cell is ticked; the device's mark outside it stays taken.
  c = setup::InitialCells(1, 3);
  EXPECT_EQ(c[2 * 4 + 1], setup::CellTicked);
  EXPECT_EQ(c[kSlot * 4 + 0], setup::CellTaken);
  EXPECT_FALSE(setup::AnyTicked(setup::Cells{}));
  EXPECT_EQ(setup::FirstFreeGroup(), 0);
}

TEST_F(GroupsTest, SyncGroupSendsGainMuteAndMarkPerMemberInOrder) {
  GroupTable[0].Params.Mute = 1;
  GroupTable[0].Params.GainHigh = 2, GroupTable[0].Params.GainLow = 28;  // -6 dB
  setup::Cells c{};
  c[kSlot * 4 + 0] = c[kSlot * 4 + 2] = setup::CellTicked;
  ASSERT_TRUE(AddNewGroup(0, QStringLiteral("Front "), c));
  EXPECT_EQ(GroupTable[0].Name, QStringLiteral("Front "));
  P().InpMuteMask() = 0x04;  // C already muted
  Raw();
  SyncGroup(0);
  const std::vector<Frame> want = {
      blocks_testing::F8(4, {2, 0, 2, 28}), blocks_testing::F8(3, {0, 0, 1}), Mark(0x01),
      blocks_testing::F8(4, {2, 2, 2, 28}), Mark(0x05),
  };
  EXPECT_EQ(SentFrames(), want);
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 91, 1)[0], 0x05);
}

TEST_F(GroupsTest, AnotherControllersInputGetsNothingAndKeepsItsMark) {
  setup::Cells c{};
  c[kSlot * 4 + 0] = c[kSlot * 4 + 1] = setup::CellTicked;
  AddNewGroup(0, QStringLiteral("G"), c);
  HeaderTable[kSlot].HdrGroupMask() = 0x02;
  GroupConflict[kSlot * 4 + 1] = -1;  // B held by another controller
  Raw();
  SyncGroup(0);
  SetGroupGain(0, 100);
  GroupTable[0].Params.Mute = 1;
  UpdateGroupMute(0);
  for (const Frame& f : SentFrames()) {
    if (f.command == 21) continue;
    EXPECT_EQ(f.payload[1], 0) << f;  // only input A
  }
  EXPECT_FALSE(GroupMemberActive(kSlot, 1));
  DeleteGroup(0);
  EXPECT_EQ(HeaderTable[kSlot].HdrGroupMask(), 0x02);
  EXPECT_EQ(GroupTable[0].InUse, 0);
  EXPECT_EQ(GroupTable[0].Params.Mute, 1);  // a new group in this record starts muted
}

TEST_F(GroupsTest, MuteIndicator) {
  OffLineSlot2();
  setup::Cells c{};
  c[kSlot * 4 + 0] = c[2 * 4 + 0] = setup::CellTicked;
  AddNewGroup(0, QStringLiteral("G"), c);
  struct Case { int bits1, bits2; bool conflict1, conflict2; int mute; std::int32_t fill; int picture; int muteAfter; };
  const Case cases[] = {
      {1, 1, false, false, 0, setup::kMuteRed, 1, 1},
      {0, 0, false, false, 1, setup::kMuteGrey, 0, 0},
      {1, 0, false, false, 0, setup::kMuteYellow, 2, 0},
      {1, 0, false, false, 1, setup::kMuteYellow, 2, 1},
  };
  for (const Case& k : cases) {
    P().InpMuteMask() = std::uint8_t(k.bits1);
    ProgramTable[2].InpMuteMask() = std::uint8_t(k.bits2);
    GroupTable[0].Params.Mute = std::uint8_t(k.mute);
    RefreshGroupMute(0);
    EXPECT_EQ(setup::GroupShown[0].MuteFill, k.fill);
    EXPECT_EQ(setup::GroupShown[0].MutePicture, k.picture);
    EXPECT_EQ(GroupTable[0].Params.Mute, k.muteAfter);
  }
  // No active member: only the group's own mute decides.
  Slot(2).InUse = 0;
  GroupTable[0].Membership[2 * 4] = 0;
  GroupConflict[kSlot * 4] = -1;
  GroupTable[0].Params.Mute = 0;
  RefreshGroupMute(0);
  EXPECT_EQ(setup::GroupShown[0].MuteBorder, setup::kMuteIdleBorder);
  GroupTable[0].Params.Mute = 1;
  RefreshGroupMute(0);
  EXPECT_EQ(setup::GroupShown[0].MuteFill, setup::kMuteRed);
}

TEST_F(GroupsTest, MixedIndicatorClickMutesThenUnmutesEveryMember) {
  setup::Cells c{};
  c[kSlot * 4 + 0] = c[kSlot * 4 + 1] = setup::CellTicked;
  AddNewGroup(0, QStringLiteral("G"), c);
  P().InpMuteMask() = 0x01;
  RefreshGroupMute(0);
  ASSERT_EQ(setup::GroupShown[0].MutePicture, 2);
  Raw();
  ToggleGroupMute(0);
  EXPECT_EQ(SentFrames(), (std::vector<Frame>{blocks_testing::F8(3, {0, 1, 1})}));
  EXPECT_EQ(setup::GroupShown[0].MutePicture, 1);
  ToggleGroupMute(0);
  EXPECT_EQ(P().InpMuteMask() & 3, 0);
  EXPECT_EQ(setup::GroupShown[0].MuteFill, setup::kMuteGrey);
}

TEST_F(GroupsTest, GainScaleAndTypedValues) {
  struct Case { double dB; int step; };
  for (const Case& c : {Case{20, 300}, {-30, 0}, {0.05, 180}, {0.06, 181}, {-5.5, 125}, {12, 300}})
    EXPECT_EQ(setup::NearestGainIndex(c.dB), c.step) << c.dB;
  struct Text { int step; const char* text; };
  for (const Text& t : {Text{180, "0"}, {0, "-18"}, {300, "12"}, {125, "-5.5"}, {120, "-6"}})
    EXPECT_EQ(setup::GainStepText(t.step), QString::fromLatin1(t.text));
  // Raw below 420 shows as step 0.
  GroupTable[0].Params.GainHigh = 1, GroupTable[0].Params.GainLow = 0;
  RefreshGroupGain(0);
  EXPECT_EQ(setup::GroupShown[0].FaderPosition, 0);
  // A gain step reaches only members whose gain differs.
  setup::Cells c{};
  c[kSlot * 4 + 3] = setup::CellTicked;
  AddNewGroup(0, QStringLiteral("G"), c);
  Raw();
  SetGroupGain(0, 100);
  SetGroupGain(0, 100);  // raw 520
  EXPECT_EQ(SentFrames(), (std::vector<Frame>{blocks_testing::F8(4, {2, 3, 2, 8})}));
}

}  // namespace
}  // namespace setup_testing
