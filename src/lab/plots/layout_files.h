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

// The reader and writer behind every family's layout files: values view by view over the
// start of `path`, and the family's defaults for what a file cannot give. A flag that is
// neither 0 nor -1 makes its view take the default flags.
using DefaultOrderFn = const std::vector<std::int16_t>& (*)(int view);
using DefaultShownFn = bool (*)(int view, int trace);
bool WriteLayoutFile(const QString& path, const PlotModel& m, bool shown);
std::optional<std::array<std::vector<std::int16_t>, 5>> ReadLayoutOrder(const QString& path, const PlotModel& m,
                                                                        DefaultOrderFn defaults);
bool ReadLayoutShown(const QString& path, PlotModel& m, DefaultShownFn defaults);
// The listen plots' pair of files (26 values, 52 bytes, with their 3, 8, 5, 5, 5 traces).
QString ListenTracePosFilePath(int plotIndex);
QString ListenTraceShownFilePath(int plotIndex);

// Test seam: the warning shown for a file, counted.
extern int LayoutWarnings;

}  // namespace lab::plots
