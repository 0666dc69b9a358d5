// The page layout and the panel columns on the recording fake.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fake_form.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "support/hook_fake.h"

using lab::Ctl;
using lab::Prop;

namespace {

// Rounds to the nearest multiple of 15 twips, the grid on which the form's positions land. For
// example 4270 / 15 is 284.67, which rounds to 285 and gives 4275. Expected values built from raw
// sums go through this before they are compared.
float Snap(float v) { return float(std::lround(v / 15.0) * 15); }

// Unlike a test that starts on a ready page, this fixture runs no layout in SetUp. Each test picks
// the page, plot count and window size first and then calls plotResize, which reads them from the
// shared state and the form.
class LabLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    // The listen page lays out its session panel; it is not here.
    RECORD_HOOK(lab::Hooks, LayoutSessionPanel);
    AddWindowControls(f);
    lab::SetupStartPanels(f);
  }
  void TearDown() override { ResetLabShellState(); }
  float G(const char* n, int i, Prop p) { return f.Get({n, i}, p); }
  bool V(const char* n, int i) { return f.Visible({n, i}); }
  // Each plotResize pass writes Image3.Visible exactly once, even when nothing has changed, so
  // counting those writes counts the passes, nested ones included. Clear f.writes first to count
  // from a known point.
  int PlotResizeRuns() const { return f.WritesOf("Image3.Visible"); }
  FakeForm f;
};

TEST_F(LabLayout, PagesStackTheirPlotsByCount) {
  const char* families[4] = {"UCPlotMis", "UCPlot1", "UCPlotListen1", "UCPlotVerify1"};
  const struct {
    std::int16_t page, count, verify;
    float winW, winH;
    int family;
  } cases[] = {{1, 0, 0, 28065, 12270, 0}, {1, 1, 0, 28065, 12270, 0}, {1, 2, 0, 28065, 12270, 0},
               {2, 2, 0, 28065, 12270, 1}, {2, 1, 0, 9000, 6000, 1},   {3, 0, 0, 28065, 12270, 2},
               {3, 2, 1, 28065, 12270, 3}, {3, 1, 1, 20000, 15000, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " count " << c.count << " verify " << c.verify);
    WizardPage = c.page;
    ViewState.PlotCountIndex = c.count;
    ShowVerifyPlots = c.verify;
    f.winWidth = f.scaleWidth = c.winW;
    f.winHeight = c.winH;
    plotResize(f);
    const char* F = families[c.family];
    const float top = G(F, 0, Prop::Top);
    // The space for plots never drops below 9390 by 14040 twips. In the 9000 by 6000 case both
    // limits apply: with two plots each is 9390 / 2 - 330 = 4365 high and 14040 - 240 = 13800
    // wide, so they run past the window.
    const float H = std::max(c.winH - top, 9390.0f);
    const float W = std::max(c.winW - G(F, 0, Prop::Left), 14040.0f);
    const float h = c.count == 0 ? H - 600 : c.count == 1 ? H / 2 - 330 : H / 3 - 240;
    EXPECT_EQ(G(F, 0, Prop::Height), Snap(h));
    EXPECT_EQ(G(F, 0, Prop::Width), Snap(W - 240));
    EXPECT_EQ(G(F, 0, Prop::Left), G("FramePages", c.page, Prop::Left) + G("FramePages", c.page, Prop::Width) + 60);
    for (int i = 1; i <= c.count; ++i) {
      // Each plot starts 60 twips below the foot of the one above. The sum uses the stored,
      // already rounded heights, so rounding carries down the stack.
      EXPECT_EQ(G(F, i, Prop::Top), G(F, i - 1, Prop::Top) + G(F, i - 1, Prop::Height) + 60);
      EXPECT_EQ(G(F, i, Prop::Left), G(F, 0, Prop::Left));
      EXPECT_EQ(G(F, i, Prop::Width), G(F, 0, Prop::Width));
    }
    // The hidden families get the same tops as the shown one, but only the shown family is
    // visible, and only up to the plot count.
    for (int fam = 0; fam < 4; ++fam)
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(V(families[fam], i), fam == c.family && i <= c.count) << families[fam] << i;
        EXPECT_EQ(G(families[fam], i, Prop::Top), G(F, i, Prop::Top));
      }
    // The page frame's height is the distance from the first plot's top to the last plot's foot,
    // so frame and plots end level. The column viewport is 75 less and its scroll bar 15 more than
    // the viewport.
    const float S = G(F, c.count, Prop::Top) + G(F, c.count, Prop::Height) - top;
    const char* fix = lab::ColumnOfPage(c.page).fix;
    EXPECT_EQ(G("FramePages", c.page, Prop::Height), S);
    EXPECT_EQ(G(fix, -1, Prop::Top), 30);
    EXPECT_EQ(G(fix, -1, Prop::Height), Snap(S - 75));
    EXPECT_EQ(G(lab::ColumnOfPage(c.page).scroll, -1, Prop::Height), G(fix, -1, Prop::Height) + 15);
  }
}

TEST_F(LabLayout, ASecondCallWritesOnlyTheAlwaysWrites) {
  for (std::int16_t page : {0, 1, 2, 3}) {
    SCOPED_TRACE(page);
    WizardPage = page;
    plotResize(f);
    // The first two calls let the layout settle, so the writes recorded from the third are the
    // ones made regardless of change.
    plotResize(f);
    f.writes.clear();
    plotResize(f);
    std::set<std::string> expected{"ImageProcessing.Left", "ImagePlotView(2).Left", "ImagePlotView(1).Left",
                                   "ImagePlotView(0).Left", "ImageBtn(2).Left",     "FrameSession.Left",
                                   "Image3.Visible"};
    if (page == 0) expected.insert("Label2(3).Top");
    EXPECT_EQ(std::set<std::string>(f.writes.begin(), f.writes.end()), expected);
    // Comparing the count as well as the set shows that none of these properties is written twice.
    EXPECT_EQ(f.writes.size(), expected.size());
  }
}

TEST_F(LabLayout, ToolBarGroupIsRightAligned) {
  f.winWidth = 28065;
  // The group is placed from the inner width, not the window width: 27825 - 480 - 240 - 120 =
  // 26985. Each control further left is measured from its neighbour's rounded position, so 26985 -
  // 495 - 260 = 26230 becomes 26235.
  f.scaleWidth = 27825;  // 120-twip borders
  plotResize(f);
  EXPECT_EQ(G("ImageProcessing", -1, Prop::Left), 27825 - 480 - 240 - 120);
  EXPECT_EQ(G("ImagePlotView", 2, Prop::Left), Snap(G("ImageProcessing", -1, Prop::Left) - 495 - 260));
  EXPECT_EQ(G("ImagePlotView", 0, Prop::Left), Snap(G("ImagePlotView", 1, Prop::Left) - 495 - 45));
  EXPECT_EQ(G("FrameSession", -1, Prop::Left), Snap(G("ImageBtn", 2, Prop::Left) - 4245 - 60));
  EXPECT_FALSE(V("Image3", -1));
}

TEST_F(LabLayout, WelcomeNoteSitsAboveTheFrameFoot) {
  // The frame has a minimum height that depends on the mode: 10400 for mode 1 and 9390 for mode 0.
  // At a window height of 5000 the minimum decides, while at 11810 the frame is 11000 in both
  // modes. The note sits 900 above the foot, for example 10400 - 900 = 9500, rounded to 9495.
  const struct {
    float winH;
    std::int32_t mode;
    float top;
  } cases[] = {{5000, 1, 10400 - 300 - 600}, {5000, 0, 9390 - 300 - 600}, {11810, 1, 11000 - 900}, {11810, 0, 11000 - 900}};
  for (const auto& c : cases) {
    lab::StoreAeqMode(c.mode);
    f.winHeight = c.winH;
    WizardPage = 0;
    plotResize(f);
    EXPECT_EQ(G("Label2", 3, Prop::Top), Snap(c.top)) << c.winH << " mode " << c.mode;
    EXPECT_EQ(G("FramePages", 0, Prop::Width), G("FrameToolBar", -1, Prop::Width));
    EXPECT_EQ(G("LabelTitle", -1, Prop::Width), G("FramePages", 0, Prop::Width));
  }
}

TEST_F(LabLayout, OddPlotCountShowsThreePlotsAndOddPageOnlyTheToolBar) {
  WizardPage = 2;
  // A count outside 0 to 2 falls into the three-plot case, and the page frame and column still get
  // a usable height.
  ViewState.PlotCountIndex = 7;
  plotResize(f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(V("UCPlot1", i));
  EXPECT_GT(G("FramePages", 2, Prop::Height), 0);
  EXPECT_GT(G("FrameParamFix", -1, Prop::Height), 0);
  f.writes.clear();
  WizardPage = 5;
  plotResize(f);
  // These are as many as the writes a settled layout makes on every call, so an unknown page adds
  // none of its own.
  EXPECT_EQ(f.writes.size(), 7u);
}

TEST_F(LabLayout, ClosedPanelsStackAndFitWithoutScrollBar) {
  WizardPage = 2;
  plotResize(f);
  // A closed panel takes 270 twips including its gap, so six of them end at 1620, well within the
  // viewport, and no scroll bar is needed.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(G("FrameParam", i, Prop::Top), 270 * i);
  EXPECT_EQ(G("FrameParamMobile", -1, Prop::Height), 1620);
  EXPECT_FALSE(ParamScrollShown);
  EXPECT_FALSE(V("UCvScroll1", -1));
  EXPECT_FALSE(V("FrameVertical", -1));
  EXPECT_EQ(G("FramePages", 2, Prop::Width), Snap(3915));
  EXPECT_EQ(G("FrameParamFix", -1, Prop::Left), 120);
}

TEST_F(LabLayout, OverflowShowsTheBarOnceAndNestsOneLayout) {
  WizardPage = 2;
  plotResize(f);
  for (auto& p : ParamPanels) p.State = 1;
  f.writes.clear();
  LayoutParamPanels(f);
  EXPECT_TRUE(ParamScrollShown);
  EXPECT_TRUE(V("UCvScroll1", -1));
  EXPECT_TRUE(V("FrameVertical", -1));
  // Showing the bar widens the column, which moves the plots, so LayoutParamPanels runs plotResize
  // once from inside. ParamScrollShown has to be set by then, or the nested pass would find the
  // same change again.
  EXPECT_EQ(PlotResizeRuns(), 1);
  EXPECT_EQ(G("FramePages", 2, Prop::Width), Snap(4270));
  EXPECT_EQ(G("FrameParamFix", -1, Prop::Left), 255);
  EXPECT_EQ(G("UCvScroll1", -1, Prop::Left), 255 + 3765 + 30);
  // The plots moved with the wider column.
  EXPECT_EQ(G("UCPlot1", 0, Prop::Left), Snap(Snap(4270) + 60));
  f.writes.clear();
  plotResize(f);
  // The bar is already shown, so this call does not start another pass.
  EXPECT_EQ(PlotResizeRuns(), 1);
  // The first open panel in view is the selected section.
  EXPECT_EQ(OpenParamPanel, 0);
}

TEST_F(LabLayout, ScrollMaximumCountsWholeSteps) {
  WizardPage = 2;
  ViewState.PlotCountIndex = 0;
  f.winHeight = 12630;  // page frame 11220, viewport 11145
  // Panel 5 starts at 1350 and adds 30 beyond its open height, so this value makes the stack
  // exactly 12000 high.
  ParamPanels[5].OpenHeight = 12000 - 30 - 1350;
  ParamPanels[5].State = 1;
  f.At({"UCvScroll1"}).scrollValue = 9;
  plotResize(f);
  EXPECT_EQ(G("FrameParamFix", -1, Prop::Height), 11145);
  EXPECT_EQ(G("FrameParamMobile", -1, Prop::Height), 12000);
  // The overflow is 12000 - 11145 = 855 twips, or 6.33 steps of 135, rounded up to 7 so that the
  // foot can be reached. The old value of 9 is cut to 7, and 7 * 135 = 945 gives the top below.
  EXPECT_EQ(f.ScrollMax({"UCvScroll1"}), 7);
  EXPECT_EQ(f.ScrollValue({"UCvScroll1"}), 7);
  EXPECT_EQ(G("FrameParamMobile", -1, Prop::Top), -945);
  // Shrinking the stack puts it back at the top.
  ParamPanels[5].State = 0;
  LayoutParamPanels(f);
  EXPECT_EQ(f.ScrollValue({"UCvScroll1"}), 0);
  EXPECT_EQ(G("FrameParamMobile", -1, Prop::Top), 0);
}

TEST_F(LabLayout, TogglesRevealsAndSectionPictures) {
  int targetLayouts = 0;
  // The replacement both counts the call and restacks the panels, so the toggle of panel 2 still
  // ends in a finished layout.
  lab::Hooks.LayoutTargetPanel = [&] {
    ++targetLayouts;
    LayoutParamPanels(f);
  };
  WizardPage = 2;
  plotResize(f);
  lab::TogglePanel(f, 2, 1);
  EXPECT_EQ(ParamPanels[1].State, 1);
  EXPECT_TRUE(f.At({"ImageWinOpen", 1}).open);
  EXPECT_EQ(G("FrameParam", 1, Prop::Height), 2640);
  // Panel 1 begins at 270, is 2640 high when open and leaves a gap of 30, so panel 2 begins at
  // 2940.
  EXPECT_EQ(G("FrameParam", 2, Prop::Top), 270 + 2640 + 30);
  EXPECT_EQ(targetLayouts, 0);
  lab::TogglePanel(f, 2, 2);  // the smoothing panel re-stacks the Target panel
  EXPECT_EQ(targetLayouts, 1);
  lab::TogglePanel(f, 2, 1);
  EXPECT_EQ(ParamPanels[1].State, 0);
  EXPECT_FALSE(f.At({"ImageWinOpen", 1}).open);

  for (auto& p : ParamPanels) p.State = 1;
  LayoutParamPanels(f);
  ASSERT_TRUE(ParamScrollShown);
  const std::int32_t max = f.ScrollMax({"UCvScroll1"});
  const struct {
    std::int16_t panel;
  } reveals[] = {{4}, {0}, {5}};
  for (const auto& r : reveals) {
    RevealParamPanel(f, r.panel);
    const float T = G("FrameParam", r.panel, Prop::Top);
    // The division drops the remainder, so an unclamped reveal leaves the panel's top 0 to 134
    // twips below the viewport's top, never above it. Panels near the end stop at max.
    const std::int32_t v = std::min<std::int32_t>(std::int32_t(T / 135), max);
    EXPECT_EQ(f.ScrollValue({"UCvScroll1"}), v) << r.panel;
    EXPECT_EQ(G("FrameParamMobile", -1, Prop::Top), v * -135.0f);
  }
  // A click on a section picture leaves that picture selected.
  lab::SectionPictureClicked(f, 2, 3);
  EXPECT_EQ(OpenParamPanel, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.At({"UCPictureVertical", i}).selected, i == 3);
  // The measure page's pictures neither open nor scroll.
  ParamPanelsMis[1].State = 0;
  lab::SectionPictureClicked(f, 1, 1);
  EXPECT_EQ(ParamPanelsMis[1].State, 0);
  EXPECT_EQ(SelectedSectionMis, 1);
}

TEST_F(LabLayout, ListenRevealOpensAClosedPanel) {
  WizardPage = 3;
  ParamPanelsListen[1].State = 0;
  plotResize(f);
  // The layout above ran with the panel closed, so both the new state and the open height must
  // come from this call.
  RevealListenPanel(f, 1);
  EXPECT_EQ(ParamPanelsListen[1].State, 1);
  EXPECT_EQ(G("FrameParamListen", 1, Prop::Height), 1620);
}

}  // namespace
