/*
 * Supplies the listen plots with their fixed tables, the mapping from view and trace to stored
 * result curves, and the zoom that fits those curves. ListenPlotVariant gathers these functions
 * and the addresses of the ranges into the record that the plot model works from. A trace number
 * stands for the same curve in the order, shown, colour, name and data tables, so adding or moving
 * a trace means changing them together with kListenTraceUppers.
 */
#include "lab/plots/listen_tables.h"

#include "lab/plots/listen_page.h"
#include "lab/plots/verify_ranges.h"
#include "lab/results/listen_arrays.h"
#include "lab/shell/state.h"

namespace lab::plots {

// Entry t is the position of trace t, with position 0 on top: on the magnitude view trace 7 holds
// position 0. Each table must be a permutation as long as the view's trace count.
const std::vector<std::int16_t>& ListenDefaultOrder(int view) {
  static const std::vector<std::int16_t> time{1, 2, 0};
  static const std::vector<std::int16_t> magn{3, 1, 5, 4, 2, 6, 7, 0};
  static const std::vector<std::int16_t> phase{3, 1, 4, 2, 0};
  return view == 0 ? time : (view == 1 ? magn : phase);
}

// The trace that ListenDefaultOrder puts on top of a view is among those shown here; keep that in
// step when changing either table.
bool ListenDefaultShown(int view, int trace) {
  if (view == 0) return trace <= 2;
  if (view == 1) return trace == 1 || trace == 7;
  return trace == 1 || trace == 4;
}

const std::vector<Rgb>& ListenTraceColors(int view) {
  if (view == 0) return ListenTraceColorsTime;
  if (view == 1) return ListenTraceColorsMagn;
  return ListenTraceColorsPhase;
}

// On the time view `lin` picks the Y values, linear or dB; on the frequency views it picks the X
// axis and leaves the Y values alone. An unknown view or trace gives an empty record.
TraceArrays ListenTraceData(int view, int trace, bool lin) {
  if (view == 0) {
    switch (trace) {
      case 0: return {ListenIrCutTime, lin ? ListenIrCutLin : ListenIrCutDb, true};
      case 1: return {ListenAeqTime, lin ? ListenAeqLin : ListenAeqDb, true};
      case 2: return {ListenIrCutEqTime, lin ? ListenIrCutEqLin : ListenIrCutEqDb, true};
      default: return {};
    }
  }
  const ResultArray& irc = lin ? ListenIrCutFreqLin : ListenIrCutFreqLog;
  const ResultArray& aeq = lin ? ListenAeqFreqLin : ListenAeqFreqLog;
  if (view == 1) {
    static const ResultArray* const magn[8] = {&ListenIrCutMagn,   &ListenIrCutSmoothMagn,  &ListenTargetMagn,
                                               &ListenAeqMagn,     &ListenIrCutEqMagn,      &ListenPostEqMagn,
                                               &ListenTargetPostEqMagn, &ListenIrCutSmoothEqMagn};
    if (trace < 0 || trace > 7) return {};
    return {trace <= 1 ? irc : aeq, *magn[trace], true};
  }
  // The rows stand for views 2, 3 and 4, hence the view - 2 below: view 4 with trace 3 reads the
  // last row's ListenIrCutEqGroupDly.
  static const ResultArray* const phase[3][5] = {
      {&ListenIrCutPhase, &ListenIrCutSmoothPhase, &ListenAeqPhase, &ListenIrCutEqPhase, &ListenIrCutSmoothEqPhase},
      {&ListenIrCutPhaseUnwrap, &ListenIrCutSmoothPhaseUnwrap, &ListenAeqPhaseUnwrap, &ListenIrCutEqPhaseUnwrap,
       &ListenIrCutSmoothEqPhaseUnwrap},
      {&ListenIrCutGroupDly, &ListenIrCutSmoothGroupDly, &ListenAeqGroupDly, &ListenIrCutEqGroupDly,
       &ListenIrCutSmoothEqGroupDly}};
  if (view < 2 || view > 4 || trace < 0 || trace > 4) return {};
  return {trace <= 1 ? irc : aeq, *phase[view - 2][trace], true};
}

void SetListenDefaultShown(PlotModel& m) {
  for (int v = 0; v < 5; ++v)
    for (auto& r : m.TraceTable[std::size_t(v)]) r.Shown = ListenDefaultShown(v, r.TraceIdx) ? -1 : 0;
}

// The order of the calls matters: SetDefaultTraceOrder rewrites whole records, shown flags
// included, so the listen flags must follow it.
void ResetListenTraces(PlotModel& m) {
  m.SetDefaultTraceOrder(m.TraceUpper);
  SetListenDefaultShown(m);
}

// Entries follow the trace index, not the drawing position. A view outside 0 to 4 gives an empty
// list.
std::vector<bool> CurrentViewShown(const PlotModel& m) {
  std::vector<bool> flags;
  if (m.ucPlotType < 0 || m.ucPlotType > 4) return flags;
  for (const auto& r : m.TraceTable[std::size_t(m.ucPlotType)]) flags.push_back(r.Shown != 0);
  return flags;
}

bool ListenZoomAll(PlotModel& m, int view) {
  // Joins the curves into one fit and writes the range only when the fit succeeds, so a failure
  // leaves the old limits in force.
  auto fit = [&](std::initializer_list<const ResultArray*> arrays, PlotRange& r, auto fn) {
    std::vector<std::span<const double>> spans;
    for (const ResultArray* a : arrays) spans.emplace_back(*a);
    const auto f = fn(FitArrays(spans));
    if (!f) return false;
    r.YMin = f->YMin;
    r.YMax = f->YMax;
    return true;
  };
  switch (view) {
    case 0:
      // Negated so that an empty or reversed span, or a NaN time, sets nothing.
      if (!(ListenTimeLast > ListenTimeFirst)) return false;
      m.TimeRange().XMin = ListenTimeFirst;
      m.TimeRange().XMax = ListenTimeLast;
      return true;
    case 1:
      return fit({&ListenIrCutMagn, &ListenIrCutSmoothMagn, &ListenTargetMagn, &ListenAeqMagn, &ListenIrCutEqMagn,
                  &ListenPostEqMagn, &ListenTargetPostEqMagn, &ListenIrCutSmoothEqMagn},
                 m.MagnRange(), FitMagnRange);
    case 3:
      return fit({&ListenIrCutPhaseUnwrap, &ListenIrCutSmoothPhaseUnwrap, &ListenAeqPhaseUnwrap,
                  &ListenIrCutEqPhaseUnwrap, &ListenIrCutSmoothEqPhaseUnwrap},
                 m.UnwrapRange(), FitUnwrapRange);
    case 4:
      return fit({&ListenIrCutGroupDly, &ListenIrCutSmoothGroupDly, &ListenAeqGroupDly, &ListenIrCutEqGroupDly,
                  &ListenIrCutSmoothEqGroupDly},
                 m.GroupDlyRange(), FitGroupDlyRange);
    // View 2 ends here because the wrapped phase has a fixed scale.
    default:
      return false;
  }
}

const PlotVariant& ListenPlotVariant() {
  // Built once, on the first call. Ranges and first and last times are stored as addresses, so
  // later changes to those globals are seen without rebuilding the record.
  static const PlotVariant v = [] {
    PlotVariant l = ListenPageVariant();
    l.Time = &ListenPlotRangeTime;
    l.Magn = &ListenPlotRangeMagn;
    l.Unwrap = &ListenPlotRangeUnwrap;
    l.GroupDly = &ListenPlotRangeGroupDly;
    l.TraceData = ListenTraceData;
    l.TraceNames = &ListenTraceNames;
    l.TraceColors = ListenTraceColors;
    l.DefaultOrder = ListenDefaultOrder;
    l.TraceUppers = kListenTraceUppers;
    l.MenuOwner = 2;
    l.MenuChecksView = true;
    l.TimeFirst = &ListenTimeFirst;
    l.TimeLast = &ListenTimeLast;
    l.ZoomAll = ListenZoomAll;
    // The magnitude press rounds as on the measurement plot.
    l.AreaPressRawMagn = false;
    return l;
  }();
  return v;
}

}  // namespace lab::plots
