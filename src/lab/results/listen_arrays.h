#pragma once
// The curves of the ZOV file shown on the LISTEN page, as the listen and verify plots
// draw them, with their time limits, axis ranges and the verify run's settings. The
// session reader fills them.

#include <cstdint>

#include "lab/results/results.h"

namespace lab {

// The stored traces the listen plots draw (phases in degrees).
extern ResultArray ListenIrCutLin, ListenIrCutDb, ListenIrCutTime, ListenIrCutFreqLin, ListenIrCutFreqLog,
    ListenIrCutMagn, ListenIrCutPhase, ListenIrCutPhaseUnwrap, ListenIrCutGroupDly, ListenIrCutSmoothMagn,
    ListenIrCutSmoothPhase, ListenIrCutSmoothPhaseUnwrap, ListenIrCutSmoothGroupDly, ListenAeqFreqLin,
    ListenAeqFreqLog, ListenTargetMagn, ListenPostEqMagn, ListenTargetPostEqMagn, ListenAeqLin, ListenAeqDb,
    ListenAeqTime, ListenIrCutEqLin, ListenIrCutEqDb, ListenIrCutEqTime, ListenAeqMagn, ListenIrCutEqMagn,
    ListenIrCutSmoothEqMagn, ListenAeqPhase, ListenIrCutEqPhase, ListenIrCutSmoothEqPhase, ListenAeqPhaseUnwrap,
    ListenIrCutEqPhaseUnwrap, ListenIrCutSmoothEqPhaseUnwrap, ListenAeqGroupDly, ListenIrCutEqGroupDly,
    ListenIrCutSmoothEqGroupDly;
extern double ListenTimeFirst, ListenTimeLast;
extern PlotRanges ListenPlotRangeTime, ListenPlotRangeMagn, ListenPlotRangeUnwrap, ListenPlotRangeGroupDly;
// The verify computation's settings from the stored ZOV.
extern std::int32_t ListenAeqMode, ListenCorrKind;
extern double ListenFirLatency;  // seconds

}  // namespace lab
