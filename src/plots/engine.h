#pragma once
// The frequency plot engine shared by every plot control: functions on the plot's own
// state for the layout, the axis scales and labels, the grid of the background bitmap,
// trace points, the value-axis zoom, shift and reset with auto-repeat, and read-outs.
// A variant record holds what differs between the controls.

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/plotcore/axis.h"
#include "ui/plotcore/surface.h"

class QPoint;

namespace plots {

// The magnitude range of a plot; some controls share one per class.
struct YRange {
  float yMin = -30, yMax = 30;
};

struct PlotVariant {
  double xMin = 10, xMax = 40000;
  std::vector<double> gridFreqs;    // vertical grid lines
  std::vector<double> markFreqs;    // labelled frequencies
  QStringList markTexts;
  int hiddenMark = -1;              // a mark that is never shown
  float yMinDefault = -30, yMaxDefault = 30;
  int picLeft = 36, picTop = 24;    // the plot area in the control, pixels
  int buttonLeft = 38, buttonTop = 1;  // the first of the five axis buttons
  int minWidth = 400, minHeight = 200;
  int labelOffset = 2;              // frequency labels: top = pic top + H + height - offset
  bool dropFarLeft = true;          // drop trace points left of x = -20
  bool hasPhaseView = false;        // magnitude/phase menu
  std::int16_t menuCode = -1;       // PopupMenuKind of its menu
  bool fixedPhaseMapping = false;   // ValueToY/YToValue of the phase view on -30..+30
  bool raisedLowLabels = false;     // rows 0, 2, 4 one pixel higher
};

const PlotVariant& FirPlotVariant();
const PlotVariant& GeneratorPlotVariant();
const PlotVariant& ViewAllVariant();
const PlotVariant& RtaVariant();
const PlotVariant& DynEqVariant();

// An axis label as placed: text, position in the control (pixels), shown or not.
struct AxisLabel {
  QString text;
  float left = 0, top = 0;
  bool visible = false;
};

inline constexpr float kValueLabelWidth = 29, kValueLabelHeight = 13;  // 435 x 195 twips
inline constexpr float kFreqLabelWidth = 54, kFreqLabelHeight = 13;    // 810 x 195 twips

// The auto-repeat of a held zoom or shift button.
struct RepeatState {
  int pressedIndex = 0;
  bool zoomHeld = false, shiftHeld = false;
  int count = 0;       // ticks of a held shift, 0..6
  int multiplier = 1;  // of the 2.5 dB shift step, 1..4
};
inline constexpr int kRepeatFirstMs = 300;
inline constexpr int kRepeatNextMs = 100;

class PlotEngine {
 public:
  // `shared` is the class-wide range of the control class, or null for a range of its own.
  PlotEngine(const PlotVariant& variant, YRange* shared);

  const PlotVariant& Variant() const { return variant_; }
  float& YMin() { return range_->yMin; }
  float& YMax() { return range_->yMax; }
  float YMin() const { return range_->yMin; }
  float YMax() const { return range_->yMax; }

  // The set-up of every control: range to its defaults, the X axis, magnitude view,
  // background allowed, labels due. yShift keeps its value.
  void Setup();

  // Sizes the plot area for a container of w x h pixels (at least the variant's minimum):
  // height even, width 4k - 1. Marks the labels due.
  QSize Layout(int w, int h);

  // The scales (always) and, while due, the labels.
  void PlaceAxisLabels();

  double ValueToY(double v) const;
  double YToValue(double y) const;
  double FrequencyToX(double f) const;
  double XToFrequency(double x) const;

  // Palette entries 0 (background), 1 (grid), 2, and 10..21 the trace colours.
  void BuildPalette(plotcore::PlotSurface& s) const;
  // Grid lines into the surface's buffer, palette index 1.
  void RenderGrid(plotcore::PlotSurface& s) const;

  // Trace points of `values` over positions `logPos` (decades above 10 Hz) in the view.
  bool TracePoints(std::span<const float> logPos, std::span<const float> values, bool phase,
                   std::vector<QPoint>& out) const;
  // Row of 0 dB in the shifted view.
  double ShiftedBase() const { return zeroLineY - yShift * pxPerUnit; }

  // One step each; false when refused (a refused shift restarts the acceleration).
  bool ZoomStep(bool zoomIn);
  bool ShiftStep(bool up);
  void ResetAxis();

  // Held buttons: each returns whether the axis changed.
  bool PressZoom(int index);
  bool PressShift(int index);
  bool Tick();
  void ReleaseRepeat();

  // The read-out at a pointer position (clamped in place), "" on the plot's edge:
  // value under the pointer, "dB; " or "Deg; ", frequency, "Hz".
  QString ValueReadout(double& x, double& y) const;

  // State.
  std::int16_t plotView = 0;  // 0 magnitude, 1 phase
  float yShift = 0;
  bool ready = false;
  bool labelsDirty = true;
  int picWidth = 1024, picHeight = 254;
  plotcore::LogAxis axis;
  float ySpan = 60, pxPerUnit = 0, pxPerDecade = 0, zeroLineY = 0, shiftLineY = 0;
  RepeatState repeat;
  std::array<AxisLabel, 26> yLabels;
  std::array<AxisLabel, 21> xLabels;

 private:
  const PlotVariant& variant_;
  YRange own_;
  YRange* range_;
};

// Index of the point nearest `target`, walking up from 0; a tie goes to the lower point;
// the last index when no point reaches the target.
int NearestFrequencyIndex(std::span<const float> freqs, double target);

// A number as the user writes it: shortest form, the run's decimal separator.
QString NumberText(double v);
// A label value: one decimal, ".0" written (with a point) for a whole number.
QString LabelValueText(double v);

}  // namespace plots
