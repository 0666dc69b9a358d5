/*
 * Maps a view and trace index of the calculation plots to the result arrays to draw. View 0 pairs
 * each trace with its own time array; views 1 to 4 choose between three frequency axes, in linear
 * or log form. An index without arrays, such as trace 2 on the frequency views, gives an empty
 * TraceArrays.
 */
#include "lab/plots/plot_model.h"

namespace lab::plots {
namespace {

TraceArrays Of(const ResultArray& x, const ResultArray& y) { return {x, y, true}; }

}  // namespace

TraceArrays CalcTraceData(int view, int t, bool lin) {
  const ResultArray& irX = lin ? IrFreqLin : IrFreqLog;
  const ResultArray& cutX = lin ? IrCutFreqLin : IrCutFreqLog;
  const ResultArray& aeqX = lin ? AeqFreqLin : AeqFreqLog;
  switch (view) {
    case 0:
      switch (t) {
        case 0: return Of(IrTime, lin ? IrLin : IrDb);
        case 1: return Of(IrCutTime, lin ? IrCutLin : IrCutDb);
        case 2: return Of(IrCutWinTime, IrCutWin);
        case 3: return Of(AeqTime, lin ? AeqLin : AeqDb);
        case 4: return Of(IrCutEqTime, lin ? IrCutEqLin : IrCutEqDb);
        default: return {};
      }
    case 1:
      switch (t) {
        case 0: return Of(irX, IrMagn);
        case 1: return Of(cutX, IrCutMagn);
        case 3: return Of(cutX, IrCutSmoothMagn);
        case 4: return Of(aeqX, TargetMagn);
        case 5: return Of(aeqX, AeqMagn);
        case 6: return Of(aeqX, IrCutEqMagn);
        case 7: return Of(aeqX, PostEqMagn);
        case 8: return Of(aeqX, TargetPostEqMagn);
        case 9: return Of(aeqX, IrCutSmoothEqMagn);
        default: return {};
      }
    case 2:
    case 3:
    case 4: {
      // Views 2, 3 and 4 become columns 0, 1 and 2: phase, unwrapped phase, group delay.
      const int k = view - 2;
      const ResultArray* ys[7][3] = {
          {&IrPhase, &IrPhaseUnwrap, &IrGroupDly},
          {&IrCutPhase, &IrCutPhaseUnwrap, &IrCutGroupDly},
          {nullptr, nullptr, nullptr},
          {&IrCutSmoothPhase, &IrCutSmoothPhaseUnwrap, &IrCutSmoothGroupDly},
          {&AeqPhase, &AeqPhaseUnwrap, &AeqGroupDly},
          {&IrCutEqPhase, &IrCutEqPhaseUnwrap, &IrCutEqGroupDly},
          {&IrCutSmoothEqPhase, &IrCutSmoothEqPhaseUnwrap, &IrCutSmoothEqGroupDly}};
      // Must precede the lookup, since row 2 holds null pointers that the return would
      // dereference.
      if (t < 0 || t > 6 || t == 2) return {};
      // Trace 0 takes irX, 1 and 3 take cutX, 4 to 6 take aeqX; view 3 with trace 4 gives
      // AeqPhaseUnwrap.
      const ResultArray& x = t <= 1 ? (t == 0 ? irX : cutX) : (t == 3 ? cutX : aeqX);
      return Of(x, *ys[t][k]);
    }
    default:
      return {};
  }
}

}  // namespace lab::plots
