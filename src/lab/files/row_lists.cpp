/*
 * Keeps fixed-size row lists and the tables that show them in step. Appending takes the row after
 * LastRow; removing shifts the later rows down, blanks the last slot and then repaints the table
 * from the list. The add and remove functions for the single lists only forward to AppendRow and
 * RemoveListRow, choosing the kind and, for the PEQ lists, the filter array. LastRow is the
 * highest row in use, with -1 for an empty list.
 */
#include "lab/files/row_lists.h"

#include "ui/language/language.h"

namespace lab::files {

void ClearRowSelection(GridRowList& list) {
  for (GridRow& r : list.Rows) r.RowSelected = 0;
}

void EmptyRowList(GridRowList& list) {
  for (GridRow& r : list.Rows) r = GridRow{};
  list.LastRow = -1;
  list.SelectedRow = -1;
}

// Scans from the end, so an unused row below a used one does not matter. An empty Rows starts at
// -1 and skips the loop.
std::int16_t LastRowInUse(const GridRowList& list) {
  for (std::int16_t i = std::int16_t(list.Rows.size()) - 1; i >= 0; --i)
    if (list.Rows[std::size_t(i)].RowAdded != 0) return i;
  return -1;
}

bool AppendRow(GridRowList& list, GridTable* table) {
  // An append beyond the last row would write past the list.
  if (list.LastRow >= list.MaxRow || std::size_t(list.LastRow + 1) >= list.Rows.size()) return false;
  const std::int16_t n = ++list.LastRow;
  GridRow& row = list.Rows[std::size_t(n)];
  row.RowAdded = -1;
  row.RowEnabled = 0;
  // Flags are cleared in the whole list, so the new row starts unselected too.
  ClearRowSelection(list);
  row.Col1.clear();
  row.Col2.clear();
  row.Col3.clear();
  if (table) table->AddRow(n, QString(), QString(), QString(), true, false, false);
  return true;
}

bool AddTargetSegRow(GridRowList& list, GridTable* table) { return AppendRow(list, table); }
bool AddEqTargetRow(GridRowList& list, GridTable* table) { return AppendRow(list, table); }
bool AddEqPostTargetRow(GridRowList& list, GridTable* table) { return AppendRow(list, table); }
bool AddSmoothMagnRow(GridRowList& list, GridTable* table) { return AppendRow(list, table); }
bool AddSmoothPhaseRow(GridRowList& list, GridTable* table) { return AppendRow(list, table); }

void RemoveListRow(GridRowList& list, std::int16_t index, RowListKind kind, GridTable* table,
                   std::array<audio::AeqParamPeq, 10>* filters) {
  // The limit comes from the size of Rows, not from MaxRow, so the shift covers unused rows as
  // well.
  const std::int16_t maxRow = std::int16_t(list.Rows.size()) - 1;
  if (index < 0 || index > maxRow) return;
  const bool peq = kind == RowListKind::Peq && filters;
  // With ten rows and index 7, rows 8 and 9 move to 7 and 8, and row 9 is blanked below. Stopping
  // before maxRow keeps the read of i + 1 inside the list.
  for (std::int16_t i = index; i < maxRow; ++i) {
    list.Rows[std::size_t(i)] = list.Rows[std::size_t(i) + 1];
    if (peq && i + 1 < 10) {
      auto& f = (*filters)[std::size_t(i)];
      const auto& g = (*filters)[std::size_t(i) + 1];
      f.Freq = g.Freq;
      f.Gain = g.Gain;
      f.Q = g.Q;
    }
  }
  list.Rows[std::size_t(maxRow)] = GridRow{};
  if (peq && maxRow < 10) (*filters)[std::size_t(maxRow)].Gain = 0.0;
  // Smoothing and correction lists do not stay empty: removing their last used row puts a default
  // row at 0. Plain and PEQ lists may end with none.
  if (LastRowInUse(list) < 0) {
    GridRow& r0 = list.Rows[0];
    if (kind == RowListKind::Smoothing) {
      r0 = {QStringLiteral("20"), QStringLiteral("20000"), GetLangText("StrOFF"), -1, -1, -1};
    } else if (kind == RowListKind::Correction) {
      r0 = {QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), -1, -1, 0};
    }
  }
  for (std::int16_t i = maxRow; i >= 0; --i) {
    const GridRow& r = list.Rows[std::size_t(i)];
    if (table) {
      if (r.RowAdded != 0)
        table->AddRow(i, r.Col1, r.Col2, r.Col3, true, r.RowEnabled != 0, r.RowSelected != 0);
      else
        table->RemoveRowNotUsed(i);
    }
    if (peq && i < 10) (*filters)[std::size_t(i)].Enabled = true;
  }
  // Counted only now, because the default row may have made row 0 used again.
  list.LastRow = LastRowInUse(list);
  list.SelectedRow = -1;
}

void RemoveTargetSegRow(GridRowList& l, std::int16_t i, GridTable* t) { RemoveListRow(l, i, RowListKind::Plain, t); }
void RemoveEqTargetRow(GridRowList& l, std::int16_t i, GridTable* t) {
  RemoveListRow(l, i, RowListKind::Peq, t, &TargetPeqFilters);
}
void RemoveEqPostTargetRow(GridRowList& l, std::int16_t i, GridTable* t) {
  RemoveListRow(l, i, RowListKind::Peq, t, &PostPeqFilters);
}
void RemoveSmoothMagnRow(GridRowList& l, std::int16_t i, GridTable* t) {
  RemoveListRow(l, i, RowListKind::Smoothing, t);
}
void RemoveSmoothPhaseRow(GridRowList& l, std::int16_t i, GridTable* t) {
  RemoveListRow(l, i, RowListKind::Smoothing, t);
}
void RemoveAeqMagnRow(GridRowList& l, std::int16_t i, GridTable* t) { RemoveListRow(l, i, RowListKind::Correction, t); }
void RemoveAeqPhaseRow(GridRowList& l, std::int16_t i, GridTable* t) {
  RemoveListRow(l, i, RowListKind::Correction, t);
}

}  // namespace lab::files
