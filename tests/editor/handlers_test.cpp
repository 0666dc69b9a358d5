// The editor's block handlers against the emulator: each table edits through the
// window's controls, checks the records, the frames in order and the marks, and ends with
// the device's current program equal to the image.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "blocks/eq_compare.h"
#include "blocks/view.h"
#include "editor/channel_edits.h"
#include "link/image/program_record.h"
#include "ui/controls/frm_saved_info.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider_gain.h"
#include "ui/controls/uc_up_down.h"
#include "handlers_fixture.h"

namespace editor_window_test {
namespace {

TEST_F(HandlersTest, TheDeviceStartsWithTheEditorsImage) {
  // The cast matters because the view is a base of the window and its address may differ from the
  // window's own.
  EXPECT_EQ(&blocks::View(), static_cast<blocks::EditorView*>(&W()));
  ExpectDeviceHoldsImage();
}

// --- link, mute, polarity, gain --------------------------------------------------------

TEST_F(HandlersTest, LinkButtonsWriteTheFourLinkBytesAndTheLastUnlinkResetsTheGainMode) {
  // Follows the link state through four clicks. The mode byte belongs to a side, so it falls back
  // to 0 when the last input leaves, although output 3 is still linked.
  Page(0);
  Click("UCBtnLink", 1);  // B joins
  Click("UCBtnLinkGain", 0);
  EXPECT_EQ(P().InpLinkGainMode(), 1);
  Click("UCBtnLink", 6);  // output 3
  Click("UCBtnLink", 1);  // B leaves: no input linked any more
  EXPECT_EQ(P().InpLinkMask(), 0);
  EXPECT_EQ(P().InpLinkGainMode(), 0);
  EXPECT_EQ(F().LinkFlags[1], 0);
  EXPECT_EQ(F().LinkFlags[6], 1);
  EXPECT_EQ(W().StatusOf("UCBtnLinkGain", 0), 0);
  EXPECT_FALSE(W().Enabled(blocks::Ctl::UCBtnLinkGain, 0));
  // Output 3's button stays lit, as its link is independent of the inputs'.
  EXPECT_EQ(W().StatusOf("UCBtnLink", 6), 1);
  // 1972 = 0x0007B4: four bytes for a link button, one at 1974 + side for the mode.
  EXPECT_EQ(Of(CmdBlockWrite, 9), (std::vector<Bytes>{{0x00, 0x07, 0xB4, 0, 4, 0x02, 0, 0, 0},
                                                      {0x00, 0x07, 0xB6, 0, 1, 1},
                                                      {0x00, 0x07, 0xB4, 0, 4, 0x02, 0x04, 1, 0},
                                                      {0x00, 0x07, 0xB4, 0, 4, 0x00, 0x04, 0, 0}}));
  // Output 3 is still linked, so the output side's mode can be switched on; its byte follows the
  // input side's.
  Click("UCBtnLinkGain", 1);
  EXPECT_EQ(Of(CmdBlockWrite, 6), (std::vector<Bytes>{{0x00, 0x07, 0xB7, 0, 1, 1}}));
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, TypedGainIsLimitedAndTakesTheNearestStep) {
  Page(4);
  const struct {
    const char* text;
    // A gain word is 600 plus ten per dB: 2.5 dB gives 625 and -6.04 dB rounds to 540. Out of
    // range input stops at 720 (+12 dB) or 420 (-18 dB) without a message box.
    int raw;
  } cases[] = {{"15", 720}, {"-30", 420}, {"0", 600}, {"-6.04", 540}, {"2.5", 625}};
  for (const auto& c : cases) {
    TypeFader("UCSliderGain", 12, c.text);
    EXPECT_EQ(Raw(4), c.raw) << c.text;
    EXPECT_EQ(F().OutPresetChanged[0], 1);
    // The mark is cleared after each case, so every case has to set it again by itself.
    F().OutPresetChanged[0] = 0;
  }
  // The answer is queued before the text is typed, because the box comes up while the text is
  // being handled. A lone minus is no number, so 625 from the last case must survive.
  ExpectBox();
  TypeFader("UCSliderGain", 12, "-");
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(LastBoxTitle(), GetLangText("StrGAIN"));
  EXPECT_EQ(Raw(4), 625);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, AbsoluteGainGoesToEveryLinkedChannel) {
  Page(1);
  Link({0, 1, 3});
  // The fader position counts from the lowest gain word, so 230 means 420 + 230 = 650, or +5 dB.
  MoveFader("UCSliderGain", 12, 230);
  for (int ch : {0, 1, 3}) EXPECT_EQ(Raw(ch), 650) << ch;
  EXPECT_EQ(Raw(2), 600);
  // The channel on the page is sent first and the other linked ones follow in rising order. Input
  // C is not linked and gets no frame.
  EXPECT_EQ(Of(CmdSetGain, 2), (std::vector<Bytes>{{0, 1}, {0, 0}, {0, 3}}));
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, RelativeGainKeepsEveryLinkedChannelInRange) {
  Page(13);  // levels page: no channel page fader resent
  Link({0, 1});
  // The mode and B's gain go straight into the record after Link has synced, so a second Sync is
  // needed for the final comparison.
  P().InpLinkGainMode() = 1;
  SetRaw(1, 700);  // B at +10 dB
  Sync();
  // Position 230 asks input A to go from 600 to 650, a step of 50. B at 700 has just 20 left below
  // 720, so both move by 20 and their distance of 100 is kept.
  MoveFader("UCSliderGain", 0, 230);
  EXPECT_EQ(Raw(0), 620);  // +2.0 dB
  EXPECT_EQ(Raw(1), 720);  // +12.0 dB
  EXPECT_EQ(Of(CmdSetGain, 2), (std::vector<Bytes>{{0, 0}, {0, 1}}));
  // A gain word the device holds beyond +12 dB counts as +12: nothing can go up.
  SetRaw(1, 800);
  Sync();
  // With B counted as 720 there is no room, so the request for 680 on A gives a step of 0. A stays
  // at 620, while B's stored word is brought down to 720.
  MoveFader("UCSliderGain", 0, 260);
  EXPECT_EQ(Raw(0), 620);
  EXPECT_EQ(Raw(1), 720);
  Frames();
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, RelativeGainOfOutputsMarksEveryOutputItMoves) {
  Page(4);
  Link({4, 5, 6, 7, 8, 9, 10, 11});
  P().OutLinkGainMode() = 1;
  Sync();
  // Position 170 is word 590, ten below the shown output's 600, and that step of -1 dB goes to all
  // eight linked outputs.
  MoveFader("UCSliderGain", 12, 170);
  for (int ch = 4; ch < 12; ++ch) {
    EXPECT_EQ(Raw(ch), 590) << ch;
    // Each output carries its own changed mark, so a linked move must set it on the followers as
    // well as on the shown one.
    EXPECT_EQ(F().OutPresetChanged[std::size_t(ch - 4)], 1) << ch;
  }
  // Eight channels, the shown one twice.
  EXPECT_EQ(Of(CmdSetGain, 2).size(), 9u);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, MuteAndPolarityFollowTheLinkedChannels) {
  Page(5);  // output 2
  Link({5, 7});
  P().OutMuteMask() = 0x04;  // output 3, not linked, already muted
  Sync();
  // Index 12 is the shown channel's button, while the lower indices name a channel directly.
  // Outputs 2 and 4 are bits 1 and 3, or 0x0A, and with output 3's 0x04 the mask becomes 0x0E.
  Click("UCBtnMute", 12);
  EXPECT_EQ(P().OutMuteMask(), 0x0E);  // outputs 2 and 4 muted too, 3 untouched
  EXPECT_EQ(F().OutPresetChanged[1], 1);
  EXPECT_EQ(F().OutPresetChanged[3], 1);
  // Unmutes through output 2's own button. The link carries it to output 4, and output 3's bit
  // stays because it is not in the group.
  Click("UCBtnMute", 5);
  EXPECT_EQ(P().OutMuteMask(), 0x04);
  Page(0);
  emit C<UCBlockInput>("UCBlockInp", 2)->Click();
  EXPECT_EQ(P().InpMuteMask(), 0x04);
  Click("UCBtnPolarity");
  EXPECT_EQ(P().InpPolarityMask(), 0x01);
  Page(7);
  Click("UCBtnPolarity");
  // Output 4 is on the page this time, and the same link group gives 0x0A again: a link works from
  // whichever member is edited.
  EXPECT_EQ(P().OutPolarityMask(), 0x0A);
  EXPECT_EQ(F().OutPresetChanged[3], 1);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, OfflineOnlyTheImageChanges) {
  // The records must follow the edits as usual with the slot marked unconnected, but no frame may
  // leave. There is no device comparison at the end, because the two sides are meant to differ
  // here.
  Slot(kBig).Connected = 0;
  Page(4);
  TypeFader("UCSliderGain", 12, "3");
  Click("UCBtnMute", 12);
  Click("UCBtnLink", 4);
  EXPECT_EQ(Raw(4), 630);
  EXPECT_EQ(P().OutMuteMask(), 1);
  EXPECT_EQ(P().OutLinkMask(), 1);
  EXPECT_TRUE(Frames().empty());
}

// --- dynamics --------------------------------------------------------------------------

TEST_F(HandlersTest, TypedDynamicsValuesTakeTheNearestPosition) {
  const struct {
    int page;
    const char* control;
    int index;
    const char* text;
    // A function rather than a value, because the record has to be read after the text was typed.
    std::function<int()> stored;
    int expected;
  } cases[] = {
      {0, "UCSliderNG", 0, "-90", [] { return int(P().InpGateThreshold(0)); }, 0},
      {0, "UCSliderNG", 0, "-40", [] { return int(P().InpGateThreshold(0)); }, 6},
      {0, "UCSliderCMP", 0, "25", [] { return int(P().InpCmpThreshold(0)); }, 200},
      {0, "UCSliderCMP", 0, "-12", [] { return int(P().InpCmpThreshold(0)); }, 50},
      {0, "UCSliderCMP", 1, "4:1", [] { return int(P().InpCmpRatio(0)); }, 2},
      {0, "UCSliderCMP", 1, " 4 : 1 ", [] { return int(P().InpCmpRatio(0)); }, 2},
      {0, "UCSliderCMP", 1, "1", [] { return int(P().InpCmpRatio(0)); }, 0},
      {0, "UCSliderCMP", 1, "40", [] { return int(P().InpCmpRatio(0)); }, 30},
      {0, "UCSliderCMP", 2, "50.5", [] { return int(P().InpCmpKnee(0)); }, 50},
      {0, "UCSliderCMP", 2, "51.5", [] { return int(P().InpCmpKnee(0)); }, 52},
      {0, "UCSliderLF", 1, "12", [] { return int(P().InpLoudHighBoost(0)); }, 100},
      {6, "UCSliderCMP", 6, "25", [] { return int(P().OutCmpThreshold(2)); }, 200},
      {6, "UCSliderLim", 0, "-12", [] { return int(P().OutLimThreshold(2)); }, 50},
      {6, "UCSliderHLim", 0, "-20", [] { return int(P().OutHardLimThreshold(2)); }, 60},
      {6, "UCSliderHLim", 0, "25", [] { return int(P().OutHardLimThreshold(2)); }, 0},
  };
  for (const auto& c : cases) {
    Page(c.page);
    // The knee cases fix the rounding of halves: 50.5 goes down to 50 and 51.5 up to 52, the even
    // neighbour both times. The hard limiter's code runs the other way from the other thresholds,
    // so -20 is stored as 60 and a too high 25 ends at 0.
    TypeFader(c.control, c.index, c.text);
    EXPECT_EQ(c.stored(), c.expected) << c.control << "(" << c.index << ") " << c.text;
  }
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  // Values beyond the range are limited silently; a box is kept for text that cannot be read.
  EXPECT_EQ(Boxes(), 0u);
  Page(0);
  // One answer is queued for each of the two boxes. Blank text counts as unreadable too, and each
  // box carries the title of its own block.
  ExpectBox();
  ExpectBox();
  TypeFader("UCSliderCMP", 1, "  ");
  TypeFader("UCSliderNG", 1, "x");
  ASSERT_EQ(Boxes(), 2u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, GetLangText("StrRMSCOMPRESSOR"));
  EXPECT_EQ(testing_support::TestGui().Boxes()[1].title, GetLangText("StrGATE"));
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, FadersKeepTheBypassBitAndLinkedChannelsTakeTheWholeByte) {
  Page(4);
  Link({4, 5});
  // The top bit is the bypass and the lower seven bits hold the release. Position 0 of this fader
  // is stored as 9, so 0x80 | 20 becomes 0x80 | 9.
  P().OutCmpRelease(0) = 0x80 | 20;
  Sync();
  MoveFader("UCSliderCMP", 9, 0);
  EXPECT_EQ(P().OutCmpRelease(0), 0x80 | 9);
  // Output 2 receives the shown output's byte as a whole, so it takes over the bypass bit together
  // with the release.
  EXPECT_EQ(P().OutCmpRelease(1), 0x80 | 9);
  Click("UCBtnCmpByp", 1);
  EXPECT_EQ(P().OutCmpRelease(0), 9);
  EXPECT_EQ(P().OutCmpRelease(1), 9);
  Click("UCBtnLimByp");
  // What matters is that both linked outputs end up with the same bypass bit, whichever state they
  // started from.
  EXPECT_EQ(P().OutLimRelease(0) & 0x80, (P().OutLimRelease(1) & 0x80));
  Page(0);
  const int gate = P().InpGateRelease(0);
  Click("UCBtnNGByp");
  // The button flips the top bit and must leave the release time in the lower bits alone.
  EXPECT_EQ(P().InpGateRelease(0), gate ^ 0x80);
  Click("UCBtnAutoCmp", 0);
  EXPECT_EQ(P().InpCmpFlags(0), 1);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, HardLimiterHonoursPreventClip) {
  Page(4);
  HeaderTable[kBig].HdrPreventClip() = 1;
  MoveFader("UCSliderHLim", 0, 60);
  // Position 60 would be stored as 0, the top of this reversed scale. With the header flag set,
  // the code may not go below 4, whether the value comes from the fader or is typed.
  EXPECT_EQ(P().OutHardLimThreshold(0), 4);
  TypeFader("UCSliderHLim", 0, "19");
  EXPECT_EQ(P().OutHardLimThreshold(0), 4);
  HeaderTable[kBig].HdrPreventClip() = 0;
  MoveFader("UCSliderHLim", 0, 60);
  EXPECT_EQ(P().OutHardLimThreshold(0), 0);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, HardLimiterTimeAndLoudnessSpeedChangeOnlyOnAnotherPick) {
  Page(4);
  P().OutHardLimTime(0) = 0;
  // Menu items and stored codes run in opposite order: item 2 is code 0 and item 0 is code 2.
  // Picking the current entry must neither send a frame nor set the changed mark.
  W().HLimTimeItemSelected(2);  // the ticked 10 ms
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(F().OutPresetChanged[0], 0);
  W().HLimTimeItemSelected(0);
  EXPECT_EQ(P().OutHardLimTime(0), 2);
  EXPECT_EQ(F().OutPresetChanged[0], 1);
  EXPECT_EQ(Of(CmdSetHardLimiter, 1).size(), 1u);
  // Indices outside the three items are ignored, so code 2 stays in place.
  W().HLimTimeItemSelected(3);  // not shown
  W().HLimTimeItemSelected(-1);
  EXPECT_EQ(P().OutHardLimTime(0), 2);
  Page(0);
  P().InpLoudTime(0) = 4;
  // Both bytes are set to the slow values by hand, since the speed button writes the two together.
  // The click on the other speed has to bring both to 0 with a single frame.
  P().InpLoudParam(0) = 4;
  Click("UCBtnAtkRel", 0);  // already slow
  EXPECT_TRUE(Frames().empty());
  Click("UCBtnAtkRel", 2);
  EXPECT_EQ(P().InpLoudTime(0), 0);
  EXPECT_EQ(P().InpLoudParam(0), 0);
  EXPECT_EQ(Of(CmdSetLoudness, 1).size(), 1u);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, DynamicsHandlersOfTheOtherSideDoNothing) {
  // The controls exist whichever page is open, so a handler must check the side of the shown
  // channel. Without that check an output fader moved on an input page would write into the wrong
  // channel's record.
  Page(0);
  MoveFader("UCSliderLim", 0, 10);
  MoveFader("UCSliderHLim", 0, 10);
  MoveFader("UCSliderCMP", 6, 10);
  Page(4);
  MoveFader("UCSliderNG", 0, 3);
  Click("UCBtnLFByp");
  EXPECT_TRUE(Frames().empty());
}

// --- delay and routing -----------------------------------------------------------------

TEST_F(HandlersTest, TypedDelaysInMillisecondsAndMetres) {
  // A delay is stored as whole milliseconds plus 96ths: 1.5 ms is 1 and 48. The fine part stops at
  // 95 and never carries, so 5.999 ms gives 5 and 95. Inputs stop at 300 and 95, outputs at 150
  // and 95, and negative input becomes 0.
  const struct {
    int page;
    int unit;
    const char* text;
    int coarse, fine;
    const char* shown;
  } cases[] = {
      {0, 0, "1.5", 1, 48, "1.499"},   {0, 0, "5.999", 5, 95, "5.989"},
      {0, 0, "400", 300, 95, "300.989"}, {4, 0, "151", 150, 95, "150.989"},
      {0, 0, "-0.5", 0, 0, "0"},       {0, 0, "-5", 0, 0, "0"},
      {0, 1, "10", 29, 40, nullptr},   {0, 1, "3.4", 9, 95, "3.396"},
      {4, 1, "60", 150, 95, "51.336"},
  };
  for (const auto& c : cases) {
    Page(c.page);
    // In metres the text is divided by 0.34 to get milliseconds: 10 m is 29.41 ms, stored as 29
    // and 40, since 0.41 * 96 is about 39.5. A text of 60 m would be 176 ms, so an output stops at
    // its limit, shown as 51.336 m.
    W().UCBtnDelayUnitClick(c.unit);
    auto* box = C<QLineEdit>("TextDly");
    box->clear();
    QTest::keyClicks(box, QString::fromLatin1(c.text));
    QTest::keyClick(box, Qt::Key_Return);
    const int ch = c.page;
    const int coarse = ch < 4 ? P().InpDelayHigh(ch) * 256 + P().InpDelayLow(ch)
                              : P().OutDelayHigh(ch - 4) * 256 + P().OutDelayLow(ch - 4);
    const int fine = ch < 4 ? P().InpDelayFine(ch) : P().OutDelayFine(ch - 4);
    EXPECT_EQ(coarse, c.coarse) << c.text;
    EXPECT_EQ(fine, c.fine) << c.text;
    // A null entry means that the text shown for this case is not compared.
    if (c.shown) {
      EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.text;
    }
    EXPECT_EQ(Of(CmdSetDelay, 5).size(), 1u) << c.text;
  }
  EXPECT_EQ(F().OutPresetChanged[0], 1);
  ExpectDeviceHoldsImage();
}

TEST_F(HandlersTest, DelayBoxesUnitsAndWrongText) {
  Page(1);
  Link({1, 2});
  W().UCBtnDelayUnitClick(0);
  // The coarse and the fine box are separate edits, so each sends the whole delay for B and then
  // for the linked input C. That makes four frames in the end.
  emit C<UCUpDown>("UCUpDownDlyA")->UpDownClick(1, 12);
  emit C<UCUpDown>("UCUpDownDlyF")->UpDownClick(1, 7);
  EXPECT_EQ(P().InpDelayLow(1), 12);
  EXPECT_EQ(P().InpDelayFine(1), 7);
  EXPECT_EQ(P().InpDelayLow(2), 12);  // linked
  EXPECT_EQ(P().InpDelayFine(2), 7);
  EXPECT_EQ(Of(CmdSetDelay, 2), (std::vector<Bytes>{{0, 1}, {0, 2}, {0, 1}, {0, 2}}));
  // The unit changes only the text.
  W().UCBtnDelayUnitClick(1);
  EXPECT_EQ(W().StatusOf("UCBtnDelayUnit", 1), 1);
  EXPECT_EQ(W().StatusOf("UCBtnDelayUnit", 0), 0);
  EXPECT_EQ(P().InpDelayLow(1), 12);
  EXPECT_TRUE(Frames().empty());
  // A lone minus: the box, the stored delay shown again.
  auto* box = C<QLineEdit>("TextDly");
  box->clear();
  QTest::keyClicks(box, QStringLiteral("-"));
  // The unreadable text leaves the stored delay untouched, so the box returns to that value in the
  // current unit and nothing is sent.
  ExpectBox();
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(LastBoxTitle(), GetLangText("StrDELAY"));
  EXPECT_EQ(box->text(), QStringLiteral("4.104"));  // 12.0729 ms x 0.34, cut
  EXPECT_TRUE(Frames().empty());
  ExpectDeviceHoldsImage();
}

// Select all and the clipboard keys are the box's own: nothing typed, nothing sent.
TEST_F(HandlersTest, DelayBoxTakesSelectAllAndTheClipboardKeys) {
  // The box handles its keys itself, and these combinations must still reach the line edit. Paste
  // happens at the end of the text, giving 2.52.5, and undo takes back just the paste. Return is
  // never pressed, so no delay may be sent.
  Page(1);
  auto* box = C<QLineEdit>("TextDly");
  box->setText(QStringLiteral("2.5"));
  box->setCursorPosition(1);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->selectedText(), QStringLiteral("2.5"));
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("2.52.5"));
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("2.5"));
  EXPECT_TRUE(Frames().empty());
}

TEST_F(HandlersTest, RoutingCellsKeepLevelAndSwitchApartAndTheMixWarnsOnPhase) {
  Page(12);
  // The cell index is output * 4 + input, here 6, while the record is laid out as input * 8 +
  // output, here 832 + 17. Mixing up the two orders would hit another crosspoint.
  emit C<UCRout>("UCRoutOut", 1 * 4 + 2)->Changed(12);  // input C to output 2
  emit C<UCRout>("UCRoutOut", 1 * 4 + 2)->Click(0);
  EXPECT_EQ(P()[832 + 2 * 8 + 1], 12);
  emit C<UCRout>("UCRoutOut", 1 * 4 + 2)->Click(1);
  EXPECT_EQ(P()[832 + 2 * 8 + 1], 0x80 | 12);
  // The top bit is the switch and the lower bits are the level. The level can thus be set while
  // the cell is off, and switching on sends 0x8C, which is 0x80 plus 12.
  EXPECT_EQ(Of(CmdSetRouting, 4), (std::vector<Bytes>{{0, 2, 1, 12}, {0, 2, 1, 12}, {0, 2, 1, 0x8C}}));
  // Source output 2 into output 1 (cell 1): byte 1686, and the phase check of output 1.
  P().OutMix(0, 0) = 0x80 | 30;
  P().OutHpSlope(1) = 3;  // a crossover unlike output 1's
  Sync();
  ExpectBox();
  emit C<UCRout>("UCRoutOutOut", 1)->Click(1);
  EXPECT_EQ(P()[1686] & 0x80, 0x80);
  EXPECT_EQ(Of(CmdSetRouting, 3), (std::vector<Bytes>{{1, 1, 0}}));
  // The count is taken after the warning, so the next two steps can show that a level change and a
  // switch-off add no box.
  const std::size_t warned = Boxes();
  emit C<UCRout>("UCRoutOutOut", 1)->Changed(20);
  emit C<UCRout>("UCRoutOutOut", 1)->Click(0);
  EXPECT_EQ(Boxes(), warned);  // only a switch-on checks
  EXPECT_EQ(P()[1686], 20);
  ExpectDeviceHoldsImage();
}

// --- plug-in and A/B memories ----------------------------------------------------------

TEST_F(HandlersTest, PluginBypassByKind) {
  Page(1);
  P().AppKind() = 1;
  // Unit 0 takes input A and unit 1 input D, so the shown page decides which unit the button acts
  // on.
  AppTable[kBig].PairInput = {0, 3};
  Click("UCBtnAppFirByp");  // B feeds neither unit
  EXPECT_EQ(AppTable[kBig].PairBypass, 0);
  // This also empties the log before the next page is tried.
  EXPECT_TRUE(Of(CmdSetFirBypass, 3).empty());
  Page(3);
  Click("UCBtnAppFirByp");
  // D feeds unit 1, hence bit 1 of the mask, and the frame names the unit and then the new state:
  // 1, 1.
  EXPECT_EQ(AppTable[kBig].PairBypass, 0x02);
  EXPECT_EQ(Of(CmdSetFirBypass, 3), (std::vector<Bytes>{{2, 1, 1}}));
  // The same button now means the single FIR, with its own bypass field and no tie to an input, so
  // page D works and the frame names unit 0.
  P().AppKind() = 0;
  Click("UCBtnAppFirByp");
  EXPECT_EQ(AppFirTable[kBig].Bypass, 1);
  EXPECT_EQ(Of(CmdSetFirBypass, 3), (std::vector<Bytes>{{2, 0, 1}}));
  P().AppKind() = 3;
  AppTable[kBig].DeqInput = {0, 2};
  // Still on page D from the steps above; the dynamic EQ units take A and C.
  Click("UCBtnAppDynEqByp");  // D feeds neither unit: nothing
  EXPECT_EQ(AppTable[kBig].DeqBypass, 0);
  Page(2);
  Click("UCBtnAppDynEqByp");
  EXPECT_EQ(AppTable[kBig].DeqBypass, 0x02);
  EXPECT_EQ(Of(CmdSetBypass, 3), (std::vector<Bytes>{{3, 1, 1}}));
}

TEST_F(HandlersTest, EqMemorySaveLoadAndTheEmptySlot) {
  Page(5);  // output 2: words 23 + m stored, 47 + m active
  QStringList notes;
  // Collects the text of each notice and accepts it, so the test goes on without a user. The
  // visibility check keeps a notice that is already closed from being counted again.
  auto closeNote = [&notes] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<FrmSavedInfo*>(w); n && n->isVisible()) {
        notes << InfoToastText;
        n->accept();
      }
  };
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, closeNote);
  t.start(20);
  const std::uint8_t before = P().OutPeqGain(1, 0);
  Click("UCBtnSaveEq", 2);  // A
  // Loading an empty memory shows a notice and leaves A as the active one, which the two status
  // checks confirm.
  Click("UCBtnLoadEq", 3);  // B is empty
  EXPECT_EQ(W().StatusOf("UCBtnLoadEq", 2), 1);
  EXPECT_EQ(W().StatusOf("UCBtnLoadEq", 3), 0);
  // Written straight into the record so that B is saved with contents different from A's.
  P().OutPeqGain(1, 0) = 50;
  Click("UCBtnSaveEq", 3);  // B
  EXPECT_EQ(W().StatusOf("UCBtnLoadEq", 2), 0);
  EXPECT_EQ(W().StatusOf("UCBtnLoadEq", 3), 1);
  // Drops the frames so far, so the band frames found below must come from the load.
  Frames();
  Click("UCBtnLoadEq", 2);  // A again
  EXPECT_EQ(P().OutPeqGain(1, 0), before);
  EXPECT_EQ(W().StatusOf("UCBtnLoadEq", 2), 1);
  EXPECT_FALSE(Of(CmdSetPeqBand, 3).empty());
  // The input panel's buttons do nothing on an output page.
  Click("UCBtnSaveEq", 0);
  t.stop();
  EXPECT_EQ(notes, (QStringList{QStringLiteral(" ") + GetLangText("StrSAVED") + QStringLiteral(" "),
                                QStringLiteral(" ") + GetLangText("StrEMPTYSLOT") + QStringLiteral(" "),
                                QStringLiteral(" ") + GetLangText("StrSAVED") + QStringLiteral(" ")}));
  ExpectDeviceHoldsImage();
}

// The A/B memories as a user meets them: in their frame under their titles on an input
// panel and on an output page, a real click on SAVE A, a band changed, LOAD A, and the
// device holds the saved band again; the notice stands where the panel puts it.
TEST_F(HandlersTest, EqMemoryButtonsOnBothPageKindsRecallTheSavedBand) {
  struct Panel {
    int page;
    const char* frame;
    int first, compare, load, save;  // button index of A, titles
  };
  const Panel panels[] = {{0, "Frame3", 0, 4, 5, 6}, {5, "Frame4", 2, 9, 8, 7}};
  // The titles, buttons and frames can have different parents, so they are compared in screen
  // coordinates.
  const auto screen = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.frame);
    const bool input = panel.page < 4;
    Page(panel.page);
    // The EQ panel of an input has to be opened first; on the output page the frame is part of the
    // page.
    if (input) Click("UCBtnOpenInpEQ", 0);
    W().show();
    QApplication::processEvents();
    QWidget* frame = C<QWidget>(panel.frame);
    ASSERT_TRUE(frame->isVisible());
    if (!input) {
      EXPECT_EQ(frame->parentWidget(), C<QWidget>("FramePar", 18));
    }
    EXPECT_EQ(W().LabelText("LabelEqTitle", panel.compare), QStringLiteral("COMPARE"));
    EXPECT_EQ(W().LabelText("LabelEqTitle", panel.load), QStringLiteral("LOAD"));
    EXPECT_EQ(W().LabelText("LabelEqTitle", panel.save), QStringLiteral("SAVE"));
    for (const bool load : {true, false})
      for (int m = 0; m < 2; ++m) {
        const char* name = load ? "UCBtnLoadEq" : "UCBtnSaveEq";
        auto* b = C<UCButton>(name, panel.first + m);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible()) << name << m;
        EXPECT_EQ(b->parentWidget(), frame) << name << m;
        EXPECT_EQ(b->CaptionText(), m == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        const QRect title = screen(C<QWidget>("LabelEqTitle", load ? panel.load : panel.save));
        const QRect at = screen(b);
        // The button must lie below its title and within its width, with one pixel of tolerance on
        // the right.
        EXPECT_GE(at.top(), title.bottom()) << name << m;
        EXPECT_TRUE(at.left() >= title.left() && at.right() <= title.right() + 1) << name << m;
      }

    float noteLeft = 0, noteTop = 0;
    int notes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<FrmSavedInfo*>(w); n && n->isVisible()) {
          // Keeps the place of the first notice, as it is read after the notice was closed and a
          // later one would overwrite it.
          if (notes++ == 0) noteLeft = InfoToastLeft, noteTop = InfoToastTop;
          n->accept();
        }
    });
    closer.start(20);
    const int side = input ? 0 : 1, band = input ? 3 : 1;
    // A reference into the live record, so the checks below see what the load wrote there.
    std::uint8_t& gain = input ? P().InpPeqGain(0, 3) : P().OutPeqGain(1, 1);
    editor::SetPeqGainCode(kBig, side, band, 40);
    QTest::mouseClick(C<UCButton>("UCBtnSaveEq", panel.first), Qt::LeftButton);
    EXPECT_EQ(W().StatusOf("UCBtnLoadEq", panel.first), 1);
    editor::SetPeqGainCode(kBig, side, band, 50);
    // Proves that the changed code 50 reached the device. Otherwise the recalled 40 could match a
    // device that never left it.
    ExpectDeviceHoldsImage();
    Frames();
    QTest::mouseClick(C<UCButton>("UCBtnLoadEq", panel.first), Qt::LeftButton);
    closer.stop();
    // Compares the lower seven bits, leaving out the top bit of the gain byte.
    EXPECT_EQ(gain & 0x7F, 40);
    EXPECT_FALSE(Of(CmdSetPeqBand, 3).empty());
    ExpectDeviceHoldsImage();
    EXPECT_EQ(notes, 1);  // the SAVE's; a LOAD of a stored memory has none

    // Input: under Frame3 at the SAVE title; output: the page's top at the COMPARE title.
    const QRect anchor = screen(C<QWidget>("LabelEqTitle", input ? panel.save : panel.compare));
    // The notice's position is kept in units of 15 to the pixel, so a title at pixel 100 is
    // expected at 1500, and the tolerance of 15 is one pixel.
    EXPECT_NEAR(noteLeft, anchor.left() * 15.0, 15);
    const double top = input ? (screen(frame).top() + frame->height()) * 15.0
                             : screen(C<QWidget>("FramePageInOut", 2)).top() * 15.0;
    EXPECT_NEAR(noteTop, top, 15);
  }
}

// --- pictures --------------------------------------------------------------------------

TEST_F(HandlersTest, EditedPagesGallery) {
  Page(4);
  // The edits are chosen to show on the picture: a lowered and muted output, inverted polarity, a
  // bypassed compressor, a delay in metres and two linked outputs.
  TypeFader("UCSliderGain", 12, "-6");
  Click("UCBtnMute", 12);
  Click("UCBtnPolarity");
  MoveFader("UCSliderLim", 0, 100);
  Click("UCBtnCmpByp", 1);
  W().UCBtnDelayUnitClick(1);
  auto* box = C<QLineEdit>("TextDly");
  box->clear();
  QTest::keyClicks(box, QStringLiteral("3.4"));
  QTest::keyClick(box, Qt::Key_Return);
  Click("UCBtnLink", 4);
  Click("UCBtnLink", 5);
  W().grab().save(GalleryDir() + QStringLiteral("/handlers_output_edited.png"));
  Page(0);
  TypeFader("UCSliderNG", 0, "-60");
  Click("UCBtnAutoCmp", 0);
  Click("UCBtnLFByp");
  W().grab().save(GalleryDir() + QStringLiteral("/handlers_input_edited.png"));
  Page(12);
  // Cell 4 is input A to output 2 and gets switched on, while cell 9, input B to output 3, has its
  // level changed alone.
  emit C<UCRout>("UCRoutOut", 1 * 4 + 0)->Click(1);
  emit C<UCRout>("UCRoutOut", 2 * 4 + 1)->Changed(20);
  W().grab().save(GalleryDir() + QStringLiteral("/handlers_routing_edited.png"));
  // The pictures are not compared with anything; this check is what ties the edits of all three
  // pages to the device.
  ExpectDeviceHoldsImage();
}

}  // namespace
}  // namespace editor_window_test
