// Input EQ modes, bands and sections, output bands and EQ bypass, FIR bypass: frames,
// links by mode, the device's own reset on a mode change, take-over and edited marks.

#include <gtest/gtest.h>

#include "blocks/common.h"
#include "blocks/eq_blocks.h"
#include "blocks_fixture.h"
#include "filters/band_response.h"
#include "filters/state.h"
#include "link/transport/transport.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;

// Exercises the EQ functions by changing the program image P(), calling a Load, LinkLoad or
// AutoUpdate function, and checking the frames sent, the recorded view, the image and the emulated
// device. Load functions send a channel's own setting, LinkLoad functions copy it to linked
// channels and send it for those, and AutoUpdate functions take over what was read back from the
// device. Sent() hands out the frames since its previous call, so its position between steps
// matters. Channels 0 to 3 are inputs and 4 to 11 are outputs, whose fields are indexed by channel
// - 4.
class EqTest : public BlocksFixture {
 protected:
  // Joins the two frequency bytes: 16000 Hz is stored as high 62 and low 128, since 62 * 256 + 128
  // = 16000.
  static int Freq(int ch, int b) { return P().InpPeqFreqHigh(ch, b) * 256 + P().InpPeqFreqLow(ch, b); }
  static bool Edited(int ch) { return EqCompareTable[kSlot].Edited[std::size_t(ch)] == -1; }
  static std::vector<int> Commands(const std::vector<Frame>& f) {
    std::vector<int> out;
    for (const Frame& x : f) out.push_back(x.command);
    return out;
  }
  // The largest magnitude (dB) of a band's curve: 0 while it was never computed.
  static float Peak(int ch, int b) {
    float m = 0;
    // Absolute values let a cut count as much as a boost, which the take-over test needs for its
    // lowered output band.
    for (float v : BandCurveMagnitude.Read(kSlot, filters::BandCurveIndex(ch, b))) m = std::max(m, std::abs(v));
    return m;
  }
};

TEST_F(EqTest, LinkedModeChangeResetsBothInputsAndSendsOnlyTheModes) {
  Link({0, 1});
  P().InpEqMode(0) = 1;  // the editor stored the new mode of A
  ResetInpEqBands(kSlot, 0);
  LoadEqMode(kSlot, 0);
  LinkLoadEqMode(kSlot, 0);
  // One mode frame per input is enough because the device resets the bands itself. Sending the
  // bands too would be redundant, but the image must then apply the identical reset, which the
  // read-back at the end confirms.
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(17, {0, 0, 1}), F8(17, {0, 1, 1})}));
  EXPECT_EQ(P().InpEqMode(1), 1);
  // 0x33 is bits 0, 1, 4 and 5: both sections of inputs 0 and 1 end up bypassed.
  EXPECT_EQ(P().InpEqBypass() & 0x33, 0x33);
  for (int ch : {0, 1}) {
    EXPECT_EQ(Freq(ch, 0), 62);
    EXPECT_EQ(Freq(ch, 6), 4000);
    EXPECT_EQ(P().InpPeqQ(ch, 6), 21);
    // In mode 1 the frequencies start again at band 7: bands 0 to 6 form one run up to 4000 Hz,
    // bands 7 to 30 another from 27 Hz to 16000 Hz.
    EXPECT_EQ(Freq(ch, 7), 27);
    EXPECT_EQ(Freq(ch, 30), 16000);
    EXPECT_EQ(P().InpPeqQ(ch, 30), 56);
    EXPECT_EQ(P().InpPeqGain(ch, 12), 30);
    EXPECT_EQ(GetFirName(kSlot, std::int16_t(ch)), "FLAT");
  }
  EXPECT_TRUE(Edited(1));
  EXPECT_EQ(view.latencyLinks, 1);
  EXPECT_EQ(view.C(Ctl::UCComboEqMode, 1).caption, EqInputModeTexts[1]);
  // The device reset its inputs the same way: image and device agree.
  ReadBack();
  EXPECT_EQ(ReadBackProgram, P());
}

TEST_F(EqTest, SmallModelsResetAllBandSlots) {
  UseModel(0);
  P().InpEqMode(2) = 0;
  ResetInpEqBands(kSlot, 2);
  // Model 0 uses 27 bands in mode 0, indexes 0 to 26, yet bands 27 to 30 are reset as well. A
  // reset limited to the bands in use would leave old values in the image there.
  EXPECT_EQ(Freq(2, 27), 10000);
  EXPECT_EQ(Freq(2, 30), 20000);
  EXPECT_EQ(InpBandsInUse(0, 0), 27);
  EXPECT_EQ(InpBandsInUse(0, 3), 13);
  EXPECT_EQ(InpBandsInUse(9, 2), 17);
}

TEST_F(EqTest, BandLinkFollowsTheInputMode) {
  Link({0, 1, 2});
  P().InpEqMode(1) = 2;  // B in another mode
  P().InpPeqGain(0, 5) = 44, P().InpPeqType(0, 5) = 3;
  LoadInpPeq(kSlot, 0, 5);
  LinkLoadInpPeq(kSlot, 0, 5);
  // Input 0 sends its own band and input 2 receives the copy; input 1 is linked too but skipped
  // because its mode differs.
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(9, {0, 0, 5, 3, P().InpPeqFreqHigh(0, 5), P().InpPeqFreqLow(0, 5),
                                               P().InpPeqQ(0, 5), 44}),
                                        F8(9, {0, 2, 5, 3, P().InpPeqFreqHigh(0, 5), P().InpPeqFreqLow(0, 5),
                                               P().InpPeqQ(0, 5), 44})}));
  EXPECT_EQ(P().InpPeqGain(2, 5), 44);
  EXPECT_NE(P().InpPeqGain(1, 5), 44);
  EXPECT_TRUE(Edited(2));
  EXPECT_FALSE(Edited(1));
  EXPECT_EQ(view.posCursors, std::vector<int>{5});
  // The linked band's curve was computed: a +7 dB shelf is not flat at 20 kHz.
  EXPECT_GT(Peak(2, 5), 1.0f);
  EXPECT_EQ(refreshed, std::vector<std::int16_t>{2});
  EXPECT_EQ(DeviceByte(prg::InpPeqGain.ImageAt(2, 5)), 44);
}

TEST_F(EqTest, SectionBypassBitsByMode) {
  struct Case { int mode; int section; int bit; };
  // Modes 0 and 2 have a single section at bit ch. Modes 1 and 3 put section 0 at bit ch + 4 and
  // section 1 at bit ch, so for input 2 the bits are 6 and 2.
  for (const Case& c : {Case{0, 0, 2}, Case{2, 0, 2}, Case{1, 0, 6}, Case{1, 1, 2}, Case{3, 1, 2}}) {
    P().InpEqMode(2) = std::uint8_t(c.mode);
    P().InpEqBypass() = std::uint8_t(1 << c.bit);
    LoadInpEqByp(kSlot, 2, std::int16_t(c.section));
    EXPECT_EQ(Sent(), std::vector<Frame>{F8(8, {0, c.bit, 1})}) << c.mode << c.section;
    EXPECT_EQ(view.C(Ctl::UCBtnInpEqByp, c.section).status, 0);
    EXPECT_EQ(view.C(Ctl::UCBtnInpEqByp, c.section + 2).caption, OnOffTexts[0]);
  }
  P().InpEqMode(2) = 0;
  // Emptying the recorded controls makes the zero write count below cover just the two rejected
  // calls.
  view.controls.clear();
  LoadInpEqByp(kSlot, 2, 1);  // no second section in mode 0
  LoadInpEqByp(kSlot, 2, 5);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(view.TotalWrites(), 0);

  Link({0, 3});
  P().InpEqMode(0) = P().InpEqMode(3) = 1;
  P().InpEqBypass() = 0x10;  // A's section 0 (bit 4) bypassed
  LinkLoadInpEqByp(kSlot, 0, 0);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(8, {0, 7, 1})});
  // Input 3 gets its section 0 bit, 3 + 4 = 7, so 0x10 becomes 0x10 | 0x80 = 0x90. The source's
  // own bit isn't sent again.
  EXPECT_EQ(P().InpEqBypass(), 0x90);
  EXPECT_TRUE(Edited(3));
}

TEST_F(EqTest, DeviceSideModeChangeIsTakenOverWhole) {
  // Another program switches input B to mode 3 on the device, which resets the input.
  ShowPage(1);
  SendDeviceCommand(kSlot, CmdSetEqMode, 0, 1, 3);
  ReadBack();
  // Values taken over come from the device, so sending is held back while they are applied. It
  // must be released afterwards, or later loads would stay silent.
  SuppressSend = -1;
  // The re-read's order: section bits (still by the old mode), then mode or bands.
  for (std::int16_t s : {0, 1}) AutoUpdateInpEqByp(kSlot, 1, s);
  AutoUpdateEqMode(kSlot, 1);
  SuppressSend = 0;
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(P().InpEqMode(1), 3);
  // Bits 1 and 5 are input B's two sections in mode 3; both must match the device's reset even
  // though the section pass ran under the old mode.
  EXPECT_EQ(BitOf(P().InpEqBypass(), 1), 1);
  EXPECT_EQ(BitOf(P().InpEqBypass(), 5), 1);
  EXPECT_EQ(Freq(1, 7), 31);
  EXPECT_EQ(Freq(1, 16), 16000);
  EXPECT_EQ(P().InpPeqQ(1, 0), 21);
  EXPECT_TRUE(Edited(1));
  EXPECT_EQ(view.C(Ctl::UCComboEqMode, 0).caption, EqInputModeTexts[3]);
  EXPECT_EQ(view.arranged, 1);
  EXPECT_EQ(view.C(Ctl::TextPeqFreq, 16).text, "16000");
  EXPECT_EQ(view.C(Ctl::UCBtnInpEqByp, 1).status, 0);
  // The whole mode change moves the cursors in one call, not band by band.
  EXPECT_EQ(view.allPosCursor, 1);
  EXPECT_FALSE(refreshed.empty());
  // Nothing left to take over for the bands the device runs.
  for (int b = 0; b < 17; ++b) {
    SCOPED_TRACE(b);
    for (const ProgramFieldInfo* f : {&prg::InpPeqType, &prg::InpPeqFreqHigh, &prg::InpPeqFreqLow, &prg::InpPeqQ,
                                      &prg::InpPeqGain})
      EXPECT_EQ(P().At(*f, 1, b), ReadBackProgram.At(*f, 1, b));
  }
}

TEST_F(EqTest, BandTakeOverRecomputesTheCurve) {
  // Starting from a copy leaves exactly three differences to take over: an input band, an output
  // band and the bypass bit of output 2 (channel 6).
  ReadBackProgram = P();
  ReadBackProgram.InpPeqGain(3, 10) = 50;
  ReadBackProgram.OutPeqGain(2, 4) = 10;
  ReadBackProgram.OutEqBypass() = P().OutEqBypass() ^ 0b100;
  ShowPage(6);
  SuppressSend = -1;
  for (std::int16_t b = 0; b < 31; ++b) AutoUpdateInpPeq(kSlot, 3, b);
  for (std::int16_t ch = 4; ch < 12; ++ch) {
    for (std::int16_t b = 0; b < 8; ++b) AutoUpdateOutPeq(kSlot, ch, b);
    AutoUpdateOutEqByp(kSlot, ch);
  }
  SuppressSend = 0;
  EXPECT_EQ(P(), ReadBackProgram);
  EXPECT_GT(Peak(3, 10), 1.0f);
  EXPECT_GT(Peak(6, 4), 1.0f);
  EXPECT_TRUE(Edited(3));
  EXPECT_TRUE(Edited(6));
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_FALSE(view.Has(Ctl::Slider2, 10));         // input D is not shown
  EXPECT_EQ(view.C(Ctl::SliderOut2, 4).position, 51);  // output 3 is
  // Output handles follow the 31 input bands, so output band 4 is handle 31 + 4 = 35. Input D's
  // band moves no handle because page 6 is shown.
  EXPECT_EQ(view.posCursors, std::vector<int>{35});
  EXPECT_EQ(view.C(Ctl::UCBtnOutEqByp, 0).caption, OnOffTexts[1 - BitOf(P().OutEqBypass(), 2)]);
  EXPECT_TRUE(Sent().empty());
  // Unchanged bands cause no refresh: channel 3 comes from its band, channel 6 once from its band
  // and once from its bypass.
  EXPECT_EQ(refreshed, (std::vector<std::int16_t>{3, 6, 6}));

  // With the editor closed nothing is taken over.
  Slot(kSlot).EditorOpen = 0;
  ReadBackProgram.InpPeqGain(0, 0) = 1;
  ReadBackProgram.InpEqMode(0) = 2;
  AutoUpdateInpPeq(kSlot, 0, 0);
  AutoUpdateEqMode(kSlot, 0);
  EXPECT_NE(P(), ReadBackProgram);
}

TEST_F(EqTest, OutputBandLinkByCrossoverClass) {
  Link({4, 5, 6, 7});
  P().OutXoverMode(0) = 1;  // XAL
  P().OutXoverMode(1) = 0;
  P().OutXoverMode(2) = 3;
  P().OutXoverMode(3) = 2;
  P().OutPeqGain(0, 2) = 41;
  // A source in mode 1 reaches outputs in modes 0 and 2 but not the one in mode 3; with the source
  // in mode 3 further down, only the mode 3 output follows.
  LinkLoadOutPeq(kSlot, 4, 2);
  const std::vector<Frame> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].payload[1], 1);
  EXPECT_EQ(sent[1].payload[1], 3);
  EXPECT_NE(P().OutPeqGain(2, 2), 41);
  // Linking marks the presets of the receiving outputs 1 and 3, not that of the source.
  EXPECT_EQ(F().OutPresetChanged, (std::array<std::int16_t, 8>{0, 1, 0, 1, 0, 0, 0, 0}));
  P().OutXoverMode(0) = 3;
  LinkLoadOutPeq(kSlot, 4, 2);
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(P().OutPeqGain(2, 2), 41);

  // The EQ bypass goes to every linked output, whatever its mode.
  P().OutEqBypass() = 1;
  LoadOutEqByp(kSlot, 4);
  LinkLoadOutEqByp(kSlot, 4);
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(8, {1, 0, 1}), F8(8, {1, 1, 1}), F8(8, {1, 2, 1}), F8(8, {1, 3, 1})}));
  // Bit 0 is copied to the linked outputs 1 to 3, turning 0x01 into 0x0F.
  EXPECT_EQ(P().OutEqBypass(), 0x0F);
  EXPECT_EQ(view.C(Ctl::UCBtnOutEqByp, 0).status, 0);
}

TEST_F(EqTest, OutputBandUsesTheOutputNumberAndItsHandle) {
  P().OutPeqType(2, 3) = 0, P().OutPeqGain(2, 3) = 0x80 | 20;
  LoadOutPeq(kSlot, 6, 3);
  // Channel 6 goes out as side 1, output 2, and the gain byte passes unchanged with its high bit.
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(9, {1, 2, 3, 0, P().OutPeqFreqHigh(2, 3), P().OutPeqFreqLow(2, 3),
                                               P().OutPeqQ(2, 3), 0x80 | 20})});
  EXPECT_EQ(view.posCursors, std::vector<int>{34});
  EXPECT_EQ(DeviceByte(prg::OutPeqGain.ImageAt(2, 3)), 0x80 | 20);
}

TEST_F(EqTest, FirBypassAndLatency) {
  P().OutFirLatencyHigh(1) = 1, P().OutFirLatencyLow(1) = 0;  // 256 samples
  LoadFirByp(kSlot, 5);
  EXPECT_EQ(view.C(Ctl::LabelInfoFir, 7).text, "5.32");
  EXPECT_EQ(view.C(Ctl::LabelLatencyFir, 1).text, "Latency = 5.32 ms");
  EXPECT_EQ(view.C(Ctl::UCBtnFirByp, 1).status, 1);
  P().OutFirBypass() = 0b10;
  LoadFirByp(kSlot, 5);
  // A bypassed FIR shows no latency, although the stored 256 samples are unchanged.
  EXPECT_EQ(view.C(Ctl::LabelInfoFir, 7).text, "0");
  EXPECT_EQ(view.C(Ctl::LabelLatencyFir, 1).text, "Latency = 0 ms");
  P().InpFirLatencyHigh(2) = 0, P().InpFirLatencyLow(2) = 100;
  LoadFirByp(kSlot, 2);
  EXPECT_EQ(view.C(Ctl::LabelinpFIrInfoIn, 1).text, "2.08");
  EXPECT_EQ(view.C(Ctl::LabelinpFIrInfoIn, 4).text, "2.08");
  EXPECT_EQ(view.C(Ctl::UCBtnFirByp, 2).caption, OnOffTexts[1]);
  // The payload is side, channel within that side and bypass bit, one frame per load in call
  // order.
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(33, {1, 1, 0}), F8(33, {1, 1, 1}), F8(33, {0, 2, 0})}));
  EXPECT_EQ(view.latencyLinks, 3);
  EXPECT_EQ(DeviceByte(prg::OutFirBypass.ImageOffset), 0b10);
  // Channel 12 is past the last output, so nothing may be sent.
  LoadFirByp(kSlot, 12);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(EqTest, PlotCursorsFollowTheShownFlag) {
  F().CursorFlags[3] = 1;
  RefreshPlotCursors(kSlot, 3);
  // The flag stored for the channel is what the label cursors receive, and all position cursors
  // are redrawn once.
  EXPECT_EQ(view.labelCursors, std::vector<int>{1});
  EXPECT_EQ(view.allPosCursor, 1);
}

}  // namespace
}  // namespace blocks_testing
