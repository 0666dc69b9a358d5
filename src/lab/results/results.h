#pragma once
// The lab's result arrays (what the engine's results become for the plots), the per-trace
// extremes of the automatic ranges and the axis limits of every plot view and plot index.
// All of it lives on the user-interface thread.

#include <array>
#include <cstdint>
#include <vector>

namespace lab {

using ResultArray = std::vector<double>;

// IR group.
extern ResultArray IrTime, IrLin, IrDb, IrFreqLin, IrFreqLog, IrMagn, IrPhase, IrPhaseUnwrap,
    IrGroupDly;
// IR-C group.
extern ResultArray IrCutTime, IrCutLin, IrCutDb, AeqFreqLin, AeqFreqLog, IrCutFreqLin,
    IrCutFreqLog, IrCutMagn, IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly;
// IR-CS group.
extern ResultArray IrCutSmoothMagn, IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly;
// The cut window the lab computes (0..1).
extern ResultArray IrCutWinTime, IrCutWin;
extern ResultArray TargetMagn, PostEqMagn, TargetPostEqMagn;
// ZOV group (the arrays the plots draw).
extern ResultArray AeqTime, AeqLin, AeqDb, AeqMagn, AeqPhase, AeqPhaseUnwrap, AeqGroupDly,
    IrCutEqTime, IrCutEqLin, IrCutEqDb, IrCutEqMagn, IrCutEqPhase, IrCutEqPhaseUnwrap,
    IrCutEqGroupDly, IrCutSmoothEqMagn, IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap,
    IrCutSmoothEqGroupDly, AeqCorrCurveMagn, AeqCorrCurvePhase;

extern double IrTimeFirst, IrTimeLast, MisIrTimeFirst, MisIrTimeLast;
extern double IrCutWinStart, IrCutWinStop;
// FIR latency in samples of the last correction result.
extern double AeqFirLatencySamples;

// Largest and smallest value of each magnitude trace between 10 Hz and 22 kHz.
extern std::array<double, 10> MagnTraceMax, MagnTraceMin;

// The axis limits of one view on one plot index (the seventh Double is unused).
struct PlotRange {
  double XMin = 0, XMax = 0, YMinOriginal = 0, YMaxOriginal = 0, YMin = 0, YMax = 0, Spare = 0;
};
using PlotRanges = std::array<PlotRange, 3>;
extern PlotRanges CalcPlotRangeTime, CalcPlotRangeMagn, CalcPlotRangeUnwrap, CalcPlotRangeGroupDly;
extern PlotRanges MisPlotRangeTime, MisPlotRangeMagn, MisPlotRangeUnwrap, MisPlotRangeGroupDly;

// Everything empty and at its start value (tests and a new lab window).
void ResetLabResults();
// Every result array one element holding 0 (the editor's start-up).
void ZeroResultArrays();

}  // namespace lab
