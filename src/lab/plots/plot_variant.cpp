/*
 * Builds the records that set the calculation and measurement plots apart and picks the
 * measurement arrays. Each record is a static filled on the first call and returned by const
 * reference, so callers share one object. Fields not assigned keep their PlotVariant defaults.
 */
#include "lab/plots/plot_variant.h"

#include "lab/plots/plot_model.h"

namespace lab::plots {

const PlotVariant& CalcPlotVariant() {
  static const PlotVariant v = [] {
    PlotVariant c;
    c.Time = &CalcPlotRangeTime;
    c.Magn = &CalcPlotRangeMagn;
    c.Unwrap = &CalcPlotRangeUnwrap;
    c.GroupDly = &CalcPlotRangeGroupDly;
    c.TraceData = CalcTraceData;
    // Held by pointer, so names that InitPlotTables assigns later are still seen.
    c.TraceNames = &CalcTraceNames;
    c.TraceColors = CalcTraceColors;
    c.DefaultOrder = DefaultTraceOrder;
    // IR-S starts hidden on the frequency views.
    c.StartShown = [](int view, int trace) { return view == 0 || trace != 2; };
    // Highest index, not a count: 9 gives magnitude slots 0 to 9.
    c.TraceUppers = {4, 9, 6, 6, 6};
    c.MenuOwner = 0;
    c.TimeFirst = &IrTimeFirst;
    c.TimeLast = &IrTimeLast;
    c.AreaCaptionUnits = true;
    return c;
  }();
  return v;
}

const PlotVariant& MeasurePlotVariant() {
  static const PlotVariant v = [] {
    PlotVariant m;
    m.Time = &MisPlotRangeTime;
    m.Magn = &MisPlotRangeMagn;
    m.Unwrap = &MisPlotRangeUnwrap;
    m.GroupDly = &MisPlotRangeGroupDly;
    m.TraceData = MeasureTraceData;
    m.TraceUppers = {0, 0, 0, 0, 0};
    m.MenuOwner = 1;
    m.TimeFirst = &MisIrTimeFirst;
    m.TimeLast = &MisIrTimeLast;
    m.RoundTypedTime = false;
    m.ToolbarLeft = 690;
    m.Painting = TracePainting::SlotZero;
    m.AreaCaptionUnits = true;
    m.AreaPressRawMagn = false;
    m.HasSelector = false;
    return m;
  }();
  return v;
}

// The lin flag swaps the amplitudes in view 0 but the X axis in views 1 to 4, where Y stays the
// same.
TraceArrays MeasureTraceData(int view, int trace, bool lin) {
  if (trace != 0) return {};
  const ResultArray& f = lin ? IrFreqLin : IrFreqLog;
  switch (view) {
    case 0: return {IrTime, lin ? IrLin : IrDb, true};
    case 1: return {f, IrMagn, true};
    case 2: return {f, IrPhase, true};
    case 3: return {f, IrPhaseUnwrap, true};
    case 4: return {f, IrGroupDly, true};
    default: return {};
  }
}

}  // namespace lab::plots
