#pragma once
// Taking a snapshot of the auto-EQ engine's results into the lab's result arrays, and the
// busy picture that follows the engine's start and end.

#include <cstdint>

namespace audio {
struct AeqResults;
}

namespace lab::measure {

// What arrived since the last plot refresh.
struct PendingFlags {
  bool Ir = false, IrCut = false, IrCutSmooth = false, IrCutWin = false, Target = false,
       PostEq = false, TargetPostEq = false, Aeq = false, IirGrid = false;
  bool Any() const {
    return Ir || IrCut || IrCutSmooth || IrCutWin || Target || PostEq || TargetPostEq || Aeq || IirGrid;
  }
};
extern PendingFlags Pending;

// Copies every ready group of `r` into the result arrays and arms the plot refresh.
void DataAvailable(const audio::AeqResults& r);

}  // namespace lab::measure
