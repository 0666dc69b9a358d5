#pragma once
// The LISTEN page's plots (listen and verify) on the plot core: a trace selector in the
// picture's top right that exchanges the current view's rows through its family's
// hand-over. Their shared variant knobs are lab::plots::ListenPageVariant.

#include <cstdint>

#include "lab/plots/listen_page.h"
#include "lab/plots_windows/plot_widget.h"
#include "lab/plots_windows/sel_trace.h"

namespace lab::plots::windows {

// A LISTEN-page plot: the plot core with a trace selector that exchanges the current
// view's rows through its family's hand-over.
class ListenPagePlot : public LabPlotWidget {
 public:
  ListenPagePlot(const PlotVariant& variant, QWidget* parent);

  // The selector's shown flags and order back into view `tplotType`, then a redraw.
  // `nTraceSel` (the selector's top trace) is not needed: the order says it.
  virtual void UpdateTraceOrder(std::int16_t tplotType, std::int16_t nTraceSel);

 protected:
  // Takes the family's selector (a child of `Pic`), its hand-over and the lab-wide index
  // of the plot that used the hand-over last.
  void AttachSelector(UCSelTrace* selector, SelectorHandOver handOver, std::int16_t* selectorPlotIndex);
  // The current view's rows into the hand-over, then the selector loads them.
  void FillSelector() override;

  UCSelTrace* traceSelector_ = nullptr;
  SelectorHandOver handOver_;
  std::int16_t* selectorPlotIndex_ = nullptr;
};

}  // namespace lab::plots::windows
