/*
 * Declares a plot widget that turns drags on up to twelve band handles into band, frequency and
 * gain values. A drag is spread over PointPressed, PointMoved and PointReleased, which take the
 * band index, so its state lives in members between mouse events. Results leave through the
 * ReceivePEQGenFromPlot signal as 16-bit integers, while the points are placed from doubles.
 */
#pragma once
// The signal generator's plot: its EQ response (GeneratorEqCurve) with one draggable
// point per band; every drag step is reported to the host window, which stores the band
// from the slot's AppImage and redraws.

#include <array>

#include "plots/handle_label.h"
#include "plots/plot_widget.h"
#include "ui/plotcore/drag.h"

namespace plots {

class UCPlotNoiseGen : public PlotWidget {
  Q_OBJECT
 public:
  explicit UCPlotNoiseGen(QWidget* parent = nullptr);

  void SetLabelCursor(std::int16_t value);
  void SetPosCursor(std::int16_t slot, std::int16_t band);
  void SetAllPosCursor(std::int16_t slot);
  void Inizialize(std::int16_t tidx);
  void RefreshPlot(std::int16_t tidx);

  bool CursorOn() const { return cursorOn_; }
  // band must be 0..11, the range of points_. Entries start as null, so there is no label to use
  // until one has been stored for that band.
  HandleLabel* BandPoint(int band) const { return points_[static_cast<std::size_t>(band)]; }
  QRect CursorRect() const { return {36, 1, 57, 20}; }
  const QString& CursorCaption() const { return cursorCaption_; }
  const HandleDrag& Drag() const { return drag_; }

 signals:
  void ReceivePEQGenFromPlot(std::int16_t band, std::int16_t frequency, std::int16_t gainStep,
                             bool fSendDevice);

 protected:
  void DrawContent() override;
  void AxisChanged(int kind) override;
  void PaintExtras(QPainter& p) override;
  void PicPressed(QPointF pos, Qt::MouseButton b) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // One drag position in the integer form of ReceivePEQGenFromPlot, in the same order: band,
  // frequency, gain.
  struct Step {
    std::int16_t band, freq, gain;
  };
  void PlaceBandPoint(int band, double gain, double freq);
  void ReplaceBandPoints();
  bool BandValues(int band, double& gain, double& freq, bool& bypassed) const;
  void PointPressed(int band, QPointF pos);
  void PointMoved(int band, QPointF pos);
  void PointReleased(int band);
  void ShowPointReadout();

  std::array<HandleLabel*, 12> points_{};
  std::int16_t slot_ = 0;
  bool cursorOn_ = false;
  double h_ = 4;
  HandleDrag drag_;
  double upperRow_ = 0, lowerRow_ = 0;
  double pointFreq_ = 0, pointGain_ = 0;
  QString cursorCaption_ = QStringLiteral("CURSOR");
  plotcore::DragCoalescer<Step> raise_;
};

}  // namespace plots
