#pragma once
// One snapshot of the engine's results. A readiness flag is True for the groups that
// were recomputed for this snapshot; the other groups still hold their last values.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/audio/aeq_params.h"

namespace audio {

// An array of the results: immutable once stored, its numbers shared by every snapshot
// and every other result array that holds the same values, so that publishing a snapshot
// copies no numbers. Reads as a const Vec.
class ResultVec {
 public:
  ResultVec() = default;
  ResultVec(Vec v) : p_(std::make_shared<const Vec>(std::move(v))) {}  // NOLINT: implicit
  ResultVec(std::initializer_list<double> v) : ResultVec(Vec(v)) {}
  ResultVec& operator=(Vec v) { return *this = ResultVec(std::move(v)); }
  ResultVec& operator=(std::initializer_list<double> v) { return *this = ResultVec(Vec(v)); }

  const Vec& vec() const { return p_ ? *p_ : Empty(); }
  operator const Vec&() const { return vec(); }  // NOLINT: implicit
  std::size_t size() const { return vec().size(); }
  bool empty() const { return vec().empty(); }
  double operator[](std::size_t i) const { return vec()[i]; }
  double front() const { return vec().front(); }
  double back() const { return vec().back(); }
  const double* data() const { return vec().data(); }
  Vec::const_iterator begin() const { return vec().begin(); }
  Vec::const_iterator end() const { return vec().end(); }
  // The storage, for counting shared arrays once.
  const void* Storage() const { return p_.get(); }

 private:
  static const Vec& Empty() {
    static const Vec none;
    return none;
  }
  std::shared_ptr<const Vec> p_;
};

struct AeqResults {
  bool IrReady = false, IrCutReady = false, IrCutSmoothReady = false;
  bool TargetReady = false, PostEqReady = false, TargetPostEqReady = false;
  bool CorrectionReady = false, CorrCurveMagnReady = false, CorrCurvePhaseReady = false;

  // IR: time s, linear in hundredths of its peak, dB; spectra dB, rad, rad, ms.
  ResultVec IrTime, IrLin, IrDb, IrFreqLin, IrFreqLog, IrMagn, IrPhase, IrPhaseUnwrap, IrGroupDly;
  // IR-C; AeqFreqLin/Log is the same grid as IrCutFreqLin/Log.
  ResultVec IrCutTime, IrCutLin, IrCutDb, AeqFreqLin, AeqFreqLog, IrCutFreqLin, IrCutFreqLog;
  ResultVec IrCutMagn, IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly;
  ResultVec IrCutSmoothMagn, IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly;
  ResultVec TargetMagn, PostEqMagn, TargetPostEqMagn;

  ResultVec AeqFirTaps;
  std::vector<std::int32_t> AeqIirFreq, AeqIirGainCode, AeqIirQCode;
  ResultVec AeqTime, AeqLin, AeqDb, AeqMagn, AeqPhase, AeqPhaseUnwrap, AeqGroupDly;
  ResultVec IrCutEqTime, IrCutEqLin, IrCutEqDb, IrCutEqMagn, IrCutEqPhase, IrCutEqPhaseUnwrap,
      IrCutEqGroupDly;
  ResultVec IrCutSmoothEqMagn, IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap, IrCutSmoothEqGroupDly;
  ResultVec AeqCorrCurveMagn, AeqCorrCurvePhase;  // correction weight 0..1
  ResultVec AutoCorrMagnFreq, AutoCorrMagnAmount, AutoCorrMagnBw;
  ResultVec AutoCorrPhaseFreq, AutoCorrPhaseAmount, AutoCorrPhaseBw;

  std::int32_t IrRefSample = 0;
  std::int32_t AeqLatencySamples = 0;
  double AeqLatencyMs = 0.0;
  AeqParamIrWindow IrWindowResult;
  AeqParamCorrection MagnCorrResult, PhaseCorrResult;

  // Bytes held by the arrays, an array shared by several counted once.
  std::size_t Bytes() const;
};

}  // namespace audio
