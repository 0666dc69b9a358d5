// Mute, polarity and gain: frames, links, take-over and what the controls show.

#include <gtest/gtest.h>

#include "blocks/levels.h"
#include "blocks_fixture.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/tile_grid.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;

// Adds nothing to the shared fixture; the tests work on its recording view and its list of sent
// frames. Channels 0 to 3 are inputs and 4 to 11 outputs. Index 12 has two uses: as a channel
// argument it means the selected channel, and as a control index it means the control on the
// channel page.
class LevelsTest : public BlocksFixture {};

// Each frame holds the command, the side (0 input, 1 output), the index within that side and the
// value. Channel 11 therefore goes out as side 1, index 7, with 605 split into 2 and 0x5D.
TEST_F(LevelsTest, LoadSendsTheChannelsBytesWithSideAndChannel) {
  P().OutMuteMask() = 0b10;        // output 2 muted
  P().InpPolarityMask() = 0b100;   // input C inverted
  P().OutGainHigh(7) = 2, P().OutGainLow(7) = 0x5D;  // 605
  // Channel 12 resolves to this one, channel 5, which is output index 1 and thus the muted bit.
  SelectedChannel[kSlot] = 5;
  LoadMute(kSlot, 12);
  LoadPolarity(kSlot, 2);
  LoadGain(kSlot, 11);
  LoadGain(kSlot, 0);
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(3, {1, 1, 1}), F8(5, {0, 2, 1}), F8(4, {1, 7, 2, 0x5D}),
                                        F8(4, {0, 0, P().InpGainHigh(0), P().InpGainLow(0)})}));
  EXPECT_EQ(LastLinkResult, 0);
  // The device holds what was sent.
  EXPECT_EQ(DeviceByte(prg::OutMuteMask.ImageOffset), 0b10);
  EXPECT_EQ(DeviceByte(prg::OutGainLow.ImageAt(7, 0)), 0x5D);
}

TEST_F(LevelsTest, ChannelArgumentsOutsideTheRoutineDoNothing) {
  // A value the routines do not produce in these tests, where results are 0 or -1. If it is still
  // 7 at the end, no call got as far as reporting a result.
  LastLinkResult = 7;
  for (std::int16_t ch : {13, -1, 100}) {
    LoadMute(kSlot, ch);
    LoadGain(kSlot, ch);
    LinkLoadMute(kSlot, ch);
  }
  LoadPolarity(kSlot, 12);  // polarity does not take the page's channel
  LinkLoadPolarity(kSlot, 12);
  SelectedChannel[kSlot] = 12;  // no channel selected
  LoadMute(kSlot, 12);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(LastLinkResult, 7);
  EXPECT_EQ(view.TotalWrites(), 0);
}

// One mute reaches four places: the tile, the output block, the channel's own button and, because
// page 5 is shown, the page button at index 12.
TEST_F(LevelsTest, MuteShowsTileEditorAndPageButton) {
  P().OutMuteMask() = 0b10;
  SelectedChannel[kSlot] = 5;
  ShowPage(5);
  LoadMute(kSlot, 12);
  EXPECT_EQ(devices::TileViews[kSlot].Muted[5], 1);
  EXPECT_EQ(view.C(Ctl::UCBlockOut, 1).status, 1);
  EXPECT_EQ(view.C(Ctl::UCBlockOut, 1).caption, "M");
  EXPECT_EQ(view.C(Ctl::UCBtnMute, 5).caption, MuteText);
  EXPECT_EQ(view.C(Ctl::UCBtnMute, 12).status, 1);

  // With the editor closed only the tile follows.
  Slot(kSlot).EditorOpen = 0;
  // Drops the writes recorded so far, so that the count of 0 below speaks only for the closed
  // editor.
  view.controls.clear();
  P().OutMuteMask() = 0;
  LoadMute(kSlot, 5);
  EXPECT_EQ(devices::TileViews[kSlot].Muted[5], 0);
  EXPECT_EQ(view.TotalWrites(), 0);
}

// The tile toggles channel 4 and the link carries the new state to 6, giving bits 0 and 2. The
// frame of the clicked channel goes out before that of the linked one.
TEST_F(LevelsTest, TileMuteGoesThroughTheBlockRoutines) {
  Link({4, 6});
  ShowPage(4);
  ToggleTileMute(kSlot, 4);
  EXPECT_EQ(P().OutMuteMask(), 0b101);
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(3, {1, 0, 1}), F8(3, {1, 2, 1})}));
  EXPECT_EQ(view.C(Ctl::UCBtnMute, 12).status, 1);
  EXPECT_EQ(view.C(Ctl::UCBtnMute, 6).status, 1);
  EXPECT_EQ(devices::TileViews[kSlot].Muted[6], 1);
  EXPECT_EQ(F().OutPresetChanged[2], 1);
}

TEST_F(LevelsTest, GroupMuteIndicatorsOfTheInputsGroups) {
  std::vector<int> groups;
  blocks::RefreshGroupMute = [&](int g) { groups.push_back(g); };
  GroupTable[2].InUse = -1;
  // Membership holds four inputs per slot, so kSlot * 4 + 1 is input B.
  GroupTable[2].Membership[kSlot * 4 + 1] = -1;
  GroupTable[5].Membership[kSlot * 4 + 1] = -1;  // group not in use
  LoadMute(kSlot, 1);
  // While this flag is set a mute does not refresh the group indicators, so the second LoadMute
  // adds no entry and group 2 appears once.
  GroupMuteRefreshing = -1;
  LoadMute(kSlot, 1);
  EXPECT_EQ(groups, std::vector<int>{2});
}

// Inputs A and C and the first two outputs are linked together, yet muting A must reach only C:
// mask 0b0001 becomes 0b0101 and no output bit or preset mark changes.
TEST_F(LevelsTest, LinksCopyWithinTheSideOnly) {
  Link({0, 2, 4, 5});
  P().InpMuteMask() = 0b0001;
  LinkLoadMute(kSlot, 0);
  EXPECT_EQ(P().InpMuteMask(), 0b0101);
  EXPECT_EQ(P().OutMuteMask(), 0);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(3, {0, 2, 1})});
  EXPECT_EQ(F().OutPresetChanged, (std::array<std::int16_t, 8>{}));

  // Outputs: gain words copied whole, outputs marked modified.
  P().OutGainHigh(0) = 2, P().OutGainLow(0) = 0x80;
  LinkLoadGain(kSlot, 4);
  EXPECT_EQ(P().OutGainLow(1), 0x80);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(4, {1, 1, 2, 0x80})});
  EXPECT_EQ(F().OutPresetChanged[1], 1);
  // The link routine marks only the outputs it copies to. The source output stays unmarked here
  // because LoadGain was not called for it.
  EXPECT_EQ(F().OutPresetChanged[0], 0);

  P().OutPolarityMask() = 1;
  LinkLoadPolarity(kSlot, 4);
  EXPECT_EQ(P().OutPolarityMask(), 0b11);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(5, {1, 1, 1})});

  // A source that is not linked copies nothing.
  LinkLoadMute(kSlot, 1);
  LinkLoadGain(kSlot, 6);
  EXPECT_TRUE(Sent().empty());
}

// Three separate conditions stop sending: SuppressSend, SuppressRecallSend and a slot that is not
// connected. Under each one, image, links and controls must still follow and the result must count
// as success.
TEST_F(LevelsTest, SuppressedOrOfflineChangesOnlyTheImage) {
  Link({0, 1});
  P().InpMuteMask() = 1;
  for (int mode = 0; mode < 3; ++mode) {
    SuppressSend = mode == 0 ? -1 : 0;
    SuppressRecallSend = mode == 1 ? -1 : 0;
    Slot(kSlot).Connected = mode == 2 ? 0 : -1;
    // The previous pass has copied the mute to input B, so the mask is set back to A alone to make
    // each pass prove the copy again.
    P().InpMuteMask() = 1;
    // Starts from the failure value, so that the 0 expected below must have been written in this
    // pass.
    LastLinkResult = -1;
    LoadMute(kSlot, 0);
    LinkLoadMute(kSlot, 0);
    EXPECT_EQ(P().InpMuteMask(), 0b11) << mode;
    EXPECT_EQ(LastLinkResult, 0) << mode;
    EXPECT_TRUE(Sent().empty()) << mode;
    EXPECT_EQ(view.C(Ctl::UCBtnMute, 1).status, 1) << mode;
  }
}

TEST_F(LevelsTest, FailedSendLeavesMinusOneAndTheImage) {
  emu.InjectFault(ep_, emulator::Fault::Silent, 1);
  // Shortens the transport's waiting times, since the silent device makes the send run into its
  // time limit.
  TransportTimeScale = 0.05;
  testing_support::TestGui().Expect(gui::Answer::Ok);  // the link-failure message
  P().InpGainLow(0) = 0x11;
  LoadGain(kSlot, 0);
  EXPECT_EQ(LastLinkResult, -1);
  // A failed send does not roll the image back; the new gain stays there while the slot goes
  // offline.
  EXPECT_EQ(P().InpGainLow(0), 0x11);
  EXPECT_EQ(Slot(kSlot).Connected, 0);
}

// Gain words count tenths of a dB with 600 as 0 dB, and the fader runs from 420 to 720. So 605
// sits at 605 - 420 = 185 and reads 0.5, while 100 and 0x8000 are held at the two ends.
TEST_F(LevelsTest, GainTexts) {
  struct Case { int word; int position; const char* text; };
  for (const Case& c : {Case{600, 180, "0"}, Case{605, 185, "0.5"}, Case{420, 0, "-18"}, Case{720, 300, "12"},
                        Case{0x8000, 300, "12"}, Case{100, 0, "-18"}}) {
    P().InpGainHigh(1) = std::uint8_t(c.word >> 8), P().InpGainLow(1) = std::uint8_t(c.word);
    ShowPage(1);
    LoadGain(kSlot, 12);
    EXPECT_EQ(view.C(Ctl::UCSliderGain, 1).position, c.position) << c.word;
    EXPECT_EQ(view.C(Ctl::UCSliderGain, 1).text, c.text) << c.word;
    EXPECT_EQ(view.C(Ctl::UCSliderGain, 12).text, c.text) << c.word;
  }
  // Sent as stored, whatever the fader shows.
  EXPECT_EQ(Sent().back(), F8(4, {0, 1, 0, 100}));
  EXPECT_EQ(GroupGainText(650), "+5dB");
  // No group gain, no text: 0 dB gives an empty label. 415 would be -18.5 dB and is limited to
  // -18.
  EXPECT_EQ(GroupGainText(600), "");
  EXPECT_EQ(GroupGainText(415), "-18dB");
  EXPECT_EQ(GroupGainText(595), "-0.5dB");
  DecimalComma = true;  // the locale's separator
  EXPECT_EQ(GainText(605), "0,5");
  EXPECT_EQ(GroupGainText(595), "-0,5dB");
  DecimalComma = false;
}

TEST_F(LevelsTest, GroupGainLabels) {
  HeaderTable[kSlot].HdrGroupGainHigh(2) = 2, HeaderTable[kSlot].HdrGroupGainLow(2) = 0x8A;  // 650
  ShowPage(2);
  ShowGroupGain(kSlot, 2);
  EXPECT_EQ(view.C(Ctl::LabelGainGroup, 2).text, "+5dB");
  EXPECT_TRUE(view.C(Ctl::LabelGainGroup, 12).visible);
  EXPECT_EQ(view.C(Ctl::LabelGainGroup, 12).text, "+5dB");
  // Channel 6 is an output. Asking for it hides the page label that input 2 had just filled.
  ShowGroupGain(kSlot, 6);
  EXPECT_FALSE(view.C(Ctl::LabelGainGroup, 12).visible);
}

TEST_F(LevelsTest, AutoUpdateTakesOverWhatTheDeviceChanged) {
  // The device changes its own values.
  emu.WithDevice(ep_, [](emulator::Device& d) {
    d.memory[192 + prg::InpMuteMask.ImageOffset] = 0b1000;
    d.memory[192 + prg::OutPolarityMask.ImageOffset] = 0b100;
    d.memory[192 + prg::OutGainHigh.ImageAt(2, 0)] = 2;
    d.memory[192 + prg::OutGainLow.ImageAt(2, 0)] = 0x71;
  });
  ReadBack();
  ShowPage(6);
  SuppressSend = -1;
  // Goes through all twelve channels although only three differ, so the checks below also prove
  // that equal channels are left alone. Gain bytes 2 and 0x71 make 625, shown as 2.5.
  for (std::int16_t ch = 0; ch < 12; ++ch) {
    AutoUpdateMute(kSlot, ch);
    AutoUpdatePolarity(kSlot, ch);
    AutoUpdateGain(kSlot, ch);
  }
  SuppressSend = 0;
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(P().InpMuteMask(), 0b1000);
  EXPECT_EQ(devices::TileViews[kSlot].Muted[3], 1);
  EXPECT_EQ(P().OutPolarityMask(), 0b100);
  EXPECT_EQ(view.C(Ctl::UCBtnPolarity, 0).status, 1);
  EXPECT_EQ(view.C(Ctl::UCBtnPolarity, 0).caption, GetLangText("StrINV"));
  EXPECT_EQ(P().OutGainLow(2), 0x71);
  EXPECT_EQ(view.C(Ctl::UCSliderGain, 6).text, "2.5");
  EXPECT_EQ(view.C(Ctl::UCSliderGain, 12).text, "2.5");
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_EQ(F().OutPresetChanged[0], 0);
  EXPECT_EQ(refreshed, (std::vector<std::int16_t>{6, 6}));  // polarity, gain of the shown page

  // Nothing differs any more: nothing is shown again.
  const int writes = view.TotalWrites();
  for (std::int16_t ch = 0; ch < 12; ++ch) AutoUpdateGain(kSlot, ch);
  EXPECT_EQ(view.TotalWrites(), writes);
}

// Tiles stay visible without the editor, so mutes must still be taken over. Polarity and gain keep
// their old image values.
TEST_F(LevelsTest, AutoUpdateWithTheEditorClosedTouchesOnlyMutes) {
  ReadBackProgram = P();
  ReadBackProgram.InpMuteMask() = 1;
  ReadBackProgram.InpPolarityMask() = 1;
  ReadBackProgram.InpGainLow(0) ^= 1;
  Slot(kSlot).EditorOpen = 0;
  AutoUpdateMute(kSlot, 0);
  AutoUpdatePolarity(kSlot, 0);
  AutoUpdateGain(kSlot, 0);
  EXPECT_EQ(P().InpMuteMask(), 1);
  EXPECT_EQ(devices::TileViews[kSlot].Muted[0], 1);
  EXPECT_EQ(P().InpPolarityMask(), 0);
  EXPECT_NE(P().InpGainLow(0), ReadBackProgram.InpGainLow(0));
}

}  // namespace
}  // namespace blocks_testing
