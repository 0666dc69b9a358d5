#pragma once
// The trace selector of a verify plot: every trace of the view listed (three rows on the
// IR time view, six on the others), rows and order handed over through the verify set.

#include <cstdint>

#include "lab/plots/verify_tables.h"
#include "lab/plots_windows/sel_trace.h"

namespace lab::plots::windows {

class UCSelTraceVerify : public UCSelTrace {
 public:
  explicit UCSelTraceVerify(QWidget* parent)
      : UCSelTrace(parent, {&VerifyTraceSelectorRecords, &VerifyTraceSelectorOrder, &VerifyTraceSelectorFirst,
                            &VerifyTraceLongName, -1}) {}
  // Fills the rows from the hand-over of plot `idPlot`, unfolds and puts the first trace on top.
  void InizializeTraceSelector(std::int16_t idPlot) { UCSelTrace::InizializeTraceSelector(idPlot, 0); }
};

}  // namespace lab::plots::windows
