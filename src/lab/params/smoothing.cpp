// The SMOOTHING panel: magnitude and phase bands (start, stop, octave fraction) in two
// tables, and the two smoothing lines of the selected band on the plots.

#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/number.h"
#include "lab/params/param_parts.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/shell/layout.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

namespace lab::params {

namespace {


// One side's data as references, so the handlers share one body for both tables. Writing through a
// const SmoothSide still changes the shared lists and arrays, since const does not reach through a
// reference member.
struct SmoothSide {
  GridRowList& rows;
  GridId grid;
  audio::AeqParamSmoothing& params;
  std::vector<double>&starts, &stops, &widths;
  const GridRowList& stored;
  bool& dragActive;
  bool phase;
};

// Kind 1 is the phase side; any other value gives the magnitude side.
SmoothSide Side(int kind) {
  if (kind == 1)
    return {SmoothPhaseBands, GridId::SmoothPhase, SmoothPhaseParams,   SmoothPhaseStart, SmoothPhaseStop,
            SmoothPhaseValue, StoredSmoothPhaseBands, SmoothPhaseDragActive, true};
  return {SmoothMagnBands, GridId::SmoothMagn, SmoothMagnParams,   SmoothMagnStart, SmoothMagnStop,
          SmoothMagnValue, StoredSmoothMagnBands, SmoothMagnDragActive, false};
}



void SetFocus(const SmoothSide& s, std::int16_t row) {
  ForPlots([&](CalcPlotHandles& p) { s.phase ? p.SetFocusSmoothPhase(row) : p.SetFocusSmoothMagn(row); });
}
void LostFocus(const SmoothSide& s) {
  ForPlots([&](CalcPlotHandles& p) { s.phase ? p.LostFocusSmoothPhase() : p.LostFocusSmoothMagn(); });
}

// Row 0 as the default band, 0..24000 Hz unsmoothed, selected, and in the table.
void PutDefaultRow(const SmoothSide& s) {
  s.rows.LastRow = 0;
  s.rows.Rows[0] = {QStringLiteral("0"), QStringLiteral("24000"), GetLangText(QStringLiteral("StrOFF")), kTrue, kTrue,
                    kTrue};
  const GridRow& r = s.rows.Rows[0];
  WithGrid(s.grid, [&](EditGrid& g) { g.AddRow(0, r.Col1, r.Col2, r.Col3, true, true, true); });
}

// Blanks the rows but keeps their number, as the handlers index into them. It leaves no band at
// all, so its callers put the default row in next.
void ClearAll(const SmoothSide& s) {
  for (GridRow& r : s.rows.Rows) r = GridRow{};
  s.rows.LastRow = -1;
  WithGrid(s.grid, [](EditGrid& g) { g.RemoveRow(true, 0); });
}

// Labels and values are matched by position, so the two tables must keep the same order. A label
// that is not found, such as an empty one, gives 0.0.
double WidthOf(const QString& label) {
  for (std::size_t i = 0; i < SmoothingFractionLabels.size(); ++i)
    if (SmoothingFractionLabels[i] == label) return SmoothingFractionValues[i];
  return 0.0;
}

// The third column is not asked for: a row without a known fraction still counts and gets width
// 0.0.
bool Used(const GridRow& r) { return r.RowAdded != 0 && r.RowEnabled != 0 && !r.Col2.isEmpty() && !r.Col1.isEmpty(); }

// SelectedRow is -1 with nothing selected, so the range is checked before the row is read.
bool SelectedEnabled(const SmoothSide& s) {
  const std::int16_t i = s.rows.SelectedRow;
  return i >= 0 && std::size_t(i) < s.rows.Rows.size() && s.rows.Rows[std::size_t(i)].RowEnabled != 0;
}

}  // namespace

// Goes by the row flags, not by SelectedRow, and returns the first match or -1.
std::int16_t FindSelectedSmoothRow(int kind) {
  const SmoothSide s = Side(kind);
  for (std::size_t i = 0; i < s.rows.Rows.size() && i <= std::size_t(kSmoothMaxRow); ++i)
    if (s.rows.Rows[i].RowAdded != 0 && s.rows.Rows[i].RowSelected != 0) return std::int16_t(i);
  return -1;
}

// Rebuilds the three arrays from the table and hands them to the engine; edits, drags and removals
// all end here. It may replace the table's rows when none is usable.
void SendSmoothBands(int kind) {
  const SmoothSide s = Side(kind);
  auto scan = [&] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.rows.Rows.size() && i <= std::size_t(kSmoothMaxRow); ++i) n += Used(s.rows.Rows[i]);
    return n;
  };
  if (scan() == 0) {
    // The engine always gets a band.
    ClearAll(s);
    PutDefaultRow(s);
  }
  s.starts.clear();
  s.stops.clear();
  s.widths.clear();
  // Rows that are not usable are skipped, so an array position is not a row number: with rows 0
  // and 2 in use, row 2 becomes band 1.
  for (std::size_t i = 0; i < s.rows.Rows.size() && i <= std::size_t(kSmoothMaxRow); ++i) {
    const GridRow& r = s.rows.Rows[i];
    if (!Used(r)) continue;
    // Text that is no number counts as 0.0, so the three arrays stay equally long.
    s.starts.push_back(ReadNumber(r.Col1).value_or(0.0));
    s.stops.push_back(ReadNumber(r.Col2).value_or(0.0));
    s.widths.push_back(WidthOf(r.Col3));
  }
  s.params.SetBandStarts(s.starts);
  s.params.SetBandStops(s.stops);
  s.params.SetBandWidths(s.widths);
  if (gAeq) s.phase ? gAeq->SmoothPhaseChanged(s.params) : gAeq->SmoothMagnChanged(s.params);
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursorSmooth(true); });
  PanelChanged();
}

void OnSmoothItemSelect(int kind, std::int16_t item) {
  const SmoothSide s = Side(kind);
  if (item < 0 || std::size_t(item) >= s.rows.Rows.size()) return;
  // The old flags go first, so just one row is marked. A row that is not enabled can be selected
  // but gets no focus on the plots.
  ClearSelection(s.rows);
  s.rows.SelectedRow = item;
  s.rows.Rows[std::size_t(item)].RowSelected = kTrue;
  if (SelectedEnabled(s)) SetFocus(s, item);
}

void OnSmoothLostFocus(int kind) {
  const SmoothSide s = Side(kind);
  // During a drag the selection has to survive, because OnSendSmoothVal finds the row to edit
  // through SelectedRow.
  if (s.dragActive) return;
  ClearSelection(s.rows);
  WithGrid(s.grid, [](EditGrid& g) { g.setSelection(-1); });
  s.rows.SelectedRow = -1;
  LostFocus(s);
}

void OnSendFocusToGridSmooth(int kind, std::int16_t row) {
  WithGrid(Side(kind).grid, [&](EditGrid& g) { g.SettaFocus(row); });
}

void OnSmoothAddRow(int kind) {
  const SmoothSide s = Side(kind);
  // The first ADD on an empty list makes row 0.
  const auto& add = s.phase ? FileHooks.AddSmoothPhaseRow : FileHooks.AddSmoothMagnRow;
  if (add) {
    add(s.rows, Views.Grid(s.grid));
  } else if (s.rows.LastRow < s.rows.MaxRow) {
    GridRow& r = s.rows.Rows[std::size_t(++s.rows.LastRow)];
    // The new row is added but not enabled, so SendSmoothBands passes over it until
    // OnSmoothCurveChanged gives it values. A full list takes no further row.
    r = GridRow{};
    r.RowAdded = kTrue;
    WithGrid(s.grid, [&](EditGrid& g) { g.AddRow(s.rows.LastRow, QString(), QString(), QString(), true, false, false); });
  }
  WithGrid(s.grid, [](EditGrid& g) { g.setSelection(-1); });
  s.rows.SelectedRow = -1;
  LostFocus(s);
  PanelChanged();
}

void OnSmoothRemoveRow(int kind) {
  const SmoothSide s = Side(kind);
  // With no row selected the question is about removing all rows, otherwise about this one.
  const std::int16_t i = FindSelectedSmoothRow(kind);
  s.rows.SelectedRow = i;
  const bool all = i < 0;
  if (gui::MsgBox(GetLangText(all ? QStringLiteral("StrMsgBox_4") : QStringLiteral("StrMsgBox_5")),
                  GetLangText(QStringLiteral("StrRemoveuc")), gui::Icon::Question,
                  gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return;
  if (all) {
    ClearAll(s);
    PutDefaultRow(s);
  } else {
    // The row is blanked before the hook gets the list and the index.
    s.rows.Rows[std::size_t(i)] = GridRow{};
    const auto& remove = s.phase ? FileHooks.RemoveSmoothPhaseRow : FileHooks.RemoveSmoothMagnRow;
    if (remove) remove(s.rows, i, Views.Grid(s.grid));
  }
  // If the last usable row has gone, this call puts the default band back.
  SendSmoothBands(kind);
  WithGrid(s.grid, [](EditGrid& g) { g.setSelection(-1); });
  s.rows.SelectedRow = -1;
}

void OnSmoothCurveChanged(int kind, std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  const SmoothSide s = Side(kind);
  if (item < 0 || std::size_t(item) >= s.rows.Rows.size()) return;
  GridRow& r = s.rows.Rows[std::size_t(item)];
  r.Col1 = c1;
  r.Col2 = c2;
  r.Col3 = c3;
  // An edit enables the row, which is what makes a newly added one count as a band.
  r.RowEnabled = r.RowAdded = r.RowSelected = kTrue;
  // Only an empty list is adjusted here, from -1 to 0; OnSmoothAddRow moves LastRow for further
  // rows.
  if (s.rows.LastRow == -1) s.rows.LastRow = 0;
  WithGrid(s.grid, [&](EditGrid& g) { g.RefreshRow(item, c1, c2, c3); });
  SendSmoothBands(kind);
  if (SelectedEnabled(s)) SetFocus(s, item);
}

void OnSendSmoothVal(int kind, double start, double stop) {
  const SmoothSide s = Side(kind);
  const std::int16_t sel = s.rows.SelectedRow;
  // A line moves only with a selected, enabled row; without one there is nothing to edit.
  if (!SelectedEnabled(s)) return;
  GridRow& r = s.rows.Rows[std::size_t(sel)];
  // Positions are rounded to whole numbers, so 99.6 becomes 100. Comparing the texts keeps small
  // moves of the line within the same number from being sent to the engine again.
  const QString a = NumText(RoundEven(start)), b = NumText(RoundEven(stop));
  if (r.Col1 != a || r.Col2 != b) {
    r.Col1 = a;
    r.Col2 = b;
    WithGrid(s.grid, [&](EditGrid& g) { g.RefreshRow(sel, r.Col1, r.Col2, r.Col3); });
    SendSmoothBands(kind);
  }
  WithGrid(s.grid, [&](EditGrid& g) { g.setSelection(sel); });
}

void LayoutSmoothPanel() {
  LabForm* f = Views.Form;
  if (!f) return;
  // An std::out_of_range on the way ends the layout quietly and leaves the positions set so far.
  try {
    Put(*f, {"Label1"}, Prop::Top, 330);
    // Each control is placed from the top and height of the one before, so the calls must run from
    // top to bottom.
    auto below = [&](lab::Ctl c, lab::Ctl prev, float gap) {
      Put(*f, c, Prop::Top, f->Get(prev, Prop::Top) + f->Get(prev, Prop::Height) + gap);
    };
    below({"GridSmoothMagn"}, {"Label1"}, 20);
    below({"Label3"}, {"GridSmoothMagn"}, 150);
    below({"GridSmoothPhase"}, {"Label3"}, 20);
    const float h = f->Get({"GridSmoothPhase"}, Prop::Top) + f->Get({"GridSmoothPhase"}, Prop::Height) + 100;
    // The open height is the next multiple of 240 above h: 500 gives 720, and exactly 480 gives
    // 720 as well.
    const float open = (float(int(h / 240)) + 1) * 240;
    SetupParamPanel(*f, 2, ParamPanels[2].State, true, ParamPanelWidth, 240, open, 0, GetLangText(QStringLiteral("StrSMOOTHING")));
    LayoutParamPanels(*f);
  } catch (const std::out_of_range&) {
  }
}

// Fills the lists and the grids only; the band arrays and the engine are not touched.
void FillSmoothingEditors() {
  for (int kind = 0; kind < 2; ++kind) {
    const SmoothSide s = Side(kind);
    GridSetup g;
    g.ItemMax = 30;
    g.Titles = {TxtSTART, TxtSTOPuc, QStringLiteral("OCT")};
    g.Types = {0, 0, 1};
    g.Max = {24000, 24000, 7};
    g.Min = {0, 0, 0};
    g.GridType = std::int16_t(kind);
    g.ToolTips = g.Titles;
    WithGrid(s.grid, [&](EditGrid& e) { e.InitGrid(g); });
    s.rows = MakeRowList(kSmoothMaxRow);
    // Stored rows are taken over only if their list is as long as the new one; an empty or
    // differently sized list gives the default band instead.
    if (s.stored.LastRow >= 0 && s.stored.Rows.size() == s.rows.Rows.size()) {
      s.rows.LastRow = s.stored.LastRow;
      for (std::int16_t i = 0; i <= s.rows.LastRow; ++i) {
        const GridRow& st = s.stored.Rows[std::size_t(i)];
        s.rows.Rows[std::size_t(i)] = {st.Col1, st.Col2, st.Col3, st.RowAdded, st.RowEnabled, 0};
        WithGrid(s.grid, [&](EditGrid& e) {
          e.AddRow(i, st.Col1, st.Col2, st.Col3, st.RowAdded != 0, st.RowEnabled != 0, false);
        });
      }
    } else {
      PutDefaultRow(s);
    }
  }
  PanelChanged();
}

}  // namespace lab::params
