// Gate, loudness filter, compressor, limiters and delay: frames, links, take-over, texts.

#include <gtest/gtest.h>

#include "blocks/dynamics.h"
#include "blocks/limiters.h"
#include "blocks_fixture.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;

// The tests set bytes in the program image, call a load, link or take-over function, then compare
// the controls recorded by the view with the frames that went out. Sent() hands back the frames
// since its previous call, so a test that reads it twice checks two separate sends. Channels 0 to
// 3 are inputs and 4 to 11 are outputs, so output index n is channel n + 4.
class DynamicsTest : public BlocksFixture {};

TEST_F(DynamicsTest, NoiseGateShowsIndexesAndSendsBytesWhole) {
  P().InpGateThreshold(1) = 3, P().InpGateAttack(1) = 10, P().InpGateRelease(1) = 0x85;
  LoadNoiseGate(kSlot, 1);
  EXPECT_EQ(view.C(Ctl::UCBtnNGByp, 0).status, 0);
  EXPECT_EQ(view.C(Ctl::UCBtnNGByp, 0).caption, OnOffTexts[0]);
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 0).text, "-60");
  // The fader takes the low seven bits of the release byte: 0x85 gives position 5. The frame below
  // still carries 0x85 whole.
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 1).position, 5);
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 1).text, "6");
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 2).text, "15");
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(13, {1, 10, 0x85, 3})});
  // Device data beyond the tables shows at the fader's end; the byte is sent unchanged.
  P().InpGateThreshold(1) = 200, P().InpGateRelease(1) = 0x7F;
  LoadNoiseGate(kSlot, 1);
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 0).position, 6);
  // 0x7F holds 127 in its low seven bits, far past the last position, 28.
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 1).position, 28);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(13, {1, 10, 0x7F, 200})});
  // Channel 4 is the first output, and the gate exists on inputs only, so nothing is sent.
  LoadNoiseGate(kSlot, 4);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DynamicsTest, LoudnessSpeedAndBoost) {
  struct Case { int speed; int lit; };
  // Speeds 4, 2 and 0 light buttons 0, 1 and 2. Speed 3 has no button of its own and lights the
  // same one as 4.
  for (const Case& c : {Case{4, 0}, Case{2, 1}, Case{0, 2}, Case{3, 0}}) {
    P().InpLoudTime(0) = std::uint8_t(c.speed);
    P().InpLoudLowBoost(0) = 0x9E;
    LoadLoudnessFilter(kSlot, 0);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(view.C(Ctl::UCBtnAtkRel, j).status, j == c.lit ? 1 : 0) << c.speed;
  }
  EXPECT_EQ(view.C(Ctl::UCBtnLFByp, 0).status, 0);
  // 0x9E without its top bit is 30, and the text counts in tenths, so it reads 3.
  EXPECT_EQ(view.C(Ctl::UCSliderLF, 0).position, 30);
  EXPECT_EQ(view.C(Ctl::UCSliderLF, 0).text, "3");
  EXPECT_EQ(view.C(Ctl::UCBtnAtkRel, 1).caption, SpeedTexts[1]);
  // The last case left speed 3 in the image; it goes out as stored, not rounded to the speed of
  // the lit button.
  EXPECT_EQ(Sent().back(), F8(34, {0, 0x9E, P().InpLoudHighBoost(0), P().InpLoudParam(0), 3}));
}

TEST_F(DynamicsTest, CompressorPayloadsAndTexts) {
  P().InpCmpThreshold(2) = 150, P().InpCmpRatio(2) = 2, P().InpCmpLevel(2) = 35, P().InpCmpRelease(2) = 0x89;
  P().InpCmpAttack(2) = 3, P().InpCmpKnee(2) = 40, P().InpCmpFlags(2) = 5;
  ShowCmp(kSlot, 2);
  EXPECT_EQ(view.C(Ctl::UCBtnCmpByp, 0).status, 0);
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 0).position, 100);
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 0).text, "10");
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 1).text, "4:1");
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 2).text, "40");
  // Release 0x89 holds 9 in its low seven bits, which is where this fader starts, so the position
  // is 0.
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 3).position, 0);
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 3).text, "10");
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 4).text, "1");
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 5).text, "3.5");
  P().OutCmpThreshold(3) = 60, P().OutCmpFlags(3) = 7;
  ShowCmp(kSlot, 7);
  EXPECT_EQ(view.C(Ctl::UCSliderCMP, 6).text, "-8");
  const std::vector<Frame> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  // After the side and the channel index come attack, release, threshold, ratio, knee, level and
  // flags, an order that differs from the order of the faders.
  EXPECT_EQ(sent[0], (Frame{10, {0, 2, 3, 0x89, 150, 2, 40, 35, 5}}));
  // An output's flag byte always goes out as 0.
  EXPECT_EQ(sent[1].payload[0], 1);
  EXPECT_EQ(sent[1].payload[1], 3);
  EXPECT_EQ(sent[1].payload[4], 60);
  EXPECT_EQ(sent[1].payload[8], 0);
  // The device stores what it got.
  EXPECT_EQ(DeviceByte(prg::InpCmpRelease.ImageAt(2, 0)), 0x89);
  EXPECT_EQ(DeviceByte(prg::InpCmpFlags.ImageAt(2, 0)), 5);
}

TEST_F(DynamicsTest, CompressorAutoModes) {
  P().InpCmpFlags(0) = 0b110;  // sub-modes set, automatic compressor off
  ShowCmpAutoMode(kSlot, 0, 0);
  EXPECT_FALSE(view.C(Ctl::UCBtnAutoCmp, 1).visible);
  EXPECT_FALSE(view.C(Ctl::UCBtnAutoCmp, 2).visible);
  EXPECT_EQ(view.C(Ctl::UCBtnAutoCmp, 1).status, 0);
  EXPECT_TRUE(view.C(Ctl::UCSliderCMP, 2).enabled);
  EXPECT_EQ(view.C(Ctl::LabelCmpPar, 18).text, GetLangText("StrMakeuplc"));
  // Hiding the sub-mode buttons must not clear their bits, so that the choice is still there when
  // bit 0 is set again.
  EXPECT_EQ(P().InpCmpFlags(0), 0b110);
  P().InpCmpFlags(0) = 0b111;
  ShowCmpAutoMode(kSlot, 0, 0);
  EXPECT_TRUE(view.C(Ctl::UCBtnAutoCmp, 1).visible);
  EXPECT_EQ(view.C(Ctl::UCBtnAutoCmp, 0).status, 1);
  EXPECT_EQ(view.C(Ctl::UCBtnAutoCmp, 2).status, 1);
  EXPECT_FALSE(view.C(Ctl::UCSliderCMP, 2).enabled);
  EXPECT_EQ(view.C(Ctl::LabelCmpPar, 18).text, GetLangText("StrMaxMakeuplc"));
  const int writes = view.TotalWrites();
  ShowCmpAutoMode(kSlot, 3, 0);  // no such button: only the send
  EXPECT_EQ(view.TotalWrites(), writes);
  // Sent() is read here for the first time, so the count covers one frame from each of the three
  // calls, including the one for the button that does not exist.
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(DynamicsTest, LinkedCopiesAreSentDirectlyWithoutControls) {
  // Inputs 0, 1 and 3 are linked, and so are channels 4 and 6, which are output indexes 0 and 2. A
  // copy goes to the linked channels of the source's own side.
  Link({0, 1, 3, 4, 6});
  P().InpGateRelease(0) = 0x88, P().InpGateThreshold(0) = 2, P().InpGateAttack(0) = 4;
  P().InpCmpFlags(0) = 3, P().InpCmpThreshold(0) = 99;
  P().OutLimRelease(0) = 0x90, P().OutLimThreshold(0) = 120, P().OutLimAttack(0) = 6;
  P().OutDelayHigh(0) = 0, P().OutDelayLow(0) = 42, P().OutDelayFine(0) = 7;
  LinkLoadNoiseGate(kSlot, 0);
  LinkLoadCmp(kSlot, 0);
  LinkLoadLim(kSlot, 4);
  LinkLoadDly(kSlot, 4);
  LinkLoadNoiseGate(kSlot, 4);       // gate has no outputs
  LinkLoadLoudnessFilter(kSlot, 2);  // not linked
  EXPECT_EQ(view.TotalWrites(), 0);
  const std::vector<Frame> sent = Sent();
  std::vector<Frame> expected{F8(13, {1, 4, 0x88, 2}), F8(13, {3, 4, 0x88, 2})};
  for (int i : {1, 3}) {
    // Stops the test before the indexed reads below if too few frames were sent.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(P().InpCmpFlags(i), 3);
    EXPECT_EQ(P().InpCmpThreshold(i), 99);
  }
  EXPECT_EQ(sent[0], expected[0]);
  EXPECT_EQ(sent[1], expected[1]);
  EXPECT_EQ(sent[2].command, 10);
  EXPECT_EQ(sent[2].payload[1], 1);
  EXPECT_EQ(sent[2].payload[8], 3);  // auto-mode flags copied and sent
  EXPECT_EQ(sent[4], F8(11, {2, 6, 0x90, 120}));
  EXPECT_EQ(sent[5], F8(6, {1, 2, 0, 42, 7}));
  // Two gate, two compressor, one limiter and one delay frame; the last two link calls add none.
  EXPECT_EQ(sent.size(), 6u);
  // The copy marks the preset of the output it writes to, not that of the source.
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_EQ(F().OutPresetChanged[0], 0);
}

TEST_F(DynamicsTest, LimiterReleaseCapOnTakeOver) {
  // Starting from a copy of the image leaves the bytes edited below as the only differences to
  // take over.
  ReadBackProgram = P();
  ReadBackProgram.OutLimRelease(1) = 0xA8;
  ShowPage(5);
  AutoUpdateLim(kSlot, 5);
  // The low seven bits of 0xA8 are 40 and are capped at 34, or 0x22; the top bit is kept, giving
  // 0xA2.
  EXPECT_EQ(P().OutLimRelease(1), 0xA2);
  EXPECT_EQ(view.C(Ctl::UCSliderLim, 1).position, 25);
  EXPECT_EQ(view.C(Ctl::UCSliderLim, 1).text, "3000");
  EXPECT_EQ(F().OutPresetChanged[1], 1);
  // Not shown: capped all the same, nothing shown.
  ReadBackProgram.OutLimRelease(2) = 0x30;
  // Forgets the controls written for channel 5, so the count below belongs to channel 6 alone.
  view.controls.clear();
  AutoUpdateLim(kSlot, 6);
  EXPECT_EQ(P().OutLimRelease(2), 34);
  EXPECT_EQ(view.TotalWrites(), 0);
}

TEST_F(DynamicsTest, HardLimiterHeldAt18dBuWhilePreventClip) {
  struct Case { int preventClip; int stored; int position; const char* text; int sent; };
  // The stored byte counts down from +20 dBu in half-dB steps and the position is 60 less the
  // byte: 20 gives position 40 and 10 dBu. While clip prevention is on, a byte below 4 is shown
  // and sent as 4, which is +18, but stays as it was in the image.
  for (const Case& c : {Case{1, 0, 56, "18", 4}, Case{0, 0, 60, "20", 0}, Case{1, 4, 56, "18", 4},
                        Case{1, 20, 40, "10", 20}}) {
    HeaderTable[kSlot].HdrPreventClip() = std::uint8_t(c.preventClip);
    P().OutHardLimThreshold(0) = std::uint8_t(c.stored);
    P().OutHardLimTime(0) = 1;
    LoadHLim(kSlot, 4);
    EXPECT_EQ(view.C(Ctl::UCSliderHLim, 0).position, c.position) << c.stored;
    EXPECT_EQ(view.C(Ctl::UCSliderHLim, 0).text, c.text) << c.stored;
    EXPECT_EQ(Sent(), std::vector<Frame>{F8(18, {0, c.sent, 1})}) << c.stored;
    EXPECT_EQ(P().OutHardLimThreshold(0), c.stored);
  }
  EXPECT_EQ(view.C(Ctl::UCBtnHLim, 0).caption, "ATK: 5ms");
  EXPECT_EQ(view.C(Ctl::UCBtnHLim, 0).status, 0);
}

TEST_F(DynamicsTest, LinkedHardLimiterObeysPreventClip) {
  Link({4, 5});
  HeaderTable[kSlot].HdrPreventClip() = 1;
  P().OutHardLimThreshold(0) = 2;
  // The linked output's image gets the source's 2 unchanged; the limit to 4 is applied to the
  // frame alone.
  LinkLoadHLim(kSlot, 4);
  EXPECT_EQ(P().OutHardLimThreshold(1), 2);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(18, {1, 4, P().OutHardLimTime(0)})});
}

TEST_F(DynamicsTest, DelayTexts) {
  struct Case { int coarse, fine; const char* ms; const char* m; };
  // A fine step is 1/96 ms, and the third decimal is cut, not rounded: 95/96 is 0.98958 and shows
  // as 0.989. Metres are milliseconds times 0.34, so 10.5 ms gives 3.57. Trailing zeros are
  // dropped.
  for (const Case& c : {Case{10, 48, "10.5", "3.57"}, Case{0, 1, "0.01", "0.003"}, Case{150, 95, "150.989", "51.336"},
                        Case{2, 10, "2.104", "0.715"}, Case{0, 0, "0", "0"}}) {
    EXPECT_EQ(DelayText(c.coarse, c.fine, false), c.ms) << c.coarse << " " << c.fine;
    EXPECT_EQ(DelayText(c.coarse, c.fine, true), c.m) << c.coarse << " " << c.fine;
  }
}

TEST_F(DynamicsTest, DelayLoadShowsSendsAndStopsOnARefusedValue) {
  P().InpDelayHigh(3) = 1, P().InpDelayLow(3) = 0x2C, P().InpDelayFine(3) = 48;  // 300 ms
  F().DelayUnitMetres = 1;
  LoadDly(kSlot, 3);
  EXPECT_EQ(view.C(Ctl::UCUpDownDlyA, 0).number, 300);
  EXPECT_EQ(view.C(Ctl::UCUpDownDlyF, 0).number, 48);
  EXPECT_EQ(view.C(Ctl::TextDly, 0).text, DelayText(300, 48, true));
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {0, 3, 1, 0x2C, 48})});
  // The view now refuses 300, and the load must give up there, before it writes the text or sends
  // a frame.
  view.refuseNumbersAbove = 299;
  view.controls.clear();
  LoadDly(kSlot, 3);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(view.Has(Ctl::TextDly, 0));
}

TEST_F(DynamicsTest, DelayTakeOverCapsShownOutputsOnly) {
  ReadBackProgram = P();
  for (int ch : {0, 4, 5}) {
    const bool in = ch < 4;
    (in ? ReadBackProgram.InpDelayLow(ch) : ReadBackProgram.OutDelayLow(ch - 4)) = 200;
  }
  ShowPage(4);
  AutoUpdateDly(kSlot, 4);
  EXPECT_EQ(P().OutDelayLow(0), 150);
  EXPECT_EQ(view.C(Ctl::UCUpDownDlyA, 0).number, 150);
  AutoUpdateDly(kSlot, 5);  // not shown
  // The hidden output takes the device's 200 as it is; the cap of 150 applied to the shown one.
  EXPECT_EQ(P().OutDelayLow(1), 200);
  ShowPage(0);
  AutoUpdateDly(kSlot, 0);  // inputs are not capped
  EXPECT_EQ(P().InpDelayLow(0), 200);
  EXPECT_EQ(view.C(Ctl::UCUpDownDlyA, 0).number, 200);
}

TEST_F(DynamicsTest, TakeOverFromTheDeviceThroughAReadBack) {
  emu.WithDevice(ep_, [](emulator::Device& d) {
    d.memory[192 + prg::InpGateThreshold.ImageAt(2, 0)] = 5;
    d.memory[192 + prg::InpLoudHighBoost.ImageAt(2, 0)] = 77;
    d.memory[192 + prg::OutCmpKnee.ImageAt(5, 0)] = 66;
    d.memory[192 + prg::OutHardLimTime.ImageAt(5, 0)] = 2;
  });
  ReadBack();
  ShowPage(2);
  // A nonzero value holds back frames during the take-over. It is shared state, so it is set back
  // to 0 after the loop.
  SuppressSend = -1;
  // Each function is called for both sides, although gate, loudness and limiters exist on one side
  // only; the comparison of whole programs at the end would show a stray write.
  for (std::int16_t ch = 0; ch < 12; ++ch) {
    AutoUpdateNoiseGate(kSlot, ch);
    AutoUpdateLoudnessFilter(kSlot, ch);
    AutoUpdateCmp(kSlot, ch);
    AutoUpdateLim(kSlot, ch);
    AutoUpdateHLim(kSlot, ch);
    AutoUpdateDly(kSlot, ch);
  }
  SuppressSend = 0;
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(P().InpGateThreshold(2), 5);
  EXPECT_EQ(view.C(Ctl::UCSliderNG, 0).position, 5);
  EXPECT_EQ(P().InpLoudHighBoost(2), 77);
  EXPECT_EQ(view.C(Ctl::UCSliderLF, 1).text, "7.7");
  EXPECT_EQ(P().OutCmpKnee(5), 66);
  EXPECT_EQ(P().OutHardLimTime(5), 2);
  EXPECT_FALSE(view.Has(Ctl::UCBtnHLim, 0));  // output 6 not shown
  EXPECT_EQ(F().OutPresetChanged[5], 1);
  EXPECT_EQ(ProgramTable[kSlot], ReadBackProgram);
}

}  // namespace
}  // namespace blocks_testing
