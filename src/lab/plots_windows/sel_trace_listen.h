#pragma once
// The trace selector of a listen plot: the calculation plot's selector listing every trace
// of the view (none is left out), 220 twips per row under a 540-twip head, its top row the
// trace at position 0.

#include <cstdint>

#include "lab/plots_windows/sel_trace.h"

namespace lab::plots::windows {

class UCSelTraceListen : public UCSelTrace {
 public:
  explicit UCSelTraceListen(QWidget* parent) : UCSelTrace(parent, HandOver()) {}
  // The listen plots' exchange: every row listed.
  static SelectorHandOver HandOver() {
    return SelectorHandOver{&SelTraceRecords, &SelTraceOrder, &SelTopTrace, &TraceLongName, -1};
  }
  // Fills the rows from the hand-over of the plot `idPlot` and expands.
  void InizializeTraceSelector(std::int16_t idPlot) { UCSelTrace::InizializeTraceSelector(idPlot, 0); }
};

}  // namespace lab::plots::windows
