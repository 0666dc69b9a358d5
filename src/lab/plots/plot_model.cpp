/*
 * Holds the state of one plot with five views (time, magnitude, wrapped phase, unwrapped phase,
 * group delay) and does its arithmetic: grids, curve scales, limit boxes, zoom, shift and range
 * history. ComputeGrid has to run first, because it stores the picture size and pixel scales that
 * TraceScaleFor and the mouse methods read. A view's shift is kept apart from its range, moving
 * the curve and the axis numbers, and is cleared when limits are typed or fitted. The PlotVariant
 * supplies what differs between plot families.
 */
#include "lab/plots/plot_model.h"

#include <algorithm>
#include <cmath>

#include "lab/plots/number_text.h"
#include "lab/shell/state.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/common/state.h"
#include "ui/language/language.h"

namespace lab {
bool UpdatingControls = false;
}

namespace lab::plots {

// One set of selector tables serves all plots: LoadTraceSelectorTables overwrites it with the
// current view of the plot it is called on.
std::vector<TraceRecord> SelTraceRecords;
std::vector<std::int16_t> SelTraceOrder;
std::int16_t SelTopTrace = 0;
RangeHooks PlotRangeHooks;

namespace {

// The factor 0.434294481903252 is 1 / ln 10 and turns a natural logarithm into a decimal one. Zero
// and negative input give -10, so the axis numbers stay finite.
double ModelLog10(double x) {
  if (x == 0) return -10;
  if (x < 0) return std::log(1e-10) * 0.434294481903252;
  return std::log(x) * 0.434294481903252;
}

// GridFreqAxis refers to these by index: it labels entries 0, 8, 17, 26 and 27 and skips 1 to 7 on
// a linear axis. Inserting a frequency means changing those numbers too.
constexpr std::array<double, 28> kGridFreqs{20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                            300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                            4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
// From the bottom up, 60 degrees apart, to match the seven labels that GridTwelveRows spreads over
// 360 degrees.
const char* const kPhaseTexts[7] = {"-180", "-120", "-60", "0", "+60", "+120", "+180"};

}  // namespace

PlotModel::PlotModel() : PlotModel(CalcPlotVariant()) {}

// Keeps the address of the variant, which must therefore outlive the model.
PlotModel::PlotModel(const PlotVariant& variant) : Variant(&variant) { SetFreqAxisRange(10, 22000); }

void PlotModel::WarnWrongValue() const {
  if (Variant->LanguageWarning)
    gui::MsgBox(GetLangText(QStringLiteral("StrWrongValue")), GetLangText(QStringLiteral("StrPLOT")),
                gui::Icon::Exclamation);
  else
    gui::MsgBox(QStringLiteral(" Wrong value"), QStringLiteral("PLOT"), gui::Icon::None);
}

// Leaves the ranges, the trace tables and the histories as they are.
void PlotModel::ResetForSetUp() {
  SetFreqAxisRange(10, 22000);
  MouseDragging = false;
  Selection = {};
  XLinear.fill(0);
  ShiftMagnDb = ShiftUnwrapDeg = ShiftTimeMs = 0;
  ShiftDelta = 0.5;
  YZoomMode = YShiftMode = false;
}

// Shown is -1 or 0, the two values the layout files accept. TraceIdx is set to the slot number, so
// a record can still be matched to its trace after the selector has moved it.
void PlotModel::SetTraceRecord(int view, int t, bool shown, const QString& name, Rgb colour) {
  if (view < 0 || view > 4 || t < 0 || t >= int(TraceTable[std::size_t(view)].size())) return;
  TraceTable[std::size_t(view)][std::size_t(t)] =
      TraceRecord{std::int16_t(t), std::int16_t(shown ? -1 : 0), name, QString::number(colour)};
}

void PlotModel::InitCurve(std::array<std::int16_t, 5> uppers,
                          const std::optional<std::array<std::vector<std::int16_t>, 5>>& stored) {
  TraceUpper = uppers;
  for (std::size_t v = 0; v < 5; ++v) {
    const std::size_t n = std::size_t(std::max<int>(uppers[v] + 1, 0));
    CurveSlots[v].resize(n);
    TraceTable[v].resize(n);
    TraceOrder[v].assign(n, 0);
  }
  // Needs the tables sized above, since it skips slots beyond their end. The stored order comes
  // after it, or the defaults would overwrite it; a stored view of another length is ignored.
  SetDefaultTraceOrder(uppers);
  if (stored) {
    for (std::size_t v = 0; v < 5; ++v)
      if ((*stored)[v].size() == TraceOrder[v].size()) TraceOrder[v] = (*stored)[v];
  }
  SetFreqAxisRange(10, 22000);
}

// Rewrites names, colours and shown flags along with the order. Without a table a trace gets an
// empty name, colour 0 and its own index as position, and without StartShown every trace is shown.
void PlotModel::SetDefaultTraceOrder(std::array<std::int16_t, 5> uppers) {
  static const std::vector<std::int16_t> noOrder;
  static const std::vector<Rgb> noColours;
  for (int v = 0; v < 5; ++v) {
    const auto& order = Variant->DefaultOrder ? Variant->DefaultOrder(v) : noOrder;
    const auto& colours = Variant->TraceColors ? Variant->TraceColors(v) : noColours;
    const QStringList names = Variant->TraceNames ? (*Variant->TraceNames)[std::size_t(v)] : QStringList();
    for (int t = 0; t <= uppers[std::size_t(v)] && t < int(TraceTable[std::size_t(v)].size()); ++t) {
      const bool shown = !Variant->StartShown || Variant->StartShown(v, t);
      SetTraceRecord(v, t, shown, t < names.size() ? names[t] : QString(),
                     t < int(colours.size()) ? colours[std::size_t(t)] : 0);
      TraceOrder[std::size_t(v)][std::size_t(t)] = t < int(order.size()) ? order[std::size_t(t)] : std::int16_t(t);
    }
  }
}

void PlotModel::SetDefaultTraceShown() {
  for (int v = 0; v < 5; ++v)
    for (auto& r : TraceTable[std::size_t(v)]) r.Shown = DefaultTraceShown(v, r.TraceIdx) ? -1 : 0;
}

// Looks the order up backwards, as TraceOrder maps a trace to its position: with {1, 2, 0},
// position 0 gives trace 2. A position that is not found gives 0, the same result as trace 0.
std::int16_t PlotModel::TraceAtPosition(int p) const {
  if (ucPlotType < 0 || ucPlotType > 4) return 0;
  const auto& order = TraceOrder[std::size_t(ucPlotType)];
  for (std::size_t t = 0; t < order.size(); ++t)
    if (order[t] == p) return std::int16_t(t);
  return 0;
}

// `redraw` is cleared before the checks, so a refused call leaves it false; it turns true only
// when the curve belongs to the view on screen.
bool PlotModel::AddCurve(int ix, int view, Rgb colour, bool* redraw) {
  if (redraw) *redraw = false;
  if (view < 0 || view > 4 || ix < 0 || ix >= int(CurveSlots[std::size_t(view)].size())) return false;
  CurveSlots[std::size_t(view)][std::size_t(ix)] = CurveSlot{colour, true};
  if (redraw) *redraw = view == ucPlotType;
  return true;
}

void PlotModel::RefreshColors() {
  for (int v = 0; v < 5; ++v) {
    if (!Variant->TraceColors) return;
    const auto& colours = Variant->TraceColors(v);
    auto& cs = CurveSlots[std::size_t(v)];
    auto& table = TraceTable[std::size_t(v)];
    // Stops at the shortest of the three lists, so traces without a colour entry keep their old
    // colour.
    for (std::size_t t = 0; t < colours.size() && t < cs.size() && t < table.size(); ++t) {
      cs[t].Color = colours[t];
      table[t].ColorText = QString::number(colours[t]);
    }
  }
}

// The two lists are indexed differently: a row finds its record through its TraceIdx, whatever its
// place in the list, while order[i] is the position of trace i.
void PlotModel::UpdateTraceOrder(int view, const std::vector<TraceRecord>& rows,
                                 const std::vector<std::int16_t>& order) {
  if (view < 0 || view > 4) return;
  auto& table = TraceTable[std::size_t(view)];
  auto& ord = TraceOrder[std::size_t(view)];
  for (std::size_t i = 0; i < table.size() && i < rows.size() && i < order.size(); ++i) {
    const int idx = rows[i].TraceIdx;
    if (idx >= 0 && idx < int(table.size())) table[std::size_t(idx)].Shown = rows[i].Shown;
    ord[i] = order[i];
  }
}

void PlotModel::LoadTraceSelectorTables() const {
  ActivePlotIdx = ucPlotIdx;
  if (ucPlotType < 0 || ucPlotType > 4) return;
  const auto& table = TraceTable[std::size_t(ucPlotType)];
  const auto& order = TraceOrder[std::size_t(ucPlotType)];
  SelTraceRecords = table;
  SelTraceOrder = order;
  // The top trace is the one at position 0. If the view has none, SelTopTrace keeps its earlier
  // value.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == 0) SelTopTrace = std::int16_t(i);
}

// The scales are inverse spans, so multiplying by the width gives pixels per unit. For 10 to 22000
// Hz the log span is about 4.342 - 1 = 3.342 decades and FreqLogScale about 0.299.
void PlotModel::SetFreqAxisRange(double fmin, double fmax) {
  if (!(fmax > fmin)) return;  // the scale keeps its last valid range
  FreqLogSpan = ModelLog10(fmax) - ModelLog10(fmin);
  FreqLogScale = FreqLogSpan != 0 ? 1 / FreqLogSpan : 0;
  FreqLogMin = ModelLog10(fmin);
  FreqLinSpan = fmax - fmin;
  FreqMin = fmin;
  FreqLinScale = 1 / FreqLinSpan;
}

// Guards the code that divides by a range. The wrapped phase passes because its 360 degrees are
// fixed, and a NaN limit fails the comparison.
bool PlotModel::HasPositiveSpan(int view) const {
  switch (view) {
    case 0: return TimeRange().XMax - TimeRange().XMin > 0;
    case 1: return MagnRange().YMax - MagnRange().YMin > 0 && MagnRange().XMax - MagnRange().XMin > 0;
    case 2: return true;
    case 3: return UnwrapRange().YMax - UnwrapRange().YMin > 0;
    case 4: return GroupDlyRange().YMax - GroupDlyRange().YMin > 0;
    default: return false;
  }
}

// YMax lies at row 0 and YMin at the full height: with -15 to 15 over 600 pixels, 0 dB gives (1 -
// 15 / 30) * 600 = 300. An empty range gives the middle row instead of dividing by zero.
double PlotModel::MagnToPlotY(double v) const {
  const PlotRange& r = MagnRange();
  const double span = r.YMax - r.YMin;
  if (!(span > 0)) return PlotHeightPx / 2;
  return (1 - (v - r.YMin) / span) * PlotHeightPx;
}

// Thirteen grid rows over the height, a label at every second from the bottom.
void PlotModel::GridTwelveRows(GridModel& g, double H, const std::function<QString(int)>& levelText) const {
  // Scaled to H - 1 so that the last line falls on the bottom pixel row and not just below the
  // picture.
  for (int i = 0; i <= 12; ++i) g.Rows.push_back(double(float(i / 12.0f)) * (H - 1));
  for (int i = 0; i <= 6; ++i) {
    // The value index i counts from the bottom and the label index from the top, so i = 6 fills
    // label 0 at position 0.
    AxisLabel& l = g.Y[std::size_t(6 - i)];
    l.Visible = true;
    l.Text = levelText(i);
    l.Pos = (6 - i) * 0.166666666666666 * H;
  }
}

// A grid row and label `i` at value `v` of the current Y scale.
void PlotModel::GridYLabel(GridModel& g, int i, double v, int decimals) const {
  const double y = double(float(YOriginPx - v * YPxPerUnit));
  g.Rows.push_back(y);
  AxisLabel& l = g.Y[std::size_t(i)];
  l.Visible = true;
  // Curves are drawn at value plus shift, so the label takes the shift off again: with a shift of
  // 3 the row at 10 reads 7, and that is where a curve value of 7 is drawn.
  l.Text = NumberText(v - YOffset, decimals);
  l.Pos = y;
}

// The frequency views' X scale: the grid's columns and the five labelled ones.
void PlotModel::GridFreqAxis(GridModel& g, double W, int view) {
  const bool lin = XLinear[std::size_t(view)] == 1;
  // Pixels per Hz on the linear axis, pixels per decade on the logarithmic one. TraceScaleFor
  // reads it later and must find the same axis mode.
  XPxPerUnit = W * (lin ? FreqLinScale : FreqLogScale);
  static const int labelled[5] = {0, 8, 17, 26, 27};
  static const char* const texts[5] = {"20", "100", "1K", "10K", "20K"};
  for (int k = 0; k < 28; ++k) {
    const double f = kGridFreqs[std::size_t(k)];
    // Leaves out 30 to 90 Hz on the linear axis, where they fall within about 3 pixels of each
    // other on a picture 1000 pixels wide.
    if (lin && k >= 1 && k <= 7) continue;
    const double u = lin ? f - FreqMin : std::log10(f) - FreqLogMin;
    double x = std::nearbyint(u * XPxPerUnit);
    if (k == 27) x -= 1;
    g.Cols.push_back(x);
    for (int j = 0; j < 5; ++j)
      if (labelled[j] == k) {
        AxisLabel& l = g.X[std::size_t(j)];
        l.Text = QString::fromLatin1(texts[j]);
        l.Pos = x;
        // On the linear axis 100 Hz lies almost on top of 20 Hz, so only the label for 20 is kept.
        l.Visible = !(j == 1 && lin);
      }
  }
}

// Views 3 and 4: the scale hangs from the top of the range; false (the labels kept) when
// the range has no height.
bool PlotModel::GridHangingScale(GridModel& g, const PlotRange& r, double shift, double H) {
  const double span = r.YMax - r.YMin;
  if (!(span > 0)) {
    g.KeepYLabels = g.KeepXLabels = true;
    return false;
  }
  YPxPerUnit = H / span;
  // The row of value 0, which may lie outside the picture: for 100 to 460 over 360 pixels it is
  // 460, which puts 460 at row 0 and 100 at the bottom.
  YOriginPx = r.YMax * YPxPerUnit;
  YOffset = RoundHalfEven(shift, 1);
  for (int j = 7; j <= 15; ++j) g.Y[std::size_t(j)].Visible = false;
  return true;
}

// View 0: linear or dB level rows, time ticks at a step that suits the span.
void PlotModel::TimeGrid(GridModel& g, double W, double H) {
  const PlotRange& r = TimeRange();
  if (XLinear[0] == 1) {
    // Spreads 200 units over the height, a unit being 0.01 of the level in YValueAt: at H = 400 a
    // unit takes 2 pixels and zero lies at row 200.
    YPxPerUnit = H * 0.005;
    YOriginPx = 100 * YPxPerUnit;
    GridTwelveRows(g, H, [](int i) { return NumberText(i / 3.0 - 1, 2); });
  } else {
    // Level 0 is the top row. IrDbScale has to be 1 / -IrDbFloor for curve and labels to agree, as
    // 0.005 is for -200, where 400 pixels give 2 pixels per dB.
    YPxPerUnit = H * Variant->IrDbScale;
    YOriginPx = 0;
    const double floor = Variant->IrDbFloor;
    GridTwelveRows(g, H, [floor](int i) { return NumberText(RoundHalfEven(floor - i * floor / 6, 0), 0); });
  }
  YOffset = 0;
  const double span = (r.XMax - r.XMin) * 1000;
  if (!(span > 0)) {  // no time ticks: the X labels stay as they were
    g.KeepXLabels = true;
    return;
  }
  XPxPerUnit = W / span;
  // The span is in milliseconds but the step in seconds: a span of 200 ms gives 0.01 s, so 20
  // steps, which fits the 21 labels.
  const double step = span <= 20 ? 0.001 : span <= 100 ? 0.005 : span <= 200 ? 0.01
                    : span <= 500 ? 0.025 : span <= 1000 ? 0.05 : span <= 2000 ? 0.1
                    : span <= 4000 ? 0.2 : 0.4;
  auto tick = [&](int k, double t) {
    const double x = double(float((t - r.XMin) * 1000 * XPxPerUnit));
    AxisLabel& l = g.X[std::size_t(k)];
    // A span beyond what a double holds in milliseconds puts the tick nowhere (0 px per
    // unit times an infinite distance): no line and no label rather than one at NaN.
    if (!std::isfinite(x)) {
      l.Visible = false;
      return;
    }
    g.Cols.push_back(x);
    l.Visible = true;
    l.Text = NumberText((t - ShiftTimeMs * 0.001) * 1000, 3);
    l.Pos = x;
  };
  if (Variant->TicksInsideRange && (r.XMin > 0 || r.XMax < 0)) {
    // The number of the first multiple of the step inside the range: XMin 0.12 with step 0.025
    // gives ceil(4.8) = 5, a tick at 0.125. The small subtraction keeps an XMin that is itself a
    // multiple from being skipped through rounding.
    const double first = std::ceil(r.XMin / step - 1e-9);
    int k = 0;
    for (; k <= 20; ++k) {
      const double t = (first + k) * step;
      if (t > r.XMax) break;
      tick(k, t);
    }
    for (; k <= 20; ++k) g.X[std::size_t(k)].Visible = false;
    return;
  }
  // Ticks run up from 0 first, and the labels left over then run down from 0. With step 0.005 and
  // XMax 0.052, n ends at 11, and label 11 takes -0.005.
  int n = 0;
  for (;; ++n) {
    const double t = n * step;
    if (t > r.XMax || n > 20) break;
    tick(n, t);
  }
  // All 21 labels are in use, so none is left for negative times.
  if (n > 20) return;
  for (int j = n; j <= 20; ++j) {
    const double t = -(j - n + 1) * step;
    if (t >= r.XMin) tick(j, t);
    else g.X[std::size_t(j)].Visible = false;
  }
}

// View 1: the magnitude's dB rows over the range, the handles' scale.
void PlotModel::MagnGrid(GridModel& g, double W, double H) {
  const PlotRange& r = MagnRange();
  // The frequency scale is shared by views 1 to 4, so the limits set here stay in force for the
  // phase and group delay grids until it is set again.
  SetFreqAxisRange(r.XMin, r.XMax);
  // Depends on the height alone, so the handles get their scale before the range check and keep it
  // when the range is empty.
  HandleDbScale = H / 600;
  HandleZeroPx = H / 2;
  const double span = r.YMax - r.YMin;
  if (!(span > 0) || !(r.XMax > r.XMin)) {
    g.KeepYLabels = g.KeepXLabels = true;
    return;
  }
  YPxPerUnit = H / span;
  YOriginPx = MagnToPlotY(0);
  YOffset = ShiftMagnDb;
  GridTwelveRows(g, H, [&](int i) {
    const double v = RoundHalfEven(r.YMin + span * (i * 0.166666666666666), 2);
    // Labels are a sixth of the span apart, so a span of 10 puts them 1.67 apart and needs the
    // second decimal.
    return NumberText(v - YOffset, span < 20 ? 2 : 1);
  });
  GridFreqAxis(g, W, 1);
}

// View 2: the wrapped phase, -180 to +180 degrees.
void PlotModel::PhaseGrid(GridModel& g, double W, double H) {
  YPxPerUnit = H / 360;
  // Puts 0 degrees on the middle row.
  YOriginPx = 180 * YPxPerUnit;
  YOffset = 0;
  GridTwelveRows(g, H, [](int i) { return QString::fromLatin1(kPhaseTexts[i]); });
  GridFreqAxis(g, W, 2);
}

// View 3: the unwrapped phase, rows down from the top at a step that suits the span.
void PlotModel::UnwrapGrid(GridModel& g, double W, double H) {
  const PlotRange& r = UnwrapRange();
  const double span = r.YMax - r.YMin;
  if (!GridHangingScale(g, r, ShiftUnwrapDeg, H)) return;
  // The steps are chosen to fit 16 labels: 2700 / 180, 5400 / 360 and 10800 / 720 are 15 steps
  // each. Above 21600 degrees the labels end before the bottom of the picture.
  const double step = span <= 360 ? 45 : span <= 720 ? 60 : span <= 2700 ? 180
                    : span <= 5400 ? 360 : span <= 10800 ? 720 : 1440;
  for (int i = 0; i <= 15; ++i) {
    const double v = r.YMax - i * step;
    if (v < r.YMin) g.Y[std::size_t(i)].Visible = false;
    else GridYLabel(g, i, v, 1);
  }
  GridFreqAxis(g, W, 3);
}

// View 4: the group delay, rows at a tenth of the span from zero (or inside the range).
void PlotModel::GroupDelayGrid(GridModel& g, double W, double H) {
  const PlotRange& r = GroupDlyRange();
  const double span = r.YMax - r.YMin;
  if (!GridHangingScale(g, r, ShiftGroupDlyMs, H)) return;
  // A whole number of at least 1: a span of 47 gives 4, while a span of 6 truncates to 0 and is
  // raised to 1, without which all rows would fall on one value.
  double step = std::trunc(0.1 * span);
  if (step == 0) step = 1;
  if (Variant->TicksInsideRange && (r.YMin > 0 || r.YMax < 0)) {
    // The same rule as for the time ticks: start at the first multiple of the step inside a range
    // that does not contain 0.
    const double first = std::ceil(r.YMin / step - 1e-9);
    int k = 0;
    for (; k <= 15; ++k) {
      const double v = (first + k) * step;
      if (v > r.YMax) break;
      GridYLabel(g, k, v, 1);
    }
    for (; k <= 15; ++k) g.Y[std::size_t(k)].Visible = false;
    GridFreqAxis(g, W, 4);
    return;
  }
  int n = 0;
  for (; n <= 15; ++n) {
    const double v = n * step;
    if (v > r.YMax) break;
    GridYLabel(g, n, v, 1);
  }
  // The labels left over count down from -step, so zero is not labelled twice.
  for (int j = n; j <= 15; ++j) {
    const double v = -(j - n + 1) * step;
    if (v >= r.YMin) GridYLabel(g, j, v, 1);
    else g.Y[std::size_t(j)].Visible = false;
  }
  GridFreqAxis(g, W, 4);
}

GridModel PlotModel::ComputeGrid(double W, double H) {
  GridModel g;
  // Stored before the view's grid is built, because MagnToPlotY already reads the height while the
  // magnitude grid is computed.
  PlotHeightPx = H;
  PlotWidthPx = W;
  for (int j = 0; j <= 6; ++j) g.Y[std::size_t(j)].Visible = true;
  for (int k = 0; k <= 4; ++k) g.X[std::size_t(k)].Visible = true;
  switch (ucPlotType) {
    case 0: TimeGrid(g, W, H); break;
    case 1: MagnGrid(g, W, H); break;
    case 2: PhaseGrid(g, W, H); break;
    case 3: UnwrapGrid(g, W, H); break;
    case 4: GroupDelayGrid(g, W, H); break;
    default: break;
  }
  return g;
}

// Reads the pixel scales left by ComputeGrid, which must have run for the same view, range and
// axis mode. Gives nothing before a picture size is known or when the range is empty.
std::optional<TraceScale> PlotModel::TraceScaleFor(int trace) const {
  const int view = ucPlotType;
  if (view < 0 || view > 4 || !HasPositiveSpan(view) || !(PlotHeightPx > 0) || !(PlotWidthPx > 0))
    return std::nullopt;
  TraceScale s;
  s.Kind = view;
  s.Linear = XLinear[std::size_t(view)];
  const double H = PlotHeightPx;
  if (trace == 255) {
    // The correction curve on its own 0..1 scale, never shifted with the view.
    s.Kind = view == 1 ? 1 : 3;
    s.XPx = XPxPerUnit;
    s.XOrigin = s.Linear ? FreqMin : FreqLogMin;
    // Value 0 lies at three quarters of the height and value 1 at one quarter: for H = 400 that is
    // row 300 and 300 - 200 = 100, the places PercentToPlotY gives 0 % and 100 %.
    s.YPx = H / 2;
    s.YOrigin = H * 9 / 12;
    s.YShift = 0;
    return s;
  }
  if (view == 0) {
    const PlotRange& r = TimeRange();
    // Pixels per second, to suit curves whose time is in seconds; XPxPerUnit counts pixels per
    // millisecond on this view.
    s.XPx = PlotWidthPx / ((r.XMax - r.XMin) * 1000) * 1000;
    s.XOrigin = r.XMin;
    s.XShift = ShiftTimeMs * 0.001;
    s.YPx = YPxPerUnit;
    s.YOrigin = YOriginPx;
    return s;
  }
  s.XPx = XPxPerUnit;
  s.XOrigin = s.Linear ? FreqMin : FreqLogMin;
  s.YPx = YPxPerUnit;
  s.YOrigin = YOriginPx;
  s.YShift = YOffset;
  if (view == 3 || view == 4) {
    const PlotRange& r = view == 3 ? UnwrapRange() : GroupDlyRange();
    // The origin from the scale before its limit, as the grid counts; a very narrow range
    // then puts the curve far off the picture, and its points are clipped when mapped.
    const double scale = PlotHeightPx / (r.YMax - r.YMin);
    s.YOrigin = r.YMax * scale;
    s.YPx = std::clamp(scale, -500000.0, 500000.0);
    s.YShift = view == 3 ? YOffset : ShiftGroupDlyMs;
  }
  return s;
}

// ---- History ----------------------------------------------------------------------

void PlotModel::ReInitUndo() {
  // View 2 is left out because its scale is fixed and has no history.
  for (int view : {0, 1, 3, 4}) RestartView(view);
}

namespace {

// The history and the recorded limits of a range view; nothing for the phase view.
struct ViewRange {
  RangeHistory* history = nullptr;
  double* lo = nullptr;
  double* hi = nullptr;
};

}  // namespace

// The pointers lead into the ranges in force, so writing through them changes the plot. For the
// magnitude view they cover the dB limits alone; frequency limits are not part of the history.
static ViewRange RangeOf(PlotModel& m, int view) {
  switch (view) {
    case 0: return {&m.UndoTime, &m.TimeRange().XMin, &m.TimeRange().XMax};
    case 1: return {&m.UndoMagn, &m.MagnRange().YMin, &m.MagnRange().YMax};
    case 3: return {&m.UndoUnwrap, &m.UnwrapRange().YMin, &m.UnwrapRange().YMax};
    case 4: return {&m.UndoGroupDly, &m.GroupDlyRange().YMin, &m.GroupDlyRange().YMax};
    default: return {};
  }
}

// Call it after storing a new range: it records the limits it finds at that moment.
void PlotModel::PushUndo(int view) {
  const ViewRange r = RangeOf(*this, view);
  if (r.history) r.history->Push(*r.lo, *r.hi);
}

void PlotModel::RestartView(int view) {
  const ViewRange r = RangeOf(*this, view);
  if (r.history) r.history->Restart(*r.lo, *r.hi);
}

static bool Step(PlotModel& m, bool undo) {
  const ViewRange r = RangeOf(m, m.ucPlotType);
  if (!r.history) return false;
  const auto to = undo ? r.history->Undo() : r.history->Redo();
  // Nothing to step to: the range is left as it is.
  if (!to) return false;
  *r.lo = to->first;
  *r.hi = to->second;
  return true;
}

bool PlotModel::Undo() { return Step(*this, true); }
bool PlotModel::Redo() { return Step(*this, false); }

// ---- Limit boxes ------------------------------------------------------------------

std::pair<QString, QString> PlotModel::AxisLimitTexts() const {
  // Rounds the limit first and then takes off the shift, as the grid labels do: a limit of 15 with
  // a shift of 3 shows 12. Time limits are passed in as milliseconds.
  auto pair = [](double lo, double hi, double shift, int n) {
    return std::pair<QString, QString>{NumberText(RoundHalfEven(lo, n) - shift, n),
                                       NumberText(RoundHalfEven(hi, n) - shift, n)};
  };
  switch (ucPlotType) {
    case 0: return pair(TimeRange().XMin * 1000, TimeRange().XMax * 1000, ShiftTimeMs, 2);
    case 1: return pair(MagnRange().YMin, MagnRange().YMax, ShiftMagnDb, 2);
    case 3: return pair(UnwrapRange().YMin, UnwrapRange().YMax, ShiftUnwrapDeg, 1);
    case 4: return pair(GroupDlyRange().YMin, GroupDlyRange().YMax, ShiftGroupDlyMs, 1);
    default: return {QStringLiteral("-180"), QStringLiteral("180")};
  }
}

std::optional<QChar> PlotModel::FilterKey(QChar key) {
  const ushort c = key.unicode();
  // Code 8 is Backspace and 13 is Enter; both must pass for the box to be editable.
  if ((c >= '0' && c <= '9') || c == 8 || c == '-' || c == 13) return key;
  // Either separator is accepted and turned into the one of the run, the format ParseNumber
  // expects.
  if (c == ',' || c == '.') return ::DecimalComma ? QChar(',') : QChar('.');
  return std::nullopt;
}

// A reference, so callers can add to the shift or clear it in place. For a view without a shift it
// refers to a dummy that is zeroed on each call, so nothing written there lasts.
double& PlotModel::ViewShift() {
  static double none = 0;
  switch (ucPlotType) {
    case 0: return ShiftTimeMs;
    case 1: return ShiftMagnDb;
    case 3: return ShiftUnwrapDeg;
    case 4: return ShiftGroupDlyMs;
    default: none = 0; return none;
  }
}

// Box 0 is the lower limit and box 1 the upper. The value is parsed, moved clear of the other
// limit, clamped, rounded, converted to the stored unit and checked again. Range, shift and
// history change only after the last check, so a refused entry leaves them untouched.
LimitOutcome PlotModel::EnterLimit(int box, const QString& text) {
  const int view = ucPlotType;
  if (view == 2 || view < 0 || view > 4 || (box != 0 && box != 1)) return LimitOutcome::Unchanged;
  struct Rule { double gap, loMin, loMax, hiMin, hiMax; int decimals; };
  // One row per view in the units of the boxes. The empty row stands for view 2, which has already
  // returned, and keeps the index in step.
  static const Rule rules[5] = {{2, -2000, 1998, -1998, 2000, 2}, {1, -500, 499, -499, 500, 2}, {},
                                {30, -10000, 10000, -10000, 10000, 2}, {12, -5000, 5000, -5000, 5000, 1}};
  const Rule& rule = rules[view];
  const auto typed = ParseNumber(text);
  if (!typed) {
    WarnWrongValue();
    return LimitOutcome::Refused;
  }
  const ViewRange vr = RangeOf(*this, view);
  double& lo = *vr.lo;
  double& hi = *vr.hi;
  const double unit = view == 0 ? 1000 : 1;  // the boxes show ms on the time view
  // The order is kept against the stored limit: the shift is cleared below, so the
  // other box's shifted text is not what stays in force.
  const double other = (box == 0 ? hi : lo) * unit;
  double v = *typed;
  // A value on or past the other limit is moved to the near side by the view's gap: with a
  // magnitude range of -15 to 15, typing 20 as the lower limit gives 15 - 1 = 14.
  if (box == 1 && v <= other) v = other + rule.gap;
  if (box == 0 && v >= other) v = other - rule.gap;
  v = std::clamp(v, box == 0 ? rule.loMin : rule.hiMin, box == 0 ? rule.loMax : rule.hiMax);
  v = RoundHalfEven(v, rule.decimals);
  const bool tenMs = view == 0 && Variant->RoundTypedTime;
  // With 10 ms steps a typed 101 becomes 0.10 s; if the lower limit is 0.10 s as well, the step
  // below makes it 0.11.
  double stored = view == 0 ? (tenMs ? RoundHalfEven(v * 0.001, 2) : v * 0.001) : v;
  const double otherStored = box == 0 ? hi : lo;
  if (tenMs) {
    // 10 ms steps: a limit rounded onto the other moves one step past it.
    if (box == 1 && stored <= otherStored) stored = RoundHalfEven(otherStored + 0.01, 2);
    if (box == 0 && stored >= otherStored) stored = RoundHalfEven(otherStored - 0.01, 2);
  }
  const double boundLo = (box == 0 ? rule.loMin : rule.hiMin) / unit;
  const double boundHi = (box == 0 ? rule.loMax : rule.hiMax) / unit;
  // Needed again because a zoom step can leave the other limit outside the typing bounds: with the
  // lower limit at 2.5 s, an upper 2000 is raised to 2502, clamped back to 2000 and must be
  // refused.
  const bool ordered = box == 0 ? stored < otherStored : stored > otherStored;
  // The tolerance lets a value exactly on a bound pass in spite of rounding in the division.
  if (!ordered || stored < boundLo - 1e-9 || stored > boundHi + 1e-9) {
    WarnWrongValue();
    return LimitOutcome::Refused;
  }
  (box == 0 ? lo : hi) = stored;
  // The typed number is stored as an unshifted limit, so a remaining shift would make the box show
  // something other than what was typed.
  ViewShift() = 0;
  PushUndo(view);
  return LimitOutcome::Stored;
}

bool PlotModel::Adapt() {
  const int view = ucPlotType;
  if (Variant->ZoomAll && view != 2 && view >= 0 && view <= 4) {
    // A family's own fit that finds nothing to set leaves the shift and the history alone.
    if (!Variant->ZoomAll(*this, view)) return false;
    ViewShift() = 0;
    RestartView(view);
    return true;
  }
  switch (view) {
    case 0:
      TimeRange().XMin = *Variant->TimeFirst;
      TimeRange().XMax = *Variant->TimeLast;
      break;
    case 1: {
      const MagnMinMax m = GetMagnMinMax();
      // Adds 1 dB on each side before rounding to whole dB: a minimum of -7.3 gives -8 and a
      // maximum of 4.2 gives 5.
      MagnRange().YMin = RoundHalfEven(m.Min - 1, 0);
      MagnRange().YMax = RoundHalfEven(m.Max + 1, 0);
      break;
    }
    case 3:
      // The hook must be installed, and it must leave the new limits in the range, because
      // RestartView below reads them from there.
      hook::Need(PlotRangeHooks.CheckMinMaxPlotUnWrap)();
      break;
    case 4:
      hook::Need(PlotRangeHooks.CheckMinMaxPlotGroupDly)();
      break;
    default:
      return false;
  }
  ViewShift() = 0;
  RestartView(ucPlotType);
  return true;
}

bool PlotModel::ToOriginal() {
  switch (ucPlotType) {
    case 0:  // the whole measured IR
      TimeRange().XMin = *Variant->TimeFirst;
      TimeRange().XMax = *Variant->TimeLast;
      break;
    case 1:
      MagnRange().YMin = -15;
      MagnRange().YMax = 15;
      break;
    case 3:
      UnwrapRange().YMin = UnwrapRange().YMinOriginal;
      UnwrapRange().YMax = UnwrapRange().YMaxOriginal;
      break;
    case 4:
      GroupDlyRange().YMin = GroupDlyRange().YMinOriginal;
      GroupDlyRange().YMax = GroupDlyRange().YMaxOriginal;
      break;
    default:
      return false;
  }
  ViewShift() = 0;
  RestartView(ucPlotType);
  return true;
}

// Scales both limits about 0 and not about the middle of the range: zooming in turns -10 to 20
// into -5 to 10, and 10 to 20 into 5 to 10.
bool PlotModel::StepZoom(bool zoomIn) {
  const double f = zoomIn ? 0.5 : 2;
  const int view = ucPlotType;
  if (view == 2 || view < 0 || view > 4) return false;
  const ViewRange vr = RangeOf(*this, view);
  double& lo = *vr.lo;
  double& hi = *vr.hi;
  const double nlo = lo * f, nhi = hi * f;
  double w = nhi - nlo;
  // The time width keeps its sign, so a reversed time range falls below the smallest width and is
  // refused.
  if (view != 0) w = std::fabs(w);
  // Smallest and largest width per view in stored units, so seconds for time. The upper bound of
  // the time view comes from the variant instead.
  static const double bounds[5][2] = {{0.0001, 10}, {0.1, 1000}, {0, 0}, {180, 20000}, {1, 5000}};
  const double top = view == 0 ? Variant->TimeZoomOutMax : bounds[view][1];
  // A step that would leave finite numbers is refused whatever the bounds.
  if (!std::isfinite(nlo) || !std::isfinite(nhi) || !std::isfinite(w)) return false;
  if (w < bounds[view][0] || w > top) return false;
  lo = nlo;
  hi = nhi;
  PushUndo(view);
  return true;
}

// ---- Mouse ------------------------------------------------------------------------

double PlotModel::YValueAt(double y) const {
  const double H = PlotHeightPx;
  // Undoes the placing of a curve, shift included, so the result is the curve value under row y.
  // Views 1, 3 and 4 divide by their span, so callers check HasPositiveSpan first.
  switch (ucPlotType) {
    case 0:
      if (XLinear[0] == 1) {
        const double px = H * 0.005, org = px * 100;
        return ((org - y - YOffset * px) / px) * 0.01;
      }
      return -(y / (H * Variant->IrDbScale)) - YOffset;
    case 1: {
      const double px = H / (MagnRange().YMax - MagnRange().YMin);
      // With -15 to 15 over 600 pixels, 20 pixels per dB, row 200 and a shift of 3 give (300 - 200
      // - 60) / 20 = 2.
      return (MagnToPlotY(0) - y - ShiftMagnDb * px) / px;
    }
    case 2: {
      const double px = H / 360;
      return (H / 2 - y) / px;
    }
    default: {
      const PlotRange& r = ucPlotType == 3 ? UnwrapRange() : GroupDlyRange();
      const double px = H / (r.YMax - r.YMin);
      const double shift = ucPlotType == 3 ? ShiftUnwrapDeg : ShiftGroupDlyMs;
      return (r.YMax * px - y - shift * px) / px;
    }
  }
}

// The inverse of the grid's frequency axis without its rounding to whole pixels. It indexes by the
// current view unchecked, so the caller must have validated that.
double PlotModel::FrequencyAt(double x) const {
  const double W = PlotWidthPx;
  if (XLinear[std::size_t(ucPlotType)] == 1) return FreqMin + x / (W * FreqLinScale);
  return std::pow(10.0, FreqLogMin + x / (W * FreqLogScale));
}

std::optional<QString> PlotModel::HoverText(double x, double y) {
  // Silent during a drag, when DragStep supplies the text.
  if (MouseDragging || ucPlotType < 0 || ucPlotType > 4 || !HasPositiveSpan(ucPlotType) ||
      !(PlotHeightPx > 0) || !(PlotWidthPx > 0))
    return std::nullopt;
  const int view = ucPlotType;
  const double v = double(float(YValueAt(y)));
  if (view == 0) {
    const PlotRange& r = TimeRange();
    TimePxPerMs = PlotWidthPx / ((r.XMax - r.XMin) * 1000);
    // Takes the shift off as the tick labels do, so readout and axis agree.
    const double tms = r.XMin * 1000 - ShiftTimeMs + x / TimePxPerMs;
    ReadoutY = RoundHalfEven(v, 2);
    return QStringLiteral("y:") + NumberText(ReadoutY, 2) + (XLinear[0] == 1 ? "" : "dB") +
           QStringLiteral("; x:") + NumberText(tms, 3) + QStringLiteral("ms");
  }
  const QString f = NumberText(FrequencyAt(x), 0);
  const int n = view == 1 ? 2 : 1;
  ReadoutY = RoundHalfEven(v, n);
  const char* unit = view == 1 ? "dB" : view == 4 ? "ms" : "'";
  return QStringLiteral("y:") + NumberText(ReadoutY, n) + QLatin1String(unit) +
         QStringLiteral("; x:") + f + QStringLiteral("Hz");
}

// Starts an area selection or a shift drag, whichever tool is on; false means the press was not
// used.
bool PlotModel::MouseDown(double x, double y, QString* readout) {
  const int view = ucPlotType;
  if (view == 2 || view < 0 || view > 4 || !HasPositiveSpan(view)) return false;
  if (YZoomMode) {
    MouseDragging = true;
    Selection.Visible = true;
    Selection.Vertical = view == 0;
    Selection.Line0 = Selection.Line1 = view == 0 ? x : y;
    if (view == 0) {
      const PlotRange& r = TimeRange();
      SelStartX = x;
      TimePxPerMs = PlotWidthPx / ((r.XMax - r.XMin) * 1000);
      SelFrom = SelTo = RoundHalfEven(r.XMin + x / (TimePxPerMs * 1000), 5);
      if (readout)
        *readout = QStringLiteral("x0=") + NumberText(SelFrom, 5) + QStringLiteral("s; x1=") +
                   NumberText(SelTo, 5) + QStringLiteral("s");
    } else {
      SelStartY = y;
      // Applies to the press alone; the drag steps that follow round to one decimal.
      const bool exact = view == 1 && Variant->AreaPressRawMagn;
      SelFrom = SelTo = exact ? YValueAt(y) : RoundHalfEven(YValueAt(y), 1);
      if (readout) *readout = AreaCaption(exact);
    }
    return true;
  }
  if (YShiftMode) {
    // In shift mode SelFrom holds a pixel position, while in zoom mode it holds the value at the
    // selection's edge.
    SelFrom = view == 0 ? x : y;
    MouseDragging = true;
    return true;
  }
  return false;
}

std::optional<QString> PlotModel::DragStep(double x, double y, bool* redraw) {
  if (redraw) *redraw = false;
  const int view = ucPlotType;
  if (!MouseDragging || view == 2 || view < 0 || view > 4 || !HasPositiveSpan(view)) return std::nullopt;
  if (YZoomMode) {
    if (view == 0) {
      // Line0 stays the smaller pixel whichever way the mouse moves, so ApplyAreaTime receives the
      // earlier time first.
      if (x >= SelStartX) { Selection.Line1 = x; Selection.Line0 = SelStartX; }
      else { Selection.Line0 = x; Selection.Line1 = SelStartX; }
      const PlotRange& r = TimeRange();
      TimePxPerMs = PlotWidthPx / ((r.XMax - r.XMin) * 1000);
      SelFrom = RoundHalfEven(r.XMin + Selection.Line0 / (TimePxPerMs * 1000), 5);
      SelTo = RoundHalfEven(r.XMin + Selection.Line1 / (TimePxPerMs * 1000), 5);
      return QStringLiteral("x0=") + NumberText(SelFrom, 5) + QStringLiteral("s; x1=") +
             NumberText(SelTo, 5) + QStringLiteral("s");
    }
    // Line0 stays the upper row and so the higher value, which ApplyAreaY stores as YMax.
    if (y >= SelStartY) { Selection.Line1 = y; Selection.Line0 = SelStartY; }
    else { Selection.Line0 = y; Selection.Line1 = SelStartY; }
    SelFrom = RoundHalfEven(YValueAt(Selection.Line0), 1);
    SelTo = RoundHalfEven(YValueAt(Selection.Line1), 1);
    return AreaCaption();
  }
  if (YShiftMode) {
    if (redraw) *redraw = true;
    if (view == 0) {
      const PlotRange& r = TimeRange();
      // Dragging 50 pixels across a picture 1000 wide that shows 0.2 s gives 0.05 * 0.2 * 1000 =
      // 10 ms.
      const double step = RoundHalfEven((x - SelFrom) / PlotWidthPx * (r.XMax - r.XMin) * 1000, 2);
      ShiftDelta = step;
      ShiftTimeMs += step;
      // Moves the start along with the mouse, so the next step adds only the new movement.
      SelFrom = x;
      return NumberText(ShiftTimeMs, 3) + QStringLiteral("ms");
    }
    const PlotRange& r = view == 1 ? MagnRange() : view == 3 ? UnwrapRange() : GroupDlyRange();
    const double px = PlotHeightPx / (r.YMax - r.YMin);
    const int n = view == 1 ? 2 : 1;
    // Rows count downwards, so the minus makes an upward drag positive: 40 pixels up at 20 pixels
    // per dB adds 2 dB.
    const double step = RoundHalfEven(-(y - SelFrom) / px, n);
    ShiftDelta = step;
    ViewShift() += step;
    SelFrom = y;
    return NumberText(step, n) + QLatin1String(view == 1 ? "dB" : view == 3 ? "Deg" : "ms");
  }
  return std::nullopt;
}

QString PlotModel::AreaCaption(bool raw) const {
  const QLatin1String unit(!Variant->AreaCaptionUnits ? ""
                           : ucPlotType == 1           ? "dB"
                           : ucPlotType == 3           ? "Deg"
                                                       : "ms");
  auto text = [raw](double v) { return raw ? GeneralNumberText(v) : NumberText(v, 1); };
  return QStringLiteral("y0=") + text(SelFrom) + unit + QStringLiteral("; y1=") + text(SelTo) + unit;
}

bool PlotModel::ApplyAreaTime(double x0, double x1) {
  PlotRange& r = TimeRange();
  XPxPerUnit = PlotWidthPx / ((r.XMax - r.XMin) * 1000);
  // Both edges are worked out from the old range before either limit is overwritten.
  const double t0 = r.XMin + x0 / (XPxPerUnit * 1000);
  const double t1 = r.XMin + x1 / (XPxPerUnit * 1000);
  // Refuses areas under 0.1 ms, which includes a click without a drag.
  if (t1 - t0 < 0.0001) return false;
  r.XMin = t0;
  r.XMax = t1;
  PushUndo(0);
  return true;
}

bool PlotModel::ApplyAreaY(double y0, double y1) {
  // Both rows must be read while the old shift and range are in force. YValueAt has already taken
  // the shift off, so it is cleared before the values become limits.
  const double upper = YValueAt(y0);
  const double lower = YValueAt(y1);
  double& shift = ViewShift();
  const bool hadShift = shift != 0;
  shift = 0;
  if (upper == lower) return hadShift;  // the cleared shift must be seen
  PlotRange& r = ucPlotType == 1 ? MagnRange() : ucPlotType == 3 ? UnwrapRange() : GroupDlyRange();
  r.YMin = lower;
  r.YMax = upper;
  PushUndo(ucPlotType);
  return true;
}

// True when an area selection changed the range or cleared a shift. A shift drag returns false
// because DragStep has already applied its steps.
bool PlotModel::MouseUp() {
  if (!MouseDragging) return false;
  MouseDragging = false;
  bool changed = false;
  if (YZoomMode && Selection.Visible && HasPositiveSpan(ucPlotType)) {
    if (ucPlotType == 0) changed = ApplyAreaTime(Selection.Line0, Selection.Line1);
    else if (ucPlotType != 2) changed = ApplyAreaY(Selection.Line0, Selection.Line1);
  }
  Selection.Visible = false;
  return changed;
}

void PlotModel::ToggleZoomTool() {
  YZoomMode = !YZoomMode;
  if (YZoomMode) YShiftMode = false;
}

// The two tools exclude each other, so turning one on turns the other off; both may be off.
void PlotModel::ToggleShiftTool() {
  YShiftMode = !YShiftMode;
  if (YShiftMode) YZoomMode = false;
}

}  // namespace lab::plots
