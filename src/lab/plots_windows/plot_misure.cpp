/*
 * Gives the measurement plot its named access to the core model's state and registers it with the
 * control factory and the result refresh.
 */
#include "lab/plots_windows/plot_misure.h"

#include "lab/results/results.h"

namespace lab::plots::windows {

// Each member is a reference into Model, so a write through it changes the core at once and no
// second copy can drift apart.
UCPlotMisure::UCPlotMisure(QWidget* parent)
    : LabPlotWidget(MeasurePlotVariant(), parent),
      LinFlag(Model.XLinear),
      HistTime(Model.UndoTime),
      HistMagn(Model.UndoMagn),
      HistUnwrap(Model.UndoUnwrap),
      HistGroupDly(Model.UndoGroupDly),
      CurveTable(Model.CurveSlots),
      CurveLastIndex(Model.TraceUpper),
      YZoomMode(Model.YZoomMode),
      YShiftMode(Model.YShiftMode),
      MagnOffset(Model.ShiftMagnDb),
      UnwrapOffset(Model.ShiftUnwrapDeg),
      GroupDlyOffset(Model.ShiftGroupDlyMs),
      TimeOffset(Model.ShiftTimeMs),
      LastShiftStep(Model.ShiftDelta),
      MouseDragging(Model.MouseDragging) {}

std::array<QPointer<UCPlotMisure>, 3> MisPlots;

void InstallMisPlots() {
  InstallPlotMaker(PlotFamily::Measure, [](int index, QWidget* parent) -> LabPlotWidget* {
    // The lab window's set-up: index, one curve per view, InitPlot, then the view.
    auto* plot = new UCPlotMisure(parent);
    plot->setUcPlotIdx(std::int16_t(index));
    // Upper index 0 leaves trace 0 as the one trace of each view.
    plot->InitCurve(0, 0, 0, 0, 0);
    plot->InitPlot(std::int16_t(index), 0, false);
    plot->setUcPlotType(std::int16_t(index));
    MisPlots[std::size_t(index)] = plot;
    return plot;
  });
  // The lookup runs at each call, so a plot made later is found and a deleted one gives null.
  // InstallResultPlotFamily checks the index first.
  InstallResultPlotFamily(kMisPlots, [](int i) -> LabPlotWidget* { return MisPlots[std::size_t(i)].data(); });
}

}  // namespace lab::plots::windows
