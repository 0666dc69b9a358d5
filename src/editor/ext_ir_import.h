#pragma once
// The external IR import: the measured-response file reader, the processing chain onto
// the 96 kHz grid with fractional-octave smoothing, and the store into a channel.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/state.h"

namespace editor {

inline constexpr qint64 kMaxIrFileBytes = 32LL * 1024 * 1024;
inline constexpr int kMaxIrRows = 1048576;
inline constexpr int kImportPoints = 16386;  // points of FreqGrid96

// The rows of a measured-response file: two header lines, then TAB-separated cells
// (frequency, magnitude dB, phase degrees, a fourth value). Either decimal mark is read.
// A cell of a later row that is not a number repeats the row before; nothing (an error)
// for fewer than three lines, more than kMaxIrRows rows, a first row with a cell that is
// not a number, or a number too large for a double.
std::optional<ImportedMeasureRecord> ParseExtIrText(const QByteArray& data);

// The chain's results for one set of rows and one smoothing.
struct ImportCurves {
  std::vector<double> displayMagnitude, displayPhase;  // kImportPoints: dB, wrapped degrees
  std::vector<double> pendingMagnitude, pendingPhase;  // grid points: dB, unwrapped radians
};
// Resampling, smoothing, dB and wrap; false when the numeric chain refuses the rows.
bool ProcessMeasure(const ImportedMeasureRecord& rows, double octaves, ImportCurves& out);

// Re-runs the chain on ImportedMeasure (nothing while IrMeasureLoaded is 0) and keeps the
// result in the display and pending curves. False when nothing was computed.
bool CalcImportedIr(double octaves);

enum class ImportResult { Imported, Cancelled, Refused };
// The load button: open dialog in `folder`, checks, read, chain with the current
// smoothing. Only a successful import changes the import state (rows, curves, name);
// a refused file shows its message and leaves everything as it was.
ImportResult ImportExtIrFile(const QString& folder);

// The channel back to the never-imported state: flags 0, no name, zero curves.
void ClearExtIr(std::int16_t slot, std::int16_t channel);
// Fills image::Hooks.ClearExtIr; once at start-up.
void InstallExtIrHooks();

// Makes the pending import the channel's external IR (IrOn unchanged) and redraws.
void StoreExtIr(std::int16_t slot, std::int16_t channel);

}  // namespace editor
