#pragma once
// The coordinate rules every handle of the calculation plot shares: frequency to column on
// the view's axis (and back), gain on the fixed filter scale, percent on the correction
// scale, time on the IR view. Pure functions on the axis numbers the plot holds.

#include <optional>

namespace lab::plots {

// log10 and log2 that never fail: 0 gives -10 (-33), a negative value log(1e-10).
double PlotLog10(double x);
double PlotLog2(double x);

// The frequency axis of the current view: kind 0 logarithmic, 1 linear, others none.
struct FreqAxis {
  int Kind = 0;
  double Width = 0;  // picture width in pixels
  double FreqMin = 10, FreqSpanInv = 0, FreqLogMin = 1, FreqLogSpanInv = 0;
};

// Column of frequency f, a whole pixel (halves to even). `xPixelScale` receives the pixels
// per unit of the axis (left as it is for an axis of another kind).
float FreqToPlotX(const FreqAxis& a, double f, double* xPixelScale = nullptr);
// Frequency at column x, unrounded; nothing on an axis of another kind.
std::optional<double> PlotXToFreq(const FreqAxis& a, double x);

// Whose filter scale the magnitude view shows. A side qualifies while its trace is shown,
// its list has rows, its row 0 is active and one of its rows is selected; the target wins.
struct FilterScaleSide {
  bool TraceShown = false;
  int LastRow = -1;
  bool Row0Active = false;
  bool RowSelected = false;
};
enum class FilterScaleOwner { None, Target, PostEq };
FilterScaleOwner FilterScaleFor(const FilterScaleSide& target, const FilterScaleSide& post);

// The filter scale: 0 dB at `mid`, `step` pixels per 0.1 dB.
double GainToPlotY(double mid, double step, double gain);
double PlotYToGain(double mid, double step, double y);

// The correction scale of a picture H pixels high: 0 % at 3/4 H, 100 % at 1/4 H.
double PercentToPlotY(double H, double percent);
double PlotYToPercent(double H, double y);

// The IR time view: X min of the range (s), the display offset (ms), pixels per second.
struct TimeAxis {
  double XMin = 0, OffsetMs = 0, Scale = 0;
};
double TimeToPlotX(const TimeAxis& a, double t);
double PlotXToTime(const TimeAxis& a, double x);

// Level (dB above the display offset) of a row y on the magnitude axis.
double PlotYToLevel(double zeroPixel, double pixelScale, double drawOffset, double y);

}  // namespace lab::plots
