// The channel refresh and the latency link against the emulated processor: nothing sent
// while suppressed, the loaders in their order, stale bands recomputed, the alignment
// delays' exact frames.

#include <string>
#include <vector>

#include "blocks/blocks_fixture.h"
#include "blocks/eq_compare.h"
#include "editor/plot_window_fake.h"
#include "editor/design_form.h"
#include "editor/latency.h"
#include "editor/layout.h"
#include "editor/editor_calls.h"
#include "editor/layout_install.h"
#include "devices/hooks.h"
#include "editor/locks.h"
#include "editor/refresh.h"
#include "editor/state.h"
#include "filters/band_response.h"
#include "link/plugin/state.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/language/display_tables.h"
#include "ui/language/state.h"
#include "tables/value_tables.h"

namespace layout_refresh_test {
namespace {

using blocks::Ctl;
using blocks_testing::F8;
using blocks_testing::Frame;
using editor::W;

// A recording view that also keeps the order in which the loaders wrote their controls.
class OrderedView : public blocks_testing::RecordingView {
 public:
  std::vector<std::string> log;
  void Note(Ctl c, int i) { log.push_back(std::to_string(int(c)) + ":" + std::to_string(i)); }
  void SetStatus(Ctl c, int i, int status, const QString& caption) override {
    Note(c, i);
    RecordingView::SetStatus(c, i, status, caption);
  }
  void SetValue(Ctl c, int i, int position, const QString& text) override {
    Note(c, i);
    RecordingView::SetValue(c, i, position, text);
  }
  bool SetNumber(Ctl c, int i, int value) override {
    Note(c, i);
    return RecordingView::SetNumber(c, i, value);
  }
  void SetPosCursor(std::int16_t slot, std::int16_t handle) override {
    log.push_back("band " + std::to_string(handle));
    RecordingView::SetPosCursor(slot, handle);
  }
  static std::string Of(Ctl c, int i) { return std::to_string(int(c)) + ":" + std::to_string(i); }
  // Index of the first entry, or -1.
  int First(const std::string& entry) const {
    for (std::size_t k = 0; k < log.size(); ++k)
      if (log[k] == entry) return int(k);
    return -1;
  }
};

class RefreshTest : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    ResetEditorState();
    ResetControlsState();
    plotWindow_.Install();
    blocks::InstallEditorView(&ordered);
    editor::InstallEditorForm(&form);
    CurrentDevice = kSlot;
    LatencyShown.fill(1);
    Model(9);
  }
  void TearDown() override {
    editor::InstallEditorForm(nullptr);
    blocks::InstallEditorView(nullptr);
    SuppressSend = 0;
    BlocksFixture::TearDown();
  }
  void Model(std::uint8_t type) {
    UseModel(type);
    lang::SetEqInputModeTexts(type);
    form.Reset();
    editor::ArrangeEditorLayout(kSlot);
  }
  void Refresh(int page) {
    ShowPage(std::int16_t(page));
    ordered.log.clear();
    SuppressSend = -1;
    editor::RefreshChannelControls(kSlot);
    SuppressSend = 0;
  }
  // The band handles loaded, in order.
  std::vector<int> Bands() const {
    std::vector<int> out;
    for (const std::string& e : ordered.log)
      if (e.rfind("band ", 0) == 0) out.push_back(std::stoi(e.substr(5)));
    return out;
  }
  static std::vector<int> Run(int first, int count) {
    std::vector<int> out(static_cast<std::size_t>(count), 0);
    for (int k = 0; k < count; ++k) out[std::size_t(k)] = first + k;
    return out;
  }

  OrderedView ordered;
  editor::DesignForm form;
  // The response plot window takes these calls; it is not here.
  editor_test::PlotWindowFake plotWindow_;
};

// Nothing reaches the device from a refresh, whatever the page, model, EQ or crossover
// mode, stale flag or pending alignment delay.
TEST_F(RefreshTest, SendsNoFrameFromAnyPage) {
  for (std::uint8_t type : {4, 9, 14}) {
    Model(type);
    for (int o = 0; o < 8; ++o) P()[954 + o] = std::uint8_t(o % 4);
    for (int i = 0; i < 4; ++i) P()[81 + i] = std::uint8_t(i);
    P()[1777] = 0x03;  // outputs 1 and 2 linked, 2 needs a capped alignment delay
    P()[954] = 2;
    P()[1509] = 3;
    P()[1364] = 0;
    F().ResponseStale.fill(-1);
    const auto before = P().Bytes;
    for (int page = 0; page < 12; ++page) {
      SCOPED_TRACE("type " + std::to_string(type) + " page " + std::to_string(page));
      Refresh(page);
      EXPECT_TRUE(Sent().empty());
    }
    SuppressSend = -1;
    editor::ApplyEditorLocks(kSlot);
    editor::AlignOutputLatency(kSlot);
    SuppressSend = 0;
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(std::equal(before.begin() + 1752, before.begin() + 1776, P().Bytes.begin() + 1752));
  }
}

TEST_F(RefreshTest, InputLoadersInOrderWithBandsAndSections) {
  struct Case {
    std::uint8_t type, mode;
    int bands;
    bool section1;
  };
  for (const Case c : {Case{4, 0, 27, false}, Case{14, 3, 31, true}, Case{9, 1, 31, true}, Case{2, 2, 27, false}}) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " mode " + std::to_string(c.mode));
    Model(c.type);
    P()[81 + 1] = c.mode;
    Refresh(1);
    const OrderedView& v = ordered;
    // Gate, gain, mute, polarity, loudness filter, compressor, delay, bands, EQ bypass.
    const std::vector<int> order{v.First(v.Of(Ctl::UCBtnNGByp, 0)),   v.First(v.Of(Ctl::UCSliderGain, 12)),
                                 v.First(v.Of(Ctl::UCBtnMute, 12)),    v.First(v.Of(Ctl::UCBtnPolarity, 0)),
                                 v.First(v.Of(Ctl::UCBtnLFByp, 0)),    v.First(v.Of(Ctl::UCBtnCmpByp, 0)),
                                 v.First(v.Of(Ctl::UCUpDownDlyA, 0)),  v.First("band 0"),
                                 v.First(v.Of(Ctl::UCBtnInpEqByp, 0))};
    for (std::size_t k = 0; k < order.size(); ++k) EXPECT_GE(order[k], 0) << k;
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << testing::PrintToString(order);
    EXPECT_EQ(Bands(), Run(0, c.bands));
    EXPECT_EQ(v.First(v.Of(Ctl::UCBtnInpEqByp, 1)) >= 0, c.section1);
    EXPECT_EQ(form.Caption(W::UCComboEqMode, 0), EqInputModeTexts[c.mode]);
    EXPECT_EQ(form.State(W::UCUpDownDlyA, 0).rangeMax, 300);
    EXPECT_EQ(form.Caption(W::Label5, 81), "Clip/Over");
    EXPECT_EQ(form.Caption(W::Label1, 2), "AC");
    EXPECT_FALSE(form.Visible(W::FramePar, 37));
    EXPECT_EQ(form.Visible(W::FrameInpFIR, 0), c.mode >= 2);
  }
}

TEST_F(RefreshTest, OutputLoadersInOrder) {
  P()[1654 + 2] = 0xA7;  // limiter threshold 39, bypassed
  P()[929 + 2] = 0;
  P()[937 + 2] = 120;
  Refresh(6);
  const OrderedView& v = ordered;
  // Gain, mute, polarity, compressor, limiters, delay, bands, EQ bypass, crossover page.
  const std::vector<int> order{
      v.First(v.Of(Ctl::UCSliderGain, 12)), v.First(v.Of(Ctl::UCBtnMute, 12)),
      v.First(v.Of(Ctl::UCBtnPolarity, 0)),  v.First(v.Of(Ctl::UCBtnCmpByp, 1)),
      v.First(v.Of(Ctl::UCBtnLimByp, 0)),    v.First(v.Of(Ctl::UCBtnHLim, 0)),
      v.First(v.Of(Ctl::UCUpDownDlyA, 0)),   v.First("band 31"),
      v.First(v.Of(Ctl::UCBtnOutEqByp, 0)),  v.First(v.Of(Ctl::UCComboXoverMode, 0))};
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_GE(order[k], 0) << k;
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << testing::PrintToString(order);
  EXPECT_EQ(Bands(), Run(31, 8));
  // The limiter byte is clamped to 34 with its bypass bit kept; the image only.
  EXPECT_EQ(P()[1654 + 2], 0xA2);
  const editor::ControlState& delay = form.State(W::UCUpDownDlyA, 0);
  EXPECT_EQ(delay.rangeMax, 150);
  EXPECT_EQ(delay.rangeValue, 120);
  EXPECT_EQ(form.Caption(W::Label5, 81), "Over");
  EXPECT_EQ(form.Caption(W::Label1, 2), "AP");
  EXPECT_TRUE(form.Visible(W::FramePar, 37));
  EXPECT_FALSE(form.Visible(W::FramePar, 34));
}

TEST_F(RefreshTest, StaleBandsRecomputedAndCleared) {
  const int stale = filters::BandCurveIndex(1, 3), fresh = filters::BandCurveIndex(2, 3);
  for (int ch : {1, 2}) {
    P().InpPeqGain(ch, 3) = 50;  // +10 dB
    P().InpPeqFreqHigh(ch, 3) = 0x03;
    P().InpPeqFreqLow(ch, 3) = 0xE8;
  }
  F().ResponseStale[1] = -1;
  Refresh(1);
  Refresh(2);
  EXPECT_EQ(F().ResponseStale[1], 0);
  const auto peak = [](std::span<const float> c) { return *std::max_element(c.begin(), c.end()); };
  EXPECT_GT(peak(BandCurveMagnitude.Read(kSlot, stale)), 9.0f);
  EXPECT_EQ(peak(BandCurveMagnitude.Read(kSlot, fresh)), 0.0f);
}

TEST_F(RefreshTest, LinksAndLinkGainButtons) {
  // Inputs unlinked in relative mode: the mode is forced back and the button disabled.
  P()[1786] = 0;
  P()[1788] = 1;
  Refresh(0);
  EXPECT_EQ(P()[1788], 0);
  EXPECT_FALSE(form.ButtonEnabled(W::UCBtnLinkGain, 0));
  EXPECT_EQ(form.State(W::UCBtnLinkGain, 0).status, 0);
  // Already 0: the button is left alone.
  const int writes = form.State(W::UCBtnLinkGain, 0).writes;
  Refresh(0);
  EXPECT_EQ(form.State(W::UCBtnLinkGain, 0).writes, writes);
  // Linked again with a mode byte of 2: shown as relative, the byte kept.
  P()[1786] = 0x05;
  P()[1788] = 2;
  Refresh(0);
  EXPECT_TRUE(form.ButtonEnabled(W::UCBtnLinkGain, 0));
  EXPECT_EQ(form.State(W::UCBtnLinkGain, 0).status, 1);
  EXPECT_EQ(P()[1788], 2);
  EXPECT_EQ(F().LinkFlags[0], 1);
  EXPECT_EQ(F().LinkFlags[2], 1);
  EXPECT_EQ(form.State(W::UCBtnLink, 2).status, 1);
  EXPECT_EQ(form.State(W::UCBtnLink, 2).statusCaption, "C");
  // A/B memory buttons of an output page.
  EqCompareTable[kSlot].Active[6 * 2 + 1] = -1;
  Refresh(6);
  EXPECT_EQ(form.State(W::UCBtnLoadEq, 2).status, 0);
  EXPECT_EQ(form.State(W::UCBtnLoadEq, 3).status, 1);
}

TEST_F(RefreshTest, EdgeCasesOfModesPresetsAndNames) {
  // An EQ mode byte above 3 names no mode.
  P()[81 + 0] = 6;
  Refresh(0);
  EXPECT_EQ(form.Caption(W::UCComboEqMode, 0), "");
  EXPECT_EQ(P()[81], 6);
  // Preset controls hidden for a user with items 11 and 13 set.
  HeaderTable[kSlot][47] = 0x28;  // bits 11 and 13
  F().AdminMode = 0;
  Refresh(5);
  EXPECT_TRUE(form.Visible(W::FramePar, 37));
  for (W w : {W::ImageBtnPreset, W::LabelNameOutChn, W::Label9}) EXPECT_FALSE(form.Visible(w, 0));
  EXPECT_FALSE(form.Visible(W::Label10, 23));
  F().AdminMode = 1;
  Refresh(5);
  EXPECT_TRUE(form.Visible(W::ImageBtnPreset, 1));
  // Names of a 2x4 model: all twelve, and all sixteen mix labels.
  Model(0);
  editor::RefreshChannelNames(kSlot);
  for (int o = 0; o < 8; ++o) {
    EXPECT_EQ(form.Caption(W::LabelOutOut, 8 + o), GetLangText("StrOUT") + QString::number(o + 1));
    EXPECT_EQ(form.Caption(W::LabelOutOut, o), F().ChannelNameTexts[std::size_t(o + 4)]);
    EXPECT_EQ(form.State(W::UCBlockOut, o).blockColour, TraceColours[std::size_t(o + 4)]);
  }
  for (int c = 0; c < 12; ++c) EXPECT_EQ(F().ChannelNameTexts[std::size_t(c)], GetChannelName(kSlot, std::int16_t(c)));
  EXPECT_EQ(form.Caption(W::LabelRoutIn, 3), F().ChannelNameTexts[3]);
  // Another slot than the editor's: nothing shown.
  CurrentDevice = 2;
  const int changes = form.changes;
  ShowPage(1);
  editor::RefreshChannelControls(kSlot);
  EXPECT_EQ(form.changes, changes);
}

// The re-read reaches the refresh, names, locks and latency row through its hooks.
TEST_F(RefreshTest, ReReadHooksReachTheEditorProcedures) {
  editor::InstallLayoutHooks();
  devices::AutoUpdateHooks& a = devices::Hooks.AutoUpdate;
  ASSERT_TRUE(a.RefreshChannelNames && a.RefreshChannelControls && a.ApplyEditorLocks && a.ApplyLatencyLink);
  a.RefreshChannelNames(kSlot);
  EXPECT_EQ(form.Caption(W::LabelOutOut, 15), GetLangText("StrOUT") + "8");
  ShowPage(6);
  SuppressSend = -1;
  a.RefreshChannelControls(kSlot);
  SuppressSend = 0;
  EXPECT_EQ(form.Caption(W::Label5, 81), "Over");
  HeaderTable[kSlot][55] = 1;
  a.ApplyEditorLocks(kSlot);
  EXPECT_EQ(GuiLockActive, -1);
  P()[1777] = 0x01;
  P()[1760] = 3;
  a.ApplyLatencyLink(kSlot);
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {4, 0, 0, 0, 0, 0, 0, 0})});

  // The editor window's calls.
  const editor::LayoutHooks& l = editor::Layout;
  ASSERT_TRUE(l.ArrangeEditorLayout && l.RefreshChannelControls && l.ApplyEditorLocks && l.ApplyLevelsPageLocks &&
              l.ApplyRoutingPageLocks && l.AlignOutputLatency && l.RefreshChannelNames);
  Slot(kSlot).ModelType = 0;
  l.ArrangeEditorLayout(kSlot);
  EXPECT_FALSE(form.Visible(W::UCBtnPage, 8));
  EXPECT_EQ(form.Width(W::FramePar, 7), 3810);
  editor::ResetEditorCalls();
}

// Latency alignment: set-ups, latencies, texts and the exact alignment frames.
class LatencyTest : public RefreshTest {
 protected:
  void Align() {
    SuppressSend = 0;
    editor::AlignOutputLatency(kSlot);
  }
  QString Cell(int c) const { return form.latency.at(c).text; }
};

TEST_F(LatencyTest, OutputsAlignToTheSlowestLinkedOutput) {
  // Output 1: FIR mode with an active FIR of 100 samples; output 2: IIR without NXF.
  P()[954] = 2;
  P()[1364] = 0;
  P()[1509] = 0;
  P()[1517] = 100;
  P()[954 + 1] = 0;
  P()[1307 + 1] = 3;
  P()[1777] = 0x03;
  EXPECT_EQ(editor::OutputLatency(kSlot, 0), 135);
  EXPECT_EQ(editor::OutputLatency(kSlot, 1), 0);
  Align();
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {4, 1, 2, 78, 0, 0, 0, 0})});
  EXPECT_EQ(P()[1761], 2);
  EXPECT_EQ(P()[1769], 78);
  EXPECT_EQ(F().OutPresetChanged[1], 1);
  EXPECT_EQ(F().OutPresetChanged[0], 0);
  EXPECT_EQ(Cell(0), "2.812");
  EXPECT_EQ(Cell(1), "2.812");
  EXPECT_TRUE(form.latency.at(1).linked);
  EXPECT_FALSE(form.latency.at(2).linked);
  // Repeated: the stored delay already equals the alignment; nothing is sent.
  Align();
  EXPECT_TRUE(Sent().empty());
  // Unlinked again: back to 0, and each cell shows its own latency.
  P()[1777] = 0x01;
  Align();
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {4, 1, 0, 0, 0, 0, 0, 0})});
  EXPECT_EQ(Cell(1), "0");
  EXPECT_EQ(Cell(0), "2.812");
}

// While a linked delay stays above its cap every call warns, a refresh's too, and the
// capped delay is stored and sent again whenever sending is on.
TEST_F(LatencyTest, CappedDelayIsWarnedOnEveryCallAndSentAgain) {
  P()[954] = 1;  // XAL with slopes: 17 + FIR latency 983
  P()[1347] = 2;
  P()[1509] = 983 >> 8;
  P()[1517] = 983 & 0xFF;
  P()[954 + 1] = 0;
  P()[1777] = 0x03;
  auto& gui = testing_support::TestGui();
  // While suppressed (a refresh): warned, nothing stored or sent; the row still shows.
  gui.Expect(gui::Answer::Ok);
  SuppressSend = -1;
  editor::AlignOutputLatency(kSlot);
  SuppressSend = 0;
  EXPECT_TRUE(Sent().empty());
  ASSERT_EQ(gui.Boxes().size(), 1u);
  const auto& box = gui.Boxes()[0];
  EXPECT_EQ(box.text, GetLangText("StrMsgAlignDelay") + " 19 ms");
  EXPECT_EQ(box.title, GetLangText("StrLantencyLinkLC"));
  EXPECT_EQ(box.icon, gui::Icon::Exclamation);
  EXPECT_EQ(Cell(1), "20.83");
  EXPECT_EQ(P()[1761], 0);

  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    gui.Expect(gui::Answer::Ok);
    F().OutPresetChanged[1] = 0;
    Align();
    EXPECT_EQ(gui.Boxes().size(), std::size_t(1 + call));
    EXPECT_EQ(gui.Boxes().back().text, GetLangText("StrMsgAlignDelay") + " 19 ms");
    EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {4, 1, 19, 0, 0, 0, 0, 0})});
    EXPECT_EQ(P()[1761], 19);
    EXPECT_EQ(P()[1769], 0);
    EXPECT_EQ(F().OutPresetChanged[1], 1);
    EXPECT_EQ(Cell(0), "20.83");
    EXPECT_EQ(Cell(1), "20.83");
  }
  EXPECT_TRUE(gui.QueueEmpty());
}

TEST_F(LatencyTest, InputsCountTheirFirAndPlugin) {
  Model(8);
  LatencyShown[kSlot] = 0;
  P()[1742] = 0;  // single FIR plug-in on input B, active, 24 samples at 96 kHz
  AppFirTable[kSlot].Input = 1;
  AppFirTable[kSlot].Bypass = 0;
  AppFirLatency[kSlot] = 24;
  P()[81 + 1] = 0;
  EXPECT_EQ(editor::InputLatency(kSlot, 1), 17);
  EXPECT_EQ(editor::InputLatency(kSlot, 0), 0);
  // Input A: FIR mode, 75 samples, plus 25.
  P()[81] = 2;
  P()[706] = 0;
  P()[783] = 75;
  EXPECT_EQ(editor::InputLatency(kSlot, 0), 100);
  P()[1776] = 0x03;
  Align();
  // Input B gets 83 samples: 166 steps = 1 ms + 70.
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {3, 1, 1, 70, 0, 0, 0, 0})});
  EXPECT_EQ(Cell(0), "2.083");
  // A model without a plug-in never counts it.
  Model(4);
  P()[1742] = 0;
  AppFirTable[kSlot].Input = 1;
  AppFirLatency[kSlot] = 24;
  EXPECT_EQ(editor::InputLatency(kSlot, 1), 0);
  // A two-unit plug-in: the first unit fed by the input decides, even when bypassed.
  Model(14);
  P()[1742] = 1;
  AppTable[kSlot].PairInput = {2, 2};
  AppTable[kSlot].PairBypass = 0x01;
  AppUnitLatency[1][kSlot] = 40;
  EXPECT_EQ(editor::InputLatency(kSlot, 2), 0);
  AppTable[kSlot].PairBypass = 0x00;
  AppUnitLatency[0][kSlot] = 40;
  EXPECT_EQ(editor::InputLatency(kSlot, 2), 24.5);
}

TEST_F(LatencyTest, OnlyTheShownSideIsTouched) {
  P()[1752] = 5;  // input A holds an alignment delay, the inputs are not shown
  P()[1776] = 0x01;
  LatencyShown[kSlot] = 1;
  Align();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(P()[1752], 5);
  // On the inputs side, one linked channel means no alignment: the stored 5 ms goes.
  LatencyShown[kSlot] = 0;
  Align();
  EXPECT_EQ(Sent(), std::vector<Frame>{F8(6, {3, 0, 0, 0, 0, 0, 0, 0})});
  EXPECT_EQ(editor::ApplyLatencyLink(kSlot), 0);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace layout_refresh_test
