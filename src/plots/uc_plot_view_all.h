#pragma once
// The View All window's plot: the twelve channel responses of one device from
// ViewAllMagnitude / ViewAllPhase, those with ViewAllShown set, in the channel colours.

#include "plots/plot_widget.h"

namespace plots {

class UCPlotViewAll : public PlotWidget {
  Q_OBJECT
 public:
  explicit UCPlotViewAll(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tidx);
  void RefreshPlot(std::int16_t tidx);
  std::int16_t DeviceSlot() const { return slot_; }

  // The zoom range every View All plot shares.
  static YRange& ClassRange();

 protected:
  void DrawContent() override;

 private:
  std::int16_t slot_ = 0;
};

}  // namespace plots
