// The response plot window: layout, docking, traces, the trace list and the band handles
// against a fake editor that stores the band and calls back as the editor does.

#include <QTest>
#include <cmath>

#include "editor/traces.h"
#include "editor/windows/frm_plot_edit.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/hooks.h"
#include "fixture.h"
#include "link/transport/state.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/plotcore/ticker.h"

namespace editor_test {
namespace {

using editor::FrmPlotEdit;

// Plays user input into a real plot window and checks what it sends, draws and places. A press,
// move or release on a band handle reaches the ReceivePEQFromPlot hook, which records it, stores
// the band in the program, and calls back into the window to place the handle and refresh the
// response. Tests that change program bytes directly must call SetAllPosCursor or
// RefreshChannelResponse themselves before looking. The program, trace flags and hooks are shared
// state, so SetUp builds them anew around each window.
class PlotWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    w_ = std::make_unique<FrmPlotEdit>();
    // With a manual ticker time passes when a test calls Advance, so the shrink rule is tested
    // without waiting.
    auto t = std::make_unique<plotcore::ManualTicker>();
    w_->Sizer().SetTimer(std::move(t));
    editor::Hooks.ReceivePEQFromPlot = [this](std::int16_t i, std::int16_t fr, std::int16_t gn) {
      sent_.push_back({i, fr, gn});
      // The editor's steps, unsent: store, load (calls back SetPosCursor), recompute, redraw.
      const std::int16_t ch = SelectedChannel[kSlot];
      // Numbers 0 to 30 are input bands and 31 onwards are output bands. On channel 5, number 31
      // is band 0 of output 1.
      if (i < 31) {
        // The frequency is split over two bytes: 1000 is stored as 3 and 232, since 3 * 256 + 232
        // = 1000.
        Prg().InpPeqFreqHigh(ch, i) = std::uint8_t(fr >> 8);
        Prg().InpPeqFreqLow(ch, i) = std::uint8_t(fr & 0xFF);
        // Bit 7 of the gain byte is the bypass flag and is kept; the low seven bits take the new
        // step. A stored 0x80 | 59 given step 60 becomes 0x80 | 60.
        Prg().InpPeqGain(ch, i) = std::uint8_t((Prg().InpPeqGain(ch, i) & 0x80) | (gn & 0x7F));
        CalcBandResponse(kSlot, ch, i);
      } else {
        const int o = ch - 4, b = i - 31;
        Prg().OutPeqFreqHigh(o, b) = std::uint8_t(fr >> 8);
        Prg().OutPeqFreqLow(o, b) = std::uint8_t(fr & 0xFF);
        Prg().OutPeqGain(o, b) = std::uint8_t((Prg().OutPeqGain(o, b) & 0x80) | (gn & 0x7F));
      }
      // This runs while the window is still inside its own send, so the callback meets a drag in
      // progress, as it would in the editor.
      w_->SetPosCursor(kSlot, i);
      RefreshChannelResponse(kSlot, ch);
    };
    editor::Hooks.ReceivePEQFromPlotQ = [this](std::int16_t i, std::int16_t q) {
      qs_.push_back(q);
      Prg().InpPeqQ(SelectedChannel[kSlot], i) = std::uint8_t(q);
    };
    filters::Hooks.RefreshPlot = [this](std::int16_t s, std::int16_t c) { w_->RefreshPlot(s, c); };
    Show(0);
    // Initialising comes before the resize, because a window that is not ready leaves its plot
    // size alone when resized.
    w_->PlotInitialize(kSlot);
    w_->resize(1180, 290);
    w_->show();
    QApplication::processEvents();
    w_->SetLabelCursor(1);
  }
  void TearDown() override {
    // The window is destroyed before the fixture's state is torn down, so it does not outlive what
    // it works on.
    w_.reset();
    EditorTest::TearDown();
  }
  plots::HandleLabel* H(int i) { return w_->Handle(i); }
  // Pixel position expected for a band. The Y shift is added in view 0 and left out in the other
  // views, where handles don't follow it.
  QPointF At(double hz, double db) {
    const auto& e = w_->Engine();
    return {e.FrequencyToX(hz), e.ValueToY(db + (e.plotView == 0 ? e.yShift : 0))};
  }
  struct Sent {
    std::int16_t i, fr, gn;
  };
  std::unique_ptr<FrmPlotEdit> w_;
  std::vector<Sent> sent_;
  std::vector<int> qs_;
};

TEST_F(PlotWindowTest, LayoutSizesAndTopBar) {
  w_->resize(1000, 300);
  QApplication::processEvents();
  // The width goes in steps of four: 4 * ((1000 - 72) / 4) - 1 = 927. At 1001 the integer division
  // still gives 232, so the size stays the same.
  EXPECT_EQ(w_->Pic()->size(), QSize(927, 254));
  w_->resize(1001, 301);
  QApplication::processEvents();
  EXPECT_EQ(w_->Pic()->size(), QSize(927, 254));
  const int expander = w_->ExpanderLeft();
  EXPECT_EQ(expander, 36 + 927 - 22);
  EXPECT_EQ(w_->ViewLeft(), 222 + 121 + 4);
  // At 950 the plot is sized from 950 but the bar stays; at 951 it is placed.
  w_->resize(950, 250);
  QApplication::processEvents();
  // 878 / 4 is 219 in whole numbers, so the plot is 875 wide, while the expander keeps its place
  // from the 1000-pixel layout.
  EXPECT_EQ(w_->Pic()->width(), 4 * ((950 - 72) / 4) - 1);
  EXPECT_EQ(w_->ExpanderLeft(), expander);
  w_->resize(951, 250);
  QApplication::processEvents();
  EXPECT_EQ(w_->ExpanderLeft(), 36 + w_->Pic()->width() - 22);
  // Band handle captions after load.
  EXPECT_EQ(H(0)->Caption(), "1");
  EXPECT_EQ(H(30)->Caption(), "31");
  // Captions start again at 1 for the output bands, which begin at handle 31.
  EXPECT_EQ(H(31)->Caption(), "1");
  EXPECT_EQ(H(38)->Caption(), "8");
}

// Stands outside the fixture, whose SetUp would already have initialised the window.
TEST(PlotWindowLoad, ResizeBeforeInitialiseDoesNothing) {
  BuildDisplayGrids();
  FrmPlotEdit w;
  const QSize before = w.Pic()->size();
  w.resize(1300, 400);
  w.show();
  QApplication::processEvents();
  EXPECT_FALSE(w.Ready());
  EXPECT_EQ(w.Pic()->size(), before);
}

TEST_F(PlotWindowTest, DockFloatCaptionAndCloseDocks) {
  QWidget main, frame(&main);
  main.resize(1400, 900);
  frame.setGeometry(10, 500, 1180, 290);
  main.show();
  editor::Hooks.FrameParPlot = [&] { return &frame; };
  editor::Hooks.MainClientArea = [&] { return &main; };
  EditCaptionPrefix[kSlot] = "USB";
  Show(4);
  // 2 means floating and 0 docked. Starting from floating makes the first Expander call dock the
  // window.
  PlotFloating = 2;
  w_->Expander();
  EXPECT_EQ(PlotFloating, 0);
  EXPECT_EQ(w_->parentWidget(), &frame);
  EXPECT_EQ(w_->geometry(), QRect(0, 0, 1180, 290));
  EXPECT_TRUE(w_->ExpanderShown());
  w_->Expander();
  EXPECT_EQ(PlotFloating, 2);
  EXPECT_FALSE(w_->ExpanderShown());
  // Channel 4 is the first output, so the title counts it as CH-1.
  EXPECT_EQ(w_->windowTitle(), "ZQ48 - USB - CH-1");
  EXPECT_TRUE(w_->isWindow());
  // The close box docks; only the editor's own close unloads.
  EXPECT_FALSE(w_->close());
  EXPECT_EQ(PlotFloating, 0);
  EXPECT_EQ(w_->parentWidget(), &frame);
  EXPECT_EQ(w_->pos(), QPoint(0, 0));
  // The frame is a local and would delete the window as its child when it goes out of scope, and
  // w_ would then delete it a second time. Taking the window out first leaves w_ the sole owner.
  w_->setParent(nullptr);
}

TEST_F(PlotWindowTest, CoverViewAndLock) {
  w_->HidePlot(99, true);
  EXPECT_TRUE(w_->Cover()->isVisible());
  EXPECT_EQ(w_->Cover()->geometry(), w_->rect());
  w_->HidePlot(0, false);
  EXPECT_FALSE(w_->Cover()->isVisible());
  // The view button is lit just while the hook runs, so its state has to be read from inside the
  // hook.
  bool litDuring = false;
  editor::Hooks.PlotClickView = [&] { litDuring = w_->ViewLit(); };
  w_->ClickView();
  EXPECT_TRUE(litDuring);
  EXPECT_FALSE(w_->ViewLit());
  // The argument means enabled, not locked: false disables the window and true frees it.
  w_->PlotLock(false);
  EXPECT_FALSE(w_->isEnabled());
  w_->PlotLock(true);
  EXPECT_TRUE(w_->isEnabled());
}

TEST_F(PlotWindowTest, TraceListAndClicks) {
  Prg().InpEqMode(0) = 3;
  Prg().AppKind() = 1;
  AppTable[kSlot].PairInput = {0, 3};
  w_->RefreshTrakes(kSlot, 0);
  auto* list = w_->TraceList();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->width(), 297);
  EXPECT_EQ(list->pos(), QPoint(w_->Pic()->width() - 297 - 2, 2));
  // Here the sum is the one trace ticked.
  EXPECT_EQ(list->check, (std::array<int, 5>{0, 0, 0, 1, 0}));
  std::vector<int> clicks;
  editor::Hooks.PlotClickTrakes = [&](std::int16_t i) { clicks.push_back(i); };
  // The SUM row's caption area.
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(3765 / 15 + 5, 8));
  EXPECT_EQ(clicks, std::vector<int>{editor::kTraceSum});
  // Channel 5 is an output, and the list is hidden there.
  w_->RefreshTrakes(kSlot, 5);
  EXPECT_FALSE(list->isVisible());
}

TEST_F(PlotWindowTest, PeqRowClickAddsThePeqTrace) {
  // The editor's trace click: toggle, list, handles, response.
  editor::Hooks.PlotClickTrakes = [this](std::int16_t i) {
    const std::int16_t ch = SelectedChannel[kSlot];
    auto& v = TraceShown[kSlot][std::size_t(ch)][std::size_t(i)];
    // Flips the flag between 0 and 1. It must change before the three refreshes below, which show
    // its new value.
    v = std::int16_t(1 - v);
    w_->RefreshTrakes(kSlot, ch);
    w_->SetAllPosCursor(kSlot, ch);
    RefreshChannelResponse(kSlot, ch);
  };
  Prg().InpEqMode(0) = 1;
  w_->RefreshTrakes(kSlot, 0);
  RefreshChannelResponse(kSlot, 0);
  EXPECT_EQ(w_->DrawnTraces(), std::vector<int>{editor::kTraceSum});
  QTest::mouseClick(w_->TraceList(), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_EQ(w_->DrawnTraces(), (std::vector<int>{editor::kTracePeq, editor::kTraceSum}));
  EXPECT_EQ(w_->TraceList()->check[editor::kTracePeq], 1);
}

TEST_F(PlotWindowTest, SumOnTopExtIrFlatUnderIt) {
  Prg().InpEqMode(0) = 1;
  TraceShown[kSlot][0] = {1, 0, 0, 0, 0};  // PEQ only
  InBand(0, 0, 1000, 6);
  // The level 600 is stored as 2 and 88. At 0 dB the channel gain does not move the curves, so the
  // IR and the far end of the PEQ lie on the same line.
  Prg().InpGainHigh(0) = 600 >> 8;  // 0 dB level
  Prg().InpGainLow(0) = 600 & 0xFF;
  CalcBandResponse(kSlot, 0, 0);
  ExtIrTable[kSlot].IrOn(0) = 1;  // never imported: flat
  RefreshChannelResponse(kSlot, 0);
  // -1 stands for the external IR. The list is in drawing order, so being first puts it
  // underneath.
  EXPECT_EQ(w_->DrawnTraces(), (std::vector<int>{-1, editor::kTracePeq}));
  const auto& e = w_->Engine();
  const int x = int(std::lround(e.FrequencyToX(20000))), y0 = int(std::lround(e.ValueToY(0)));
  // Looks two pixels up and down, as rounding can move a drawn line slightly, and masks out alpha
  // so that only the colour is compared.
  auto colourNear = [&](int x, int y, QRgb want) {
    for (int dy = -2; dy <= 2; ++dy)
      if ((w_->Pic()->Surface().Kept().pixel(x, y + dy) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
    return false;
  };
  // Far from the band the PEQ trace lies on the flat IR: the PEQ (drawn later) wins.
  EXPECT_TRUE(colourNear(x, y0, ui::ColorFromBgr(0x0080FF).rgb()));
  // With the traces off, the same pixel must now show the grey of the IR that the PEQ covered
  // before.
  TraceShown[kSlot][0] = {0, 0, 0, 0, 0};
  RefreshChannelResponse(kSlot, 0);
  EXPECT_EQ(w_->DrawnTraces(), std::vector<int>{-1});
  EXPECT_TRUE(colourNear(x, y0, QColor(0xC0, 0xC0, 0xC0).rgb()));
  TraceShown[kSlot][0] = {1, 0, 0, 1, 0};
  RefreshChannelResponse(kSlot, 0);
  EXPECT_EQ(w_->DrawnTraces().back(), editor::kTraceSum);
  // The sum is drawn last, so its colour shows at the band's peak, 6 dB at 1000 Hz, even though
  // the PEQ trace is on as well.
  const int yPeak = int(std::lround(e.ValueToY(6)));
  EXPECT_TRUE(colourNear(int(std::lround(e.FrequencyToX(1000))), yPeak, ui::ColorFromBgr(TraceColours[0]).rgb()));
}

TEST_F(PlotWindowTest, ACurveThatCannotBeDrawnSkipsOnlyItself) {
  Prg().InpEqMode(0) = 3;
  TraceShown[kSlot][0] = {1, 1, 1, 1, 0};
  SumChannelResponse(kSlot, 0);
  // Emptied after the sum has run, so the redraw itself meets the empty curves. Four traces are
  // switched on and three are expected.
  FirTraceMagnitude.clear();  // never sized
  FirTracePhase.clear();
  w_->RedrawPlot();
  EXPECT_EQ(w_->DrawnTraces(), (std::vector<int>{editor::kTracePeq, editor::kTraceTarget, editor::kTraceSum}));
}

TEST_F(PlotWindowTest, RedrawResumsTheShownInputWhenAnotherWasSummedLast) {
  Prg().InpEqMode(0) = 2;
  SumChannelResponse(kSlot, 1);
  // The single trace data belongs to one channel at a time. After channel 1 was summed, a refresh
  // must bring back channel 0, the one shown, or the plot would draw another input's curves.
  ASSERT_EQ(SingleTraceChannel, 1);
  w_->RefreshPlot(kSlot, 1);
  EXPECT_EQ(SingleTraceChannel, 0);
  EXPECT_EQ(SingleTraceSlot, kSlot);
}

TEST_F(PlotWindowTest, ExtIrSwitch) {
  w_->PrintExtIR(kSlot, 0);
  EXPECT_EQ(w_->ExtIrTip(), "IR = Flat");
  EXPECT_FALSE(w_->ExtIrOnLook());
  w_->ClickExtIr(0);
  EXPECT_EQ(ExtIrTable[kSlot].IrOn(0), 1);
  EXPECT_TRUE(w_->ExtIrOnLook());
  EXPECT_EQ(w_->DrawnTraces().front(), -1);
  // The name holds markup on purpose: the plain tip returns it unchanged, while the tooltip must
  // escape it or Qt would render it as rich text.
  ExtIrTable[kSlot].IrName(0) = "<b>room</b>.txt";
  int opened = 0;
  FrmPlotEdit::ShowImportWindow = [&] {
    ++opened;
    // ModalBusy is -1 while the import window is up and must be 0 again once it has closed.
    EXPECT_EQ(ModalBusy, -1);
  };
  w_->ClickExtIr(1);
  // The hook is static and refers to this test's local counter, so it is cleared before the
  // counter goes away.
  FrmPlotEdit::ShowImportWindow = nullptr;
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ModalBusy, 0);
  EXPECT_EQ(w_->ExtIrTip(), "IR = <b>room</b>.txt");
  EXPECT_EQ(w_->ToolTipAt(w_->ExtIrOpenRect().center()), "<p style='white-space:pre'>IR = &lt;b&gt;room&lt;/b&gt;.txt</p>");
}

TEST_F(PlotWindowTest, HandlesPlacedAndOverlappingLowerTakesThePress) {
  InBand(0, 2, 1000, 3);
  InBand(0, 5, 1000, 3);
  w_->SetAllPosCursor(kSlot, 0);
  const QPointF c = At(1000, 3);
  // A handle at rest is 8 pixels wide, so its centre is 4 pixels from its corner.
  EXPECT_NEAR(H(2)->Left() + 4, c.x(), 1e-9);
  EXPECT_NEAR(H(2)->Top() + 4, c.y(), 1e-9);
  // Bands 2 and 5 sit on the same spot, and the lower number must be the one on top.
  EXPECT_EQ(w_->Pic()->childAt(c.toPoint()), H(2));
  // A zoom step re-places the handles on the new scale.
  QTest::mousePress(w_->AxisButton(1), Qt::LeftButton);
  QTest::mouseRelease(w_->AxisButton(1), Qt::LeftButton);
  ASSERT_FLOAT_EQ(w_->Engine().YMax(), 15);
  EXPECT_NEAR(H(2)->Top() + 4, w_->Engine().ValueToY(3), 1e-9);
  w_->Engine().ResetAxis();
  // With a Y shift the handle follows the shifted axis; in the phase view a fixed scale.
  w_->Engine().yShift = 5;
  w_->SetAllPosCursor(kSlot, 0);
  // The gain of 3 dB plus the shift of 5 puts the handle at 8 on the axis.
  EXPECT_NEAR(H(2)->Top() + 4, w_->Engine().ValueToY(8), 1e-9);
  w_->PlotMenuItemSelected(1);
  // The phase view uses a fixed scale from -30 to 30: (3 + 30) / 60 is 0.55 from the bottom, so
  // 0.45 of the height from the top.
  EXPECT_NEAR(H(2)->Top() + 4, (1 - (3 + 30) / 60.0) * w_->Pic()->height(), 1e-9);
}

TEST_F(PlotWindowTest, BandDragStopsSendsEveryMoveAndSnapsOnRelease) {
  InBand(0, 0, 1000, 0);
  CalcBandResponse(kSlot, 0, 0);
  w_->SetAllPosCursor(kSlot, 0);
  plots::HandleLabel* h = H(0);
  const QPointF start = Centre(h);
  Press(h, start);
  EXPECT_TRUE(sent_.empty());
  Move(h, start + QPointF(0, -400));  // far above +15 dB
  Move(h, start + QPointF(-900, -400));  // far left of 20 Hz
  Release(h, start + QPointF(-900, -400));
  ASSERT_EQ(sent_.size(), 3u);  // two moves and the release
  // Gain steps are half a decibel counted from -15 dB, so the +15 dB stop is (15 + 15) * 2 = 60.
  EXPECT_EQ(sent_.back().gn, 60);
  EXPECT_EQ(sent_.back().fr, 20);
  EXPECT_EQ(Prg().InpPeqGain(0, 0), 60);
  EXPECT_FALSE(w_->Drag().holdPlacement);
  // The pointer ended far outside the plot, but after the release the handle sits where the stored
  // 20 Hz belongs.
  EXPECT_NEAR(h->Left() + h->Side() / 2.0, w_->Engine().FrequencyToX(20), 1e-9);
  // A click without a move sends nothing.
  sent_.clear();
  Press(h, Centre(h));
  Release(h, Centre(h));
  EXPECT_TRUE(sent_.empty());
}

TEST_F(PlotWindowTest, SidewaysTypeKeepsItsStoredGain) {
  InBand(0, 0, 1000, 14.5, 7);
  Prg().InpPeqGain(0, 0) = 0x80 | 59;  // bypass bit kept by the editor
  Prg().InpEqBypass() = 0;
  Prg().InpPeqGain(0, 0) = 59;
  w_->SetAllPosCursor(kSlot, 0);
  // The handle is placed with the bypass bit clear and the bit is set afterwards, so the drag has
  // a placed handle to start from and a flag to preserve.
  Prg().InpPeqGain(0, 0) = 0x80 | 59;
  plots::HandleLabel* h = H(0);
  const QPointF start = Centre(h);
  Press(h, start);
  Move(h, start + QPointF(40, 60));
  Release(h, start + QPointF(40, 60));
  ASSERT_EQ(sent_.size(), 2u);
  // 14.5 dB is step (14.5 + 15) * 2 = 59. The 60 pixels of downward movement must not change it
  // for this band type; just the frequency follows.
  EXPECT_EQ(sent_[0].gn, 59);
  EXPECT_EQ(Prg().InpPeqGain(0, 0), 0x80 | 59);
  EXPECT_GT(sent_[0].fr, 1000);
}

TEST_F(PlotWindowTest, PhaseViewDragReachesFifteenWithAShift) {
  InBand(0, 0, 1000, 0);
  w_->Engine().yShift = 10;
  w_->PlotMenuItemSelected(1);
  w_->SetAllPosCursor(kSlot, 0);
  plots::HandleLabel* h = H(0);
  Press(h, Centre(h));
  Move(h, Centre(h) + QPointF(0, 300));
  Release(h, Centre(h));
  ASSERT_FALSE(sent_.empty());
  // If the shift of 10 counted here, the lowest reachable gain would be -5 dB, which is step 20.
  EXPECT_EQ(sent_.front().gn, 0);  // -15 dB, not -5 dB
}

TEST_F(PlotWindowTest, LostReleaseEndsTheDrag) {
  InBand(0, 0, 1000, 0);
  w_->SetAllPosCursor(kSlot, 0);
  plots::HandleLabel* h = H(0);
  Press(h, Centre(h));
  Move(h, Centre(h) + QPointF(10, 0));
  // A move with no button down shows that the release was lost. It ends the drag and accounts for
  // the second send.
  Move(h, Centre(h) + QPointF(20, 0), Qt::NoButton);  // the release went to a modal box
  EXPECT_FALSE(w_->Drag().dragging);
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(PlotWindowTest, AStepDuringTheHostsWorkRunsAfterIt) {
  InBand(0, 0, 1000, 0);
  w_->SetAllPosCursor(kSlot, 0);
  plots::HandleLabel* h = H(0);
  const QPointF c = Centre(h);
  int depth = 0, deepest = 0, calls = 0;
  // Replaces the storing hook and delivers a second move from inside the first call. A depth above
  // 1 would mean the window had called the host again before the host had finished.
  editor::Hooks.ReceivePEQFromPlot = [&](std::int16_t, std::int16_t, std::int16_t) {
    deepest = std::max(deepest, ++depth);
    if (++calls == 1) Move(h, c + QPointF(20, 0));  // a box's event loop delivers a move
    --depth;
  };
  Press(h, c);
  Move(h, c + QPointF(10, 0));
  // Two calls at depth 1 show that the nested move was put off and not dropped.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(deepest, 1);
  Release(h, c + QPointF(20, 0));
}

TEST_F(PlotWindowTest, LocksRefusePressesAndHovers) {
  InBand(0, 0, 1000, 0);
  w_->SetAllPosCursor(kSlot, 0);
  // Each lock is tried alone, set to -1 and then back to 0, so either one has to be enough to
  // refuse input.
  for (std::int16_t* flag : {&GuiLockActive, &ChannelEqLockActive}) {
    *flag = -1;
    plots::HandleLabel* h = H(0);
    Press(h, Centre(h));
    Move(h, Centre(h) + QPointF(30, -30));
    Release(h, Centre(h));
    // A move without a button is a hover, which must not enlarge the handle while locked.
    Move(h, Centre(h), Qt::NoButton);
    EXPECT_TRUE(sent_.empty());
    EXPECT_FALSE(w_->Sizer().Big(0));
    *flag = 0;
  }
}

TEST_F(PlotWindowTest, ReadoutAndQHandles) {
  InBand(0, 4, 1000, -3.5, 3, 20);
  w_->SetAllPosCursor(kSlot, 0);
  plots::HandleLabel* h = H(4);
  Press(h, Centre(h));
  EXPECT_EQ(w_->Readout(), "Freq=1000Hz; Gain=-3.5dB; Q=1.1");
  Release(h, Centre(h));
  EXPECT_TRUE(w_->QVisible());
  // The line gets one pixel shorter for each Q step: 90 at step 20 here, and 110 at step 0 below.
  EXPECT_NEAR(w_->QLinePos().rightX2 - w_->QLinePos().rightX1, 90, 1e-9);
  // Right Q handle dragged to its outer stop: Q 0; to its inner stop: Q 100.
  plots::HandleLabel* q = w_->QHandle(0);
  const QPointF qc = Centre(q);
  Press(q, qc);
  // 300 pixels goes well past either stop, so the values below are the limits and not the
  // pointer's position.
  Move(q, qc + QPointF(300, 0));
  EXPECT_EQ(qs_.back(), 0);
  EXPECT_NEAR(w_->QLinePos().leftX2 - w_->QLinePos().leftX1, 110, 1e-9);  // mirrored
  Move(q, qc + QPointF(-300, 0));
  EXPECT_EQ(qs_.back(), 100);
  Release(q, qc + QPointF(-300, 0));
  EXPECT_EQ(qs_.back(), 100);
  EXPECT_EQ(Prg().InpPeqQ(0, 4), 100);
  // A low-pass reads without Q.
  InBand(0, 6, 2000, 0, 7, 20);
  w_->SetAllPosCursor(kSlot, 0);
  Press(H(6), Centre(H(6)));
  EXPECT_EQ(w_->Readout(), "Freq=2000Hz; Gain=0dB");
  EXPECT_FALSE(w_->QVisible());
  Release(H(6), Centre(H(6)));
}

TEST_F(PlotWindowTest, HoverRule) {
  InBand(0, 3, 500, 0);
  InBand(0, 5, 3000, 0);
  w_->SetAllPosCursor(kSlot, 0);
  // A click without a drag makes band 3 the owner of the Q handles and leaves its handle big.
  Press(H(3), Centre(H(3)));
  Release(H(3), Centre(H(3)));
  ASSERT_TRUE(w_->QVisible());
  ASSERT_TRUE(w_->Sizer().Big(3));
  Move(H(3), Centre(H(3)), Qt::NoButton);  // hover over the Q owner keeps them
  EXPECT_TRUE(w_->QVisible());
  // Hovering over another band takes the size from band 3 and hides the Q handles, which would
  // otherwise still belong to the old band.
  Move(H(5), Centre(H(5)), Qt::NoButton);
  EXPECT_FALSE(w_->Sizer().Big(3));
  EXPECT_TRUE(w_->Sizer().Big(5));
  EXPECT_FALSE(w_->QVisible());
  EXPECT_EQ(H(5)->Side(), 16);
  w_->ResetCursorBig();
  EXPECT_EQ(H(5)->Side(), 8);
  // The shrink timer: 3000 ms from the set-up, 5000 ms after a hover or a tick.
  auto& timer = static_cast<plotcore::ManualTicker&>(w_->Sizer().Timer());
  w_->PlotInitialize(kSlot);
  EXPECT_EQ(timer.Interval(), 3000);
  Move(H(5), Centre(H(5)), Qt::NoButton);
  EXPECT_EQ(timer.Interval(), 5000);
  // One tick shrinks the handle, and the timer keeps running afterwards.
  timer.Advance(5000);
  EXPECT_FALSE(w_->Sizer().Big(5));
  EXPECT_TRUE(timer.Active());
}

TEST_F(PlotWindowTest, CursorSwitchIsKeptPerChannel) {
  OutBand(1, 0, 1000, 0);
  Show(5);
  // Channel 5 is output 1, whose band 0 is handle 31, so this flag governs the handle checked
  // below.
  FirTable[kSlot].CursorFlags[5] = 1;
  w_->SetLabelCursor(1);
  w_->SetAllPosCursor(kSlot, 5);
  EXPECT_TRUE(w_->HandleShown(31));
  w_->ClickCursor();
  EXPECT_EQ(FirTable[kSlot].CursorFlags[5], 0);
  EXPECT_FALSE(w_->HandleShown(31));
  // Placing a single band must respect the channel's switch, or any band change would bring the
  // hidden handle back.
  w_->SetPosCursor(kSlot, 31);  // a band change of output 2 keeps it hidden
  EXPECT_FALSE(w_->HandleShown(31));
}

}  // namespace
}  // namespace editor_test
