// Channel copy: each parameter group's image copy and exact frames, the target held muted
// on the device, the EQ group by mode (FIR blocks and taps), the closing refresh, and the
// device left holding what the image holds.

#include <gtest/gtest.h>

#include "blocks/channel_copy.h"
#include "blocks/common.h"
#include "blocks_fixture.h"
#include "filters/state.h"
#include "frame_trace.h"
#include "link/transport/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;
using Strings = std::vector<std::string>;

CopyGroups Groups(std::initializer_list<int> chosen) {
  CopyGroups g{};
  for (int e : chosen) g[std::size_t(e)] = 1;
  return g;
}

std::string Txt(const char* name, std::initializer_list<int> b) {
  std::string s = name;
  for (int x : b) s += " " + std::to_string(x);
  return s;
}

class ChannelCopyTest : public BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    blocks::InstallEditorView(&pv);
    ShowPage(12);
  }
  Strings Frames() { return Trace(emu); }
  // The device takes the image as it stands (what a whole-program write would leave).
  void SyncDevice() { blocks_testing::SyncDevice(emu, ep_, P()); }
  // Image and device agree on the whole current program.
  void ExpectDeviceHoldsImage() {
    ReadBack();
    EXPECT_EQ(DifferingFields(ReadBackProgram, P()), Strings{});
  }
  ProcedureView<RecordingView> pv;
};

TEST_F(ChannelCopyTest, MuteHoldOfTheTarget) {
  struct Case {
    const char* what;
    bool sourceMuted, targetMuted;
    std::initializer_list<int> groups;
    Strings frames;
    int targetBit;
  };
  const Case cases[] = {
      {"nothing chosen mutes and unmutes", false, false, {}, {"mute 0 2 1", "mute 0 2 0"}, 0},
      {"muted source's mute group keeps the target muted", true, false, {1}, {"mute 0 2 1"}, 1},
      {"a muted target hears nothing", false, true, {}, {}, 1},
      {"an unmuted source's mute group unmutes a muted target", false, true, {1}, {"mute 0 2 0"}, 0},
  };
  for (const Case& c : cases) {
    PutBit(P().InpMuteMask(), 0, c.sourceMuted);
    PutBit(P().InpMuteMask(), 2, c.targetMuted);
    emu.ClearLog();
    CopyChannelSettings(kSlot, 0, 2, Groups(c.groups));
    EXPECT_EQ(Frames(), c.frames) << c.what;
    EXPECT_EQ(BitOf(P().InpMuteMask(), 2), c.targetBit) << c.what;
  }
  // Outputs do the same on side 1.
  PutBit(P().OutMuteMask(), 3, 0);
  CopyChannelSettings(kSlot, 4, 7, {});
  EXPECT_EQ(Frames(), (Strings{"mute 1 3 1", "mute 1 3 0"}));
}

TEST_F(ChannelCopyTest, InputGroupsInTheirOrderWithExactPayloads) {
  ProgramRecord& p = P();
  p.InpGainHigh(1) = 2, p.InpGainLow(1) = 99;
  PutBit(p.InpPolarityMask(), 1, 1);
  p.InpDelayHigh(1) = 1, p.InpDelayLow(1) = 44, p.InpDelayFine(1) = 7;
  p.InpGateThreshold(1) = 61, p.InpGateAttack(1) = 3, p.InpGateRelease(1) = 0x85;
  p.InpLoudLowBoost(1) = 11, p.InpLoudHighBoost(1) = 12, p.InpLoudParam(1) = 13, p.InpLoudTime(1) = 2;
  p.InpCmpThreshold(1) = 40, p.InpCmpRatio(1) = 9, p.InpCmpKnee(1) = 3, p.InpCmpRelease(1) = 0x89;
  p.InpCmpAttack(1) = 4, p.InpCmpLevel(1) = 5, p.InpCmpFlags(1) = 1;
  const std::uint8_t outFlags = Fir(kSlot).OutPresetChanged[0];
  SyncDevice();
  CopyChannelSettings(kSlot, 1, 3, Groups({0, 2, 3, 4, 5, 7}));
  const Strings f = Frames();
  ASSERT_EQ(f.size(), 8u) << ::testing::PrintToString(f);
  EXPECT_EQ(f[0], "mute 0 3 1");
  EXPECT_EQ(f[1], "gain 0 3 2 99");
  EXPECT_EQ(f[2], "pol 0 3 1");
  EXPECT_EQ(f[3], "delay 0 3 1 44 7");
  EXPECT_EQ(f[4], "gate 3 3 133 61");
  EXPECT_EQ(f[5], "loud 3 11 12 13 2");
  EXPECT_EQ(f[6].rfind("cmp 0 3 ", 0), 0u);
  EXPECT_EQ(f[7], "mute 0 3 0");
  for (const ProgramFieldInfo* x : {&prg::InpGainLow, &prg::InpDelayLow, &prg::InpGateRelease, &prg::InpLoudTime,
                                    &prg::InpCmpRelease, &prg::InpCmpFlags})
    EXPECT_EQ(p.At(*x, 3), p.At(*x, 1)) << x->Name;
  EXPECT_EQ(BitOf(p.InpPolarityMask(), 3), 1);
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[0], outFlags);  // an input copy marks no output preset
  ExpectDeviceHoldsImage();
}

TEST_F(ChannelCopyTest, InputEqByModeWithFirAndAlignment) {
  ProgramRecord& p = P();
  // Source B in mode 2 (17 bands and a FIR), target D in mode 0.
  p.InpEqMode(1) = 2;
  for (int b = 0; b < 31; ++b) p.InpPeqGain(1, b) = std::uint8_t(20 + b % 20), p.InpPeqFreqLow(1, b) = std::uint8_t(b);
  PutBit(p.InpEqBypass(), 1, 0);
  PutBit(p.InpFirBypass(), 1, 1);
  p.InpFirTapsHigh(1) = 1, p.InpFirTapsLow(1) = 0, p.InpFirLatencyLow(1) = 128;
  for (int i = 0; i < 16; ++i) p.InpFirName(1, i) = std::uint8_t(i < 4 ? "ROOM"[i] : ' ');
  Fir(kSlot).Taps[1].fill(0);
  for (int k = 0; k < 256; ++k) Fir(kSlot).Taps[1][std::size_t(k)] = 0x1000 + k;
  FirCurveMagnitude.Write(kSlot, 1)[10] = -3.5f;
  p.InpAlignHigh(1) = 2, p.InpAlignLow(1) = 95;
  SyncDevice();
  CopyChannelSettings(kSlot, 1, 3, Groups({6}));
  const Strings f = Frames();
  EXPECT_EQ(f[1], "mode 0 3 2");  // before any band
  EXPECT_EQ(Only(f, "peq").size(), 17u);
  EXPECT_EQ(Only(f, "peq")[16], Txt("peq", {0, 3, 16, p.InpPeqType(3, 16), p.InpPeqFreqHigh(3, 16), 16,
                                            p.InpPeqQ(3, 16), p.InpPeqGain(3, 16)}));
  const Strings tail(f.end() - 9, f.end());
  EXPECT_EQ(tail, (Strings{"byp 0 3 0", "W 949 16", "W 893 8", "W 965 9", "W 12800 1536", "apply 0 3",
                           "firbyp 0 3 1", "delay 3 3 2 95 0", "mute 0 3 0"}));
  EXPECT_EQ(GetFirName(kSlot, 3), "ROOM");
  EXPECT_EQ(Fir(kSlot).FirNames[3], "ROOM");
  EXPECT_EQ(Fir(kSlot).Taps[3], Fir(kSlot).Taps[1]);
  EXPECT_EQ(FirCurveMagnitude.Read(kSlot, 3)[10], -3.5f);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[3], -1);
  // The device reset D for its new mode; bands past the mode's 17 and the second
  // section's bit are not in use there and differ.
  ReadBack();
  for (int b = 17; b < 31; ++b)
    for (const ProgramFieldInfo* x : {&prg::InpPeqType, &prg::InpPeqFreqHigh, &prg::InpPeqFreqLow, &prg::InpPeqQ,
                                      &prg::InpPeqGain})
      ReadBackProgram.At(*x, 3, b) = p.At(*x, 3, b);
  PutBit(ReadBackProgram.InpEqBypass(), 7, BitOf(p.InpEqBypass(), 7));
  EXPECT_EQ(DifferingFields(ReadBackProgram, p), Strings{});
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 8192 + 3 * 1536 + 3, 3), (Bytes{0, 0x10, 0x01}));

  // Modes 0 and 1 copy no FIR; equal modes send no mode frame; mode 1 also copies the
  // second section's bypass.
  p.InpEqMode(0) = 1, p.InpEqMode(2) = 1;
  PutBit(p.InpEqBypass(), 4, 1);
  PutBit(p.InpEqBypass(), 6, 0);
  emu.ClearLog();
  CopyChannelSettings(kSlot, 0, 2, Groups({6}));
  const Strings g = Frames();
  EXPECT_TRUE(Only(g, "mode").empty());
  EXPECT_EQ(Only(g, "peq").size(), 31u);
  EXPECT_EQ(Only(g, "byp"), (Strings{Txt("byp", {0, 2, BitOf(p.InpEqBypass(), 0)}), "byp 0 6 1"}));
  EXPECT_TRUE(Only(g, "W").empty());
  EXPECT_TRUE(Only(g, "firbyp").empty());
}

TEST_F(ChannelCopyTest, OutputGroupsMarkThePresetAndLimitTheHardLimiter) {
  ProgramRecord& p = P();
  p.OutGainHigh(0) = 3, p.OutGainLow(0) = 10;
  p.OutLimThreshold(0) = 50, p.OutLimAttack(0) = 2, p.OutLimRelease(0) = 0x82;
  p.OutHardLimThreshold(0) = 0, p.OutHardLimTime(0) = 3;  // +20 dBu stored
  HeaderTable[kSlot].HdrPreventClip() = 1;
  Fir(kSlot).OutPresetChanged.fill(0);
  CopyChannelSettings(kSlot, 4, 9, Groups({0, 6, 7}));
  EXPECT_EQ(Frames(), (Strings{"mute 1 5 1", "gain 1 5 3 10", "lim 5 2 130 50", "hlim 5 4 3", "mute 1 5 0"}));
  EXPECT_EQ(p.OutHardLimThreshold(5), 0);  // the image keeps the stored byte
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[5], 1);
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[4], 0);
}

TEST_F(ChannelCopyTest, OutputModeGroupBlocksAndPerModeFrames) {
  ProgramRecord& p = P();
  for (int b = 0; b < 8; ++b) p.OutPeqGain(1, b) = std::uint8_t(40 + b);
  p.OutHpFreqHigh(1) = 0, p.OutHpFreqLow(1) = 80, p.OutHpSlope(1) = 5;
  p.OutLpFreqHigh(1) = 0x0F, p.OutLpFreqLow(1) = 0xA0, p.OutLpSlope(1) = 7;
  p.OutAlignHigh(1) = 1, p.OutAlignLow(1) = 20;
  // Same mode 0 on both: IIR sides sent, no mode frame; all eight bands.
  SyncDevice();
  CopyChannelSettings(kSlot, 5, 7, Groups({4}));
  const Strings f = Frames();
  EXPECT_EQ(Only(f, "peq").size(), 8u);
  const Strings tail(f.begin() + 10, f.end());
  EXPECT_EQ(tail, (Strings{"W 1469 48", "W 1517 34", "W 1615 16", "W 1551 16", "W 1712 8", "W 1720 48",
                           "xover 3 0 0 80 5", "xover 3 1 15 160 7", "delay 4 3 1 20 0", "mute 1 3 0"}));
  EXPECT_EQ(p.OutPeqGain(3, 7), 47);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[7], -1);
  ExpectDeviceHoldsImage();

  // Different modes: the target takes the mode and ends with the mode frame only.
  p.OutXoverMode(1) = 3;
  emu.ClearLog();
  CopyChannelSettings(kSlot, 5, 8, Groups({4}));
  const Strings g = Frames();
  EXPECT_EQ(g[g.size() - 5], "W 1695 17");
  EXPECT_EQ(g[g.size() - 4], "W 20480 1536");  // taps of output 5 (channel 8)
  EXPECT_EQ(g[g.size() - 3], "mode 1 4 3");
  EXPECT_TRUE(Only(g, "xover").empty());
  EXPECT_TRUE(Only(g, "apply").empty());
  EXPECT_TRUE(Only(g, "firbyp").empty());
  EXPECT_EQ(p.OutXoverMode(4), 3);

  // Equal mode 3: FIR extras and taps, both IIR sides with the mode-3 slopes, apply, FIR bypass.
  p.OutHpSlopeMixed(1) = 9, p.OutLpSlopeMixed(1) = 10;
  emu.ClearLog();
  CopyChannelSettings(kSlot, 5, 8, Groups({4}));
  const Strings h = Frames();
  const Strings last(h.end() - 8, h.end());
  EXPECT_EQ(last, (Strings{"W 1695 17", "W 20480 1536", "xover 4 0 0 80 9", "xover 4 1 15 160 10", "apply 1 4",
                           Txt("firbyp", {1, 4, BitOf(p.OutFirBypass(), 4)}), "delay 4 4 1 20 0", "mute 1 4 0"}));
  EXPECT_TRUE(Only(h, "mode").empty());
}

TEST_F(ChannelCopyTest, XalModeLoadsTheXalFirAndAppliesIt) {
  std::vector<int> xal;
  devices::Hooks.LoadXalCrossover = [&](std::int16_t, std::int16_t ch) { xal.push_back(ch); };
  P().OutXoverMode(0) = 1, P().OutXoverMode(2) = 1;
  CopyChannelSettings(kSlot, 4, 6, Groups({4}));
  const Strings f = Frames();
  EXPECT_EQ(xal, std::vector<int>{6});
  EXPECT_EQ(f[f.size() - 3], "apply 1 2");
  EXPECT_TRUE(Only(f, "xover").empty());
}

TEST_F(ChannelCopyTest, ClosingRefreshByPageSendsNothing) {
  P().InpGainLow(0) = 77;
  ShowPage(2);  // the target's page
  CopyChannelSettings(kSlot, 0, 2, Groups({0}));
  EXPECT_EQ(pv.channelControls, 1);
  EXPECT_EQ(refreshed, std::vector<std::int16_t>{2});
  EXPECT_EQ(SuppressSend, 0);
  ShowPage(13);  // levels: the whole editor reloads, with nothing sent
  emu.ClearLog();
  CopyChannelSettings(kSlot, 0, 2, Groups({0}));
  EXPECT_EQ(pv.channelNames, 1);
  EXPECT_EQ(Frames(), (Strings{"mute 0 2 1", "gain 0 2 2 77", "mute 0 2 0"}));
  for (std::int16_t page : {12, 1}) {  // routing, or another channel's page: nothing refilled
    ShowPage(page);
    CopyChannelSettings(kSlot, 0, 2, Groups({0}));
  }
  EXPECT_EQ(pv.channelControls, 1);
  EXPECT_EQ(pv.channelNames, 1);
  // A pair across sides copies nothing but still refreshes.
  ShowPage(5);
  emu.ClearLog();
  CopyChannelSettings(kSlot, 1, 5, Groups({0, 1, 2}));
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(pv.channelControls, 2);
}

TEST_F(ChannelCopyTest, OffLineOnlyTheImageChanges) {
  Slot(kSlot).Connected = 0;
  P().OutGainLow(2) = 123;
  CopyChannelSettings(kSlot, 6, 4, Groups({0, 4}));
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(P().OutGainLow(0), 123);
}

}  // namespace
}  // namespace blocks_testing
