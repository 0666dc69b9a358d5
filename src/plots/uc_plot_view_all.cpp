#include "plots/uc_plot_view_all.h"

#include "plots/state.h"
#include "plots/uc_plot96.h"
#include "tables/grids.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/plotcore/thinning.h"

namespace plots {

YRange& UCPlotViewAll::ClassRange() {
  static YRange r;
  return r;
}

UCPlotViewAll::UCPlotViewAll(QWidget* parent) : PlotWidget(ViewAllVariant(), &ClassRange(), parent) {}

void UCPlotViewAll::Inizialize(std::int16_t tidx) {
  engine_.ready = false;
  slot_ = tidx;
  SetLine(false, 0, lineColour_);
  HideReadout();
  engine_.Setup();
  ArrangePlot();
  RefreshZoomButtons();
}

void UCPlotViewAll::RefreshPlot(std::int16_t tidx) {
  slot_ = tidx;
  RefreshTypeCaption();
  RefreshToolTips();
  RedrawPlot();
}

void UCPlotViewAll::DrawContent() {
  const bool phase = engine_.plotView == 1;
  std::vector<QPoint> pts, thin;
  for (std::size_t ch = 0; ch < 12; ++ch) {
    if (ViewAllShown[ch] == 0) continue;
    const auto& values = phase ? ViewAllPhase[ch] : ViewAllMagnitude[ch];
    // A channel that cannot be drawn is skipped alone; the later ones still show.
    if (LogFreqGrid.empty() || !engine_.TracePoints(LogFreqGrid, values, phase, pts)) continue;
    plotcore::ThinTracePoints(pts, engine_.Variant().dropFarLeft, thin);
    DrawPolyline(pic_->Surface().Kept(), thin, ui::ColorFromBgr(static_cast<std::uint32_t>(TraceColours[ch])), 2);
  }
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_plot_view_all.cpp"
