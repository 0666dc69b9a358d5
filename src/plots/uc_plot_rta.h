#pragma once
// The analyser window's plot: 61 band bars from RtaBandLevels (dBu) under the grid, and a
// read-out of the band under the pointer.

#include <array>

#include "plots/plot_widget.h"

namespace plots {

class UCPlotRTA : public PlotWidget {
  Q_OBJECT
 public:
  explicit UCPlotRTA(QWidget* parent = nullptr);

  // Refreshes the read-out from the current band while a button is held.
  void PrintFreqGain();
  void Inizialize(std::int16_t tidx);
  void RefreshPlot(std::int16_t tidx);

  static YRange& ClassRange();

  // Band edges in Hz and in decades right of 20 Hz.
  std::array<float, 61> BandLowerHz{}, BandUpperHz{}, BandLowerPos{}, BandUpperPos{};
  std::int16_t ReadoutBand = 0;
  float ReadoutFreq = 0;

  // The read-out text of a pointer position (clamped), "" on the plot's edge.
  QString PrintFreqBand(double x, double y);

 protected:
  void PaintUnderGrid() override;
  void DrawContent() override { PrintFreqGain(); }
  void PicPressed(QPointF pos, Qt::MouseButton b) override;
  QString Readout(double x, double y) override { return PrintFreqBand(x, y); }

 private:
  void BuildBandEdges();
  void PaintBandBar(int b, float baseRow);
  QString BandText() const;
  std::int16_t slot_ = 0;
};

}  // namespace plots
