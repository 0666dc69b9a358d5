/*
 * Turns newly arrived results into redrawn plots. ArmTimerPlot starts a one-shot timer; its tick
 * switches the plots off, registers curves according to the pending flags, clears those flags and
 * switches the plots on. The flags must be set before the tick, since they alone tell it which
 * traces to register. The tick also sets the opening phase and group-delay ranges and fills the
 * IIR grid. The two Check routines are installed as plot hooks as well, so ranges can be fitted
 * again without a refresh.
 */
#include "lab/measure/refresh.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "lab/measure/intake.h"
#include "lab/params/bands.h"
#include "lab/params/editors.h"
#include "lab/params/number.h"
#include "lab/params/state.h"
#include "lab/plots/plot_model.h"
#include "lab/plots/trace_tables.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/redraw_timing.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/numeric/q_table.h"
#include "ui/common/hook.h"

namespace lab::measure {

namespace {

QTimer& PlotTimer() {
  // Lives as long as the program; made on first use, after the application object.
  static QTimer* t = [] {
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] { TimerPlotTick(); });
    return timer;
  }();
  return *t;
}

void Register(int family, int plot, int trace, int view) {
  const auto& colours = plots::CalcTraceColors(view);
  // A trace number beyond the view's colour table gets colour 0 instead of reading past its end.
  const plots::Rgb c = std::size_t(trace) < colours.size() ? colours[std::size_t(trace)] : 0;
  hook::Need(ResultPlots.AddCurve)(family, plot, trace, view, std::int32_t(c));
}
void RegisterViews(int family, int plot, int trace, std::initializer_list<int> views) {
  for (int v : views) Register(family, plot, trace, v);
}

// Without the hook a plot counts as disabled: the tick then skips switching it off but still
// switches it on.
bool Enabled(int family, int plot) { return ResultPlots.Enabled && ResultPlots.Enabled(family, plot); }

double Floor(double v) { return std::floor(v); }

// Largest and smallest of the start value and every tracked trace.
template <std::size_t N>
std::pair<double, double> Overall(const std::array<double, N>& max, const std::array<double, N>& min,
                                  double startMax, double startMin) {
  double hi = startMax, lo = startMin;
  for (double v : max) hi = std::max(hi, v);
  for (double v : min) lo = std::min(lo, v);
  return {hi, lo};
}

void Apply(PlotRanges& r, const YLimits& l, bool original) {
  for (PlotRange& x : r) {
    // The original limits move only on request, so fitting a range to the data leaves them as they
    // were.
    x.YMin = l.YMin, x.YMax = l.YMax;
    if (original) x.YMinOriginal = l.YMin, x.YMaxOriginal = l.YMax;
  }
}

void UnwrapRanges(bool original) {
  // Starting from 0 keeps the maximum at 0 or above and the minimum at 0 or below.
  const auto [max, min] = Overall(UnwrapTraceMax, UnwrapTraceMin, 0.0, 0.0);
  Apply(CalcPlotRangeUnwrap, UnwrapLimits(max, min, min), original);
  Apply(MisPlotRangeUnwrap, UnwrapLimits(UnwrapTraceMax[0], UnwrapTraceMin[0], min), original);
}

}  // namespace

void ArmTimerPlot() {
  // Starting a running QTimer restarts it, so several calls within 2 ms end in a single tick.
  PlotTimer().setInterval(2);
  PlotTimer().start();
}

bool TimerPlotArmed() { return PlotTimer().isActive(); }

void CancelTimerPlot() { PlotTimer().stop(); }

YLimits UnwrapLimits(double max, double min, double signMin) {
  YLimits l;
  // Floor plus one always goes to the next step, even from an exact multiple: 360 gives 540. With
  // a maximum of 400 and a minimum of -200 the limits are 540 and -360; a minimum of 200 gives 0.
  l.YMax = (Floor(max / 180) + 1) * 180;
  const double k = Floor(std::abs(min) / 180);
  l.YMin = signMin < 0 ? -(k + 1) * 180 : (k - 1) * 180;
  return l;
}

YLimits GroupDlyLimits(double max, double min, double signMin) {
  YLimits l;
  l.YMax = (Floor(max / 10) + 1) * 10;
  // A maximum of 12 and a minimum of -3 give 20 and -10. With 27 and 25 both limits come to 30,
  // and the check below lowers YMin to 20.
  const double k = (Floor(std::abs(min) / 10) + 1) * 10;
  l.YMin = signMin < 0 ? -k : k;
  // A non-negative minimum rounds up past a small maximum: keep a range to draw.
  if (!(l.YMin < l.YMax)) l.YMin = l.YMax - 10;
  return l;
}

void CheckMinMaxPlotUnWrap() { UnwrapRanges(false); }
void SetUnwrapRangesFromData() { UnwrapRanges(true); }

void CheckMinMaxPlotGroupDly() {
  // The start values are crossed on purpose: a maximum below -30 or a minimum above 30 is not
  // followed.
  const auto [max, min] = Overall(GroupDlyTraceMax, GroupDlyTraceMin, -30.0, 30.0);
  Apply(CalcPlotRangeGroupDly, GroupDlyLimits(max, min, min), false);
  Apply(MisPlotRangeGroupDly, GroupDlyLimits(GroupDlyTraceMax[0], GroupDlyTraceMin[0], min), false);
}

void ResetGroupDlyRanges() {
  Apply(CalcPlotRangeGroupDly, {-10, 10}, true);
  Apply(MisPlotRangeGroupDly, {-10, 10}, true);
}

void FillIirResultGrid() {
  GridRowList& list = ::IirAeqBands;
  if (list.Rows.size() < std::size_t(kMaxIirBands)) list = MakeRowList(std::int16_t(kMaxIirBands - 1));
  // The row list holds 50 filters; the three arrays may differ in length.
  const std::size_t n = std::min({AeqIirFreq.size(), AeqIirGainCode.size(), AeqIirQCode.size(),
                                  std::size_t(kMaxIirBands)});
  constexpr std::int16_t kTrue = -1;
  for (std::size_t b = 0; b < n; ++b) {
    // The clamped codes are written back to the engine arrays, so grid and arrays agree. Code 60
    // shows as 15, code 30 as 0.
    AeqIirGainCode[b] = std::min(AeqIirGainCode[b], 60);
    AeqIirQCode[b] = std::min(AeqIirQCode[b], 100);
    AeqIirFreq[b] = std::clamp(AeqIirFreq[b], 20, 20000);
    // Only the table index is raised to 0 here; the stored code is not. IirQTable must reach index
    // 100.
    const std::int32_t q = std::max(AeqIirQCode[b], 0);
    list.Rows[b] = {QString::number(AeqIirFreq[b]), params::NumText(AeqIirGainCode[b] * 0.5 - 15),
                    params::NumText(IirQTable[std::size_t(q)]), kTrue, kTrue, 0};
    list.LastRow = std::int16_t(b);
  }
  // Blanks the rows past the last band, so that a shorter result does not leave bands of a longer
  // one behind.
  for (std::size_t b = n; b < list.Rows.size(); ++b) list.Rows[b] = GridRow{};
  // The row list is filled with or without a grid. The grid takes every row, blank ones included,
  // which clears its old entries too.
  if (EditGrid* g = params::Bands.IirGrid) {
    for (std::size_t b = 0; b < list.Rows.size(); ++b) {
      const GridRow& r = list.Rows[b];
      // Filled without the scroll of an ADD: the list opens at its first band.
      g->AddAllRowUsed(std::int16_t(b), r.Col1, r.Col2, r.Col3, r.RowAdded != 0, r.RowEnabled != 0,
                       r.RowSelected != 0);
    }
    g->refreshGrid();
  }
}

void TimerPlotTick() {
  // Matters when the tick is called directly: a refresh still armed would otherwise run a second
  // time.
  PlotTimer().stop();
  timing::RefreshBegan();
  // The plots switched off and on again redraw together, each painting its own picture on
  // a thread; without the batch each paints as it is switched on.
  if (ResultPlots.BeginRedraws) ResultPlots.BeginRedraws();
  for (int p = 0; p < 3; ++p)
    for (int f : {kCalcPlots, kMisPlots})
      if (Enabled(f, p)) hook::Need(ResultPlots.SetEnabled)(f, p, false);
  if (PendingIr) {
    SetUnwrapRangesFromData();
    ResetGroupDlyRanges();
  }
  for (int p = 0; p < 3; ++p) {
    if (PendingIr) {
      RegisterViews(kMisPlots, p, 0, {0, 1, 2, 4, 3});
      RegisterViews(kCalcPlots, p, 0, {0, 1, 2, 4, 3});
    }
    if (PendingIrCut) RegisterViews(kCalcPlots, p, 1, {0, 1, 2, 4, 3});
    if (PendingIrCutWin) Register(kCalcPlots, p, 2, 0);
    if (PendingIrCutSmooth) RegisterViews(kCalcPlots, p, 3, {1, 2, 4, 3});
    if (PendingTarget) Register(kCalcPlots, p, 4, 1);
    if (PendingPostEq) Register(kCalcPlots, p, 7, 1);
    if (PendingTargetPostEq) Register(kCalcPlots, p, 8, 1);
    if (PendingAeq) {
      // Trace numbers are shared between views but not their sources: in view 0 traces 3 and 4
      // come with PendingAeq, in view 1 with PendingIrCutSmooth and PendingTarget.
      for (int t : {3, 4}) Register(kCalcPlots, p, t, 0);
      for (int t : {5, 6, 9}) Register(kCalcPlots, p, t, 1);
      for (int v : {2, 4, 3})
        for (int t : {4, 5, 6}) Register(kCalcPlots, p, t, v);
      // The rows come from the bands alone, the same on every plot's pass: one fill shows
      // what a fill per plot would, without laying the panel out three times.
      if (PendingIirGrid && p == 0) FillIirResultGrid();
    }
  }
  // Cleared only after the loop, because each of the three plots reads the same flags.
  ClearPendingFlags();
  params::IrCutWinDragged = false;
  // Switches on every plot that is off, including one that was off before the tick.
  for (int p = 0; p < 3; ++p)
    for (int f : {kCalcPlots, kMisPlots})
      if (!Enabled(f, p)) hook::Need(ResultPlots.SetEnabled)(f, p, true);
  if (ResultPlots.EndRedraws) ResultPlots.EndRedraws();
  ComputedAeqUploaded = false;
  PlotsReady = true;
  timing::RefreshEnded();
}

void InstallResultRefresh() {
  plots::PlotRangeHooks.CheckMinMaxPlotUnWrap = CheckMinMaxPlotUnWrap;
  plots::PlotRangeHooks.CheckMinMaxPlotGroupDly = CheckMinMaxPlotGroupDly;
}

}  // namespace lab::measure
