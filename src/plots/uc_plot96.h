#pragma once
// The FIR plug-in window's plot: one trace, magnitude or phase, on the frequency points
// the window gives at set-up. A view change is signalled to the window (ViewChanged),
// which shows its latency option in the phase view.

#include <span>
#include <vector>

#include "plots/plot_widget.h"

namespace plots {

class UCPlot96 : public PlotWidget {
  Q_OBJECT
 public:
  explicit UCPlot96(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tidx, std::span<const float> myfreq);
  void RefreshPlot(std::int16_t tidx, std::span<const float> myMod, std::span<const float> myPh);

  std::int16_t Slot() const { return slot_; }
  const std::vector<float>& LogPositions() const { return logPos_; }

 protected:
  void DrawContent() override;
  void PicPressed(QPointF pos, Qt::MouseButton b) override;
  QString Readout(double x, double y) override;

 private:
  std::int16_t slot_ = 0;
  std::vector<float> freqs_, logPos_, magnitude_, phase_;
};

// The trace colour of a slot: PlotColours[SelectedChannel[slot]]; false when the slot or
// its channel is out of range.
bool SlotTraceColour(std::int16_t slot, QColor& colour);

// Draws a thinned polyline on the kept image (aliased, `width` pixels).
void DrawPolyline(QImage& kept, const std::vector<QPoint>& pts, QColor colour, int width);

}  // namespace plots
