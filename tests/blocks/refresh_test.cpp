// Taking over the generator and analyser settings, and reloading the whole editor after
// a device read, on a recording view.

#include <gtest/gtest.h>

#include "blocks/common.h"
#include "blocks/gen_rta.h"
#include "blocks/refresh.h"
#include "blocks/tool_windows.h"
#include "blocks_fixture.h"
#include "frame_trace.h"
#include "link/plugin/state.h"
#include "link/transport/state.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;
using Strings = std::vector<std::string>;

// Replaces the tool windows with callbacks that write their names into one list, so that tests can
// check which windows were refreshed and in what order. The three flags decide whether a window
// counts as open. The callbacks read them at call time, so a test may change them midway.
class RefreshTest : public BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    blocks::InstallEditorView(&pv);
    ToolWindows.GeneratorShows = [this](std::int16_t s) { return s == kSlot && generatorOpen; };
    ToolWindows.RtaShows = [this](std::int16_t s) { return s == kSlot && rtaOpen; };
    ToolWindows.DynEqShows = [this](std::int16_t s) { return s == kSlot && dynEqOpen; };
    ToolWindows.RefreshFrmNoiseGen = [this](std::int16_t) { calls.push_back("gen"); };
    ToolWindows.RefreshFrmRTA = [this](std::int16_t) { calls.push_back("rta"); };
    ToolWindows.RefreshRtaAvgItemSelected = [this](int e) { calls.push_back("avg " + std::to_string(e)); };
    ToolWindows.InitFormDynEQ = [this](std::int16_t) { calls.push_back("deq"); };
    ToolWindows.CloseRtaWindow = [this](std::int16_t) { calls.push_back("close rta"); };
    ToolWindows.CloseDynEqWindow = [this](std::int16_t) { calls.push_back("close deq"); };
  }
  // Returns the recorded calls and empties the list, so that each step is judged alone.
  Strings Calls() {
    Strings c = calls;
    calls.clear();
    return c;
  }
  bool generatorOpen = true, rtaOpen = true, dynEqOpen = false;
  Strings calls;
  ProcedureView<RecordingView> pv;
};

// Generator settings are spread over the header and the plug-in record, while the analyser's lie
// in the plug-in record. The take-over copies what differs and refreshes only the windows
// concerned, without sending frames.
TEST_F(RefreshTest, GeneratorAndAnalyserTakeOver) {
  ReadBackHeader = HeaderTable[kSlot];
  ReadBackApp = AppTable[kSlot];
  ReadBackProgram.AppKind() = AppKindRta60;
  struct Case {
    const char* what;
    std::function<void()> change;
    Strings calls;
  };
  const Case cases[] = {
      {"nothing differs", [] {}, {}},
      {"a generator byte", [] { ReadBackHeader.HdrGenChannelMask() ^= 0x05; }, {"gen"}},
      {"a band entry refreshes the generator only", [] { ReadBackApp.GenEqGain[7] = 44; }, {"gen"}},
      {"an analyser setting", [] { ReadBackApp.RtaAverages = 3; }, {"avg 3", "rta", "gen"}},
  };
  // The cases build on one another: each take-over makes both sides equal again, so the next
  // change is the only difference.
  for (const Case& c : cases) {
    c.change();
    AutoUpdateGenAndRta(kSlot);
    EXPECT_EQ(Calls(), c.calls) << c.what;
  }
  EXPECT_EQ(HeaderTable[kSlot], ReadBackHeader);
  EXPECT_EQ(AppTable[kSlot], ReadBackApp);

  // Another plug-in kind, or a small model: the header bytes only.
  for (auto setup : std::vector<std::function<void()>>{[] { ReadBackProgram.AppKind() = AppKindDynEq; },
                                                        [] { Slot(kSlot).ModelType = 3; }}) {
    // Both conditions are put right before setup breaks one of them, so each pass tests a single
    // reason for leaving the plug-in record alone.
    ReadBackProgram.AppKind() = AppKindRta60;
    Slot(kSlot).ModelType = 9;
    setup();
    ReadBackApp.GenEqQ[0] ^= 1;
    ReadBackHeader.HdrGenLevel() ^= 1;
    AutoUpdateGenAndRta(kSlot);
    EXPECT_EQ(HeaderTable[kSlot], ReadBackHeader);
    EXPECT_NE(AppTable[kSlot].GenEqQ[0], ReadBackApp.GenEqQ[0]);
    // Levels the two records by hand. Otherwise the second pass would flip the same bit back, the
    // records would match, and the check for a difference would fail.
    AppTable[kSlot].GenEqQ[0] = ReadBackApp.GenEqQ[0];
  }
  EXPECT_EQ(Calls(), (Strings{"gen", "gen"}));
  // The editor closed: nothing taken over.
  Slot(kSlot).EditorOpen = 0;
  ReadBackHeader.HdrGenEnable() ^= 1;
  AutoUpdateGenAndRta(kSlot);
  EXPECT_NE(HeaderTable[kSlot], ReadBackHeader);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Trace(emu).empty());
}

// Reloads the editor from a program read off the device and checks what is corrected, drawn and
// closed. The corrections to limiter release and link mode stay in the image, since sending is
// suppressed.
TEST_F(RefreshTest, WholeEditorAfterADeviceReadSendsNothing) {
  UseModel(5);  // two inputs, four outputs
  // The device holds another program: a limiter past its release cap, links, routing.
  std::vector<std::uint8_t> changes(1920);
  {
    std::array<std::uint8_t, 1920> img{};
    // Packs the fixture's program as a starting point, so that only the bytes changed below differ
    // from a valid image.
    image::PackProgramBytes(P(), img);
    changes.assign(img.begin(), img.end());
  }
  // 163 is the bypass bit 128 plus index 35. The cap is 34, so 128 + 34 = 162 is expected and the
  // bypass survives.
  changes[std::size_t(prg::OutLimRelease.ImageAt(1, 0))] = 163;  // bypassed, index 35
  // Capped to 34 as well, which shows that the correction covers outputs beyond the four of this
  // model.
  changes[std::size_t(prg::OutLimRelease.ImageAt(6, 0))] = 40;   // an output the model lacks
  changes[std::size_t(prg::OutLimRelease.ImageAt(2, 0))] = 34;
  changes[std::size_t(prg::InpLinkMask.ImageOffset)] = 0x03;
  changes[std::size_t(prg::InpLinkGainMode.ImageOffset)] = 1;
  changes[std::size_t(prg::OutLinkMask.ImageOffset)] = 0;
  changes[std::size_t(prg::OutLinkGainMode.ImageOffset)] = 1;
  changes[std::size_t(prg::AppKind.ImageOffset)] = AppKindRta60;
  emu.WriteMemory(ep_, 0, 192, changes);
  ASSERT_TRUE(ReadCurrentProgram(kSlot, 0));
  // Removes the frames of the read itself, so that the trace after the refresh must be empty.
  emu.ClearLog();
  dynEqOpen = true;

  // Held only for the refresh, which runs the same routines that would otherwise send each value
  // back to the device.
  SuppressSend = -1;
  RefreshEditDevice(kSlot);
  SuppressSend = 0;

  EXPECT_TRUE(Trace(emu).empty());
  EXPECT_EQ(P().OutLimRelease(1), 162);
  EXPECT_EQ(P().OutLimRelease(6), 34);
  EXPECT_EQ(P().OutLimRelease(2), 34);
  // Gains of the model's channels only; each routing picture drawn once after its cells.
  EXPECT_TRUE(pv.Has(Ctl::UCSliderGain, 1));
  EXPECT_TRUE(pv.Has(Ctl::UCSliderGain, 7));
  EXPECT_FALSE(pv.Has(Ctl::UCSliderGain, 2));
  EXPECT_FALSE(pv.Has(Ctl::UCSliderGain, 8));
  int inCells = 0, mixCells = 0;
  for (const auto& [key, c] : pv.controls) {
    // Counts cells that were written at least once: two inputs by four outputs in one matrix, four
    // outputs by four outputs in the other.
    if (key.first == Ctl::UCRoutOut) inCells += c.writes > 0;
    if (key.first == Ctl::UCRoutOutOut) mixCells += c.writes > 0;
  }
  EXPECT_EQ(inCells, 2 * 4);
  EXPECT_EQ(mixCells, 4 * 4);
  EXPECT_EQ(pv.clears[1], 1);
  EXPECT_EQ(pv.clears[2], 1);
  // Links: A and B linked with relative gain; outputs unlinked force absolute gain.
  EXPECT_EQ(pv.C(Ctl::UCBtnLink, 1).status, 1);
  EXPECT_EQ(pv.C(Ctl::UCBtnLink, 1).caption, "B");
  EXPECT_EQ(pv.C(Ctl::UCBtnLink, 7).status, 0);
  EXPECT_FALSE(pv.Has(Ctl::UCBtnLink, 2));
  EXPECT_FALSE(pv.Has(Ctl::UCBtnLink, 8));
  EXPECT_EQ(F().LinkFlags[1], 1);
  // Button 0 belongs to the inputs and button 1 to the outputs. With no output linked, button 1 is
  // disabled and the stored mode 1 is reset to 0.
  EXPECT_EQ(pv.C(Ctl::UCBtnLinkGain, 0).status, 1);
  EXPECT_TRUE(pv.C(Ctl::UCBtnLinkGain, 0).enabled);
  EXPECT_FALSE(pv.C(Ctl::UCBtnLinkGain, 1).enabled);
  EXPECT_EQ(pv.C(Ctl::UCBtnLinkGain, 1).status, 0);
  EXPECT_EQ(pv.C(Ctl::UCBtnLinkGain, 1).caption, OnOffTexts[0]);
  EXPECT_EQ(P().OutLinkGainMode(), 0);
  // Names, latency and locks once; the analyser button for kind 2; the ZOV button of
  // types 5..9; the dynamic-EQ window closed because the kind is not 3.
  EXPECT_EQ(pv.channelNames, 1);
  EXPECT_EQ(pv.latencyLinks, 1);
  EXPECT_EQ(pv.editorLocks, 1);
  EXPECT_TRUE(pv.Visible(Ctl::ImageBtn, 8));
  EXPECT_TRUE(pv.Visible(Ctl::UCButtonAEQ, 0));
  EXPECT_EQ(Calls(), (Strings{"gen", "rta", "deq", "close deq"}));

  // A model outside the range with an analyser: its button disappears and the window that is still
  // open is closed, as the last call of the refresh.
  UseModel(12);
  RefreshEditDevice(kSlot);
  EXPECT_FALSE(pv.Visible(Ctl::UCButtonAEQ, 0));
  EXPECT_FALSE(pv.Visible(Ctl::Label10, 22));
  EXPECT_FALSE(pv.Visible(Ctl::ImageBtn, 8));
  EXPECT_EQ(Calls(), (Strings{"gen", "rta", "deq", "close deq", "close rta"}));
}

}  // namespace
}  // namespace blocks_testing
