#pragma once
// The calculation plots' trace layout files in the lab's Tmp folder: per plot index one
// file of trace positions and one of shown flags, 16-bit little-endian values view by
// view (72 bytes with the lab's 5, 10, 7, 7, 7 traces).

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lab/plots/plot_model.h"

namespace lab::plots {

QString TraceOrderFilePath(int plotIndex);
QString TraceShownFilePath(int plotIndex);

// Writes the values over the start of the file (a longer older file keeps its tail).
// False, with one warning until a write succeeds again, when the file cannot be written.
bool SavePlotPosTraces(const PlotModel& m, int plotIndex);
bool SavePlotTraces(const PlotModel& m, int plotIndex);
// The stored order of every view; nothing when there is no file. A short or unreadable
// file, or a view that is no permutation of its positions, gives that view's default
// order (one warning naming the file); the other views keep what the file says.
std::optional<std::array<std::vector<std::int16_t>, 5>> LoaPlotPosTraces(const PlotModel& m, int plotIndex);
// The shown flags from the file, else the default flags; true only when a file was read.
bool LoaPlotTraces(PlotModel& m, int plotIndex);

// Test seam: the warning shown for a file, counted.
extern int LayoutWarnings;

}  // namespace lab::plots
