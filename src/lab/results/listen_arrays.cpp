/*
 * Provides the single storage for the listen curves, limits and settings that the header declares
 * extern, so writers and plots share the same objects.
 */
#include "lab/results/listen_arrays.h"

namespace lab {

// ResetLabResults in results.cpp does not touch these, so a loaded set outlasts a reset of the
// calculation.
ResultArray ListenIrCutLin, ListenIrCutDb, ListenIrCutTime, ListenIrCutFreqLin, ListenIrCutFreqLog, ListenIrCutMagn,
    ListenIrCutPhase, ListenIrCutPhaseUnwrap, ListenIrCutGroupDly, ListenIrCutSmoothMagn, ListenIrCutSmoothPhase,
    ListenIrCutSmoothPhaseUnwrap, ListenIrCutSmoothGroupDly, ListenAeqFreqLin, ListenAeqFreqLog, ListenTargetMagn,
    ListenPostEqMagn, ListenTargetPostEqMagn, ListenAeqLin, ListenAeqDb, ListenAeqTime, ListenIrCutEqLin,
    ListenIrCutEqDb, ListenIrCutEqTime, ListenAeqMagn, ListenIrCutEqMagn, ListenIrCutSmoothEqMagn, ListenAeqPhase,
    ListenIrCutEqPhase, ListenIrCutSmoothEqPhase, ListenAeqPhaseUnwrap, ListenIrCutEqPhaseUnwrap,
    ListenIrCutSmoothEqPhaseUnwrap, ListenAeqGroupDly, ListenIrCutEqGroupDly, ListenIrCutSmoothEqGroupDly;
// Both limits start at 0, an empty time span until values are stored.
double ListenTimeFirst = 0, ListenTimeLast = 0;
PlotRanges ListenPlotRangeTime, ListenPlotRangeMagn, ListenPlotRangeUnwrap, ListenPlotRangeGroupDly;
std::int32_t ListenAeqMode = 0, ListenCorrKind = 0;
double ListenFirLatency = 0;

}  // namespace lab
