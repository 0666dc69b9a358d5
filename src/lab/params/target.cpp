// The TARGET and POST EQ panels: level, preset lists, slope segments and the two sets of
// ten filters, edited in their tables and by the plots' handles.

#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/number.h"
#include "lab/params/param_parts.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/plots/plot_model.h"
#include "lab/shell/layout.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::params {

// The filter last edited in the table, dragged or picked on a plot. PeqDrag selects this row in
// the table at its end. CurrentPostPeq does the same for the post-EQ.
std::int16_t CurrentTargetPeq = 0;
// Written by LayoutStack: the bottom of the lowest stacked control plus 100.
float TargetPanelHeight = 0;
std::int16_t CurrentPostPeq = 0;
float PostPanelHeight = 0;

namespace {


// Text that does not read as a number counts as 0, so a half-filled row still gives three values.
double Num(const QString& t) { return ReadNumber(t).value_or(0.0); }

// Blanks the rows in place. The list keeps its size and MaxRow, so row indexes stay valid;
// SelectedRow is left to the caller.
void Clear(GridRowList& l) {
  for (GridRow& r : l.Rows) r = GridRow{};
  l.LastRow = -1;
}

// Does no range check: the caller has to test the item first. Writing a row also adds, enables and
// selects it, which is what lets SendTargetPoint pick it up and ShowSegmentHandles show its
// handles.
void SetRow(GridRowList& l, std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  GridRow& r = l.Rows[std::size_t(item)];
  r.Col1 = c1;
  r.Col2 = c2;
  r.Col3 = c3;
  r.RowAdded = r.RowEnabled = r.RowSelected = kTrue;
  if (l.LastRow == -1) l.LastRow = 0;
}


// Gives the lowest row that is both added and selected, or -1. The remove handlers take -1 as a
// request to remove all rows.
std::int16_t FirstSelected(const GridRowList& l) {
  for (std::size_t i = 0; i < l.Rows.size(); ++i)
    if (l.Rows[i].RowAdded != 0 && l.Rows[i].RowSelected != 0) return std::int16_t(i);
  return -1;
}

bool InRange(const GridRowList& l, std::int16_t item) { return item >= 0 && std::size_t(item) < l.Rows.size(); }

// The remove question: nothing selected asks for all rows.
bool AskRemove(bool all) {
  return gui::MsgBox(GetLangText(all ? QStringLiteral("StrMsgBox_4") : QStringLiteral("StrMsgBox_5")),
                     GetLangText(QStringLiteral("StrRemoveuc")), gui::Icon::Question,
                     gui::Buttons::YesNoDefaultNo) == gui::Answer::Yes;
}


// The first ADD on an empty list makes row 0.
void AddRowTo(GridRowList& l, GridId id, const std::function<bool(GridRowList&, GridTable*)>& add) {
  // An installed hook takes over the whole step. Without one, the row after LastRow is used:
  // LastRow 2 with MaxRow 9 makes row 3, and a full list stays as it is. The new row is added but
  // not enabled, so SendTargetPoint passes over it until SetRow fills it in.
  if (add)
    add(l, Views.Grid(id));
  else if (l.LastRow < l.MaxRow) {
    GridRow& r = l.Rows[std::size_t(++l.LastRow)];
    r = GridRow{};
    r.RowAdded = kTrue;
    WithGrid(id, [&](EditGrid& g) { g.AddRow(l.LastRow, QString(), QString(), QString(), true, false, false); });
  }
}

// What differs between the target's filters and the post-EQ's.
struct PeqSide {
  // The references point at the namespace's own variables. A PeqSide can therefore be built afresh
  // for each call and passed on as const, while writes through it still reach the real rows,
  // filters, flags and captions.
  GridRowList& rows;
  std::array<audio::AeqParamPeq, 10>& filters;
  GridId grid;
  std::int16_t& current;
  std::int16_t& modified;
  QStringList& names;
  std::int16_t& index;
  QString& caption;
  bool post;
};

PeqSide TargetSide() {
  return {TargetEqBands, TargetPeqFilters, GridId::EqTarget, CurrentTargetPeq, TargetModified,
          TargetPresetNames, TargetPresetIndex, Panel.TargetPresetCaption, false};
}
PeqSide PostSide() {
  return {PostEqBands, PostPeqFilters, GridId::EqPostTarget, CurrentPostPeq, PostEqModified,
          PostTargetPresetNames, PostTargetPresetIndex, Panel.PostPresetCaption, true};
}

// Rebuilds the caption from the preset name instead of adding to the old caption, so repeated
// edits leave one star, not several. An index outside the list gives an empty name.
void MarkModified(const PeqSide& s) {
  s.modified = kTrue;
  s.caption = s.names.value(s.index) + QStringLiteral(" *");
  PanelChanged();
}

// `except` names the plot the change came from, which shows its own drag already; -1 matches no
// plot and so reaches all three.
void ShowPeqHandles(const PeqSide& s, int except) {
  ForPlots([&](CalcPlotHandles& p) { s.post ? p.SetShowCursorPost(true) : p.SetShowCursor(true); }, except);
}

// Without an engine the edit stays in the parameters, and nothing is recalculated here.
void HandOverPeq(const PeqSide& s) {
  if (!gAeq) return;
  if (s.post)
    gAeq->PostEqChanged(PostEqParams);
  else
    gAeq->TargetChanged(TargetParams);
}

void SendChange(const PeqSide& s, int sourcePlot, std::int16_t filter) {
  // The filter index comes from a table row or a plot handle, so it is checked against the ten
  // filters before it is used. A disabled filter changes nothing that is heard or drawn, and is
  // not sent.
  if (filter < 0 || filter > 9 || !s.filters[std::size_t(filter)].Enabled) return;
  // The post-EQ hands over first and redraws second; the target the other way round.
  if (s.post) HandOverPeq(s);
  ShowPeqHandles(s, sourcePlot);
  if (!s.post) HandOverPeq(s);
}

// Used after gains were set to 0. The caller has to change the filters first, since the parameters
// are handed over here as they stand.
void RemoveAll(const PeqSide& s) {
  HandOverPeq(s);
  ShowPeqHandles(s, -1);
}

void PeqCurveChanged(const PeqSide& s, std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  // A table edit is bound to the filter with the same number, so a row outside 0..9 has nowhere to
  // go.
  if (item < 0 || item > 9) return;
  SetRow(s.rows, item, c1, c2, c3);
  s.current = item;
  auto& f = s.filters[std::size_t(item)];
  f.Gain = Num(c2);
  f.Q = Num(c3);
  f.Freq = Num(c1);
  f.Enabled = true;
  WithGrid(s.grid, [&](EditGrid& g) { g.RefreshRow(item, c1, c2, c3); });
  // The filter has to be filled in and enabled before this call: SendChange drops a disabled
  // filter, and the engine gets the parameters as they are at that moment.
  SendChange(s, 0, item);
  MarkModified(s);
}

// The focus is first taken from every plot and then given back only for an enabled row. Choosing a
// row that was added but not yet filled in therefore leaves no filter handle in focus.
void PeqItemSelect(const PeqSide& s, std::int16_t item) {
  if (!InRange(s.rows, item)) return;
  ClearSelection(s.rows);
  s.rows.SelectedRow = item;
  s.rows.Rows[std::size_t(item)].RowSelected = kTrue;
  ForPlots([&](CalcPlotHandles& p) { s.post ? p.LostFocusPEQPost() : p.LostFocusPEQ(); });
  if (s.rows.Rows[std::size_t(item)].RowEnabled != 0)
    ForPlots([&](CalcPlotHandles& p) { s.post ? p.SetFocusPEQPost(item) : p.SetFocusPEQ(item); });
}

void PeqAddRow(const PeqSide& s) {
  AddRowTo(s.rows, s.grid, s.post ? FileHooks.AddEqPostTargetRow : FileHooks.AddEqTargetRow);
  WithGrid(s.grid, [](EditGrid& g) { g.setSelection(-1); });
  ForPlots([&](CalcPlotHandles& p) { s.post ? p.LostFocusPEQPost() : p.LostFocusPEQ(); });
  PanelChanged();
}

void PeqRemoveRow(const PeqSide& s) {
  // The row is looked up before the question, because the question's wording depends on it. After
  // a No, the rows, the filters and the engine are as before.
  const std::int16_t i = FirstSelected(s.rows);
  s.rows.SelectedRow = i;
  if (!AskRemove(i < 0)) return;
  if (i < 0) {
    Clear(s.rows);
    // Removing a filter means a gain of 0. The filter stays enabled and keeps its frequency and Q,
    // so all ten remain in place.
    for (auto& f : s.filters) {
      f.Gain = 0.0;
      f.Enabled = true;
    }
    WithGrid(s.grid, [](EditGrid& g) { g.RemoveRow(true, 0); });
  } else {
    s.rows.Rows[std::size_t(i)] = GridRow{};
    // The list may be longer than the ten filters, hence the test before the array is used. The
    // gain is cleared under the old row number, before the hook gets the list and the table.
    if (i < 10) s.filters[std::size_t(i)].Gain = 0.0;
    const auto& remove = s.post ? FileHooks.RemoveEqPostTargetRow : FileHooks.RemoveEqTargetRow;
    if (remove) remove(s.rows, i, Views.Grid(s.grid));
    s.rows.SelectedRow = -1;
  }
  // Comes after both branches, so the engine sees the gains already at 0.
  RemoveAll(s);
  WithGrid(s.grid, [](EditGrid& g) { g.setSelection(-1); });
  MarkModified(s);
}

void PeqLostFocus(const PeqSide& s) {
  ClearSelection(s.rows);
  WithGrid(s.grid, [](EditGrid& g) { g.setSelection(-1); });
  ForPlots([&](CalcPlotHandles& p) { s.post ? p.LostFocusPEQPost() : p.LostFocusPEQ(); });
}

void PeqDrag(const PeqSide& s, int plot, std::int16_t filter, double freq, double gain) {
  if (filter < 0 || filter > 9) return;
  GridRow& r = s.rows.Rows[std::size_t(filter)];
  const QString ft = RoundedText(freq, 0), gt = RoundedText(gain, 1);
  // The drag is compared as shown, in whole hertz and one decimal of gain. A move from 1000.1 to
  // 1000.4 Hz at the same gain text changes nothing, which keeps small mouse moves from starting
  // new calculations. Once the text does differ, the filter takes the unrounded values.
  if (r.Col2 != gt || r.Col1 != ft) {
    auto& f = s.filters[std::size_t(filter)];
    r.Col1 = ft;
    r.Col2 = gt;
    // A drag moves only frequency and gain. Q comes from the filter, so that the row is complete
    // even when it was blank before.
    r.Col3 = NumText(f.Q);
    r.RowEnabled = kTrue;
    s.current = filter;
    f.Gain = gain;
    f.Freq = freq;
    f.Enabled = true;
    WithGrid(s.grid, [&](EditGrid& g) { g.RefreshRow(filter, RoundedText(f.Freq, 0), RoundedText(f.Gain, 1), NumText(f.Q)); });
    SendChange(s, plot, s.current);
    MarkModified(s);
  }
  // Runs even when the texts are unchanged, so the table keeps its selection through the whole
  // drag.
  WithGrid(s.grid, [&](EditGrid& g) { g.setSelection(s.current); });
}

GridSetup PeqGridSetup() {
  GridSetup g;
  // The last row's index: rows 0 to 9 stand for the ten filters.
  g.ItemMax = 9;
  g.Titles = {TxtFREQuc, TxtGAIN, QStringLiteral("Q")};
  // The limits follow the order of the titles: 20 to 20000 for the frequency, -15 to 15 for the
  // gain and 0.1 to 50 for Q.
  g.Max = {20000, 15, 50};
  g.Min = {20, -15, 0.1};
  g.ToolTips = {QStringLiteral("EQ ") + TxtFrequencylc, QStringLiteral("EQ ") + TxtGAIN, QStringLiteral("EQ Q")};
  return g;
}

// Rows 0..stored.LastRow back into a list and its table (texts and Enabled as stored).
void RestoreRows(GridRowList& l, const GridRowList& stored, GridId id) {
  // The list is made new before the early return, so an empty stored list also clears what was
  // there. Its own MaxRow sets the size, which is why the callers make the list with MakeRowList
  // first.
  l = MakeRowList(l.MaxRow);
  if (stored.LastRow < 0) return;
  // Stored rows beyond the list's capacity are dropped: a stored LastRow of 12 with a MaxRow of 9
  // restores rows 0 to 9.
  const std::int16_t last = std::min<std::int16_t>(stored.LastRow, l.MaxRow);
  for (std::int16_t i = 0; i <= last && std::size_t(i) < stored.Rows.size(); ++i) {
    const GridRow& s = stored.Rows[std::size_t(i)];
    // Each restored row counts as added, and any nonzero stored enabled flag becomes kTrue.
    l.Rows[std::size_t(i)] = {s.Col1, s.Col2, s.Col3, kTrue, s.RowEnabled != 0 ? kTrue : std::int16_t(0), 0};
    WithGrid(id, [&](EditGrid& g) { g.AddRow(i, s.Col1, s.Col2, s.Col3, true, s.RowEnabled != 0, false); });
  }
  l.LastRow = last;
}

// The preset that was current at the last close, by index and name. A stored index
// outside the list fails.
bool StoredPresetHolds(const QStringList& names, std::int16_t index, const QString& name) {
  // Both index and name have to match, since the list is read again at start-up: when a file has
  // come or gone, the same index can mean another preset. The range is tested before names[index]
  // is read.
  return index >= 0 && index < names.size() && names[index] == name;
}

// Stacks the controls from top to bottom, each one `gap` below the bottom of the one before. With
// the previous control at 500 and 300 high, a gap of 40 puts the next at 840. The first control
// stays where it is and its gap is not used. The chain must not be empty, because the height is
// taken from its last control.
void LayoutStack(std::initializer_list<std::pair<lab::Ctl, float>> chain, float& height, std::int16_t panel,
                 const QString& title) {
  LabForm* f = Views.Form;
  if (!f) return;
  try {
    const lab::Ctl* prev = nullptr;
    for (const auto& [c, gap] : chain) {
      if (prev) Put(*f, c, Prop::Top, f->Get(*prev, Prop::Top) + f->Get(*prev, Prop::Height) + gap);
      // The loop binds to the list's own elements, not to copies, so this pointer stays good for
      // the next round and after the loop.
      prev = &c;
    }
    height = f->Get(*prev, Prop::Top) + f->Get(*prev, Prop::Height) + 100;
    SetupParamPanel(*f, panel, ParamPanels[std::size_t(panel)].State, true, ParamPanelWidth, 240, height, 0, title);
    LayoutParamPanels(*f);
  } catch (const std::out_of_range&) {
    // A form without these controls lays nothing out.
  }
}

}  // namespace

// ---- Target segments -------------------------------------------------------------------

void SendTargetPoint() {
  // Three parallel arrays, one element for each row that is added and enabled. Skipped rows leave
  // no gap: with rows 0 and 2 in use, row 2 becomes element 1, so an array index is not a row
  // number.
  std::vector<double> a, b, c;
  for (std::size_t i = 0; i < TargetSegments.Rows.size() && i <= std::size_t(kTargetSegMaxRow); ++i) {
    const GridRow& r = TargetSegments.Rows[i];
    if (r.RowEnabled == 0 || r.RowAdded == 0) continue;
    a.push_back(Num(r.Col1));
    b.push_back(Num(r.Col2));
    c.push_back(Num(r.Col3));
  }
  // With no row in use, one element of -1, 0 and 0 is sent, so the arrays are not empty and keep
  // equal lengths.
  if (a.empty()) {
    a = {-1.0};
    b = {0.0};
    c = {0.0};
  }
  TargetSegStart = a;
  TargetSegStop = b;
  TargetSegSlope = c;
  TargetParams.Enabled = true;
  TargetParams.BaseKind = TargetBaseKindInUse();
  TargetParams.SetSegStarts(TargetSegStart);
  TargetParams.SetSegStops(TargetSegStop);
  TargetParams.SetSegSlopes(TargetSegSlope);
  if (gAeq) gAeq->TargetChanged(TargetParams);
}

// Only a row that is added, enabled and selected gets handles. Callers therefore set these flags
// first; for any other row the call leaves the plots as they are.
void ShowSegmentHandles(std::int16_t row) {
  if (!InRange(TargetSegments, row)) return;
  const GridRow& r = TargetSegments.Rows[std::size_t(row)];
  if (r.RowAdded != 0 && r.RowEnabled != 0 && r.RowSelected != 0)
    ForPlots([&](CalcPlotHandles& p) { p.SetCursorSeg(row); });
}

void HideSegmentHandles() {
  ForPlots([](CalcPlotHandles& p) { p.HideCursorSeg(); });
}

std::int16_t FindSelectedSegRow() { return FirstSelected(TargetSegments); }
std::int16_t FindSelectedTargetEqRow() { return FirstSelected(TargetEqBands); }
std::int16_t FindSelectedPostEqRow() { return FirstSelected(PostEqBands); }

void OnSegCurveChanged(std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  if (!InRange(TargetSegments, item)) return;
  SetRow(TargetSegments, item, c1, c2, c3);
  MarkModified(TargetSide());
  // The table shows whole hertz and one decimal of slope; the list keeps what was typed.
  WithGrid(GridId::TargetSeg, [&](EditGrid& g) {
    g.RefreshRow(item, RoundedText(Num(c1), 0), RoundedText(Num(c2), 0), RoundedText(Num(c3), 1));
  });
  // Works only after SetRow, which has just made the row enabled and selected.
  ShowSegmentHandles(item);
  SendTargetPoint();
}

void OnSegItemSelect(std::int16_t item) {
  if (!InRange(TargetSegments, item)) return;
  // The old selection goes first, so that FindSelectedSegRow finds this row and not a lower one
  // chosen earlier.
  ClearSelection(TargetSegments);
  TargetSegments.SelectedRow = item;
  TargetSegments.Rows[std::size_t(item)].RowSelected = kTrue;
  ShowSegmentHandles(item);
}

void OnSegAddRow() {
  AddRowTo(TargetSegments, GridId::TargetSeg, FileHooks.AddTargetSegRow);
  WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.setSelection(-1); });
  // The new row has no values to show, so the handles of the segment shown before are taken away.
  HideSegmentHandles();
  PanelChanged();
}

void OnSegRemoveRow() {
  const std::int16_t i = FindSelectedSegRow();
  TargetSegments.SelectedRow = i;
  if (!AskRemove(i < 0)) return;
  if (i < 0) {
    Clear(TargetSegments);
    WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.RemoveRow(true, 0); });
  } else {
    TargetSegments.Rows[std::size_t(i)] = GridRow{};
    // The row is blanked first; the hook then gets the list, the row number and the table to
    // finish the removal. Unlike the filters' hook, this one is required.
    hook::Need(FileHooks.RemoveTargetSegRow)(TargetSegments, i, Views.Grid(GridId::TargetSeg));
    TargetSegments.SelectedRow = -1;
  }
  HideSegmentHandles();
  // Sent after the rows have changed, since the arrays are collected from the list anew. Removing
  // the last row in use sends the single -1, 0, 0 element.
  SendTargetPoint();
  WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.setSelection(-1); });
  MarkModified(TargetSide());
}

void OnSegLostFocus() {
  // While a segment handle is dragged, the row keeps its selection and handles even though the
  // table has lost the focus.
  if (SegDragActive) return;
  HideSegmentHandles();
  ClearSelection(TargetSegments);
  WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.setSelection(-1); });
}

void OnCursorSegChanged(int plot, std::int16_t segment, const QString& start, const QString& stop, const QString& slope) {
  if (!InRange(TargetSegments, segment)) return;
  SetRow(TargetSegments, segment, start, stop, slope);
  MarkModified(TargetSide());
  WithGrid(GridId::TargetSeg, [&](EditGrid& g) { g.RefreshRow(segment, start, stop, slope); });
  // The plot being dragged is left out, because its cursor is already where the user holds it;
  // only the others follow.
  ForPlots([&](CalcPlotHandles& p) { p.SetCursorSeg(segment); }, plot);
  SendTargetPoint();
}

void OnSendFocusToGridSeg(int, std::int16_t segment) {
  WithGrid(GridId::TargetSeg, [&](EditGrid& g) { g.SettaFocus(segment); });
}

// ---- Target level ---------------------------------------------------------------------

void LoadTargetLevel() {
  // Text that does not read as a number falls back to the level in use, so the level does not jump
  // to 0.
  const double typed = ReadNumber(Panel.TextTargetLevel).value_or(TargetParams.TargetLevel);
  const std::int16_t v = GetTargetLevelIndex(typed);
  Panel.UpDownTargetLevel = v;
  // The level moves in steps of 0.5 from -50 to 50: index 0 is -50, 100 is 0 and 107 is 3.5. Box,
  // up/down and parameter are all set from the index, so the three agree after this call.
  const QString t = NumText(v / 2.0 - 50.0);
  if (Panel.TextTargetLevel != t) Panel.TextTargetLevel = t;
  TargetParams.TargetLevel = v / 2.0 - 50.0;
  if (gAeq) gAeq->TargetChanged(TargetParams);
  PanelChanged();
}

void OnTargetLevelUpDown(std::int16_t upDownValue) {
  Panel.UpDownTargetLevel = upDownValue;
  // The text has to be written before LoadTargetLevel, which reads the level from the text and not
  // from the up/down. A value of 93 writes -3.5.
  Panel.TextTargetLevel = NumText(upDownValue / 2.0 - 50.0);
  LoadTargetLevel();
}

void OnTargetLevelEnter() {
  const auto typed = ReadNumber(Panel.TextTargetLevel);
  if (!typed) {
    gui::MsgBox(GetLangText(QStringLiteral("StrWrongValue")), GetLangText(QStringLiteral("StrTargetLevel")),
                gui::Icon::Exclamation, gui::Buttons::Ok);
    // Puts the level in use back into the box after the message; the engine is not called.
    Panel.TextTargetLevel = NumText(TargetParams.TargetLevel);
    PanelChanged();
    return;
  }
  // A number out of range is not refused but moved to the nearer end: 72 becomes 50, which is
  // index 200.
  const double level = std::clamp(*typed, -50.0, 50.0);
  lab::UpdatingControls = true;
  Panel.UpDownTargetLevel = GetTargetLevelIndex(level);
  Panel.TextTargetLevel = NumText(Panel.UpDownTargetLevel / 2.0 - 50.0);
  lab::UpdatingControls = false;
  LoadTargetLevel();
}

void ShowStartTargetLevel() {
  lab::UpdatingControls = true;
  // The inverse of v / 2 - 50: a level of -3.5 gives -7 + 100 = 93, and 93 leads back to -3.5.
  Panel.UpDownTargetLevel = std::int16_t(RoundEven(TargetParams.TargetLevel * 2.0 + 100.0));
  lab::UpdatingControls = false;
  Panel.TextTargetLevel = NumText(Panel.UpDownTargetLevel / 2.0 - 50.0);
  PanelChanged();
}

// ---- Target filters -------------------------------------------------------------------

void SendTargetPeqChange(int sourcePlot, std::int16_t filter) { SendChange(TargetSide(), sourcePlot, filter); }
void LoadPEQRemove() { RemoveAll(TargetSide()); }

void OnTargetEqCurveChanged(std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  PeqCurveChanged(TargetSide(), item, c1, c2, c3);
}
void OnTargetEqItemSelect(std::int16_t item) { PeqItemSelect(TargetSide(), item); }
void OnTargetEqAddRow() { PeqAddRow(TargetSide()); }
void OnTargetEqRemoveRow() { PeqRemoveRow(TargetSide()); }
void OnTargetEqLostFocus() { PeqLostFocus(TargetSide()); }
void OnSendPEQSelected(int plot, std::int16_t filter) {
  // Only notes which filter was picked; its values change later, in PeqDrag.
  CurrentTargetPeq = filter;
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursor(true); }, plot);
}
void OnSendPEQ(int plot, std::int16_t filter, double freq, double gain) { PeqDrag(TargetSide(), plot, filter, freq, gain); }
void OnSendFocusToTargetPEQ(int, std::int16_t filter) {
  WithGrid(GridId::EqTarget, [&](EditGrid& g) { g.SettaFocus(filter); });
}

void SetFileTarget(std::int16_t index) {
  if (index < 0 || index >= TargetPresetNames.size()) return;
  // Kept so that a refused file can put index, star and caption back. They have to be read before
  // the new preset is entered below.
  const std::int16_t oldIndex = TargetPresetIndex, oldModified = TargetModified;
  const QString oldCaption = Panel.TargetPresetCaption;
  TargetPresetIndex = index;
  Panel.TargetPresetCaption = TargetPresetNames[index];
  TargetModified = 0;
  HideSegmentHandles();
  // Entries 0 and 1 need no file: segments and filter gains are emptied instead. SendTargetPoint
  // collects from the list, so the list is cleared before it runs, and LoadPEQRemove likewise
  // follows the change of the gains.
  if (index <= 1) {
    Clear(TargetSegments);
    WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.RemoveRow(true, 0); });
    SendTargetPoint();
    WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.setSelection(-1); });
    Clear(TargetEqBands);
    for (auto& f : TargetPeqFilters) {
      f.Gain = 0.0;
      f.Enabled = true;
    }
    WithGrid(GridId::EqTarget, [](EditGrid& g) { g.RemoveRow(true, 0); });
    LoadPEQRemove();
    WithGrid(GridId::EqTarget, [](EditGrid& g) { g.setSelection(-1); });
  } else {
    // A missing loader counts the same as a refused file.
    if (!FileHooks.LoadTargetFile || !FileHooks.LoadTargetFile(TargetPresetNames[index])) {
      // The file was refused: the preset that was showing stays.
      TargetPresetIndex = oldIndex;
      TargetModified = oldModified;
      Panel.TargetPresetCaption = oldCaption;
      PanelChanged();
      return;
    }
    // The parameters are filled from the shared base kind and segment arrays, and the engine is
    // called once, after all of them are set.
    TargetParams.Enabled = true;
    TargetParams.BaseKind = TargetBaseKind;
    TargetParams.SetSegStarts(TargetSegStart);
    TargetParams.SetSegStops(TargetSegStop);
    TargetParams.SetSegSlopes(TargetSegSlope);
    if (gAeq) gAeq->TargetChanged(TargetParams);
  }
  LayoutTargetPanel();
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursor(true); });
  if (index > 1) WithGrid(GridId::EqTarget, [](EditGrid& g) { g.refreshGrid(); });
  PanelChanged();
}

// The gap beside each control is the space above it; the first entry only marks where the stack
// begins.
void LayoutTargetPanel() {
  LayoutStack({{{"UCLabelFileList"}, 0},
               {{"Label6", 12}, 100},
               {{"GridTargetSeg"}, 40},
               {{"Label6", 13}, 100},
               {{"GridEQTarget"}, 40},
               {{"UCLabelSaveTarget"}, 100}},
              TargetPanelHeight, 3, GetLangText(QStringLiteral("StrTARGET")));
}

// Order matters here: the file list has to be read before the stored preset can be checked against
// it, and each table is set up before RestoreRows adds rows to it. The engine is not called from
// here.
void FillTargetEditor() {
  hook::Need(FileHooks.ListTargetFiles)();
  hook::Need(Views.PresetMenusChanged)();
  WithGrid(GridId::EqTarget, [](EditGrid& g) { g.InitGrid(PeqGridSetup()); });
  TargetEqBands = MakeRowList(kPeqMaxRow);
  const bool holds = StoredPresetHolds(TargetPresetNames, StoredTargetPresetIndex, StoredTargetPresetName);
  if (holds) {
    TargetPresetIndex = StoredTargetPresetIndex;
    // Entries 0 and 1 are base kinds of their own; every file preset, from 2 up, uses kind 2.
    TargetBaseKind = TargetPresetIndex > 1 ? 2 : TargetPresetIndex;
    Panel.TargetPresetCaption = TargetPresetNames[TargetPresetIndex] + (TargetModified != 0 ? QStringLiteral(" *") : QString());
  } else {
    TargetPresetIndex = 0;
    TargetBaseKind = 0;
    // The restored rows drive the correction, so they show, as changes to FLAT.
    TargetModified = TargetStateRestored ? kTrue : std::int16_t(0);
    Panel.TargetPresetCaption = TargetPresetNames.value(0) + (TargetModified != 0 ? QStringLiteral(" *") : QString());
  }
  RestoreRows(TargetEqBands, StoredTargetEqBands, GridId::EqTarget);
  GridSetup seg;
  // The last row's index, as for the filters, so the segment table takes rows 0 to 39.
  seg.ItemMax = 39;
  seg.Titles = {TxtSTART, TxtSTOPuc, QStringLiteral("dB/Oct")};
  seg.Max = {24000, 24000, 100};
  seg.Min = {0, 0, -100};
  seg.GridType = 255;
  seg.ToolTips = seg.Titles;
  WithGrid(GridId::TargetSeg, [&](EditGrid& g) { g.InitGrid(seg); });
  TargetSegments = MakeRowList(kTargetSegMaxRow);
  RestoreRows(TargetSegments, StoredTargetSegments, GridId::TargetSeg);
  PanelChanged();
}

void SaveTargetClicked() {
  // The save dialog is shared: 0 saves the target and 1 the post-EQ. The mode has to be set before
  // the dialog opens.
  DialogMode = 0;
  hook::Need(Views.ShowSaveDialog)();
}

// ---- Post-EQ --------------------------------------------------------------------------

void SendPostPeqChange(int sourcePlot, std::int16_t filter) { SendChange(PostSide(), sourcePlot, filter); }
void LoadPEQPostRemove() { RemoveAll(PostSide()); }

void OnPostEqCurveChanged(std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  PeqCurveChanged(PostSide(), item, c1, c2, c3);
}
void OnPostEqItemSelect(std::int16_t item) { PeqItemSelect(PostSide(), item); }
void OnPostEqAddRow() { PeqAddRow(PostSide()); }
void OnPostEqRemoveRow() { PeqRemoveRow(PostSide()); }
void OnPostEqLostFocus() { PeqLostFocus(PostSide()); }
void OnSendPEQSelectedPost(int plot, std::int16_t filter) {
  CurrentPostPeq = filter;
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursorPost(true); }, plot);
}
void OnSendPEQPost(int plot, std::int16_t filter, double freq, double gain) { PeqDrag(PostSide(), plot, filter, freq, gain); }
void OnSendFocusToTargetPEQPost(int, std::int16_t filter) {
  WithGrid(GridId::EqPostTarget, [&](EditGrid& g) { g.SettaFocus(filter); });
}

void SetFileTargetPost(std::int16_t index) {
  if (index < 0 || index >= PostTargetPresetNames.size()) return;
  const std::int16_t oldIndex = PostTargetPresetIndex, oldModified = PostEqModified;
  const QString oldCaption = Panel.PostPresetCaption;
  PostTargetPresetIndex = index;
  Panel.PostPresetCaption = PostTargetPresetNames[index];
  PostEqModified = 0;
  // Only entry 0 is built in here, while the target has two. It resets the filters fully, with
  // frequency and Q included: filter i goes to OctaveBandFreqs[i] with a Q of 1 and a gain of 0.
  // The target's built-in entries leave frequency and Q alone.
  if (index == 0) {
    Clear(PostEqBands);
    for (std::size_t i = 0; i < 10; ++i) {
      auto& f = PostPeqFilters[i];
      f.FilterType = 0;
      f.Freq = OctaveBandFreqs[i];
      f.Q = 1.0;
      f.Gain = 0.0;
      f.Enabled = true;
    }
    WithGrid(GridId::EqPostTarget, [](EditGrid& g) { g.RemoveRow(true, 0); });
    LoadPEQPostRemove();
    WithGrid(GridId::EqPostTarget, [](EditGrid& g) { g.setSelection(-1); });
  } else {
    if (!FileHooks.LoadPostTargetFile || !FileHooks.LoadPostTargetFile(PostTargetPresetNames[index])) {
      // The preset in use before stays, with its star; the engine is not called.
      PostTargetPresetIndex = oldIndex;
      PostEqModified = oldModified;
      Panel.PostPresetCaption = oldCaption;
      PanelChanged();
      return;
    }
    if (gAeq) gAeq->PostEqChanged(PostEqParams);
  }
  LayoutPostPanel();
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursorPost(true); });
  if (index > 0) WithGrid(GridId::EqPostTarget, [](EditGrid& g) { g.refreshGrid(); });
  PanelChanged();
}

void LayoutPostPanel() {
  LayoutStack({{{"UCLabelFileListPPeq"}, 0}, {{"Label6", 18}, 60}, {{"GridEQpostTarget"}, 40}, {{"UCLabelSavePost"}, 100}},
              PostPanelHeight, 5, GetLangText(QStringLiteral("StrIRTitleFrame_6")));
}

void FillPostEditor() {
  hook::Need(FileHooks.ListPostTargetFiles)();
  hook::Need(Views.PresetMenusChanged)();
  WithGrid(GridId::EqPostTarget, [](EditGrid& g) { g.InitGrid(PeqGridSetup()); });
  PostEqBands = MakeRowList(kPeqMaxRow);
  // When the stored preset still holds, PostEqModified keeps its value and the star with it.
  // Otherwise the first entry is taken, and restored rows count as changes to it.
  if (StoredPresetHolds(PostTargetPresetNames, StoredPostPresetIndex, StoredPostPresetName)) {
    PostTargetPresetIndex = StoredPostPresetIndex;
  } else {
    PostTargetPresetIndex = 0;
    PostEqModified = PostStateRestored ? kTrue : std::int16_t(0);
  }
  Panel.PostPresetCaption =
      PostTargetPresetNames.value(PostTargetPresetIndex) + (PostEqModified != 0 ? QStringLiteral(" *") : QString());
  RestoreRows(PostEqBands, StoredPostEqBands, GridId::EqPostTarget);
  PanelChanged();
}

void SavePostClicked() {
  DialogMode = 1;
  hook::Need(Views.ShowSaveDialog)();
}

}  // namespace lab::params
