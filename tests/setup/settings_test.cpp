// The settings pages: edit tracking, APPLY and CANCEL, and what each page writes.

#include "devices/device_slots.h"
#include "link/image/text.h"
#include "setup/settings.h"
#include "setup_fixture.h"

namespace setup_testing {
namespace {

using setup::SettingsPages;

// Exercises the settings logic without a window: boxes are changed through calls, Tick compares
// them with the stored values, and Apply sends. The emulator's frame log shows what was written,
// and an empty log proves a refusal.
class SettingsTest : public SetupFixture {
 protected:
  // Loading may talk to the device, so the log is emptied afterwards and later checks see only
  // what the pages send. Header or slot values a page should start from have to be set before this
  // call.
  void Open() {
    p.Load(kSlot);
    Raw();
  }
  SettingsPages p;
};

TEST_F(SettingsTest, OpensOnLabelsAndTracksEditsByTheTick) {
  Open();
  EXPECT_EQ(p.CurrentPage, setup::PageLabels);
  for (bool lit : p.ApplyLit) EXPECT_FALSE(lit);
  // The current settings were read from the device.
  EXPECT_FALSE(p.LanBox[0][4].isEmpty());
  p.ShowPage(setup::PageLan);
  const QString old = p.LanBox[0][2];
  p.ChangeOctet(0, 2, QStringLiteral("77"));
  p.Tick();
  EXPECT_EQ(p.PageDirty[0], -1);
  // Typing the old value back clears the mark at the next tick: the page is dirty by comparison,
  // not because a key was pressed.
  p.ChangeOctet(0, 2, old);
  p.Tick();
  EXPECT_EQ(p.PageDirty[0], 0);
  EXPECT_FALSE(p.ApplyLit[0]);
  // RS-485 edit survives a page change; the group-reset page never tracks.
  p.ShowPage(setup::PageRs485);
  // One above the present id, so the value is sure to differ and the page becomes dirty.
  p.UpDown(HeaderTable[kSlot].HdrBusId() + 1);
  p.Tick();
  p.ShowPage(setup::PageGroupReset);
  p.Tick();
  EXPECT_EQ(p.PageDirty[5], -1);
  EXPECT_FALSE(p.ShowPage(setup::PageExit));
  EXPECT_TRUE(Raw().empty());  // nothing sent without APPLY
}

TEST_F(SettingsTest, OctetLimits) {
  Open();
  struct Case { int row, index; const char* typed; const char* shown; };
  // Row 0 is the address: its first octet is held to 1 to 223 and its last to at most 254, so 300
  // becomes 223. The other rows take 0 to 255, so 999 becomes 255 while 0 stays. Text that is no
  // number leaves the box empty.
  const Case cases[] = {
      {0, 0, "0", "1"}, {0, 0, "300", "223"}, {0, 3, "255", "254"}, {0, 1, "-7", "0"},
      {1, 2, "999", "255"}, {1, 0, "0", "0"}, {2, 2, "0", "0"}, {0, 1, "ab", ""}, {2, 0, "", ""},
  };
  for (const Case& c : cases) {
    p.ChangeOctet(c.row, c.index, QString::fromLatin1(c.typed));
    EXPECT_EQ(p.LanBox[c.row][c.index], QString::fromLatin1(c.shown)) << c.typed;
  }
}

TEST_F(SettingsTest, LanApplySendsMaskGatewayThenAddressAndNeverOnTcp) {
  HeaderTable[kSlot].HdrLanMode() = 0;
  Open();
  p.ShowPage(setup::PageLan);
  p.ClickLanMode(1);  // DHCP: the hidden boxes still go
  p.Tick();
  // A TCP link: APPLY cannot act.
  p.Apply(0);
  EXPECT_TRUE(Raw().empty());
  EXPECT_FALSE(p.LanEditable);
  // The same page on a serial link sends the three commands in order.
  p.LanEditable = true;
  p.ChangeOctet(0, 3, QStringLiteral("42"));
  p.Tick();
  p.Apply(0);
  std::vector<Frame> sent;
  // Byte 3 is the command and the next eight are its payload, the same shape that F8 builds for
  // the comparison.
  for (const Bytes& f : Raw()) sent.push_back({f[3], Bytes(f.begin() + 4, f.begin() + 12)});
  const DeviceHeader& h = HeaderTable[kSlot];
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], blocks_testing::F8(24, {h[30], h[31], h[32], h[33]}));
  EXPECT_EQ(sent[1], blocks_testing::F8(25, {h[34], h[35], h[36], h[37]}));
  // The address goes last, with the typed 42 in its fourth octet and the DHCP mode as the fifth
  // byte. The first three octets were not edited and come from the header.
  EXPECT_EQ(sent[2], blocks_testing::F8(23, {h[26], h[27], h[28], 42, 1}));
  EXPECT_EQ(h.HdrLanMode(), 1);
  // An empty box blocks APPLY with the address message.
  p.ChangeOctet(0, 0, QString());
  // An emptied octet is accepted while typing and makes the page dirty; the refusal comes only
  // from Apply.
  p.Tick();
  testing_support::TestGui().Expect(gui::Answer::Ok);
  p.Apply(0);
  EXPECT_TRUE(Raw().empty());
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text,
            GetLangText(QStringLiteral("StrPleaseinputacorrectipaddress")));
}

TEST_F(SettingsTest, OffLineDeviceShowsBlankCurrentSettings) {
  Slot(kSlot).Connected = 0;
  Open();
  // With the slot off line before loading, there is nothing read from the device to show.
  for (int i = 4; i < 8; ++i) EXPECT_TRUE(p.LanBox[0][i].isEmpty());
}

TEST_F(SettingsTest, Rs485IdRefusals) {
  Open();
  p.ShowPage(setup::PageRs485);
  // Another RS-485 slot holds id 7.
  InUse(2, LinkKindRs485);
  // The id counts as taken even though this slot is off line.
  Slot(2).BusId = 7;
  Slot(2).Connected = 0;
  p.UpDown(7);
  p.Tick();
  testing_support::TestGui().Expect(gui::Answer::Ok);
  p.Apply(5);
  EXPECT_TRUE(Raw().empty());
  // The refused id stays in the box for correction. The next attempt with 9 writes one byte at
  // address 38.
  EXPECT_EQ(p.NewRS485Id, 7);
  p.UpDown(9);
  p.Tick();
  p.Apply(5);
  const auto w = Writes(Raw());
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0], (std::pair<int, Bytes>{38, Bytes{9}}));
}

TEST_F(SettingsTest, LabelsWriteNameBlocksAndMarkOnlyRenamedOutputPresets) {
  Open();
  p.ShowPage(setup::PageLabels);
  // Index 0 is the device, 1 to 4 the inputs and from 5 the outputs, so 1 + 1 is the second input
  // and 5 + 2 the third output. The outer spaces are trimmed before the name is padded to 16
  // bytes.
  p.ChangeName(0, QStringLiteral("  Stage Left  "));
  p.ChangeName(1 + 1, QStringLiteral("Vox"));
  p.ChangeName(5 + 2, QStringLiteral("Sub"));
  p.Tick();
  ASSERT_EQ(p.PageDirty[1], -1);
  p.Apply(1);
  const auto w = Writes(Raw());
  // Four writes: the device name, 4 inputs of 6 bytes, 8 outputs of 6 bytes, and one preset mark.
  // The name blocks go whole although one name in each changed; the mark is for the renamed output
  // alone, at 1976 + 17 * 2 = 2010.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].first, 3);
  EXPECT_EQ(w[0].second, Bytes(TextToPaddedBytes(QStringLiteral("Stage Left"), 16)));
  EXPECT_EQ(w[1].first, 209);
  EXPECT_EQ(w[1].second.size(), 4u * 6);
  EXPECT_EQ(Bytes(w[1].second.begin() + 6, w[1].second.begin() + 12), TextToPaddedBytes(QStringLiteral("Vox"), 6));
  EXPECT_EQ(w[2].first, 1050);
  EXPECT_EQ(w[2].second.size(), 8u * 6);
  EXPECT_EQ(w[3].first, 1976 + 17 * 2);
  EXPECT_EQ(w[3].second[0] & 2, 2);
  EXPECT_EQ(Slot(kSlot).DeviceName, QStringLiteral("Stage Left"));
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_EQ(F().OutPresetChanged[1], 0);
  // A blank name is refused.
  p.ChangeName(0, QStringLiteral("   "));
  p.Tick();
  testing_support::TestGui().Expect(gui::Answer::Ok);
  p.Apply(1);
  EXPECT_TRUE(Raw().empty());
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, QStringLiteral("Please input a name"));
  // A control character pasted into a name never reaches the device.
  p.ChangeName(0, QStringLiteral("Stage Left"));
  // The device name was made valid again just before, so the message seen here can only be about
  // the symbols in the input name.
  for (const QString& name : {QStringLiteral("Stage\nLeft"), QStringLiteral("Vox\t")}) {
    p.ChangeName(1, name);
    p.Tick();
    testing_support::TestGui().Expect(gui::Answer::Ok);
    p.Apply(1);
    EXPECT_TRUE(Raw().empty()) << name.toStdString();
    EXPECT_EQ(testing_support::TestGui().Boxes().back().text, QStringLiteral("Some symbols are not admitted"));
  }
}

TEST_F(SettingsTest, TwoByFourModelWritesShortBlocks) {
  // The model must be set before the pages load, because the channel counts are taken then: 2 * 6
  // = 12 and 4 * 6 = 24 bytes below.
  UseModel(0);
  Open();
  EXPECT_EQ(p.InputCount, 2);
  EXPECT_EQ(p.OutputCount, 4);
  p.ChangeName(1, QStringLiteral("In"));
  p.Tick();
  p.Apply(1);
  const auto w = Writes(Raw());
  ASSERT_EQ(w.size(), 3u);  // no preset mark: no output renamed
  EXPECT_EQ(w[1].second.size(), 12u);
  EXPECT_EQ(w[2].second.size(), 24u);
}

TEST_F(SettingsTest, NameFiltersEmptyTheBox) {
  Open();
  p.NameBox[0] = QStringLiteral("abc");
  p.KeyPressName(0, 0xE9);
  EXPECT_TRUE(p.NameBox[0].isEmpty());
  // The same letter empties the box when it stands first but is kept at the end of the text.
  p.ChangeName(0, QStringLiteral("\u00e9abc"));
  EXPECT_TRUE(p.NameBox[0].isEmpty());
  p.ChangeName(0, QStringLiteral("ab\u00e9"));
  EXPECT_EQ(p.NameBox[0], QStringLiteral("ab\u00e9"));
}

TEST_F(SettingsTest, RecallSwitchesKeepMuteOutputsAndKeepOutputMutesApart) {
  HeaderTable[kSlot].HdrRecallOptions() = 0x08;  // mute output channels
  Open();
  // Starting from 0x08, switch 2 sets bit 2 and clears bit 3, giving 0x04. Switch 3 then adds bit
  // 3 and leaves bit 2, giving 0x0C, and with both set only switch 3 is lit.
  p.ClickRecallMode(2);
  EXPECT_EQ(p.RecallModeByte, 0x04);
  EXPECT_TRUE(p.RecallSwitchLit(2));
  EXPECT_FALSE(p.RecallSwitchLit(3));
  p.ClickRecallMode(3);
  EXPECT_EQ(p.RecallModeByte, 0x0C);  // bit 2 stays, shown off
  EXPECT_FALSE(p.RecallSwitchLit(2));
  p.ClickRecallMode(1);  // no switch
  EXPECT_EQ(p.RecallModeByte, 0x0C);
  p.ShowPage(setup::PageRecall);
  p.Tick();
  p.Apply(2);
  EXPECT_EQ(Writes(Raw()), (std::vector<std::pair<int, Bytes>>{{58, Bytes{0x0C}}}));
}

TEST_F(SettingsTest, PreventClipCapsTheEditorsHardLimiter) {
  // This is the fixture's call, which turns the editor to a page; the calls on p turn the settings
  // pages. The limiter has to be on show for its slider to be checked.
  ShowPage(4 + 1);
  P().OutHardLimThreshold(1) = 2;
  HeaderTable[kSlot].HdrPreventClip() = 0;
  Open();
  p.ShowPage(setup::PageOutput);
  p.ClickPreventClip();
  p.Tick();
  p.Apply(6);
  EXPECT_EQ(view.C(blocks::Ctl::UCSliderHLim, 0).position, 56);
  EXPECT_EQ(view.C(blocks::Ctl::UCSliderHLim, 0).text, QStringLiteral("18"));
  const auto frames = Raw();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0][3], 19);
  EXPECT_EQ(frames[0][4], 1);
  p.ClickPreventClip();
  p.Tick();
  p.Apply(6);
  // Switching the option off lifts the cap: the slider goes from 56 back to 58 and the text from
  // 18 to 19.
  EXPECT_EQ(view.C(blocks::Ctl::UCSliderHLim, 0).position, 58);
  EXPECT_EQ(view.C(blocks::Ctl::UCSliderHLim, 0).text, QStringLiteral("19"));
}

TEST_F(SettingsTest, GroupResetAsksThenClearsGainAndMark) {
  HeaderTable[kSlot].HdrGroupMask() = 0x06;
  // The mark is put into the device's memory as well as the header image, so both agree that
  // inputs 1 and 2 are marked.
  emu.WriteMemory(ep_, 0, 91, {0x06});
  HeaderTable[kSlot].HdrGroupGainHigh(1) = 1;
  GroupTable[0].InUse = -1;
  GroupTable[0].Membership[kSlot * 4 + 2] = -1;
  Open();
  EXPECT_TRUE(p.ResetEnabled[1]);
  EXPECT_FALSE(p.ResetEnabled[2]);  // in a group in use
  auto& gui = testing_support::TestGui();
  gui.Expect(gui::Answer::No);
  p.ResetGroupInput(1);
  EXPECT_TRUE(Raw().empty());
  gui.Expect(gui::Answer::Yes);
  GroupConflict[kSlot * 4 + 1] = -1;
  p.ResetGroupInput(1);
  const auto frames = Raw();
  ASSERT_EQ(frames.size(), 2u);
  // The gain goes out as 2 * 256 + 88 = 600, which is 0 dB. The mark then loses bit 1, so 0x06
  // becomes 0x04 and input 2 keeps its own.
  EXPECT_EQ(Bytes(frames[0].begin() + 3, frames[0].begin() + 12), (Bytes{4, 2, 1, 2, 88, 0, 0, 0, 0}));
  EXPECT_EQ(Writes({frames[1]})[0], (std::pair<int, Bytes>{91, Bytes{0x04}}));
  EXPECT_EQ(GroupConflict[kSlot * 4 + 1], 0);
  p.ResetGroupInput(2);  // disabled
  EXPECT_TRUE(Raw().empty());
}

}  // namespace
}  // namespace setup_testing
