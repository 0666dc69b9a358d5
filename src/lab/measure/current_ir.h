#pragma once
// The current impulse response. The engine holds it; the lab keeps its copy with its name
// in Tmp/Ir.tmp. It is restored at start (or the flat default), imported from text, raw
// and lab IR files, exported as a lab IR file, stored after a measurement and handed to
// the engine again. A file that does not hold a whole, sound IR changes nothing.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace lab::measure {

// The name of the current IR (caption and tool tip of LabelImportExportIR).
extern QString CurrentIrName;
// The entry the IR file dialogs show first: 1 text, 2 raw, 3 lab IR; 0 before the first.
extern std::int16_t IrFileFilterIndex;

// What the IR procedures ask of the lab window; unset calls do nothing.
struct IrViewCalls {
  std::function<void(const QString& name)> ShowIrName;
  std::function<void()> ShowPageButtons;
};
extern IrViewCalls IrView;

// Frequency (Hz), magnitude (dB), phase: arrays of one length.
struct IrArrays {
  std::vector<double> Freq, Magn, Phase;
};

// Far more than any measured or exported IR; a larger count marks a damaged file.
inline constexpr std::int64_t kMaxIrPoints = std::int64_t(1) << 22;

// A text IR: two header lines, then one point a line in TAB-separated cells (frequency,
// magnitude, phase, a fourth value), "." or "," as the decimal mark. An empty cell takes
// the value above it; a cell holding something else than a number refuses the file.
struct TextIrResult {
  std::optional<IrArrays> Ir;
  // The 1-based line of the first cell that is not a number; 0 when the file is refused
  // for its size or line count.
  std::int64_t BadLine = 0;
};
TextIrResult ReadTextIr(std::span<const std::uint8_t> bytes);
// A raw IR: Int32 upper index n, then n + 1 Doubles (48 kHz samples).
std::optional<std::vector<double>> ReadRawIr(std::span<const std::uint8_t> bytes);
// A lab IR file (tag 2); the name stored in it is not read.
std::optional<IrArrays> ReadAirIr(std::span<const std::uint8_t> bytes);
// The arrays of Ir.tmp, whatever its tag.
std::optional<IrArrays> ReadIrTmpArrays(std::span<const std::uint8_t> bytes);

// Start: Ir.tmp back into the engine with its name, or the flat default when there is none
// (or it has another tag). False when Ir.tmp could not be used; it is then kept under a
// name of its own beside it before the default takes its place.
bool LoadLastIr();
// 6001 points 0..24000 Hz, flat, stored as "Default" and handed over.
bool LoadDefaultIR();
// The open dialog, then the chosen file as the current IR. True when imported.
bool ImportIr();
// The save dialog, then Ir.tmp as a lab IR file named after the chosen file.
bool ExportIr();
// Ir.tmp to the engine again (after a measurement); silent on any failure.
void ReloadIrTmp();
// A raw measured IR converted and stored as Ir.tmp under `NameFile`: `NameFile`, or an
// empty text on any failure.
QString SaveMyIr(const QString& NameFile, const std::vector<double>& IRBuff);
// The same into IrVerify.tmp; an empty text when the write failed, and a throw for any
// other failure (the measurement dialog handles both).
QString SaveMyIrVerify(const QString& NameFile, const std::vector<double>& IRBuff);

// The import (0) and export (1) pictures of the measure page.
void IrFileClick(std::int16_t index);

void ResetCurrentIrState();

}  // namespace lab::measure
