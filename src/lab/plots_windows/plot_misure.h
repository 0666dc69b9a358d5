#pragma once
// The measurement plot of the lab's measurement page: the measured IR on one of five
// views, one curve per view, no selector and no handles; the shared plot core with the
// measurement ranges.

#include <QPointer>
#include <array>
#include <cstdint>
#include <vector>

#include "lab/plots_windows/plot_widget.h"

namespace lab::plots::windows {

class UCPlotMisure : public LabPlotWidget {
 public:
  explicit UCPlotMisure(QWidget* parent = nullptr);

  // The plot's state under its own names (the core's fields).
  std::array<std::int16_t, 5>& LinFlag;
  RangeHistory& HistTime;
  RangeHistory& HistMagn;
  RangeHistory& HistUnwrap;
  RangeHistory& HistGroupDly;
  std::array<std::vector<CurveSlot>, 5>& CurveTable;
  std::array<std::int16_t, 5>& CurveLastIndex;
  bool& YZoomMode;
  bool& YShiftMode;
  double& MagnOffset;
  double& UnwrapOffset;
  double& GroupDlyOffset;
  double& TimeOffset;
  double& LastShiftStep;
  bool& MouseDragging;
};

// Installs the measurement plots into the lab window's control factory and the result
// refresh's plot calls (family 1), each chained before what was installed.
void InstallMisPlots();
// The measurement plots the factory made, by plot index.
extern std::array<QPointer<UCPlotMisure>, 3> MisPlots;

}  // namespace lab::plots::windows
