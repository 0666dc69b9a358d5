#pragma once
// The verify plots' traces: what each trace of each view draws (before: the stored ZOV's
// curves, after: the verify run, equalized: the stored prediction), the selector's long
// names, the arrays Zoom All scans, and the hand-over to the verify selectors.

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "lab/plots/plot_model.h"

namespace lab::plots {

// X and Y of trace `trace` of `view`; `linear` picks the linear IR (view 0) or the linear
// frequency axis (views 1-4). Nothing for a trace the view does not have.
TraceArrays VerifyTraceData(int view, int trace, bool linear);
// The six Y arrays of a frequency view in trace order (Zoom All scans them all).
std::array<std::span<const double>, 6> VerifyViewArrays(int view);
// The selector's tool tip of a verify trace name; empty for any other name.
QString VerifyTraceLongName(const QString& name);
// The colour table of a view: the time table, the magnitude table, the phase table for
// views 2-4.
const std::vector<Rgb>& VerifyTraceColors(int view);

// The verify plots' hand-over to their selector, and the plot that used it or opened the
// view menu last (the lab window's one plot index, which its menu handler reads).
extern std::vector<TraceRecord> VerifyTraceSelectorRecords;
extern std::vector<std::int16_t> VerifyTraceSelectorOrder;
extern std::int16_t VerifyTraceSelectorFirst;
extern std::int16_t& VerifySelectorPlotIndex;

}  // namespace lab::plots
