/*
 * Holds the state that the editors share with the window: the panel record, the installed views
 * and the drag flags. ForPlots reaches the installed plots, and PanelChanged reports a changed
 * record.
 */
#include "lab/params/views.h"

#include "lab/params/state.h"
#include "lab/shell/state.h"
#include "ui/common/hook.h"

namespace lab::params {

ParamPanel Panel;
ParamViewSet Views;
bool SegDragActive = false;
bool SmoothMagnDragActive = false;
bool SmoothPhaseDragActive = false;

void ForPlots(const std::function<void(CalcPlotHandles&)>& f, int except) {
  for (int i = 0; i < 3; ++i)
    if (i != except && Views.Plots[std::size_t(i)]) f(*Views.Plots[std::size_t(i)]);
}

void PanelChanged() {
  // The frame's wheel handling reads the lists' last rows.
  TargetEqLast = TargetEqBands.LastRow;
  TargetSegLast = TargetSegments.LastRow;
  PostEqLast = PostEqBands.LastRow;
  SmoothMagnLast = SmoothMagnBands.LastRow;
  SmoothPhaseLast = SmoothPhaseBands.LastRow;
  hook::Need(Views.PanelChanged)();
}

}  // namespace lab::params
