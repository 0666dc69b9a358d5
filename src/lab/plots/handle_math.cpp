/*
 * Converts axis values to picture pixels and back for the plot handles. It keeps no state, so the
 * caller supplies the current axis numbers, and a scale must not be zero where a conversion
 * divides by it.
 */
#include "lab/plots/handle_math.h"

#include <cmath>

namespace lab::plots {

double PlotLog10(double x) {
  if (x == 0) return -10;
  // The negated test also catches NaN, which would pass a plain x < 0.
  if (!(x > 0)) return -10;
  return std::log10(x);
}

double PlotLog2(double x) {
  if (x == 0) return -33;
  if (!(x > 0)) return std::log2(1e-10);
  return std::log2(x);
}

float FreqToPlotX(const FreqAxis& a, double f, double* xPixelScale) {
  float d = 0;
  double scale = xPixelScale ? *xPixelScale : 0;
  if (a.Kind == 0) {
    scale = a.Width * a.FreqLogSpanInv;
    d = float(PlotLog10(f) - a.FreqLogMin);
  } else if (a.Kind == 1) {
    scale = a.Width * a.FreqSpanInv;
    d = float(f - a.FreqMin);
  }
  if (xPixelScale) *xPixelScale = scale;
  // With Width 600, FreqLogMin 1 and FreqLogSpanInv 1/3, 100 Hz lies one decade in at 200 pixels
  // per decade, so column 200.
  return float(std::nearbyint(double(d) * scale));
}

std::optional<double> PlotXToFreq(const FreqAxis& a, double x) {
  if (a.Kind == 0) return std::pow(10.0, x / (a.Width * a.FreqLogSpanInv) + a.FreqLogMin);
  if (a.Kind == 1) return x / (a.Width * a.FreqSpanInv) + a.FreqMin;
  return std::nullopt;
}

FilterScaleOwner FilterScaleFor(const FilterScaleSide& target, const FilterScaleSide& post) {
  const auto qualifies = [](const FilterScaleSide& s) {
    return s.TraceShown && s.LastRow >= 0 && s.Row0Active && s.RowSelected;
  };
  if (qualifies(target)) return FilterScaleOwner::Target;
  if (qualifies(post)) return FilterScaleOwner::PostEq;
  return FilterScaleOwner::None;
}

// With mid 300 and step 0.5, a gain of 6 lands at 300 - 6 * 0.5 * 10 = 270, and PlotYToGain turns
// 270 back into 6.
double GainToPlotY(double mid, double step, double gain) { return mid - gain * step * 10; }
double PlotYToGain(double mid, double step, double y) { return (mid - y) / step * 0.1; }

double PercentToPlotY(double H, double percent) {
  // For H = 400 the first term is 300, so 0 % lies at row 300 and 100 % at 300 - 200 = 100.
  return 112.5 * (H * 0.00666666666666667) - percent * (H / 200);
}
double PlotYToPercent(double H, double y) { return (112.5 * (H * 0.00666666666666667) - y) / (H / 200); }

double TimeToPlotX(const TimeAxis& a, double t) { return (t - a.XMin + a.OffsetMs / 1000) * a.Scale; }
double PlotXToTime(const TimeAxis& a, double x) { return a.XMin - a.OffsetMs / 1000 + x / a.Scale; }

double PlotYToLevel(double zeroPixel, double pixelScale, double drawOffset, double y) {
  return (zeroPixel - y - drawOffset * pixelScale) / pixelScale;
}

}  // namespace lab::plots
