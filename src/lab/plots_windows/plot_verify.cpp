/*
 * Configures the shared LISTEN-page plot for the verify curves and connects it to the lab. The
 * variant supplies ranges, trace data, tables and behaviour switches that the core reads while
 * drawing and handling input. InstallVerifyPlots registers the maker, whose plots land in
 * VerifyPlots, and wraps the stored-plot hooks so that calls for family 1 end here and other
 * families go on to the earlier handlers. Clearing and recolouring act on this family first and
 * then continue along the chain.
 */
#include "lab/plots_windows/plot_verify.h"

#include "lab/files/listen_read.h"
#include "lab/plots/verify_ranges.h"
#include "lab/plots/verify_tables.h"
#include "lab/results/results.h"

namespace lab::plots::windows {
namespace {

constexpr int kVerifyFamily = 1;  // of lab::files::StoredPlots

// The view's arrays supply the values to fit, and the verify time bounds go along with them.
bool VerifyZoomAll(PlotModel& m, int view) {
  return ZoomAllOver(m, view, VerifyViewArrays(view), VerifyTimeMin, VerifyTimeMax);
}

}  // namespace

const PlotVariant& VerifyPlotVariant() {
  // Built once at the first call and kept in static storage, so the reference stays valid for
  // every plot that uses it.
  static const PlotVariant v = [] {
    // Starts from the settings shared by the LISTEN page's plots; the lines below replace what
    // differs for this family.
    PlotVariant p = ListenPageVariant();
    p.Time = &VerifyPlotRangeTime;
    p.Magn = &VerifyPlotRangeMagn;
    p.Unwrap = &VerifyPlotRangeUnwrap;
    p.GroupDly = &VerifyPlotRangeGroupDly;
    p.TraceData = VerifyTraceData;
    p.TraceNames = &VerifyTraceNames;
    p.TraceColors = VerifyTraceColors;
    // Inclusive upper indices per view: three traces on view 0 and six on each of the others. The
    // InitCurve call in the maker must use the same numbers.
    p.TraceUppers = {2, 5, 5, 5, 5};
    // Written to PopupMenuOwner when the view menu opens, which tells the shared menu's handler
    // whose plot asked.
    p.MenuOwner = 3;
    p.MenuChecksView = false;
    p.TimeFirst = &VerifyTimeMin;
    p.TimeLast = &VerifyTimeMax;
    p.ZoomAll = VerifyZoomAll;
    // With these two switches RefreshToolbar words the lin/log tips for the X axis on views 1 to 4
    // and gives the limit boxes of view 3 degrees and of view 4 milliseconds.
    p.XScaleTipsOnFreqViews = true;
    p.BoxTipsWithUnit = true;
    p.AreaPressRawMagn = true;
    return p;
  }();
  return v;
}

// The references bind to fields of Model, which the base class has built by then; they follow
// every change the core makes.
UCPlotVerify::UCPlotVerify(QWidget* parent)
    : ListenPagePlot(VerifyPlotVariant(), parent),
      LinScaleByView(Model.XLinear),
      TraceUpper(Model.TraceUpper),
      TraceTables(Model.TraceTable),
      CurveTables(Model.CurveSlots),
      TraceOrder(Model.TraceOrder),
      UndoStackTime(Model.UndoTime),
      UndoStackMagn(Model.UndoMagn),
      UndoStackUnwrap(Model.UndoUnwrap),
      UndoStackGroupDly(Model.UndoGroupDly),
      YZoomMode(Model.YZoomMode),
      YShiftMode(Model.YShiftMode),
      AreaDragActive(Model.MouseDragging),
      ShiftTime(Model.ShiftTimeMs),
      ShiftMagn(Model.ShiftMagnDb),
      ShiftUnwrap(Model.ShiftUnwrapDeg),
      ShiftGroupDly(Model.ShiftGroupDlyMs),
      ShiftStep(Model.ShiftDelta),
      PicWidth(Model.PlotWidthPx),
      PicHeight(Model.PlotHeightPx),
      PlotXScale(Model.XPxPerUnit),
      PlotYScale(Model.YPxPerUnit),
      PlotYZero(Model.YOriginPx),
      PlotYShift(Model.YOffset),
      XLinMin(Model.FreqMin),
      XLinSpan(Model.FreqLinSpan),
      XLinScale(Model.FreqLinScale),
      XLogMin(Model.FreqLogMin),
      XLogSpan(Model.FreqLogSpan),
      XLogScale(Model.FreqLogScale) {
  // Made as a child of the picture, so its position is in picture coordinates, and before
  // AttachSelector, which hides it and installs its callback.
  UCSelTraceVerify1 = new UCSelTraceVerify(Pic);
  AttachSelector(UCSelTraceVerify1,
                 {&VerifyTraceSelectorRecords, &VerifyTraceSelectorOrder, &VerifyTraceSelectorFirst,
                  &VerifyTraceLongName, -1},
                 &VerifySelectorPlotIndex);
}

void UCPlotVerify::AddCurve_Verify(std::int16_t ix, std::int16_t nTypePlot) {
  if (nTypePlot < 0 || nTypePlot > 4) return;
  // An index without a colour in the view's table is dropped here and does not reach the core.
  const auto& colours = VerifyTraceColors(nTypePlot);
  if (ix < 0 || ix >= std::int16_t(colours.size())) return;
  AddCurve(ix, nTypePlot, colours[std::size_t(ix)]);
}

void UCPlotVerify::RefreshColorCurve() {
  Model.RefreshColors();
  SelectView();
  RedrawPlot();
}

std::array<QPointer<UCPlotVerify>, 3> VerifyPlots;

void InstallVerifyPlots() {
  InstallPlotMaker(PlotFamily::Verify, [](int index, QWidget* parent) -> LabPlotWidget* {
    // Made before the window's load builds the name and colour tables: build them now.
    if (VerifyTraceNames[0].isEmpty()) InitPlotTables();
    // The lab's start-up: index, the tables, InitPlot disabled, then the view of its place.
    auto* plot = new UCPlotVerify(parent);
    // Index and trace tables come before InitPlot, because its SelectView fills the selector from
    // them. The plot starts disabled on view 0, then turns to the view equal to its index.
    plot->setUcPlotIdx(std::int16_t(index));
    plot->InitCurve(2, 5, 5, 5, 5);
    plot->InitPlot(std::int16_t(index), 0, false);
    plot->setUcPlotType(std::int16_t(index));
    VerifyPlots[std::size_t(index)] = plot;
    return plot;
  });

  auto& hooks = lab::files::StoredPlots;
  // Null covers a foreign family, an index outside 0 to 2 and a plot not made or already deleted.
  auto at = [](int family, int plot) -> UCPlotVerify* {
    if (family != kVerifyFamily || plot < 0 || plot > 2) return nullptr;
    return VerifyPlots[std::size_t(plot)].data();
  };
  auto prevEnabled = hooks.Enabled;
  hooks.Enabled = [prevEnabled, at](int family, int plot) {
    // Family 1 is answered here even when the plot is missing: the result is then false, and the
    // earlier handler is not asked.
    if (family != kVerifyFamily) return prevEnabled ? prevEnabled(family, plot) : false;
    auto* p = at(family, plot);
    return p && p->Model.ucPlotEnabled;
  };
  auto prevSet = hooks.SetEnabled;
  hooks.SetEnabled = [prevSet, at](int family, int plot, bool on) {
    if (family != kVerifyFamily) {
      if (prevSet) prevSet(family, plot, on);
      return;
    }
    // With no plot at this index the call does nothing.
    if (auto* p = at(family, plot)) p->setUcPlotEnabled(on);
  };
  auto prevAdd = hooks.AddCurve;
  hooks.AddCurve = [prevAdd, at](int family, int plot, int ix, int view) {
    if (family != kVerifyFamily) {
      if (prevAdd) prevAdd(family, plot, ix, view);
      return;
    }
    if (auto* p = at(family, plot)) p->AddCurve_Verify(std::int16_t(ix), std::int16_t(view));
  };
  auto prevUndo = hooks.ReInitUndo;
  hooks.ReInitUndo = [prevUndo, at](int family, int plot) {
    if (family != kVerifyFamily) {
      if (prevUndo) prevUndo(family, plot);
      return;
    }
    if (auto* p = at(family, plot)) p->ReInitUndo();
  };
  auto prevClear = hooks.ClearVerifyTraces;
  // Each array is reset to the single value 0.0 instead of being emptied, and the earlier handler
  // runs after that.
  hooks.ClearVerifyTraces = [prevClear] {
    for (ResultArray* a : {&VerifyIrCutTime, &VerifyIrCutLin, &VerifyIrCutDb, &VerifyFreqLin, &VerifyFreqLog,
                           &VerifyIrCutMagn, &VerifyIrCutPhase, &VerifyIrCutPhaseUnwrap, &VerifyIrCutGroupDly,
                           &VerifyIrCutSmoothMagn, &VerifyIrCutSmoothPhase, &VerifyIrCutSmoothPhaseUnwrap,
                           &VerifyIrCutSmoothGroupDly})
      *a = {0.0};
    if (prevClear) prevClear();
  };
  auto prevRecolour = RecolourHooks.RefreshVerifyPlots;
  // The plots are looked up at the time of the call, so those made after the installation are
  // recoloured too.
  RecolourHooks.RefreshVerifyPlots = [prevRecolour] {
    for (auto& p : VerifyPlots)
      if (p) p->RefreshColorCurve();
    if (prevRecolour) prevRecolour();
  };
}

}  // namespace lab::plots::windows
