#pragma once
// The row operations behind the lab's tables: clear the selection, append an empty row,
// remove a row closing the gap (the two PEQ lists move their filter values with it), and
// rebuild the table from the list.

#include <QString>
#include <array>
#include <cstdint>

#include "lab/params/grid_table.h"
#include "lab/params/state.h"

namespace lab::files {

// What the operations call of a table (GridTab); a null table is skipped.
using lab::GridTable;

void ClearRowSelection(GridRowList& list);

// Appends an empty, not enabled row at LastRow + 1. Refused (false, nothing changed) when
// LastRow is already MaxRow.
bool AppendRow(GridRowList& list, GridTable* table);
bool AddTargetSegRow(GridRowList& list, GridTable* table = nullptr);
bool AddEqTargetRow(GridRowList& list, GridTable* table = nullptr);
bool AddEqPostTargetRow(GridRowList& list, GridTable* table = nullptr);
bool AddSmoothMagnRow(GridRowList& list, GridTable* table = nullptr);
bool AddSmoothPhaseRow(GridRowList& list, GridTable* table = nullptr);

enum class RowListKind : std::uint8_t { Plain, Peq, Smoothing, Correction };
// Removes row `index` (nothing for an index outside the list).
void RemoveListRow(GridRowList& list, std::int16_t index, RowListKind kind, GridTable* table,
                   std::array<audio::AeqParamPeq, 10>* filters = nullptr);
void RemoveTargetSegRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);
void RemoveEqTargetRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);
void RemoveEqPostTargetRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);
void RemoveSmoothMagnRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);
void RemoveSmoothPhaseRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);
void RemoveAeqMagnRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);
void RemoveAeqPhaseRow(GridRowList& list, std::int16_t index, GridTable* table = nullptr);

// Every row emptied, LastRow and SelectedRow -1.
void EmptyRowList(GridRowList& list);
// Highest row in use, -1 when none.
std::int16_t LastRowInUse(const GridRowList& list);

}  // namespace lab::files
