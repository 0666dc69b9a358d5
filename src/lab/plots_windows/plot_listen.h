#pragma once
// The listen plot of the lab's LISTEN page: the stored ZOV's curves on one of five views,
// several traces per view chosen and ordered in its trace selector, the layout of every
// view kept in two files per plot; the shared plot core with the listen ranges.

#include <QLabel>
#include <QPointer>
#include <array>
#include <cstdint>

#include "lab/plots_windows/plot_listen_page.h"
#include "lab/plots_windows/sel_trace_listen.h"

namespace lab::plots::windows {

class UCPlotListen : public ListenPagePlot {
 public:
  explicit UCPlotListen(QWidget* parent = nullptr);

  // Sizes the trace tables; the order from this plot index's positions file, or the defaults.
  void InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) override;
  // Trace ix of view nTypePlot has data, drawn in its view's table colour.
  void AddCurve_Listen(std::int16_t ix, std::int16_t nTypePlot);
  void RefreshColorCurve();
  // The selector's flags and order back into view tplotType, a redraw, and the layouts
  // saved in the next event-loop turn (a burst of clicks saves once).
  void UpdateTraceOrder(std::int16_t tplotType, std::int16_t nTraceSel) override;

  // The layout files of plot index idx.
  bool SavePlotPosTraces(int idx);
  bool SavePlotTraces(int idx);
  // The positions file into LoadedTraceOrder; false when there is none.
  bool LoaPlotPosTracesListen(int idx);
  // The shown flags from the file, else the defaults; the selector's ticks follow.
  bool LoaPlotTraces(int idx);
  void ReInitPosTrace(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g);

  void FlagPlotCurve(bool enable);
  void RefreshPlotTracke() {}

  UCSelTraceListen* UCSelTraceListen1 = nullptr;
  QLabel* ImageSelAudio = nullptr;
  bool PlotCurveFlag = false;
  // Positions last read from the file (the core keeps them).
  std::array<std::vector<std::int16_t>, 5>& LoadedTraceOrder;

  // Layout saves run so far (tests and benchmarks).
  static int LayoutSaves;

 protected:
  void OnInitPlot() override { PlotCurveFlag = false; }
};

// Installs the listen plots into the lab window's control factory, the stored-plot calls
// of the LISTEN page (family 0), the layout saving and loading, the recolouring, the
// layout reset and the settings window, each chained before what was installed.
void InstallListenPlots();
// The listen plots the factory made, by plot index.
extern std::array<QPointer<UCPlotListen>, 3> ListenPlots;

}  // namespace lab::plots::windows
