#pragma once
// One snapshot of the engine's results. A readiness flag is True for the groups that
// were recomputed for this snapshot; the other groups still hold their last values.

#include <cstdint>
#include <vector>

#include "platform/audio/aeq_params.h"

namespace audio {

struct AeqResults {
  bool IrReady = false, IrCutReady = false, IrCutSmoothReady = false;
  bool TargetReady = false, PostEqReady = false, TargetPostEqReady = false;
  bool CorrectionReady = false, CorrCurveMagnReady = false, CorrCurvePhaseReady = false;

  // IR: time s, linear in hundredths of its peak, dB; spectra dB, rad, rad, ms.
  Vec IrTime, IrLin, IrDb, IrFreqLin, IrFreqLog, IrMagn, IrPhase, IrPhaseUnwrap, IrGroupDly;
  // IR-C; AeqFreqLin/Log is the same grid as IrCutFreqLin/Log.
  Vec IrCutTime, IrCutLin, IrCutDb, AeqFreqLin, AeqFreqLog, IrCutFreqLin, IrCutFreqLog;
  Vec IrCutMagn, IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly;
  Vec IrCutSmoothMagn, IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly;
  Vec TargetMagn, PostEqMagn, TargetPostEqMagn;

  Vec AeqFirTaps;
  std::vector<std::int32_t> AeqIirFreq, AeqIirGainCode, AeqIirQCode;
  Vec AeqTime, AeqLin, AeqDb, AeqMagn, AeqPhase, AeqPhaseUnwrap, AeqGroupDly;
  Vec IrCutEqTime, IrCutEqLin, IrCutEqDb, IrCutEqMagn, IrCutEqPhase, IrCutEqPhaseUnwrap,
      IrCutEqGroupDly;
  Vec IrCutSmoothEqMagn, IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap, IrCutSmoothEqGroupDly;
  Vec AeqCorrCurveMagn, AeqCorrCurvePhase;  // correction weight 0..1
  Vec AutoCorrMagnFreq, AutoCorrMagnAmount, AutoCorrMagnBw;
  Vec AutoCorrPhaseFreq, AutoCorrPhaseAmount, AutoCorrPhaseBw;

  std::int32_t IrRefSample = 0;
  std::int32_t AeqLatencySamples = 0;
  double AeqLatencyMs = 0.0;
  AeqParamIrWindow IrWindowResult;
  AeqParamCorrection MagnCorrResult, PhaseCorrResult;

  // Bytes held by the arrays.
  std::size_t Bytes() const;
};

}  // namespace audio
