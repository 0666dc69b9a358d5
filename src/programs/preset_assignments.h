#pragma once
// The channel-presets window's work on data: the preset list of a folder, the table of
// ticked outputs with its link rule, the load into the devices, and the layout rules.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace programs {

// One valid preset of the folder: the file name less ".chn" and the crossover mode of
// the output it was saved from.
struct PresetEntry {
  QString Name;
  int Mode = 0;
};
extern const std::array<QString, 4> PresetModePrefixes;
QString PresetEntryText(const PresetEntry& e);

// Names of the ordinary files `*.chn` of the folder, without the extension, by name.
QStringList ListFilesChn(const QString& folder);
// The valid presets, mode 0 first, then 1, 2, 3, each mode in file order.
std::vector<PresetEntry> ListPresets(const QString& folder);

struct PresetAssignment {
  QString Name;    // "" when the output is not ticked
  QString Folder;  // with its closing '/'
  std::uint8_t Mode = 0;
  bool Assigned() const { return !Name.isEmpty(); }
};
inline constexpr int kAssignmentCount = 33 * 8;  // slot x 8 + output
using PresetAssignments = std::array<PresetAssignment, kAssignmentCount>;

enum class CheckLook { Empty, Selected, Other };
// Preset names are file names: compared case-sensitively, as the file system does.
CheckLook CheckLookOf(const PresetAssignment& a, const QString& selectedName);

enum class TickResult { Done, NoSelection, Locked };
// A click on output `index` (slot x 8 + output) with `selected` (nullptr: none) of
// `folder`: the output and, when it is linked, every linked output of the slot get the
// same assignment (or are cleared).
TickResult TickOutput(PresetAssignments& table, int index, const PresetEntry* selected, const QString& folder);
bool TickLocked(std::int16_t slot);

// What a load left undone: per slot, the outputs (0..7) not loaded.
struct NotLoaded {
  std::int16_t Slot = 0;
  std::vector<int> Outputs;
};
// Every slot in use, each completely: the ticked outputs' presets applied, FIR uploads,
// then one program write and CmdApplyProgram for a slot with an applied output. An
// output whose file cannot be read, or any output of a slot whose link failed during
// its load, is reported.
std::vector<NotLoaded> ApplyPresetAssignments(const PresetAssignments& table);
// "DEV name: 1, 3" lines of a report.
QString NotLoadedText(const std::vector<NotLoaded>& report);

// The device rows' scroll bar for n rows: its maximum and whether it shows.
struct RowScroll {
  int Max = 10;
  bool Shown = false;
};
inline constexpr int kVisibleRows = 20;
RowScroll RowScrollFor(int rows);

// `text`, or its longest start followed by "..." that fits `width` by `measure`.
QString FitPathCaption(const QString& text, int width, const std::function<int(const QString&)>& measure);

// The preset folder at opening: `folder` when it exists, else AppFolder/Preset/.
QString PresetFolderAtOpening(const QString& folder);

}  // namespace programs
