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

// The verify plots' hand-over to their selector, and the plot that used it last.
extern std::vector<TraceRecord> VerifyTraceSelectorRecords;
extern std::vector<std::int16_t> VerifyTraceSelectorOrder;
extern std::int16_t VerifyTraceSelectorFirst;
extern std::int16_t VerifySelectorPlotIndex;

}  // namespace lab::plots
