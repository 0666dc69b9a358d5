/*
 * Holds the program-wide results of the calculation and the verify run, with their limits and plot
 * ranges, and brings them back to a starting state. Two functions do this to different depths.
 * ZeroResultArrays leaves one zero sample in each calculation array, while ResetLabResults empties
 * those and the verify arrays and also resets limits, extremes and ranges. Both walk the same list
 * of calculation arrays.
 */
#include "lab/results/results.h"

namespace lab {

ResultArray IrTime, IrLin, IrDb, IrFreqLin, IrFreqLog, IrMagn, IrPhase, IrPhaseUnwrap, IrGroupDly;
ResultArray IrCutTime, IrCutLin, IrCutDb, AeqFreqLin, AeqFreqLog, IrCutFreqLin, IrCutFreqLog,
    IrCutMagn, IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly;
ResultArray IrCutSmoothMagn, IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly;
ResultArray IrCutWinTime, IrCutWin;
ResultArray TargetMagn, PostEqMagn, TargetPostEqMagn;
ResultArray AeqTime, AeqLin, AeqDb, AeqMagn, AeqPhase, AeqPhaseUnwrap, AeqGroupDly, IrCutEqTime,
    IrCutEqLin, IrCutEqDb, IrCutEqMagn, IrCutEqPhase, IrCutEqPhaseUnwrap, IrCutEqGroupDly,
    IrCutSmoothEqMagn, IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap, IrCutSmoothEqGroupDly,
    AeqCorrCurveMagn, AeqCorrCurvePhase;

double IrTimeFirst = 0, IrTimeLast = 0, MisIrTimeFirst = 0, MisIrTimeLast = 0;
double IrCutWinStart = 0, IrCutWinStop = 0;
ResultArray IrCutPhaseRad, IrCutSmoothPhaseRad, AeqPhaseRad, IrCutEqPhaseRad, IrCutSmoothEqPhaseRad;
double AeqFirLatencySamples = 0;
double AeqLatencyMs = 0;
// The braces start every slot at 0; ResetLabResults later gives slot 2 of the magnitude pair other
// values.
std::array<double, 10> MagnTraceMax{}, MagnTraceMin{};
std::array<double, 6> UnwrapTraceMax{}, UnwrapTraceMin{}, GroupDlyTraceMax{}, GroupDlyTraceMin{};

ResultArray VerifyRawIr;
ResultArray VerifyIrCutLin, VerifyIrCutDb, VerifyFreqLin, VerifyFreqLog, VerifyIrCutMagn,
    VerifyIrCutPhase, VerifyIrCutPhaseUnwrap, VerifyIrCutGroupDly, VerifyIrCutSmoothMagn,
    VerifyIrCutSmoothPhase, VerifyIrCutSmoothPhaseUnwrap, VerifyIrCutSmoothGroupDly, VerifyIrCutTime;
double VerifyTimeMin = 0, VerifyTimeMax = 0;
PlotRanges VerifyPlotRangeTime, VerifyPlotRangeMagn, VerifyPlotRangeUnwrap, VerifyPlotRangeGroupDly;
// Not part of ResetLabResults, so whatever is set here outlasts a reset.
ResultPlotHooks ResultPlots;

PlotRanges CalcPlotRangeTime, CalcPlotRangeMagn, CalcPlotRangeUnwrap, CalcPlotRangeGroupDly;
PlotRanges MisPlotRangeTime, MisPlotRangeMagn, MisPlotRangeUnwrap, MisPlotRangeGroupDly;

namespace {
// The list is built on the first call and holds pointers to globals, which keep their addresses. A
// new calculation array has to be added here too, or both functions below pass it over. The verify
// arrays are left out on purpose of scope: ZeroResultArrays must not alter them.
const std::vector<ResultArray*>& AllResultArrays() {
  static const std::vector<ResultArray*> all{&IrTime, &IrLin, &IrDb, &IrFreqLin, &IrFreqLog, &IrMagn, &IrPhase, &IrPhaseUnwrap,
        &IrGroupDly, &IrCutTime, &IrCutLin, &IrCutDb, &AeqFreqLin, &AeqFreqLog, &IrCutFreqLin,
        &IrCutFreqLog, &IrCutMagn, &IrCutPhase, &IrCutPhaseUnwrap, &IrCutGroupDly,
        &IrCutSmoothMagn, &IrCutSmoothPhase, &IrCutSmoothPhaseUnwrap, &IrCutSmoothGroupDly,
        &IrCutWinTime, &IrCutWin, &TargetMagn, &PostEqMagn, &TargetPostEqMagn, &AeqTime, &AeqLin,
        &AeqDb, &AeqMagn, &AeqPhase, &AeqPhaseUnwrap, &AeqGroupDly, &IrCutEqTime, &IrCutEqLin,
        &IrCutEqDb, &IrCutEqMagn, &IrCutEqPhase, &IrCutEqPhaseUnwrap, &IrCutEqGroupDly,
        &IrCutSmoothEqMagn, &IrCutSmoothEqPhase, &IrCutSmoothEqPhaseUnwrap,
        &IrCutSmoothEqGroupDly, &AeqCorrCurveMagn, &AeqCorrCurvePhase, &IrCutPhaseRad,
        &IrCutSmoothPhaseRad, &AeqPhaseRad, &IrCutEqPhaseRad, &IrCutSmoothEqPhaseRad};
  return all;
}
}  // namespace

void ZeroResultArrays() {
  // Leaves size 1 rather than 0, so element 0 can still be read afterwards.
  for (ResultArray* a : AllResultArrays()) a->assign(1, 0.0);
}

void ResetLabResults() {
  for (ResultArray* a : AllResultArrays())
    a->clear();
  // These are not in AllResultArrays and need their own list; a new verify array belongs here.
  for (ResultArray* a : {&VerifyRawIr, &VerifyIrCutLin, &VerifyIrCutDb,
                         &VerifyFreqLin, &VerifyFreqLog, &VerifyIrCutMagn, &VerifyIrCutPhase,
                         &VerifyIrCutPhaseUnwrap, &VerifyIrCutGroupDly, &VerifyIrCutSmoothMagn,
                         &VerifyIrCutSmoothPhase, &VerifyIrCutSmoothPhaseUnwrap,
                         &VerifyIrCutSmoothGroupDly, &VerifyIrCutTime})
    a->clear();
  AeqFirLatencySamples = AeqLatencyMs = 0;
  VerifyTimeMin = VerifyTimeMax = 0;
  // A braced list in a range-for needs one element type. These four have 6 slots; the magnitude
  // arrays have 10 and are filled separately below.
  for (auto* e : {&UnwrapTraceMax, &UnwrapTraceMin, &GroupDlyTraceMax, &GroupDlyTraceMin}) e->fill(0);
  IrTimeFirst = IrTimeLast = MisIrTimeFirst = MisIrTimeLast = 0;
  IrCutWinStart = IrCutWinStop = 0;
  MagnTraceMax.fill(0);
  MagnTraceMin.fill(0);
  // Has to follow the fills, which would overwrite it. Slot 2 gets a maximum of -20 below its
  // minimum of 20, an inverted range, where the other slots hold 0 and 0.
  MagnTraceMax[2] = -20;
  MagnTraceMin[2] = 20;
  // Three families of four range sets go back to a default PlotRange: calculation, Mis and verify.
  // The listen ranges are not among them.
  for (PlotRanges* r : {&CalcPlotRangeTime, &CalcPlotRangeMagn, &CalcPlotRangeUnwrap,
                        &CalcPlotRangeGroupDly, &MisPlotRangeTime, &MisPlotRangeMagn,
                        &MisPlotRangeUnwrap, &MisPlotRangeGroupDly, &VerifyPlotRangeTime,
                        &VerifyPlotRangeMagn, &VerifyPlotRangeUnwrap, &VerifyPlotRangeGroupDly})
    r->fill(PlotRange{});
}

}  // namespace lab
