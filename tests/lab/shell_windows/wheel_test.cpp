// Wheel messages through the window's hook, over the panel column and over a list.

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "lab/shell/hover.h"
#include "lab/shell/layout.h"
#include "lab/shell_windows/lab_controls.h"
#include "lab/shell_windows/wheel_hook.h"
#include "window_fixture.h"

namespace {

class LabWheel : public LabWindow {
 protected:
  void SetUp() override {
    LabWindow::SetUp();
    w->show();
    PlotsReady = true;
    w->PageButtonClicked(2);
    // The target, correction and post-EQ panels open: the column overflows.
    ParamPanels[3].State = ParamPanels[4].State = ParamPanels[5].State = 1;
    LayoutParamPanels(*w);
    ASSERT_TRUE(ParamScrollShown);
  }
  void Wheel(int dy, int dx = 0) {
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->windowHandle(), &e);
  }
  void HoverOver(const char* name) {
    const lab::RectTw r = w->ScreenRect({name});
    TrackMouseHover(*w, std::int32_t((r.left + r.right) / 2), std::int32_t((r.top + r.bottom) / 2));
  }
  std::int32_t Value() { return w->ScrollValue({"UCvScroll1"}); }
};

TEST_F(LabWheel, OneHookAfterTwoActivationsNoneAfterClose) {
  w->Activate();
  w->Activate();
  EXPECT_EQ(lab::windows::WheelHookCount(), 1);
  HoverOver("FrameParamFix");
  ASSERT_TRUE(WheelTargets.OverPanels);
  Wheel(-120);
  EXPECT_EQ(Value(), 2);  // one step, not one per activation
  Wheel(0, -120);         // a horizontal turn is no wheel step
  EXPECT_EQ(Value(), 2);
  w->Deactivate();
  Wheel(-120);
  EXPECT_EQ(Value(), 2);
  w->Activate();
  w->close();
  EXPECT_EQ(lab::windows::WheelHookCount(), 0);
  Wheel(-120);
  EXPECT_EQ(Value(), 2);
}

TEST_F(LabWheel, OverAnOpenListOfSixRowsTheListScrolls) {
  w->Activate();
  auto* grid = dynamic_cast<lab::windows::GridPlaceholder*>(w->Control("GridAEQMagn"));
  ASSERT_TRUE(grid);
  CorrMagnLast = 5;
  HoverOver("GridAEQMagn");
  ASSERT_TRUE(WheelTargets.OverCorrMagnList);
  Wheel(-120);
  Wheel(-240);
  EXPECT_EQ(grid->scrollSteps, 2);
  EXPECT_EQ(Value(), 0);
  Wheel(120);
  EXPECT_EQ(grid->scrollSteps, 1);
  // Five rows: the column scrolls instead.
  CorrMagnLast = 4;
  HoverOver("GridAEQMagn");
  EXPECT_TRUE(WheelTargets.OverPanels);
  Wheel(-120);
  EXPECT_EQ(Value(), 2);
  EXPECT_EQ(grid->scrollSteps, 1);
}

TEST_F(LabWheel, ScrollingLatchesForOneSecondAndEndsStayPut) {
  w->Activate();
  HoverOver("FrameParamFix");
  QTimer* check = w->Timer("TimerCheckScroll");
  Wheel(120);  // at the top: nothing moves, the latch still starts
  EXPECT_EQ(Value(), 0);
  EXPECT_TRUE(WheelScrolling);
  EXPECT_TRUE(check->isActive());
  EXPECT_EQ(check->interval(), 1000);
  // While latched the list flags stay, even over a list.
  CorrMagnLast = 9;
  HoverOver("GridAEQMagn");
  EXPECT_TRUE(WheelTargets.OverPanels);
  EXPECT_FALSE(WheelTargets.OverCorrMagnList);
  w->TimerCheckScrollTick();
  EXPECT_FALSE(WheelScrolling);
  EXPECT_FALSE(check->isActive());
  HoverOver("GridAEQMagn");
  EXPECT_TRUE(WheelTargets.OverCorrMagnList);
  // At the maximum downward nothing moves.
  HoverOver("FrameParamFix");
  const std::int32_t max = w->ScrollMax({"UCvScroll1"});
  w->SetScrollValue({"UCvScroll1"}, max);
  Wheel(-120);
  EXPECT_EQ(Value(), max);
}

TEST_F(LabWheel, WelcomeAndMeasurePagesIgnoreTheWheel) {
  w->Activate();
  for (std::int16_t page : {0, 1}) {
    w->PageButtonClicked(page);
    WheelTargets.OverPanels = true;
    Wheel(-120);
    EXPECT_EQ(Value(), 0) << page;
    EXPECT_FALSE(WheelScrolling);
  }
}

}  // namespace
