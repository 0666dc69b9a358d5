// A/B EQ memories: stored, recalled and compared; what a recall sends per mode, the
// links it serves, the FIR only when its taps differ, and the device left as the image.

#include <gtest/gtest.h>

#include <stdexcept>

#include "blocks/common.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_memory.h"
#include "blocks_fixture.h"
#include "filters/state.h"
#include "frame_trace.h"
#include "link/image/hooks.h"
#include "link/transport/state.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;
using Strings = std::vector<std::string>;

class EqMemoryTest : public BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    blocks::InstallEditorView(&pv);
    devices::Hooks.LoadXalCrossover = [this](std::int16_t, std::int16_t ch) { xal.push_back(ch); };
  }
  static EqCompareRecord& R() { return EqCompareTable[kSlot]; }
  int Lit(int button) { return pv.C(Ctl::UCBtnLoadEq, button).status; }
  void ExpectDeviceHoldsImage() {
    ReadBack();
    EXPECT_EQ(DifferingFields(ReadBackProgram, P()), Strings{});
  }
  ProcedureView<RecordingView> pv;
  std::vector<int> xal;
};

TEST_F(EqMemoryTest, StoreEditRecallAndTheButtons) {
  ShowPage(1);
  P().InpPeqGain(1, 4) = 40;
  EXPECT_EQ(SaveEqMemoryClick(kSlot, 1, 0), " " + GetLangText("StrSAVED") + " ");
  EXPECT_TRUE(Trace(emu).empty());  // storing sends nothing
  EXPECT_EQ(Lit(0), 1);
  EXPECT_EQ(Lit(1), 0);
  // An edit: the meter tick unlights both buttons; A stays stored.
  P().InpPeqGain(1, 4) = 12;
  MarkEqEdited(kSlot, 1);
  ReflectEqEdited(kSlot);
  EXPECT_EQ(Lit(0), 0);
  EXPECT_EQ(R().Stored[2], -1);
  EXPECT_EQ(LoadEqMemoryClick(kSlot, 1, 0), "");
  EXPECT_EQ(P().InpPeqGain(1, 4), 40);
  EXPECT_EQ(Lit(0), 1);
  EXPECT_EQ(R().Active[2], -1);

  // B stored next: B lit, A not; both recall.
  P().InpPeqGain(1, 4) = 50;
  SaveEqMemoryClick(kSlot, 1, 1);
  EXPECT_EQ(Lit(0), 0);
  EXPECT_EQ(Lit(1), 1);
  EXPECT_EQ(R().Active[2], 0);
  LoadEqMemoryClick(kSlot, 1, 0);
  EXPECT_EQ(P().InpPeqGain(1, 4), 40);
  LoadEqMemoryClick(kSlot, 1, 1);
  EXPECT_EQ(P().InpPeqGain(1, 4), 50);
  // An output page uses buttons 2 and 3.
  ShowPage(6);
  SaveEqMemoryClick(kSlot, 6, 1);
  EXPECT_EQ(Lit(3), 1);
  EXPECT_EQ(Lit(2), 0);
}

TEST_F(EqMemoryTest, EmptyOrForgottenMemoriesChangeNothing) {
  const ProgramRecord before = P();
  emu.ClearLog();
  const int writes = pv.TotalWrites();
  EXPECT_EQ(LoadEqMemoryClick(kSlot, 2, 1), " " + GetLangText("StrEMPTYSLOT") + " ");
  RecallEqMemory(kSlot, 2, 1);
  StoreEqMemory(kSlot, 12, 0);
  RecallEqMemory(kSlot, 12, 0);
  EXPECT_EQ(P(), before);
  EXPECT_EQ(pv.TotalWrites(), writes);
  // Stored, then the tile shown again: the fresh (zero) memory is never applied.
  StoreEqMemory(kSlot, 2, 0);
  AllocEqMemories(kSlot);
  RecallEqMemory(kSlot, 2, 0);
  EXPECT_EQ(P(), before);
  EXPECT_TRUE(Trace(emu).empty());
}

TEST_F(EqMemoryTest, InputModeComesBackFirstWithItsSections) {
  Link({0, 3});
  ProgramRecord& p = P();
  p.InpEqMode(0) = 1;
  PutBit(p.InpEqBypass(), 4, 1);  // section 0 bypassed
  PutBit(p.InpEqBypass(), 0, 0);  // section 1 active
  StoreEqMemory(kSlot, 0, 0);
  // Switched to mode 0 (as the device does: bands, bits and FIR reset); D in mode 2.
  p.InpEqMode(0) = 0;
  ResetInpEqBands(kSlot, 0);
  p.InpEqMode(3) = 2;
  emu.WriteMemory(ep_, 0, 192 + std::uint32_t(prg::InpEqMode.ImageOffset), {0, p.InpEqMode(1), p.InpEqMode(2), 2});
  emu.ClearLog();
  RecallEqMemory(kSlot, 0, 0);
  const Strings f = Trace(emu);
  EXPECT_EQ(p.InpEqMode(0), 1);
  EXPECT_EQ(BitOf(p.InpEqBypass(), 4), 1);
  EXPECT_EQ(BitOf(p.InpEqBypass(), 0), 0);
  EXPECT_EQ(p.InpEqMode(3), 1);
  EXPECT_EQ(Only(f, "mode"), (Strings{"mode 0 0 1", "mode 0 3 1"}));
  EXPECT_EQ(f[0], "mode 0 0 1");
  // 31 bands, each also to D (now in the same mode), both sections.
  EXPECT_EQ(Only(f, "peq").size(), 62u);
  EXPECT_EQ(Only(f, "byp"), (Strings{"byp 0 4 1", "byp 0 7 1", "byp 0 0 0", "byp 0 3 0"}));
  EXPECT_TRUE(Only(f, "W").empty());  // no FIR in mode 1
  EXPECT_EQ(pv.arranged, 1);
  EXPECT_EQ(pv.C(Ctl::UCComboEqMode, 1).caption, EqInputModeTexts.value(1));
  ExpectDeviceHoldsImage();

  // Stored and recalled in mode 0: bit ch only; bit ch + 4 keeps its value.
  p.InpEqMode(1) = 0;
  PutBit(p.InpEqBypass(), 1, 1);
  StoreEqMemory(kSlot, 1, 1);
  PutBit(p.InpEqBypass(), 1, 0);
  PutBit(p.InpEqBypass(), 5, 1);
  RecallEqMemory(kSlot, 1, 1);
  EXPECT_EQ(BitOf(p.InpEqBypass(), 1), 1);
  EXPECT_EQ(BitOf(p.InpEqBypass(), 5), 1);
}

TEST_F(EqMemoryTest, InputFirIsRestoredAndWrittenOnlyWhenTapsDiffer) {
  ProgramRecord& p = P();
  p.InpEqMode(2) = 2;
  Fir(kSlot).Taps[2][5] = 0x1234;
  PutBit(p.InpFirBypass(), 2, 0);
  StoreEqMemory(kSlot, 2, 0);
  // Same taps, other name, count and latency: only the bypass bit comes back.
  for (int i = 0; i < 16; ++i) p.InpFirName(2, i) = 'X';
  p.InpFirTapsLow(2) = 77, p.InpFirLatencyLow(2) = 9;
  PutBit(p.InpFirBypass(), 2, 1);
  emu.ClearLog();
  RecallEqMemory(kSlot, 2, 0);
  Strings f = Trace(emu);
  EXPECT_EQ(p.InpFirName(2, 0), 'X');
  EXPECT_EQ(p.InpFirTapsLow(2), 77);
  EXPECT_EQ(BitOf(p.InpFirBypass(), 2), 0);
  EXPECT_EQ(Only(f, "peq").size(), 17u);
  EXPECT_EQ(Only(f, "firbyp"), (Strings{"firbyp 0 2 0"}));
  EXPECT_TRUE(Only(f, "W").empty());

  // Taps changed since: the whole FIR comes back and is written; C linked with A in the
  // same mode takes it too (bypass, name, counts, latencies, taps, curves).
  Link({0, 2});
  p.InpEqMode(0) = 2;
  SyncDevice(emu, ep_, p);
  Fir(kSlot).Taps[2][5] = 0x999;
  FirCurveMagnitude.Write(kSlot, 2)[3] = -6.0f;
  std::vector<int> responses;
  image::Hooks.FirResponse = [&](std::int16_t, std::int16_t ch) { responses.push_back(ch); };
  emu.ClearLog();
  RecallEqMemory(kSlot, 2, 0);
  f = Trace(emu);
  EXPECT_EQ(p.InpFirName(2, 0), 'F');  // FLAT of the stored state
  EXPECT_EQ(Fir(kSlot).Taps[2][5], 0x1234);
  EXPECT_EQ(responses, std::vector<int>{2});
  const Strings firFrames(std::find(f.begin(), f.end(), "W 933 16"), f.end());
  EXPECT_EQ(firFrames, (Strings{"W 933 16", "W 893 8", "W 965 9", "W 11264 1536", "apply 0 2", "firbyp 0 0 0",
                                "W 901 16", "W 893 8", "W 965 9", "W 8192 1536", "apply 0 0"}));
  EXPECT_EQ(Fir(kSlot).Taps[0], Fir(kSlot).Taps[2]);
  EXPECT_EQ(FirCurveMagnitude.Read(kSlot, 0)[3], FirCurveMagnitude.Read(kSlot, 2)[3]);
  ExpectDeviceHoldsImage();
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 8192 + 5 * 3, 3), (Bytes{0, 0x12, 0x34}));

  // Equal taps but a linked input in the same mode with other taps: written and copied.
  Fir(kSlot).Taps[0][9] = 1;
  emu.ClearLog();
  RecallEqMemory(kSlot, 2, 0);
  f = Trace(emu);
  EXPECT_EQ(Only(f, "apply"), (Strings{"apply 0 2", "apply 0 0"}));
  EXPECT_EQ(Fir(kSlot).Taps[0], Fir(kSlot).Taps[2]);
}

TEST_F(EqMemoryTest, AFailingFirWriteIsReportedAndTheImageKeepsTheFir) {
  P().InpEqMode(1) = 3;
  StoreEqMemory(kSlot, 1, 0);
  Fir(kSlot).Taps[1][0] = 0;
  image::Hooks.FirResponse = [](std::int16_t, std::int16_t) { throw std::runtime_error("designer failed"); };
  testing_support::TestGui().Expect(gui::Answer::Ok);
  emu.ClearLog();
  RecallEqMemory(kSlot, 1, 0);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  const gui::ShownBox& box = testing_support::TestGui().Boxes()[0];
  EXPECT_TRUE(box.text.startsWith(GetLangText("StrRecallFirFailed")));
  EXPECT_TRUE(box.text.contains("designer failed"));
  EXPECT_EQ(box.icon, gui::Icon::Exclamation);
  EXPECT_NE(Fir(kSlot).Taps[1][0], 0);  // the recalled taps stay in the image
  const Strings f = Trace(emu);
  EXPECT_TRUE(Only(f, "apply").empty());
}

TEST_F(EqMemoryTest, OutputModeChangeSendsTheSetupAsBlocks) {
  ProgramRecord& p = P();
  Link({4, 5});
  // Output 1 stored in mode 0 with its own bands and filters.
  p.OutXoverMode(0) = 0;
  p.OutPeqGain(0, 2) = 44;
  p.OutHpSlope(0) = 6;
  StoreEqMemory(kSlot, 4, 1);
  // Then both outputs in FIR mode 2 with other taps.
  p.OutXoverMode(0) = 2, p.OutXoverMode(1) = 2;
  p.OutPeqGain(0, 2) = 30;
  Fir(kSlot).Taps[4][1] = 5, Fir(kSlot).Taps[5][1] = 6;
  emu.ClearLog();
  RecallEqMemory(kSlot, 4, 1);
  const Strings f = Trace(emu);
  const Strings head(f.begin(), f.begin() + 5);
  EXPECT_EQ(head, (Strings{"W 15872 1536", "W 1148 620", "W 14336 1536", "mode 1 0 0", "mode 1 1 0"}));
  EXPECT_TRUE(Only(f, "peq").empty());
  EXPECT_TRUE(Only(f, "xover").empty());
  EXPECT_EQ(SuppressRecallSend, 0);
  EXPECT_EQ(pv.cursorBig, 1);
  // Both outputs hold the recalled setup, FIR included.
  EXPECT_EQ(p.OutXoverMode(1), 0);
  EXPECT_EQ(p.OutPeqGain(1, 2), 44);
  EXPECT_EQ(p.OutHpSlope(1), 6);
  EXPECT_EQ(Fir(kSlot).Taps[5], Fir(kSlot).Taps[4]);
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[0], 1);
  ExpectDeviceHoldsImage();
}

TEST_F(EqMemoryTest, RecallKeepingTheModeLeavesALinkedOutputOfAnotherModeAlone) {
  ProgramRecord& p = P();
  Link({8, 9});
  p.OutXoverMode(4) = 2, p.OutXoverMode(5) = 3;
  Fir(kSlot).Taps[9][0] = 0x4242;
  p.OutPeqGain(5, 1) = 11, p.OutHpFreqLow(5) = 90;
  StoreEqMemory(kSlot, 8, 0);
  Fir(kSlot).Taps[8][0] ^= 1;
  p.OutPeqGain(4, 1) = 50;
  RecallEqMemory(kSlot, 8, 0);
  EXPECT_EQ(p.OutXoverMode(5), 3);
  EXPECT_EQ(p.OutPeqGain(5, 1), 11);
  EXPECT_EQ(p.OutHpFreqLow(5), 90);
  EXPECT_EQ(Fir(kSlot).Taps[9][0], 0x4242);
  EXPECT_EQ(Only(Trace(emu), "apply"), (Strings{"apply 1 4"}));
}

TEST_F(EqMemoryTest, OutputModesOnRecallKeepingTheMode) {
  ProgramRecord& p = P();
  // Mode 3 stored, recalled while in mode 0: the mode-3 slopes come back.
  p.OutXoverMode(2) = 3;
  p.OutHpSlopeMixed(2) = 8, p.OutLpSlopeMixed(2) = 9, p.OutHpSlope(2) = 1;
  StoreEqMemory(kSlot, 6, 0);
  p.OutXoverMode(2) = 0;
  p.OutHpSlopeMixed(2) = 0, p.OutLpSlopeMixed(2) = 0;
  Fir(kSlot).Taps[6][0] ^= 1;  // so the FIR is rewritten
  emu.ClearLog();
  RecallEqMemory(kSlot, 6, 0);
  EXPECT_EQ(p.OutHpSlopeMixed(2), 8);
  EXPECT_EQ(p.OutLpSlopeMixed(2), 9);
  EXPECT_EQ(p.OutHpSlope(2), 1);
  Trace(emu);
  // Mode 3 kept: bands 0..3, both IIR sides, FIR type 4 before the FIR information.
  Fir(kSlot).Taps[6][0] ^= 1;
  p.OutFirType(2) = 0;
  RecallEqMemory(kSlot, 6, 0);
  const Strings f = Trace(emu);
  EXPECT_EQ(Only(f, "peq").size(), 4u);
  EXPECT_EQ(Only(f, "xover").size(), 2u);
  EXPECT_EQ(p.OutFirType(2), 4);
  const auto info = std::find(f.begin(), f.end(), "W 1714 1");
  ASSERT_NE(info, f.end());
  EXPECT_EQ(Strings(info, info + 5), (Strings{"W 1714 1", "W 1724 2", "W 1740 2", "W 1754 1", "W 1762 1"}));
  ExpectDeviceHoldsImage();

  // XAL kept: the XAL FIR is computed and uploaded twice, the latency caption shown.
  p.OutXoverMode(3) = 1;
  p.OutFirLatencyHigh(3) = 1, p.OutFirLatencyLow(3) = 0;
  StoreEqMemory(kSlot, 7, 0);
  RecallEqMemory(kSlot, 7, 0);
  EXPECT_EQ(xal, (std::vector<int>{7, 7}));
  EXPECT_EQ(pv.C(Ctl::LabelLatency, 0).text, "Latency = 5.32 ms");
}

}  // namespace
}  // namespace blocks_testing
