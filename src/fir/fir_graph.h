#pragma once
// The FIR windows' graph as functions on data: the mapping of each view, its grid and
// labels, the curve's points and the readout under the mouse. 10 Hz lies on x = 0,
// 40000 Hz on x = W; the value 0 of the plot on H / 2.

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "fir/fir_curves.h"

namespace fir {

struct GraphState {
  std::int16_t View = 0;       // 0 magnitude, 1 phase, 2 group delay
  std::int16_t PhaseMode = 0;  // 0 wrapped, 1 unwrapped
  std::int16_t ScaleX = 1;     // phase view: 0 linear, 1 logarithmic
  std::int16_t Zoom = 2;       // unwrapped range 0..2
  std::int16_t RemoveLatency = 0;
};

// Scales of the frame drawn last; the group-delay scale and the phase offset change only
// with a frame of their own view.
struct GraphMapping {
  double ScaleX = 0, ZeroY = 0, ScaleMag = 0, ScalePhase = 0, GdScale = 0;
  std::int32_t PhaseOffset = 0;
};

struct GraphLabel {
  bool Visible = true;
  QString Text;
  double Pos = 0;  // centre: x of a frequency label, y of a value label
};

struct GraphFrame {
  std::vector<double> HLines;  // y of the horizontal grid lines
  std::vector<double> VLines;  // x of the vertical grid lines
  std::array<GraphLabel, 11> Freq;
  std::array<GraphLabel, 7> Value;
};

// The frame of the view; writes the view's scales into `m` and the globals PlotScaleX,
// PlotZeroY, PlotScaleMag, PlotScalePhase. `inset` is how far inside the right edge the
// 40 kHz line lies (one pixel). An unknown view gives an empty frame.
GraphFrame DrawGraphFrame(const GraphState& s, double w, double h, GraphMapping& m, double inset = 1.0);

// The curve of the view as polylines; a point below the start frequency that the view
// plots alone is a run of one point. Group delay starts at `gdStartHz` (20 Hz in the input
// window, 10 Hz in the output one); magnitude and phase at 10 Hz.
std::vector<std::vector<QPointF>> CurvePolylines(const GraphState& s, const GraphMapping& m, const FirCurves& c,
                                                 double gdStartHz);

// The readout text at (x, y), clamped into the picture: "-6.5dB; 123.5Hz".
QString GraphReadout(const GraphState& s, const GraphMapping& m, double w, double h, double x, double y);

}  // namespace fir
