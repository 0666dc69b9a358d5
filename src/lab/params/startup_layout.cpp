/*
 * Prepares the lab window's page in two passes, with the restoring of the parameters between them.
 * The first pass needs only the form; the second reads ViewState.PlotCountIndex and the last rows
 * of the EQ lists, so these must be settled before it runs. Plots are initialised before the plot
 * count is applied and before cursors are switched on, and the start ranges of the LISTEN and
 * verify plots come last.
 */
#include "lab/params/startup_layout.h"

#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/results/listen_arrays.h"
#include "lab/shell/form.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "ui/common/hook.h"

namespace lab::params {

StartLayoutViews StartLayout;

void SetStartRanges(const StartRanges& r) {
  // The shared X limits are written first because the time record of each plot copies them below;
  // with no pointer set, the same 0.1 and -0.1 are used directly.
  if (r.TimeXMax) *r.TimeXMax = 0.1;
  if (r.TimeXMin) *r.TimeXMin = -0.1;
  for (std::size_t p = 0; p < 3; ++p) {
    for (PlotRanges* v : {r.Unwrap, r.GroupDly})
      if (v) {
        (*v)[p].YMinOriginal = -180;
        (*v)[p].YMaxOriginal = 180;
      }
    if (r.Time) {
      (*r.Time)[p].XMin = r.TimeXMin ? *r.TimeXMin : -0.1;
      (*r.Time)[p].XMax = r.TimeXMax ? *r.TimeXMax : 0.1;
    }
    if (r.Magn) {
      // Magnitude sets the restorable and the shown limits at once, while phase and group delay
      // copy theirs from the originals further down.
      PlotRange& m = (*r.Magn)[p];
      m.YMinOriginal = m.YMin = -15;
      m.YMaxOriginal = m.YMax = 15;
      m.XMin = 10;
      m.XMax = 22000;
    }
    for (PlotRanges* v : {r.Unwrap, r.GroupDly})
      if (v) {
        (*v)[p].YMin = (*v)[p].YMinOriginal;
        (*v)[p].YMax = (*v)[p].YMaxOriginal;
      }
  }
}

void PageSetupFirstHalf() {
  LabForm* f = Views.Form;
  if (!f) return;
  StartPanelWidths(*f);
  for (const char* bar : {"UCvScroll1", "UCvScrollMis"}) {
    // Without an installed initialiser the bar still gets a usable range, 0 to 100, and starts at
    // the top.
    if (StartLayout.InitScroll) {
      StartLayout.InitScroll(bar);
    } else {
      f->SetScrollMax({bar}, 100);
      f->SetScrollValue({bar}, 0);
    }
  }
  // The maximum starts at the low value and the minimum at the high one.
  MagnTraceMax[2] = -20;
  MagnTraceMin[2] = 20;
  UnwrapTraceMax[2] = -180;
  UnwrapTraceMin[2] = 180;
  GroupDlyTraceMax[2] = -30;
  GroupDlyTraceMin[2] = 30;
}

void PageSetupSecondHalf() {
  LabForm* f = Views.Form;
  if (!f) return;
  StartSectionPictures(*f, 2);
  StartSectionPictures(*f, 1);
  auto& plots = StartLayout.Plots;
  for (std::int16_t i = 0; i < 3; ++i)
    for (std::size_t fam = 0; fam < kStartFamilies; ++fam)
      if (StartPlot* p = plots[fam][std::size_t(i)]) {
        // Type 3 holds only while the plot is initialised; the next loop gives each plot its own
        // view, equal to its index.
        p->SetPlotIdx(i);
        p->InitCurve(kStartTraceUppers[fam]);
        p->SetPlotType(3);
        p->InitPlot(i, 0, false);
      }
  // Plot 0 the IR time view, 1 the magnitude, 2 the phase, on every page.
  for (auto& family : plots)
    for (std::int16_t i = 0; i < 3; ++i)
      if (StartPlot* p = family[std::size_t(i)]) p->SetPlotType(i);
  // Runs after every plot is initialised, with the index that step 5 restored or set to 2.
  hook::Need(StartLayout.LoadnPlot)(ViewState.PlotCountIndex);
  ParamScrollShown = true;
  StartPanelRecords(*f, 2);
  LayoutSmoothPanel();
  LayoutTargetPanel();
  LayoutPostPanel();
  LayoutCorrPanel();
  FinishStartColumn(*f, 2);
  // LastRow is -1 for an empty list, so a cursor is shown only if its table has at least one row.
  const bool targetRows = TargetEqBands.LastRow >= 0, postRows = PostEqBands.LastRow >= 0;
  ForPlots([&](CalcPlotHandles& p) {
    if (targetRows) p.SetShowCursor(true);
    if (postRows) p.SetShowCursorPost(true);
  });
  StartPanelRecords(*f, 1);
  FinishStartColumn(*f, 1);
  StartSectionPictures(*f, 3);
  StartPanelRecords(*f, 3);
  FinishStartColumn(*f, 3);
  SetStartRanges({&ListenPlotRangeTime, &ListenPlotRangeUnwrap, &ListenPlotRangeGroupDly, &ListenPlotRangeMagn,
                  &ListenTimeFirst, &ListenTimeLast});
  SetStartRanges({&VerifyPlotRangeTime, &VerifyPlotRangeUnwrap, &VerifyPlotRangeGroupDly, &VerifyPlotRangeMagn,
                  &VerifyTimeMin, &VerifyTimeMax});
}

}  // namespace lab::params
