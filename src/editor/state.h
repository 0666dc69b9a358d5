#pragma once
// Globals of the editor that the response plot and the external-IR import share with the
// editor window: the per-trace switches, the two lock flags the band handles obey, the
// link caption of each slot, the plot window's unload permission, and the import's rows,
// flags and pending curves.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace editor {
inline constexpr int kTraces = 5;  // 0 PEQ, 1 TARGET, 2 FIR, 3 SUM, 4 plug-in
inline constexpr int kTracePeq = 0, kTraceTarget = 1, kTraceFir = 2, kTraceSum = 3,
                     kTracePlugin = 4;
}  // namespace editor

// Per slot, input and trace: 1 shown, 0 hidden. SUM 1 and the others 0 at start; kept in
// memory only.
extern std::array<std::array<std::array<std::int16_t, editor::kTraces>, 4>, 33> TraceShown;
// -1 while the open editor is GUI-locked for a user, else 0.
extern std::int16_t GuiLockActive;
// -1 while the shown channel's EQ section is locked, else 0.
extern std::int16_t ChannelEqLockActive;
// -1 only while the editor unloads the plot window on its own close.
extern std::int16_t PlotUnloadAllowed;
// Per slot: the link text of the caption ("USB", the bus id, "IP:" and the address).
extern std::array<QString, 33> EditCaptionPrefix;

// The rows of the last file read by the import window (cells 1..4 of each data row).
struct ImportedMeasureRecord {
  std::vector<double> MeasureFreq, MeasureMagnitude, MeasurePhase, MeasureColumn4;
  int Rows() const { return static_cast<int>(MeasureFreq.size()); }
};
extern ImportedMeasureRecord ImportedMeasure;
// -1 once a file has been read in the import window; the chain does nothing while 0.
extern std::int16_t IrMeasureLoaded;
// -1 after a successful import (CONFIRM shown).
extern std::int16_t IrImportPending;
// File title of the last imported file.
extern QString ImportIrName;
// The folder the external IR import opens: the user folder's ZOV/IR, which the lab also
// uses. Set by the start-up.
extern QString ImportIrFolder;
// What the last run of the chain produced: magnitude in dB and unwrapped radians on the
// grid points 0..ResponsePointMax (what CONFIRM stores), and the whole working curves
// over FreqGrid96 as the import window draws them (dB, wrapped degrees).
extern std::vector<double> PendingIrMagnitude;
extern std::vector<double> PendingIrPhase;
extern std::vector<double> ImportDisplayMagnitude;
extern std::vector<double> ImportDisplayPhase;

// Back to the start-up values, for tests and start-up.
void ResetEditorState();
