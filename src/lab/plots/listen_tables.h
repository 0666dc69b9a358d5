#pragma once
// The listen plots' family on the plot core: their trace names, colours, default order and
// shown flags, the stored curves each trace draws, the reset of every view and zoom all
// over the stored curves.

#include <array>
#include <cstdint>
#include <vector>

#include "lab/plots/plot_model.h"
#include "lab/plots/plot_variant.h"

namespace lab::plots {

// Upper trace index per view: 3, 8, 5, 5 and 5 traces.
inline constexpr std::array<std::int16_t, 5> kListenTraceUppers{2, 7, 4, 4, 4};

// The listen plots' record (ranges, tables, stored curves, the LISTEN page's rules).
const PlotVariant& ListenPlotVariant();

// Default position of each trace of a view, and whether it is shown without a saved file.
const std::vector<std::int16_t>& ListenDefaultOrder(int view);
bool ListenDefaultShown(int view, int trace);
// The colour table of a view (the three phase-like views share one).
const std::vector<Rgb>& ListenTraceColors(int view);
// The stored curves of trace `trace` of `view`: traces 0-1 of the frequency views on the
// IR-C axis, the others on the ZOV axis.
TraceArrays ListenTraceData(int view, int trace, bool linear);

// The default shown flags into every view.
void SetListenDefaultShown(PlotModel& m);
// Names, colours, order and shown flags of every view back to the defaults.
void ResetListenTraces(PlotModel& m);
// The current view's shown flags, as the selector's ticks take them.
std::vector<bool> CurrentViewShown(const PlotModel& m);
// Zoom all of view 0, 1, 3 or 4 from the stored curves; false when nothing was set.
bool ListenZoomAll(PlotModel& m, int view);

}  // namespace lab::plots
