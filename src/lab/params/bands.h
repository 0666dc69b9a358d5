#pragma once
// The correction bands of the ZOV panel (index 0 magnitude, 1 phase): the manual list the
// edits act on, the automatic list the engine's result fills, and the ten band objects.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/params/grid_table.h"
#include "lab/params/state.h"

namespace lab::params {

// The engine's last automatic bands (Hz, fraction, octaves); one zero entry until a result.
extern std::array<std::vector<double>, 2> AutoCorrFreq, AutoCorrAmount, AutoCorrBw;
// Held by a plot while a correction-band handle is pressed.
extern std::array<bool, 2> CorrDragActive;

// What the band editor calls outside itself; installed by the window.
struct BandCalls {
  // The band grids (GridAEQMagn, GridAEQPhase); null: none shown.
  std::array<EditGrid*, 2> Grids{};
  EditGrid* IirGrid = nullptr;  // GridIIRAeq: the engine's IIR filters, read only
  // Removes row `index` of a band list, moving the later rows up, rebuilding the grid.
  std::function<void(int side, GridRowList& list, std::int16_t index, GridTable* table)> RemoveRow;
  // The plots' band handles.
  std::function<void(int plot, int side, std::int16_t band, double freq, double percent)> SetCursor;
  std::function<void(int plot, int side, std::int16_t band)> SetFocus;
  std::function<void(int plot, int side)> LostFocus;
  std::function<void(int side)> SetAutoButton;  // BtnAutoCorr from AutoBands
};
extern BandCalls Bands;

GridRowList& CorrRows(int side);
GridRowList& CorrAutoRows(int side);

// Start-up of both grids from the restored lists.
void FillCorrectionGrids();
// The automatic result into the grid (kept to the ten rows and to 20..20000 Hz).
void FillCorrGrid(int side);
inline void FillCorrMagnGrid() { FillCorrGrid(0); }
inline void FillCorrPhaseGrid() { FillCorrGrid(1); }
void RefillCorrGrid(int side);
std::int16_t FindSelectedCorrRow(int side, bool automatic);

void OnCorrAddRow(int side);
void OnCorrRemoveRow(int side);
void OnCorrAuto(int side);
void OnCorrCurveChanged(int side, std::int16_t item, const QString& c1, const QString& c2, const QString& c3);
void OnCorrItemSelect(int side, std::int16_t item);
void OnCorrLostFocus(int side);
void OnCorrHandleSelected(int plot, int side, std::int16_t band);
void OnCorrHandleDragged(int plot, int side, std::int16_t band, double freq, double percent);

}  // namespace lab::params
