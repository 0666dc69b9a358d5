#pragma once
// What tells the lab plot families apart: every plot (calculation, measurement, listen,
// verify) runs the one model and the one window core with such a record. A family declares
// one static record and hands it to its model before set-up.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>

#include "lab/plots/trace_tables.h"
#include "lab/results/results.h"

namespace lab::plots {

class PlotModel;
struct TraceArrays;

enum class TracePainting {
  // Every shown trace; the one at position 0 in full colour two pixels wide, the others one
  // pixel in `DimColor`.
  TopWide,
  // Slot 0 of the view only, one pixel in its own colour.
  SlotZero,
};

struct PlotVariant {
  // Range records by view: time, magnitude (its X limits are the frequency range of views
  // 1-4), unwrapped phase, group delay.
  PlotRanges* Time = nullptr;
  PlotRanges* Magn = nullptr;
  PlotRanges* Unwrap = nullptr;
  PlotRanges* GroupDly = nullptr;
  // The X and Y arrays of trace `trace` of `view`.
  TraceArrays (*TraceData)(int view, int trace, bool linear) = nullptr;
  // Trace names, colours, default positions and start-up shown flags by view; an empty
  // colour table leaves the colours to AddCurve, no order gives index order, no flags show
  // every trace.
  const std::array<QStringList, 5>* TraceNames = nullptr;
  const std::vector<Rgb>& (*TraceColors)(int view) = nullptr;
  const std::vector<std::int16_t>& (*DefaultOrder)(int view) = nullptr;
  bool (*StartShown)(int view, int trace) = nullptr;
  // The upper trace index of each view (the family's InitCurve arguments).
  std::array<std::int16_t, 5> TraceUppers{0, 0, 0, 0, 0};
  // PopupMenuOwner while the plot's view menu is open.
  std::int16_t MenuOwner = 0;
  // IR time view in dB: pixels per dB as a share of the height, and the level of the
  // bottom label (the labels run from it to 0 in six equal steps).
  double IrDbScale = 0.0083;
  double IrDbFloor = -120;
  // Largest time span a zoom-out step may give (s).
  double TimeZoomOutMax = 10;
  // The measured IR's first and last time: zoom all and reset of the time view.
  const double* TimeFirst = nullptr;
  const double* TimeLast = nullptr;
  // Zoom all of views 0, 1, 3, 4 from the family's own data: true when it set the range.
  // Empty: the lab's fits (the IR's times, the magnitude extremes, the range hooks).
  std::function<bool(PlotModel&, int view)> ZoomAll;
  // A typed time limit is stored in 10 ms steps (else as typed, in ms / 1000).
  bool RoundTypedTime = true;
  // The limit-box warning: the language texts with the warning icon, or the fixed
  // " Wrong value" / "PLOT" without an icon.
  bool LanguageWarning = true;
  // "X Log"/"X Lin" on the frequency views ("Y Log"/"Y Lin" everywhere when false).
  bool XScaleTipsOnFreqViews = false;
  // The limit boxes' tips name the unit of the view ("[dB]" on every Y view when false).
  bool BoxTipsWithUnit = false;
  // The view menu checks the current view.
  bool MenuChecksView = true;
  // Left of the first tool (twips); the others follow at their design distances.
  int ToolbarLeft = 630;
  // Width of the X axis labels in pixels (their half centres them on their line).
  int LabelXWidth = 54;
  TracePainting Painting = TracePainting::TopWide;
  // A trace of one point is not painted (else it shows as a dot).
  bool SkipsSinglePoint = false;
  // Area selection on the Y views: captions carry the unit ("y0=3dB; y1=-2dB").
  bool AreaCaptionUnits = false;
  // The press of an area selection on the magnitude view shows the value unrounded (else
  // rounded to 0.1 as on the other views).
  bool AreaPressRawMagn = true;
  // Time and group-delay ticks of a range without 0 start at the first multiple of the
  // step inside it (else they count from 0, and the slots outside stand beside the plot).
  bool TicksInsideRange = false;
  // The plot has a trace selector.
  bool HasSelector = true;
};

// The families declared here.
const PlotVariant& CalcPlotVariant();
const PlotVariant& MeasurePlotVariant();

// The measured IR of the measurement plot: one trace per view.
TraceArrays MeasureTraceData(int view, int trace, bool linear);

}  // namespace lab::plots
