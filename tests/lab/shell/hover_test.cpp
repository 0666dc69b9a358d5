// Hover rectangles, wheel targets and the wheel on the recording fake.

#include <gtest/gtest.h>

#include "fake_form.h"
#include "lab/shell/hooks.h"
#include "lab/shell/hover.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "support/hook_fake.h"

using lab::Prop;

namespace {

// Runs the hover and wheel code against a FakeForm that has the window's controls and start
// panels. The lab state is global, so it is reset both before and after each test. The tests
// change panel state, lay out again, move the cursor with TrackMouseHover and then read the
// WheelTargets flags that MouseWheel acts on.
class LabHover : public ::testing::Test {
 protected:
  // The controls have to exist and the page has to be chosen before plotResize runs, because the
  // screen rectangles the tests measure come from that layout.
  void SetUp() override {
    ResetLabShellState();
    // The listen page lays out its session panel; it is not here.
    RECORD_HOOK(lab::Hooks, LayoutSessionPanel);
    AddWindowControls(f);
    lab::SetupStartPanels(f);
    PlotsReady = true;
    WizardPage = 2;
    plotResize(f);
  }
  void TearDown() override { ResetLabShellState(); }
  // The middle of a control on the screen.
  std::pair<std::int32_t, std::int32_t> Centre(const char* name, int index = -1) {
    // An index of -1 names a control that is not part of an array. The rectangle is read at call
    // time, so a point taken before a new layout can be stale.
    const lab::RectTw r = f.ScreenRect({name, index});
    return {std::int32_t((r.left + r.right) / 2), std::int32_t((r.top + r.bottom) / 2)};
  }
  // Setting State alone moves nothing; the layout call gives the panel its open height and makes
  // the list inside it reachable by the cursor.
  void OpenCorrectionPanel() {
    ParamPanels[4].State = 1;
    LayoutParamPanels(f);
  }
  FakeForm f;
};

TEST_F(LabHover, PanelColumnIsTheViewportPlusTheScrollBar) {
  GetAeqPanelRect(f);
  const lab::RectTw fix = f.ScreenRect({"FrameParamFix"});
  EXPECT_EQ(PanelColumnRect.left, fix.left);
  // The column reaches 320 twips past the viewport's right edge to take in the scroll bar, so the
  // wheel also works with the cursor on the bar.
  EXPECT_EQ(PanelColumnRect.right, fix.right + 320);
  EXPECT_EQ(PanelColumnRect.top, fix.top);
  // The whole column down to its foot, and nothing of the tool bar above it.
  EXPECT_EQ(PanelColumnRect.bottom - PanelColumnRect.top, f.Get({"FrameParamFix"}, Prop::Height) - 15);
  EXPECT_GT(PanelColumnRect.top, f.screenTop + f.Get({"FrameToolBar"}, Prop::Height));
  // Edges count as inside.
  const auto y = std::int32_t(PanelColumnRect.top + 100);
  TrackMouseHover(f, std::int32_t(PanelColumnRect.right), y);
  EXPECT_TRUE(WheelTargets.OverPanels);
  // One twip past the right edge is already outside, which pins the comparison as inclusive with
  // no slack.
  TrackMouseHover(f, std::int32_t(PanelColumnRect.right) + 1, y);
  EXPECT_FALSE(WheelTargets.OverPanels);
}

TEST_F(LabHover, AnOpenListOfSixRowsWinsOverThePanels) {
  OpenCorrectionPanel();
  const auto [x, y] = Centre("GridAEQMagn");
  // CorrMagnLast is the index of the last row, so 5 means six rows and 4 means five. The list
  // takes the wheel only when it has six rows, its panel is open and FrameMagn is visible; each of
  // the last three cases breaks one of these conditions.
  const struct {
    std::int16_t last;
    bool panelOpen;
    bool frameShown;
    bool list;
  } cases[] = {{5, true, true, true}, {4, true, true, false}, {5, false, true, false}, {5, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << c.panelOpen << c.frameShown);
    CorrMagnLast = c.last;
    ParamPanels[4].State = c.panelOpen ? 1 : 0;
    LayoutParamPanels(f);
    // Set after the layout, so the hover code sees the visibility this case asks for.
    f.At({"FrameMagn"}).visible = c.frameShown;
    // With the panel closed or the frame hidden, the cursor goes to the middle of panel 4 instead.
    // That point still lies in the column, so OverPanels is expected.
    const auto at = Centre("FrameParam", 4);
    TrackMouseHover(f, c.panelOpen && c.frameShown ? x : at.first, c.panelOpen && c.frameShown ? y : at.second);
    EXPECT_EQ(WheelTargets.OverCorrMagnList, c.list);
    EXPECT_EQ(WheelTargets.OverPanels, !c.list);
  }
}

TEST_F(LabHover, ScrollingFreezesTheListFlags) {
  OpenCorrectionPanel();
  CorrMagnLast = 8;
  const auto [x, y] = Centre("GridAEQMagn");
  TrackMouseHover(f, x, y);
  ASSERT_TRUE(WheelTargets.OverCorrMagnList);
  // While this flag is set, TrackMouseHover keeps the list flag although the cursor has moved to
  // panel 0. Content sliding under a resting cursor therefore cannot switch the wheel's target in
  // the middle of a scroll.
  WheelScrolling = true;
  const auto other = Centre("FrameParam", 0);
  TrackMouseHover(f, other.first, other.second);
  EXPECT_TRUE(WheelTargets.OverCorrMagnList);
  // The tick ends the freeze, and the next hover call judges the same point afresh.
  CheckScrollTick();
  TrackMouseHover(f, other.first, other.second);
  EXPECT_FALSE(WheelTargets.OverCorrMagnList);
  EXPECT_TRUE(WheelTargets.OverPanels);
}

TEST_F(LabHover, PlotsOutsideTheCursorHideTheirReadout) {
  // An index of 2 shows three plots. The cursor is put on the middle one, so its neighbours on
  // both sides must each hide their readout once.
  ViewState.PlotCountIndex = 2;
  plotResize(f);
  const auto [x, y] = Centre("UCPlot1", 1);
  TrackMouseHover(f, x, y);
  EXPECT_EQ(f.At({"UCPlot1", 0}).readoutHides, 1);
  EXPECT_EQ(f.At({"UCPlot1", 1}).readoutHides, 0);
  EXPECT_EQ(f.At({"UCPlot1", 2}).readoutHides, 1);
  // Nothing before the plots are ready, nothing on the welcome page.
  PlotsReady = false;
  TrackMouseHover(f, 0, 0);
  PlotsReady = true;
  // PlotsReady is true again here, so the page alone has to stop the second call. Plot 1 would
  // count a hide if either call got through, since (0, 0) is not over it.
  WizardPage = 0;
  TrackMouseHover(f, 0, 0);
  EXPECT_EQ(f.At({"UCPlot1", 1}).readoutHides, 0);
}

TEST_F(LabHover, WheelMovesTheColumnByTwoWithinItsRange) {
  // The correction panel and the one below it open: the stack overflows, the list stays in view.
  ParamPanels[4].State = ParamPanels[5].State = 1;
  LayoutParamPanels(f);
  const std::int32_t max = f.ScrollMax({"UCvScroll1"});
  // The cases start from values up to 3 and step by two, so a shorter range would clamp them and
  // prove nothing.
  ASSERT_GE(max, 3);
  const auto [x, y] = Centre("FrameParam", 0);
  TrackMouseHover(f, x, y);
  ASSERT_TRUE(WheelTargets.OverPanels);
  // Only the sign of the rotation counts: -1 moves as far as -120, and 0 moves up like a positive
  // value, so 3 becomes 1. Results are held between 0 and max, which is why max - 1 gives max and
  // 1 gives 0.
  const struct {
    std::int32_t from, rotation, to;
  } cases[] = {{0, -120, 2}, {0, -1, 2}, {max - 1, -120, max}, {max, -120, max}, {1, 120, 0}, {0, 0, 0}, {3, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.rotation);
    f.At({"UCvScroll1"}).scrollValue = c.from;
    LayoutParamPanels(f);
    const int restarts = f.checkScrollRestarts;
    // Cleared so that the true value checked below can only come from this wheel call.
    WheelScrolling = false;
    MouseWheel(f, 0, c.rotation, 0, 0);
    EXPECT_EQ(f.ScrollValue({"UCvScroll1"}), c.to);
    // One scroll unit is 135 twips, so a value of 2 puts the panel stack at -270.
    EXPECT_EQ(f.Get({"FrameParamMobile"}, Prop::Top), c.to * -135.0f);
    EXPECT_TRUE(WheelScrolling);
    // The timer restarts once per wheel call, even at the ends of the range where the value does
    // not change.
    EXPECT_EQ(f.checkScrollRestarts, restarts + 1);
  }
  // Over a list the list scrolls one row and the column stays.
  CorrMagnLast = 6;
  f.At({"UCvScroll1"}).scrollValue = 0;
  LayoutParamPanels(f);
  // The wheel calls above left this set; without clearing it the hover below would keep the old
  // list flag and the assertion after it would fail.
  WheelScrolling = false;
  const auto list = Centre("GridAEQMagn");
  TrackMouseHover(f, list.first, list.second);
  ASSERT_TRUE(WheelTargets.OverCorrMagnList);
  // A rotation of -360 still steps a single row, so the three calls add up to 1 + 1 - 1 = 1.
  MouseWheel(f, 0, -360, 0, 0);
  MouseWheel(f, 0, -360, 0, 0);
  MouseWheel(f, 0, 120, 0, 0);
  EXPECT_EQ(f.At({"GridAEQMagn"}).gridSteps, 1);
  EXPECT_EQ(f.ScrollValue({"UCvScroll1"}), 0);
  // Pages 0 and 1: nothing.
  for (std::int16_t page : {0, 1}) {
    WizardPage = page;
    // Forced on, so that the page number is what has to make the wheel do nothing.
    WheelTargets.OverPanels = true;
    MouseWheel(f, 0, -120, 0, 0);
  }
  EXPECT_EQ(f.At({"GridAEQMagn"}).gridSteps, 1);
}

TEST_F(LabHover, ListenTicksCheckEveryFifthAndReloadOnce) {
  int checks = 0, reloads = 0;
  // Counters replace the two hooks, so the test sees how often a tick calls them without a device.
  lab::Hooks.CheckAeqAgainstDevice = [&] { ++checks; };
  lab::Hooks.ApplyDeviceHandoff = [&] { ++reloads; };
  WizardPage = 3;
  plotResize(f);
  for (int i = 0; i < 4; ++i) MouseDisplayTick(f, 0, 0);
  EXPECT_EQ(checks, 0);
  // Raised just before the fifth tick, which then has to run both the device check and the reload.
  ReloadRequested = ReloadBypassChanged = true;
  MouseDisplayTick(f, 0, 0);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(ReloadBypassChanged);
  // Five more ticks bring one more check but no second reload, so the request was used up by the
  // tick that served it.
  for (int i = 0; i < 5; ++i) MouseDisplayTick(f, 0, 0);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(reloads, 1);
  // The verify button's pointer follows its enabled state once a verify result exists.
  VerifyAvailable = true;
  f.At({"UCBtnAsio", 3}).enabled = false;
  MouseDisplayTick(f, 0, 0);
  EXPECT_EQ(f.At({"UCBtnAsio", 3}).pointer, 0);
  f.At({"UCBtnAsio", 3}).enabled = true;
  MouseDisplayTick(f, 0, 0);
  EXPECT_EQ(f.At({"UCBtnAsio", 3}).pointer, 99);
}

TEST_F(LabHover, SessionListTakesTheWheelOnTheListenPage) {
  WizardPage = 3;
  plotResize(f);
  // The hook that lays out the session panel is only recorded in this fixture, so the test sets
  // the open height itself.
  ParamPanelsListen[1].OpenHeight = 3000;
  LayoutParamPanelsListen(f);
  const auto [x, y] = Centre("GridTabSession");
  SessionFileLast = 5;
  TrackMouseHover(f, x, y);
  EXPECT_TRUE(WheelTargets.OverSessionList);
  EXPECT_FALSE(WheelTargets.OverPanels);
  MouseWheel(f, 0, -120, 0, 0);
  EXPECT_EQ(f.At({"GridTabSession"}).gridSteps, 1);
  // Five rows are too few here as well. The cursor and layout stay the same, and the wheel goes
  // back to the panel column.
  SessionFileLast = 4;
  TrackMouseHover(f, x, y);
  EXPECT_FALSE(WheelTargets.OverSessionList);
  EXPECT_TRUE(WheelTargets.OverPanels);
}

}  // namespace
