#include "lab/plots_windows/plot_listen_page.h"

#include <limits>

namespace lab::plots::windows {

PlotVariant ListenPageVariant() {
  PlotVariant v;
  v.IrDbScale = 0.005;
  v.IrDbFloor = -200;
  v.TimeZoomOutMax = std::numeric_limits<double>::infinity();
  v.RoundTypedTime = false;
  v.LanguageWarning = false;
  v.ToolbarLeft = 630;
  v.LabelXWidth = 68;
  v.Painting = TracePainting::TopWide;
  v.AreaCaptionUnits = true;
  // Marks of a time or group-delay range without 0 stay inside the picture.
  v.TicksInsideRange = true;
  v.HasSelector = true;
  return v;
}

ListenPagePlot::ListenPagePlot(const PlotVariant& variant, QWidget* parent) : LabPlotWidget(variant, parent) {}

void ListenPagePlot::AttachSelector(UCSelTrace* selector, SelectorHandOver handOver, std::int16_t* selectorPlotIndex) {
  traceSelector_ = selector;
  handOver_ = handOver;
  selectorPlotIndex_ = selectorPlotIndex;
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
