#pragma once
// The lab's result arrays (what the engine's results become for the plots), the per-trace
// extremes of the automatic ranges and the axis limits of every plot view and plot index.
// All of it lives on the user-interface thread.

#include <array>
#include <cstdint>
#include <functional>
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

// The engine's phases of IR-C, IR-CS, ZOV, IR-C Equalized and IR-CS Equalized as they came
// (radians), for the ZOV file.
extern ResultArray IrCutPhaseRad, IrCutSmoothPhaseRad, AeqPhaseRad, IrCutEqPhaseRad,
    IrCutSmoothEqPhaseRad;

extern double IrTimeFirst, IrTimeLast, MisIrTimeFirst, MisIrTimeLast;
extern double IrCutWinStart, IrCutWinStop;
// FIR latency of the last correction result: samples (the engine's AeqLatencySamples) and ms.
extern double AeqFirLatencySamples;
extern double AeqLatencyMs;

// Largest and smallest value of each magnitude trace between 10 Hz and 22 kHz.
extern std::array<double, 10> MagnTraceMax, MagnTraceMin;
// The same for traces 0..5 of the unwrapped-phase and group-delay views.
extern std::array<double, 6> UnwrapTraceMax, UnwrapTraceMin, GroupDlyTraceMax, GroupDlyTraceMin;

// The axis limits of one view on one plot index (the seventh Double is unused).
struct PlotRange {
  double XMin = 0, XMax = 0, YMinOriginal = 0, YMaxOriginal = 0, YMin = 0, YMax = 0, Spare = 0;
};
using PlotRanges = std::array<PlotRange, 3>;
extern PlotRanges CalcPlotRangeTime, CalcPlotRangeMagn, CalcPlotRangeUnwrap, CalcPlotRangeGroupDly;
extern PlotRanges MisPlotRangeTime, MisPlotRangeMagn, MisPlotRangeUnwrap, MisPlotRangeGroupDly;

// Verification: the raw IR the measurement left (48 kHz), what the engine made of it
// (phases in degrees) and the time axis of its traces.
extern ResultArray VerifyRawIr;
extern ResultArray VerifyIrCutLin, VerifyIrCutDb, VerifyFreqLin, VerifyFreqLog, VerifyIrCutMagn,
    VerifyIrCutPhase, VerifyIrCutPhaseUnwrap, VerifyIrCutGroupDly, VerifyIrCutSmoothMagn,
    VerifyIrCutSmoothPhase, VerifyIrCutSmoothPhaseUnwrap, VerifyIrCutSmoothGroupDly, VerifyIrCutTime;
// X range of the verify time view (s).
extern double VerifyTimeMin, VerifyTimeMax;
extern PlotRanges VerifyPlotRangeTime, VerifyPlotRangeMagn, VerifyPlotRangeUnwrap,
    VerifyPlotRangeGroupDly;

// The calculation (family 0) and measurement (family 1) plots, index 0..2, as the result
// refresh drives them. Installed by the plots; unset calls do nothing.
struct ResultPlotHooks {
  std::function<bool(int family, int plot)> Enabled;
  // Setting it redraws the plot.
  std::function<void(int family, int plot, bool on)> SetEnabled;
  // Registers trace ix of view `view` with its colour (0xBBGGRR).
  std::function<void(int family, int plot, int ix, int view, std::int32_t colour)> AddCurve;
  std::function<void(int family, int plot)> ReInitUndo;
  // Redraws asked between the two are painted together when the second is called.
  std::function<void()> BeginRedraws;
  std::function<void()> EndRedraws;
};
extern ResultPlotHooks ResultPlots;
inline constexpr int kCalcPlots = 0;
inline constexpr int kMisPlots = 1;

// Everything empty and at its start value (tests and a new lab window).
void ResetLabResults();
// Every result array one element holding 0 (the editor's start-up).
void ZeroResultArrays();

}  // namespace lab
