// FIR bypass links and take-over, the FIR information labels, and the plug-in block of
// the input pages with its unit bypasses (frames, links, the device's memory).

#include <gtest/gtest.h>

#include "blocks/common.h"
#include "blocks/fir_blocks.h"
#include "blocks/tool_windows.h"
#include "link/image/hooks.h"
#include "blocks_fixture.h"
#include "frame_trace.h"
#include "link/plugin/state.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;
using Strings = std::vector<std::string>;

// Puts pv in place of the base fixture's view, so that besides control writes the tests can see
// the ShowHideAppDsp calls, which pv keeps as pairs of input and visibility. Channels count 0 to 3
// for the inputs A to D and 4 to 11 for the outputs, so output bit 2 belongs to channel 6.
class FirBlocksTest : public BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    // Comes after the base set-up so that nothing installed there takes the place of pv.
    blocks::InstallEditorView(&pv);
  }
  // Indexed by channel, not by output: output 0 is entry 4. Set flags hold -1, not 1.
  static bool Edited(int ch) { return EqCompareTable[kSlot].Edited[std::size_t(ch)] == -1; }
  // The plug-in kind in the image and on the device.
  void UseKind(int kind) {
    P().AppKind() = std::uint8_t(kind);
    // The current program starts at 192 in the device's memory and the kind byte lies 1736 bytes
    // into it. Writing both sides keeps the image and the device in agreement about which plug-in
    // runs.
    emu.WriteMemory(ep_, 0, 192 + 1736, {std::uint8_t(kind)});
  }
  // Reads from the plug-in area at 4096. The tests use offset 0 for the single FIR's bypass, 88
  // for the bypass bits of the two FIR units and 127 for those of the dynamic EQ units.
  std::uint8_t PluginByte(int offset) { return emu.ReadMemory(ep_, 0, 4096 + std::uint32_t(offset), 1)[0]; }
  QString Text(Ctl c, int i) { return pv.C(c, i).text; }
  // Hands over the marks and empties the list, so each comparison covers just the refreshes since
  // the previous call.
  std::vector<std::pair<int, bool>> Marks() {
    auto m = pv.appMarks;
    pv.appMarks.clear();
    return m;
  }
  ProcedureView<RecordingView> pv;
};

// A linked bypass is copied to linked channels of the same side: channel 0 reaches 2 but not 4 or
// 6, and 6 reaches 4 but neither input. The frame arguments are side, index within the side and
// value, so channel 6 copying to channel 4 gives "firbyp 1 0 1".
TEST_F(FirBlocksTest, BypassLinksStayOnTheirSide) {
  Link({0, 2, 4, 6});
  PutBit(P().InpFirBypass(), 0, 1);
  PutBit(P().OutFirBypass(), 2, 1);
  // PutBit changes only the image. Bringing the device level first means that the field comparison
  // at the end can fail only over what the link copies sent or left out.
  SyncDevice(emu, ep_, P());
  LinkLoadFirByp(kSlot, 0);
  EXPECT_EQ(Trace(emu), (Strings{"firbyp 0 2 1"}));
  EXPECT_EQ(P().InpFirBypass() & 0x0F, 0x05);
  EXPECT_TRUE(Edited(2));
  // The preset marks count outputs, so entry 2 is output channel 6. A copy to input channel 2 must
  // not set it.
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[2], 0);

  LinkLoadFirByp(kSlot, 6);
  EXPECT_EQ(Trace(emu), (Strings{"firbyp 1 0 1"}));
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[0], 1);
  EXPECT_TRUE(Edited(4));
  EXPECT_EQ(BitOf(P().InpFirBypass(), 1), 0);

  LinkLoadFirByp(kSlot, 1);  // B is not linked
  EXPECT_TRUE(Trace(emu).empty());
  ReadBack();
  EXPECT_EQ(DifferingFields(ReadBackProgram, P()), Strings{});
}

// A take-over moves one bit from ReadBackProgram into the image. ReadBack first makes both equal,
// so the bit flipped afterwards is the only difference.
TEST_F(FirBlocksTest, BypassTakeOverRefreshesOnlyTheShownPage) {
  ReadBack();
  PutBit(ReadBackProgram.OutFirBypass(), 1, 1);
  ShowPage(5);
  AutoUpdateFirByp(kSlot, 5);
  EXPECT_EQ(BitOf(P().OutFirBypass(), 1), 1);
  // The button shows whether the FIR is active, the inverse of the stored bit: bypass 1 gives
  // status 0 and the first on/off text.
  EXPECT_EQ(pv.C(Ctl::UCBtnFirByp, 1).status, 0);
  EXPECT_EQ(pv.C(Ctl::UCBtnFirByp, 1).caption, OnOffTexts[0]);
  EXPECT_EQ(Fir(kSlot).OutPresetChanged[1], 1);
  EXPECT_TRUE(Edited(5));

  PutBit(ReadBackProgram.InpFirBypass(), 3, 1);
  AutoUpdateFirByp(kSlot, 3);  // not shown: image only
  EXPECT_EQ(BitOf(P().InpFirBypass(), 3), 1);
  EXPECT_FALSE(pv.Has(Ctl::UCBtnFirByp, 0));

  // With the editor closed the image is left alone too, so the difference stays in
  // ReadBackProgram.
  Slot(kSlot).EditorOpen = 0;
  PutBit(ReadBackProgram.InpFirBypass(), 2, 1);
  AutoUpdateFirByp(kSlot, 2);
  EXPECT_EQ(BitOf(P().InpFirBypass(), 2), 0);
  EXPECT_TRUE(Trace(emu).empty());
}

// The FIR type decides which design values are shown, and a value the type does not use appears as
// "--". Output 3 is addressed as channel 7, because ShowFirInfo takes channels while the record
// fields take outputs.
TEST_F(FirBlocksTest, OutputFirInformationByType) {
  ProgramRecord& p = P();
  const int o = 3, ch = 7;
  // Two-byte values are stored high byte first: 0 and 200 make 200, 0x0B and 0xB8 make 3000, and
  // the taps 2 and 0 make 512.
  p.OutFirHpFreq(o, 0) = 0, p.OutFirHpFreq(o, 1) = 200;
  p.OutFirLpFreq(o, 0) = 0x0B, p.OutFirLpFreq(o, 1) = 0xB8;  // 3000
  p.OutFirTapsHigh(o) = 2, p.OutFirTapsLow(o) = 0;
  p.OutFirWindow(o) = 1, p.OutFirAttenuation(o) = 39;
  p.OutFirLatencyHigh(o) = 1, p.OutFirLatencyLow(o) = 0;
  const QString none = QStringLiteral("--"), taps = QStringLiteral("512");
  const QString window = FirWindowNames[1], att = QStringLiteral("60");
  struct Case {
    int type;
    std::array<QString, 5> labels;  // 2 high-pass, 3 low-pass, 4 taps, 5 window, 6 attenuation
  };
  // Type 0 uses only the low-pass frequency, type 1 only the high-pass, type 2 both. Type 4 keeps
  // nothing but the tap count.
  const Case cases[] = {
      {0, {none, "3000", taps, window, att}},
      {1, {"200", none, taps, window, att}},
      {2, {"200", "3000", taps, window, att}},
      {4, {none, none, taps, none, none}},
  };
  for (const Case& c : cases) {
    p.OutFirType(o) = std::uint8_t(c.type);
    ShowFirInfo(kSlot, ch);
    EXPECT_EQ(Text(Ctl::LabelInfoFir, 1), FirTypeNames.value(c.type));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Text(Ctl::LabelInfoFir, 2 + k), c.labels[std::size_t(k)]) << c.type << " " << k;
  }
  // Latency bytes 1 and 0 make 256, and 256 times 0.0208 ms is 5.3248. Dividing by 48 would give
  // 5.33 and fail here.
  EXPECT_EQ(Text(Ctl::LabelInfoFir, 7), "5.32");
  EXPECT_EQ(Text(Ctl::LabelLatencyFir, 1), "Latency = 5.32 ms");
  // Type 3 leaves the design labels as they were; a bypassed FIR shows no latency while
  // its bytes keep theirs.
  p.OutFirType(o) = 3;
  PutBit(p.OutFirBypass(), o, 1);
  // Counting writes is stricter than comparing texts, since it also catches a label rewritten with
  // the same words.
  const int writes = pv.C(Ctl::LabelInfoFir, 5).writes;
  ShowFirInfo(kSlot, ch);
  EXPECT_EQ(pv.C(Ctl::LabelInfoFir, 5).writes, writes);
  EXPECT_EQ(Text(Ctl::LabelInfoFir, 7), "0");
  EXPECT_EQ(Text(Ctl::LabelLatencyFir, 1), "Latency = 0 ms");
  EXPECT_EQ(p.OutFirLatencyHigh(o), 1);
  EXPECT_EQ(pv.C(Ctl::UCBtnFirByp, 1).status, 0);
  ShowFirInfo(kSlot, 12);  // no channel: nothing
  EXPECT_EQ(pv.C(Ctl::LabelInfoFir, 5).writes, writes);
}

TEST_F(FirBlocksTest, InputFirInformation) {
  ProgramRecord& p = P();
  p.InpFirTapsHigh(1) = 1, p.InpFirTapsLow(1) = 44;
  p.InpFirLatencyHigh(1) = 0, p.InpFirLatencyLow(1) = 100;
  std::vector<QString> shownNames;
  // The FIR name leaves through this hook instead of a label, so the test collects it here.
  image::Hooks.ShowFirName = [&](std::int16_t, std::int16_t, const QString& n) { shownNames.push_back(n); };
  ShowFirInfo(kSlot, 1);
  // Input values appear in two label sets, 1 and 2 as well as 4 and 5. Taps 1 and 44 make 256 + 44
  // = 300, and latency 100 times 0.0208 gives 2.08.
  EXPECT_EQ(Text(Ctl::LabelinpFIrInfoIn, 2), "300");
  EXPECT_EQ(Text(Ctl::LabelinpFIrInfoIn, 5), "300");
  EXPECT_EQ(Text(Ctl::LabelinpFIrInfoIn, 1), "2.08");
  EXPECT_EQ(Text(Ctl::LabelinpFIrInfoIn, 4), "2.08");
  EXPECT_EQ(shownNames, std::vector<QString>{"FLAT"});
  PutBit(p.InpFirBypass(), 1, 1);
  ShowFirInfo(kSlot, 1);
  EXPECT_EQ(Text(Ctl::LabelinpFIrInfoIn, 1), "0");
  EXPECT_EQ(pv.C(Ctl::UCBtnFirByp, 0).status, 0);
  EXPECT_EQ(pv.C(Ctl::UCBtnFirByp, 2).caption, OnOffTexts[0]);
}

// Walks through the plug-in kinds in one slot: 0 is a single FIR, 1 two FIR units, 2 the analyser
// and 3 the dynamic EQ. Each refresh marks all four inputs in order, true where the plug-in is fed
// from that input, unless the user lock hides the marks.
TEST_F(FirBlocksTest, PluginBlockByKindWithTheLockRule) {
  AppFirRecord& fir = AppFirTable[kSlot];
  AppImage& app = AppTable[kSlot];
  UseKind(0);
  fir.Bypass = 0, fir.Input = 2, fir.NameText = QStringLiteral("HORN");
  AppFirLatency[kSlot] = 300;
  ShowAppBlock(kSlot);
  EXPECT_EQ(Text(Ctl::Label8, 1), "3.12 ms");
  EXPECT_EQ(pv.C(Ctl::LabelAppsTitle, 1).toolTip, "HORN");
  EXPECT_EQ(Text(Ctl::LabelAppsTitle, 1), DspAppTitles.value(0));
  EXPECT_TRUE(pv.Visible(Ctl::UCBtnAppFirByp, 0));
  EXPECT_FALSE(pv.Visible(Ctl::UCBtnAppDynEqEdit, 0));
  EXPECT_EQ(Marks(), (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}, {3, false}}));

  // Two units: the shown input picks the unit (unit 0 when both feed it).
  UseKind(1);
  app.PairInput = {1, 1};
  // Bit 1 bypasses unit 1 only. While both units take input B, unit 0 is shown and the button
  // reads active; once only unit 1 takes B, the button turns off and its latency of 100 shows as 0
  // ms.
  app.PairBypass = 0x02;
  AppUnitLatency[1][kSlot] = 100;
  ShowPage(1);
  ShowAppBlock(kSlot);
  EXPECT_EQ(pv.C(Ctl::UCBtnAppFirByp, 0).status, 1);
  app.PairInput = {0, 1};
  ShowAppBlock(kSlot);
  EXPECT_EQ(pv.C(Ctl::UCBtnAppFirByp, 0).status, 0);
  EXPECT_EQ(Text(Ctl::Label8, 1), "0 ms");
  EXPECT_EQ(Marks().back(), (std::pair<int, bool>{3, false}));

  // Dynamic EQ; the analyser shows nothing here.
  UseKind(3);
  // Unit 0 takes input D and unit 1 input A, so inputs 0 and 3 are marked. Page 3 shows unit 0,
  // whose bypass bit is set.
  app.DeqInput[0] = 3, app.DeqInput[1] = 0;
  app.DeqBypass = 0x01;
  ShowPage(3);
  ShowAppDynEqBlock(kSlot);
  EXPECT_EQ(pv.C(Ctl::UCBtnAppDynEqByp, 0).status, 0);
  EXPECT_TRUE(pv.Visible(Ctl::UCBtnAppDynEqEdit, 0));
  EXPECT_FALSE(pv.Visible(Ctl::Label8, 1));
  EXPECT_EQ(Text(Ctl::LabelAppsTitle, 1), DspAppTitles.value(3));
  EXPECT_EQ(Marks(), (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}, {3, true}}));
  UseKind(2);
  const int before = pv.TotalWrites();
  ShowAppBlock(kSlot);
  ShowAppDynEqBlock(kSlot);
  EXPECT_EQ(pv.TotalWrites(), before);
  EXPECT_TRUE(Marks().empty());

  // Plug-in locked for the user with locked parameters hidden: no mark.
  UseKind(3);
  HeaderTable[kSlot].HdrUserLockMask(0) = 0x0C;  // items 10 and 11
  ShowAppDynEqBlock(kSlot);
  for (const auto& [input, visible] : Marks()) EXPECT_FALSE(visible) << input;
  // Without bit 3 of the mask the locked plug-in keeps its mark, so hiding needs both bits.
  HeaderTable[kSlot].HdrUserLockMask(0) = 0x04;  // plug-in locked, parameters shown
  ShowAppDynEqBlock(kSlot);
  EXPECT_EQ(Marks()[3], (std::pair<int, bool>{3, true}));
  EXPECT_TRUE(Trace(emu).empty());
}

// Plug-in FIR bypasses travel as "firbyp" with 2 in the place of the side, followed by unit and
// value. A unit follows the link of the input that feeds it, not its own number.
TEST_F(FirBlocksTest, PluginUnitBypassesReachTheDeviceAndLinkOnlyLinkedInputs) {
  AppImage& app = AppTable[kSlot];
  UseKind(0);
  AppFirTable[kSlot].Bypass = 1;
  LoadAppFirByp(kSlot);
  EXPECT_EQ(Trace(emu), (Strings{"firbyp 2 0 1"}));
  EXPECT_EQ(PluginByte(0), 1);
  LoadAppFirPairByp(kSlot, 0);  // not the running kind: shown only
  EXPECT_TRUE(Trace(emu).empty());

  UseKind(1);
  // Unit 0 takes input A and unit 1 input C, so C must be linked before unit 0's bypass is copied
  // to unit 1.
  app.PairInput = {0, 2};
  app.PairBypass = 0x01;
  Link({0});
  LoadAppFirPairByp(kSlot, 0);
  LinkLoadAppFirPairByp(kSlot, 0);  // unit 1's input C is not linked
  EXPECT_EQ(Trace(emu), (Strings{"firbyp 2 0 1"}));
  Link({2});
  LinkLoadAppFirPairByp(kSlot, 0);
  EXPECT_EQ(Trace(emu), (Strings{"firbyp 2 1 1"}));
  EXPECT_EQ(app.PairBypass, 0x03);
  EXPECT_EQ(PluginByte(88) & 0x03, 0x03);

  UseKind(3);
  app.DeqInput[0] = 0, app.DeqInput[1] = 2;
  app.DeqBypass = 0x02;
  std::vector<std::array<int, 3>> dynEq;
  // Stands in for an open dynamic EQ window of this slot, so that the refresh calls can be
  // recorded.
  ToolWindows.DynEqShows = [](std::int16_t s) { return s == kSlot; };
  ToolWindows.RefreshLoadDynEqByp = [&](std::int16_t s, std::int16_t in, std::int16_t b) { dynEq.push_back({s, in, b}); };
  ShowPage(0);
  EXPECT_EQ(LoadAppDynEqByp(kSlot, 1), 0);
  // Copies from unit 1 to unit 0, the opposite direction to the FIR pair above; the links of A and
  // C set there still hold.
  LinkLoadAppDynEqByp(kSlot, 1);
  EXPECT_EQ(Trace(emu), (Strings{"byp 3 1 1", "byp 3 0 1"}));
  EXPECT_EQ(PluginByte(127) & 0x03, 0x03);
  EXPECT_EQ(pv.C(Ctl::UCBtnAppDynEqByp, 0).status, 0);  // unit 0 feeds the shown input A
  EXPECT_EQ(dynEq, (std::vector<std::array<int, 3>>{{kSlot, 0, 1}, {kSlot, 0, 1}}));
}

}  // namespace
}  // namespace blocks_testing
