#pragma once
// The FIR plug-in of a processor as its window edits it: the single FIR (kind 0, 1536
// taps) or one unit of the FIR pair (kind 1, 768 taps), designed by window method at
// 96 kHz or imported from a text file, shown as magnitude and phase and stored.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "fir/fir_design.h"

class FirDesigner;

namespace apps {

inline constexpr int kAppFirRate = 96000;
inline constexpr int kAppFirPoints = 13655;  // 0..13654 at 2.9296875 Hz
inline constexpr int kAppFirTapsList = 41;   // 256 .. 1536 by 32
// A unit of the pair keeps its last 8 taps at 0: its list ends at 736 taps, an import at 760.
inline constexpr int kPairTapsList = 16;
inline constexpr int kPairImportLimit = 760;

// The design settings (type, band edges, window, attenuation, taps entry) are the FIR
// tools' own: one set of rules for both windows.
using AppFirDesign = fir::OutFirDesign;

// The list entry of a stored tap count: 256 + 32 x i, else the last entry (1536).
std::int16_t AppFirTapIndex(std::uint8_t high, std::uint8_t low);

// What the window works on, read at its opening.
struct AppFirTarget {
  std::int16_t Slot = 0;
  std::uint8_t Kind = 0;   // 0 single FIR, 1 pair unit; anything else cannot be edited
  std::int16_t Unit = 0;   // kind 1: the unit whose input is the selected channel
  int MaxTaps = 1536;
  bool Editable() const { return Kind <= 1; }
  int TapsList() const { return Kind == 1 ? kPairTapsList : kAppFirTapsList; }
  int ImportLimit() const { return Kind == 1 ? kPairImportLimit : 1536; }
};
AppFirTarget OpenAppFir(std::int16_t slot);

// The stored FIR: name text, tap codes (MaxTaps of them) and its taps list entry.
QString StoredAppFirName(const AppFirTarget& t);
std::vector<std::int32_t> StoredAppFirCodes(const AppFirTarget& t);
std::int16_t StoredTapsIndex(const AppFirTarget& t);

// The design of a window-method FIR at 96 kHz (band edges as the type uses them); nothing
// for the imported type or a design the designer refuses.
std::optional<std::vector<double>> DesignAppFir(FirDesigner& designer, const AppFirDesign& d);

// Tap values to MaxTaps device codes through the saturating quantiser, zeros after count.
std::vector<std::int32_t> PrepareAppFirCoe(std::span<const double> taps, int count, int maxTaps);

// What the window's plot shows of tap codes.
struct AppFirCurves {
  std::int32_t PeakIndex = 0;
  std::vector<float> MagnitudeDb, PhaseDeg, PhaseNoLatencyDeg;  // kAppFirPoints each
};
AppFirCurves ComputeFirCurves(std::span<const std::int32_t> codes);

// Writes the FIR into the records (kind 0 also the design settings), recomputes the
// plug-in's curves, writes the plug-in to the device and applies it. True only when the
// writes and the apply succeeded and a device connected at the start still is (off line:
// the records alone); false without writing for a name over 16 characters or a plug-in
// kind that changed. `progress` gets (value, maximum).
bool StoreAppFir(const AppFirTarget& t, const QString& name, std::span<const std::int32_t> codes, int count,
                 const AppFirDesign& design, std::array<std::int16_t, 5>& settings,
                 const std::function<void(int, int)>& progress = {});

// Kind 1 after a store: when both units' inputs are linked (and differ), the other unit
// gets this unit's name, count and taps, is written and applied; the result goes to
// LastLinkResult.
void CheckUnitLink(std::int16_t slot, std::int16_t unit);

// A tap text file (.txt, .csv) read for the plug-in: limit 1536 or 760 values strictly
// inside -4..4. Every refusal is shown (title "StrLoadlc") but a missing or empty file
// and a name CheckFileName refuses. FilterIndex is 1 after .txt, 2 after .csv, else 0.
struct AppFirImport {
  bool Ok = false;
  QString Title;  // the file's name with its extension
  std::int16_t FilterIndex = 0;
  std::vector<double> Taps;
};
AppFirImport ReadAppFirFile(const QString& path, int limit);

// The limit message of the import.
QString TapLimitText(int limit);

}  // namespace apps
