#pragma once
// The verify plot of the LISTEN page: the channel's response before the correction (as
// stored in the ZOV file shown), after it (measured again with the correction in the
// device) and as the engine predicted it, on one of five views, with its selector.

#include <QPointer>
#include <array>
#include <cstdint>
#include <vector>

#include "lab/plots_windows/plot_listen_page.h"
#include "lab/plots_windows/sel_trace_verify.h"

namespace lab::plots::windows {

// The verify family: its ranges, trace map and tables, menu owner 3, no menu check, the
// lin/log and box tips naming their axis and unit, Zoom All over the six arrays of a view.
const PlotVariant& VerifyPlotVariant();

class UCPlotVerify : public ListenPagePlot {
 public:
  explicit UCPlotVerify(QWidget* parent = nullptr);

  // Trace `ix` of view `nTypePlot` has data: drawable in its table colour from now on.
  void AddCurve_Verify(std::int16_t ix, std::int16_t nTypePlot);
  // Colours again from the tables, the selector reloaded, a redraw.
  void RefreshColorCurve();
  // Nothing to do for this plot (kept for the lab window's calls).
  void RefreshPlotTracke() {}
  void FlagPlotCurve(bool) {}

  UCSelTraceVerify* UCSelTraceVerify1 = nullptr;

  // The plot's state under its own names (the core's fields).
  std::array<std::int16_t, 5>& LinScaleByView;
  std::array<std::int16_t, 5>& TraceUpper;
  std::array<std::vector<TraceRecord>, 5>& TraceTables;
  std::array<std::vector<CurveSlot>, 5>& CurveTables;
  std::array<std::vector<std::int16_t>, 5>& TraceOrder;
  RangeHistory& UndoStackTime;
  RangeHistory& UndoStackMagn;
  RangeHistory& UndoStackUnwrap;
  RangeHistory& UndoStackGroupDly;
  bool& YZoomMode;
  bool& YShiftMode;
  bool& AreaDragActive;
  double& ShiftTime;
  double& ShiftMagn;
  double& ShiftUnwrap;
  double& ShiftGroupDly;
  double& ShiftStep;
  double& PicWidth;
  double& PicHeight;
  double& PlotXScale;
  double& PlotYScale;
  double& PlotYZero;
  double& PlotYShift;
  double& XLinMin;
  double& XLinSpan;
  double& XLinScale;
  double& XLogMin;
  double& XLogSpan;
  double& XLogScale;
};

// Installs the verify plots into the lab window's control factory, the LISTEN page's
// verify calls (lab::files::StoredPlots, family 1) and the recolouring, each chained
// before what was installed.
void InstallVerifyPlots();
// The verify plots the factory made, by plot index.
extern std::array<QPointer<UCPlotVerify>, 3> VerifyPlots;

}  // namespace lab::plots::windows
