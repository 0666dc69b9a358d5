/*
 * Finds what lies under the cursor by rectangle tests and lets the wheel act on the result.
 * TrackMouseHover writes WheelTargets and MouseWheel reads them later, so a wheel message follows
 * the last hover step and not its own coordinates. A wheel step on a column sets WheelScrolling,
 * which freezes the list tests until CheckScrollTick clears it. PanelColumnRect and PlotRect are
 * shared, so each must be measured just before it is tested.
 */
#include "lab/shell/hover.h"

#include <cmath>
#include <exception>

#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "ui/common/hook.h"

using namespace lab;

RectTw PanelColumnRect;
RectTw PlotRect;

namespace {

// Each step of the hover and wheel handlers traps its own failure.
template <typename F>
void Step(F&& f) {
  // Whatever `f` wrote before it threw stays written, so the order of assignments inside a step
  // matters.
  try {
    f();
  } catch (const std::exception&) {
  }
}

void ColumnRect(LabForm& f, const char* fix) {
  const RectTw r = f.ScreenRect({fix});
  PanelColumnRect = {std::round(r.left), std::round(r.top), std::round(r.right + 320),
                     std::round(r.bottom)};
}

void PlotRectOf(LabForm& f, const char* family, std::int16_t index) {
  if (index > PlotCountForLayout() || index < 0) return;
  PlotRect = f.ScreenRect({family, index});
}

bool OverGrid(LabForm& f, const char* grid, std::int32_t x, std::int32_t y) {
  return f.ScreenRect({grid}).Contains(x, y);
}

// The scrollable lists of the ZOV page in the order the hover step and the wheel take them.
struct ListEntry {
  // A member pointer, so one loop can set and test each list's flag in WheelTargets.
  bool WheelTargetFlags::*flag;
  const char* grid;
  const char* innerFrame;  // must be visible; nullptr for a list placed in its panel
  // Index of the FrameParam panel whose height decides whether the list counts.
  int panel;
  // Points at the live variable, so every hover step sees the list's present value.
  std::int16_t* last;
  bool (*hit)(LabForm&, std::int32_t, std::int32_t);
};
// Order is priority: when several flags are set, the first entry wins in both the hover step and
// the wheel.
const ListEntry kZovLists[8] = {
    {&WheelTargetFlags::OverCorrMagnList, "GridAEQMagn", "FrameMagn", 4, &CorrMagnLast, IsOverGridAEQMagn},
    {&WheelTargetFlags::OverCorrPhaseList, "GridAEQPhase", "FramePhase", 4, &CorrPhaseLast, IsOverGridAEQPhase},
    {&WheelTargetFlags::OverIirBandList, "GridIIRAeq", "FrameIir", 4, &IirBandLast, IsOverGridIIRAeq},
    {&WheelTargetFlags::OverPostEqList, "GridEQpostTarget", nullptr, 5, &PostEqLast, IsOverGridEQpostTarget},
    {&WheelTargetFlags::OverTargetEqList, "GridEQTarget", nullptr, 3, &TargetEqLast, IsOverGridEQTarget},
    {&WheelTargetFlags::OverTargetSegList, "GridTargetSeg", nullptr, 3, &TargetSegLast, IsOverGridTargetSeg},
    {&WheelTargetFlags::OverSmoothMagnList, "GridSmoothMagn", nullptr, 2, &SmoothMagnLast, IsOverGridSmoothMagn},
    {&WheelTargetFlags::OverSmoothPhaseList, "GridSmoothPhase", nullptr, 2, &SmoothPhaseLast, IsOverGridSmoothPhase},
};

// The session list's flag belongs to page 3 and is left alone.
void ClearZovFlags() {
  WheelTargets.OverPanels = false;
  for (const ListEntry& e : kZovLists) WheelTargets.*e.flag = false;
}

void HidePlotsOutside(LabForm& f, const char* family, void (*measure)(LabForm&, std::int16_t),
                      std::int32_t x, std::int32_t y) {
  for (std::int16_t i = 0; i < 3; ++i)
    Step([&] {
      // Each plot is measured and tested in its own step, so a failure on one does not keep the
      // others from being handled.
      measure(f, i);
      if (!PlotRect.Contains(x, y)) f.HidePlotReadout({family, i});
    });
}

// One wheel step of a page's column: two scroll units up or down, within 0..ucmMax.
void WheelColumn(LabForm& f, const char* bar, void (*layout)(LabForm&), bool upward) {
  if (!f.Visible({bar}) || !WheelTargets.OverPanels) return;
  // Done before the range checks, so turning the wheel at either end of the bar also holds the
  // current target.
  f.RestartCheckScroll();
  WheelScrolling = true;
  std::int32_t v = f.ScrollValue({bar});
  const std::int32_t max = f.ScrollMax({bar});
  if (upward) {
    if (v <= 0) return;
    // Clamped, so the end is always reached: 1 goes to 0, and downward with a maximum of 100, 99
    // goes to 100.
    v = v - 2 < 0 ? 0 : v - 2;
  } else {
    if (v >= max) return;
    v = v + 2 > max ? max : v + 2;
  }
  f.SetScrollValue({bar}, v);
  layout(f);
}

}  // namespace

void GetMeasurePanelRect(LabForm& f) { ColumnRect(f, "FrameParamFixMis"); }
void GetAeqPanelRect(LabForm& f) { ColumnRect(f, "FrameParamFix"); }
void GetListenPanelRect(LabForm& f) { ColumnRect(f, "FrameParamFixListen"); }
void GetMeasurePlotRect(LabForm& f, std::int16_t index) { PlotRectOf(f, "UCPlotMis", index); }
void GetCalcPlotRect(LabForm& f, std::int16_t index) { PlotRectOf(f, "UCPlot1", index); }
void GetListenPlotRect(LabForm& f, std::int16_t index) {
  PlotRectOf(f, ShowVerifyPlots != 0 ? "UCPlotVerify1" : "UCPlotListen1", index);
}
bool IsOverGridAEQMagn(LabForm& f, std::int32_t x, std::int32_t y) { return OverGrid(f, "GridAEQMagn", x, y); }
bool IsOverGridAEQPhase(LabForm& f, std::int32_t x, std::int32_t y) { return OverGrid(f, "GridAEQPhase", x, y); }
bool IsOverGridIIRAeq(LabForm& f, std::int32_t x, std::int32_t y) { return OverGrid(f, "GridIIRAeq", x, y); }
bool IsOverGridEQpostTarget(LabForm& f, std::int32_t x, std::int32_t y) {
  return OverGrid(f, "GridEQpostTarget", x, y);
}
bool IsOverGridEQTarget(LabForm& f, std::int32_t x, std::int32_t y) { return OverGrid(f, "GridEQTarget", x, y); }
bool IsOverGridTargetSeg(LabForm& f, std::int32_t x, std::int32_t y) { return OverGrid(f, "GridTargetSeg", x, y); }
bool IsOverGridSmoothMagn(LabForm& f, std::int32_t x, std::int32_t y) {
  return OverGrid(f, "GridSmoothMagn", x, y);
}
bool IsOverGridSmoothPhase(LabForm& f, std::int32_t x, std::int32_t y) {
  return OverGrid(f, "GridSmoothPhase", x, y);
}
bool IsOverGridTabSession(LabForm& f, std::int32_t x, std::int32_t y) {
  return OverGrid(f, "GridTabSession", x, y);
}

void TrackMouseHover(LabForm& f, std::int32_t x, std::int32_t y) {
  // Stored even when the rest is skipped, before the plots are ready or on page 0.
  CursorTwipsX = x;
  CursorTwipsY = y;
  if (!PlotsReady || WizardPage == 0) return;
  // Reads PanelColumnRect at the moment of the call, so the page's rectangle must be measured
  // first.
  auto outside = [&] { return !PanelColumnRect.Contains(x, y); };
  switch (WizardPage) {
    case 1:
      Step([&] {
        GetMeasurePanelRect(f);
        WheelTargets.OverPanels = !outside();
      });
      HidePlotsOutside(f, "UCPlotMis", GetMeasurePlotRect, x, y);
      break;
    case 2:
      Step([&] {
        GetAeqPanelRect(f);
        if (outside()) {
          ClearZovFlags();
          // Leaves only this step; the plot read-outs below are still handled.
          return;
        }
        // While the column is scrolling, the old flags stand. A list that slides under the cursor
        // therefore does not take the wheel over halfway through.
        if (!WheelScrolling) {
          for (const ListEntry& e : kZovLists)
            Step([&] {
              // The list counts only with its frame showing, its panel higher than 500 and a last
              // value of at least 5; at 4 the wheel stays with the column.
              const bool counts = (!e.innerFrame || f.Visible({e.innerFrame})) &&
                                  f.Get({"FrameParam", e.panel}, Prop::Height) > 500 && *e.last > 4;
              WheelTargets.*e.flag = counts && e.hit(f, x, y);
            });
        }
        // The winner is picked before ClearZovFlags wipes the flags it is chosen from. Afterwards
        // either one list or the column is the target, so one wheel message does not scroll both.
        const ListEntry* winner = nullptr;
        for (const ListEntry& e : kZovLists)
          if (WheelTargets.*e.flag) {
            winner = &e;
            break;
          }
        ClearZovFlags();
        if (winner)
          WheelTargets.*winner->flag = true;
        else
          WheelTargets.OverPanels = true;
      });
      HidePlotsOutside(f, "UCPlot1", GetCalcPlotRect, x, y);
      break;
    case 3:
      Step([&] {
        GetListenPanelRect(f);
        if (outside()) {
          WheelTargets.OverPanels = WheelTargets.OverSessionList = false;
          return;
        }
        if (!WheelScrolling) {
          // Cleared first so that a test that throws leaves the list untargeted.
          WheelTargets.OverSessionList = false;
          WheelTargets.OverSessionList = f.Get({"FrameParamListen", 1}, Prop::Height) > 500 &&
                                         SessionFileLast > 4 && IsOverGridTabSession(f, x, y);
        }
        WheelTargets.OverPanels = !WheelTargets.OverSessionList;
      });
      // The family must be chosen as in GetListenPlotRect, or one plot would be measured and
      // another one's read-out hidden.
      HidePlotsOutside(f, ShowVerifyPlots != 0 ? "UCPlotVerify1" : "UCPlotListen1", GetListenPlotRect,
                       x, y);
      break;
    default:
      break;
  }
}

void MouseWheel(LabForm& f, std::int32_t, std::int32_t Rotation, std::int32_t, std::int32_t) {
  const bool upward = Rotation >= 0;
  // Rows move one at a time, negative for upward, however large Rotation is.
  const int step = upward ? -1 : 1;
  if (WizardPage == 2) {
    Step([&] { WheelColumn(f, "UCvScroll1", LayoutParamPanels, upward); });
    Step([&] {
      for (const ListEntry& e : kZovLists)
        if (WheelTargets.*e.flag) {
          f.GridScroll({e.grid}, step);
          break;
        }
    });
  } else if (WizardPage == 3) {
    Step([&] { WheelColumn(f, "UCvScrollListen", LayoutParamPanelsListen, upward); });
    Step([&] {
      if (WheelTargets.OverSessionList) f.GridScroll({"GridTabSession"}, step);
    });
  }
}

// Ends the hold set by WheelColumn; the next hover step tests the lists afresh.
void CheckScrollTick() { WheelScrolling = false; }

void MouseDisplayTick(LabForm& f, std::int32_t x, std::int32_t y) {
  Step([&] { TrackMouseHover(f, x, y); });
  if (WizardPage == 3) {
    // Counts 1 to 5 and fires on 5, on page 3 only. The reset comes before the hook, so a failing
    // check waits another five ticks.
    if (++ListenCheckTicks > 4) {
      ListenCheckTicks = 0;
      Step([&] { hook::Need(Hooks.CheckAeqAgainstDevice)(); });
    }
    if (VerifyAvailable)
      Step([&] {
        const Ctl button{"UCBtnAsio", 3};
        f.SetMousePointer(button, f.ButtonEnabled(button) ? 99 : 0);
      });
  }
  if (ReloadRequested) {
    Step([&] { hook::Need(Hooks.ApplyDeviceHandoff)(); });
    // Cleared after the hook, so the two change flags are still set while it runs. A hook that
    // throws a standard exception also ends here and is not retried on each tick.
    ReloadRequested = ReloadBypassChanged = ReloadModeChanged = false;
  }
}
