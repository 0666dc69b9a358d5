/*
 * Moves trace rows between the plot model and a trace selector through the hand-over: FillSelector
 * copies the current view's records and order out, and UpdateTraceOrder takes the edited rows back
 * and redraws. AttachSelector must come before either of them.
 */
#include "lab/plots_windows/plot_listen_page.h"

namespace lab::plots::windows {

ListenPagePlot::ListenPagePlot(const PlotVariant& variant, QWidget* parent) : LabPlotWidget(variant, parent) {}

void ListenPagePlot::AttachSelector(UCSelTrace* selector, SelectorHandOver handOver, std::int16_t* selectorPlotIndex) {
  traceSelector_ = selector;
  handOver_ = handOver;
  selectorPlotIndex_ = selectorPlotIndex;
  // The view the selector reports is ignored in favour of the plot's current one. The call is
  // virtual, so a subclass can add work such as saving layouts.
  selector->UpdateTraceList = [this](std::int16_t, std::int16_t tsel) { UpdateTraceOrder(Model.ucPlotType, tsel); };
  selector->hide();
  Selector = selector;
}

void ListenPagePlot::FillSelector() {
  const int v = Model.ucPlotType;
  if (!traceSelector_ || v < 0 || v > 4) return;
  if (selectorPlotIndex_) *selectorPlotIndex_ = Model.ucPlotIdx;
  *handOver_.Records = Model.TraceTable[std::size_t(v)];
  *handOver_.Order = Model.TraceOrder[std::size_t(v)];
  *handOver_.First = Model.TraceAtPosition(0);
  // The trace at position 0 goes to the top row: the order stays as it is.
  traceSelector_->InizializeTraceSelector(Model.ucPlotIdx, std::int16_t(v));
}

void ListenPagePlot::UpdateTraceOrder(std::int16_t tplotType, std::int16_t) {
  Model.UpdateTraceOrder(tplotType, *handOver_.Records, *handOver_.Order);
  RedrawPlot();
}

}  // namespace lab::plots::windows
