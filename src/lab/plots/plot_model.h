#pragma once
// The headless part of a lab plot: its trace tables and order, axis model (scale fields,
// grid lines and labels), range history, the rules of the limit boxes, Adapt, To original,
// step zoom, area selection, shift and read-out. The window control draws what this
// computes; a family's `PlotVariant` gives its ranges, data and small differences.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lab/plots/plot_variant.h"
#include "lab/plots/range_history.h"
#include "lab/plots/trace_tables.h"
#include "lab/results/results.h"

namespace lab {
// True while the lab window's own code fills its boxes: the plots' key handlers then do
// nothing.
extern bool UpdatingControls;
}  // namespace lab

namespace lab::plots {

struct TraceRecord {
  std::int16_t TraceIdx = 0;
  std::int16_t Shown = 0;  // -1 drawn, 0 hidden
  QString Name;
  QString ColorText;  // decimal text of the colour
};

struct CurveSlot {
  Rgb Color = 0;
  bool Added = false;
};

// The selector exchange of the current view's table.
extern std::vector<TraceRecord> SelTraceRecords;
extern std::vector<std::int16_t> SelTraceOrder;
extern std::int16_t SelTopTrace;

struct AxisLabel {
  bool Visible = false;
  QString Text;
  double Pos = 0;  // column (X labels) or row (Y labels) in picture pixels
};

struct GridModel {
  std::vector<double> Rows;  // horizontal lines at these rows
  std::vector<double> Cols;  // vertical lines at these columns
  std::array<AxisLabel, 21> X;
  std::array<AxisLabel, 16> Y;
  bool KeepYLabels = false;  // a zero span leaves the Y labels as they stand
  bool KeepXLabels = false;
};

// The scale one trace is painted with (the mapper's arguments 1, 2, 4-6, 9-11).
struct TraceScale {
  std::int32_t Kind = 0, Linear = 0;
  double XPx = 0, XOrigin = 0, XShift = 0, YPx = 0, YOrigin = 0, YShift = 0;
};

// The data of a trace of a view: X and Y, or nothing.
struct TraceArrays {
  std::span<const double> X, Y;
  bool Present = false;
};
TraceArrays CalcTraceData(int view, int trace, bool linear);

// What the lab window computes on Adapt of the unwrapped-phase and group-delay views.
struct RangeHooks {
  std::function<void()> CheckMinMaxPlotUnWrap;
  std::function<void()> CheckMinMaxPlotGroupDly;
};
extern RangeHooks PlotRangeHooks;

// A typed limit: what Enter did.
enum class LimitOutcome { Stored, Refused, Unchanged };

// Where the area selection lines stand.
struct SelectionLines {
  bool Visible = false;
  bool Vertical = false;  // IR time view
  double Line0 = 0, Line1 = 0;
};

class PlotModel {
 public:
  PlotModel();
  explicit PlotModel(const PlotVariant& variant);

  // The family; never null.
  const PlotVariant* Variant;

  // Properties.
  std::int16_t ucPlotType = 1;
  std::int16_t ucPlotIdx = 0;
  bool ucPlotEnabled = false;

  std::array<std::int16_t, 5> TraceUpper{-1, -1, -1, -1, -1};
  std::array<std::vector<CurveSlot>, 5> CurveSlots;
  std::array<std::vector<TraceRecord>, 5> TraceTable;
  std::array<std::vector<std::int16_t>, 5> TraceOrder;
  std::array<std::vector<std::int16_t>, 5> StoredTraceOrder;
  std::array<std::int16_t, 5> XLinear{};

  double FreqLogScale = 0, FreqLogSpan = 0, FreqLogMin = 0, FreqLinScale = 0, FreqLinSpan = 0,
         FreqMin = 0;
  double PlotHeightPx = 0, PlotWidthPx = 0, XPxPerUnit = 0, YPxPerUnit = 0, YOriginPx = 0,
         YOffset = 0, HandleDbScale = 0, HandleZeroPx = 0;
  double ShiftMagnDb = 0, ShiftUnwrapDeg = 0, ShiftGroupDlyMs = 0, ShiftTimeMs = 0, ShiftDelta = 0.5;
  bool YZoomMode = false, YShiftMode = false;
  RangeHistory UndoTime{true}, UndoMagn, UndoUnwrap, UndoGroupDly;

  bool MouseDragging = false;
  double SelStartX = 0, SelStartY = 0, TimePxPerMs = 0, SelFrom = 0, SelTo = 0, ReadoutY = 0;
  SelectionLines Selection;

  // Set-up (the plot's part of InitPlot).
  void ResetForSetUp();
  // Sizes the tables and fills them (order from `stored` when given, else the defaults).
  void InitCurve(std::array<std::int16_t, 5> uppers,
                 const std::optional<std::array<std::vector<std::int16_t>, 5>>& stored);
  void SetTraceRecord(int view, int t, bool shown, const QString& name, Rgb colour);
  // Default order and the shown flags of the start-up table (IR-S hidden on views 1-4).
  void SetDefaultTraceOrder(std::array<std::int16_t, 5> uppers);
  void SetDefaultTraceShown();
  std::int16_t TraceAtPosition(int p) const;
  // True when the trace was stored (a trace or view outside the tables changes nothing);
  // `redraw` tells whether it belongs to the current view.
  bool AddCurve(int ix, int view, Rgb colour, bool* redraw = nullptr);
  // Colours from the family tables into slots and records (each view within its table).
  void RefreshColors();
  // The selector's table back (shown flags and order of `view`).
  void UpdateTraceOrder(int view, const std::vector<TraceRecord>& rows,
                        const std::vector<std::int16_t>& order);
  // The current view's table into the exchange variables.
  void LoadTraceSelectorTables() const;

  void SetFreqAxisRange(double fmin, double fmax);

  // Ranges of this plot index.
  PlotRange& TimeRange() const { return (*Variant->Time)[std::size_t(ucPlotIdx)]; }
  PlotRange& MagnRange() const { return (*Variant->Magn)[std::size_t(ucPlotIdx)]; }
  PlotRange& UnwrapRange() const { return (*Variant->Unwrap)[std::size_t(ucPlotIdx)]; }
  PlotRange& GroupDlyRange() const { return (*Variant->GroupDly)[std::size_t(ucPlotIdx)]; }
  // The trace data of the family.
  TraceArrays TraceData(int view, int trace, bool linear) const {
    return Variant->TraceData(view, trace, linear);
  }
  // Whether arrays of trace data are painted at all.
  bool Paints(const TraceArrays& d) const { return d.Present && !(Variant->SkipsSinglePoint && d.X.size() < 2); }

  // Axis model: scale fields of the current view for a W x H picture, grid and labels.
  GridModel ComputeGrid(double W, double H);
  // The scale of a trace (255: the correction curve) of the current view after
  // ComputeGrid; nothing when the view has no positive span.
  std::optional<TraceScale> TraceScaleFor(int trace) const;
  double MagnToPlotY(double v) const;
  bool HasPositiveSpan(int view) const;

  // History.
  void ReInitUndo();
  void PushUndo(int view);
  bool Undo();
  bool Redo();

  // Limit boxes.
  std::pair<QString, QString> AxisLimitTexts() const;
  // The family's warning of a refused key or limit.
  void WarnWrongValue() const;
  // A key typed into a box: the character to insert, nothing to refuse it; Enter gives '\r'.
  static std::optional<QChar> FilterKey(QChar key);
  LimitOutcome EnterLimit(int box, const QString& text);
  // Adapt and To original; true when the view's range was set (the plot redraws).
  bool Adapt();
  bool ToOriginal();
  bool StepZoom(bool zoomIn);

  // Mouse.
  std::optional<QString> HoverText(double x, double y);
  // Mouse down: true when a drag starts; the read-out text of a zoom start in `readout`.
  bool MouseDown(double x, double y, QString* readout);
  // One drag step (the timer's tick): the read-out text; `redraw` for shift steps.
  std::optional<QString> DragStep(double x, double y, bool* redraw);
  // Mouse up / a lost release: ends the drag and applies a zoom selection. True when the
  // plot must redraw and refresh its boxes.
  bool MouseUp();

  // Tools.
  void ToggleZoomTool();
  void ToggleShiftTool();

 private:
  double YValueAt(double y) const;  // with the view's scale as the mouse sees it
  double FrequencyAt(double x) const;
  // `raw`: the values as they are (the unrounded press), else to one decimal.
  QString AreaCaption(bool raw = false) const;
  bool ApplyAreaTime(double x0, double x1);
  bool ApplyAreaY(double y0, double y1);
  double& ViewShift();
  void RestartView(int view);
  // ComputeGrid's parts: one view's scale, grid and labels each, and what they share.
  void TimeGrid(GridModel& g, double W, double H);
  void MagnGrid(GridModel& g, double W, double H);
  void PhaseGrid(GridModel& g, double W, double H);
  void UnwrapGrid(GridModel& g, double W, double H);
  void GroupDelayGrid(GridModel& g, double W, double H);
  void GridTwelveRows(GridModel& g, double H, const std::function<QString(int)>& levelText) const;
  void GridYLabel(GridModel& g, int i, double v, int decimals) const;
  void GridFreqAxis(GridModel& g, double W, int view);
  bool GridHangingScale(GridModel& g, const PlotRange& r, double shift, double H);
};

}  // namespace lab::plots
