#pragma once
// Small pieces the parameter files share: the true of a grid row's flags, language texts,
// the correction of a side, a view's grid and clearing a list's selection.

#include <QString>
#include <cstdint>
#include <functional>

#include "lab/params/grid_table.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "ui/language/language.h"

namespace lab::params {

// A row flag set, as the files store it.
inline constexpr std::int16_t kTrue = -1;

inline QString Lang(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// Side 0 is the magnitude correction, side 1 the phase one.
inline audio::AeqParamCorrection& Corr(int side) { return side == 0 ? MagnCorrParams : PhaseCorrParams; }

inline void WithGrid(GridId id, const std::function<void(EditGrid&)>& f) {
  if (EditGrid* g = Views.Grid(id)) f(*g);
}

inline void ClearSelection(GridRowList& l) {
  if (FileHooks.ClearRowSelection)
    FileHooks.ClearRowSelection(l);
  else
    for (GridRow& r : l.Rows) r.RowSelected = 0;
}

}  // namespace lab::params
