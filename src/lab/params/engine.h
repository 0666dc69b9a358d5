#pragma once
// What the parameter editor calls of the auto-EQ engine. Every call hands a whole object;
// the engine copies it and recomputes. Until an engine is installed the calls go nowhere.

#include "platform/audio/aeq_params.h"

namespace audio {
class AeqEngine;
}

namespace lab::params {

class ParamEngine {
 public:
  virtual ~ParamEngine() = default;
  virtual void SetParameters(const audio::AeqParamSet& p) = 0;
  virtual void IrWindowChanged(const audio::AeqParamIrWindow& w) = 0;
  virtual void SmoothMagnChanged(const audio::AeqParamSmoothing& s) = 0;
  virtual void SmoothPhaseChanged(const audio::AeqParamSmoothing& s) = 0;
  virtual void TargetChanged(const audio::AeqParamTarget& t) = 0;
  virtual void PostEqChanged(const audio::AeqParamPostEq& p) = 0;
  virtual void CorrMagnChanged(const audio::AeqParamCorrection& c) = 0;
  virtual void CorrPhaseChanged(const audio::AeqParamCorrection& c) = 0;
  virtual void FirChanged(const audio::AeqParamFir& f) = 0;
  virtual void IirChanged(const audio::AeqParamIir& i) = 0;
  virtual void SetCorrectionKind(std::int32_t) {}
  virtual void SetMaxBoost(double) {}
  // The current IR (Hz, dB, degrees); 0 when taken.
  virtual int SetImpulseResponse(const audio::Vec&, const audio::Vec&, const audio::Vec&) { return 0; }
  // A raw IR as the three arrays; 0 when converted. The engine's own conversion by default.
  virtual int ConvertRawIr(const audio::Vec& samples, audio::Vec& freqHz, audio::Vec& magnDb, audio::Vec& phaseDeg,
                           int sampleRate);
  // The cut and smoothed spectra of a raw verify IR under stored settings; 0 when computed.
  // The engine's own computation by default.
  virtual int VerifyEngine(const audio::Vec& rawIr, int aeqMode, audio::AeqParamIrWindow& window,
                           audio::AeqParamSmoothing& smoothMagn, audio::AeqParamSmoothing& smoothPhase,
                           audio::Vec& cutLin, audio::Vec& cutDb, audio::Vec& freqLin, audio::Vec& freqLog,
                           audio::Vec& cutMagn, audio::Vec& cutPhase, audio::Vec& cutUnwrap,
                           audio::Vec& cutGroupDly, audio::Vec& smMagn, audio::Vec& smPhase,
                           audio::Vec& smUnwrap, audio::Vec& smGroupDly, int sampleRate);
};

// The engine the editor talks to (not owned); null: no engine.
extern ParamEngine* gAeq;

// The real engine behind the interface.
class EngineAdapter : public ParamEngine {
 public:
  explicit EngineAdapter(audio::AeqEngine& e) : e_(e) {}
  void SetParameters(const audio::AeqParamSet& p) override;
  void IrWindowChanged(const audio::AeqParamIrWindow& w) override;
  void SmoothMagnChanged(const audio::AeqParamSmoothing& s) override;
  void SmoothPhaseChanged(const audio::AeqParamSmoothing& s) override;
  void TargetChanged(const audio::AeqParamTarget& t) override;
  void PostEqChanged(const audio::AeqParamPostEq& p) override;
  void CorrMagnChanged(const audio::AeqParamCorrection& c) override;
  void CorrPhaseChanged(const audio::AeqParamCorrection& c) override;
  void FirChanged(const audio::AeqParamFir& f) override;
  void IirChanged(const audio::AeqParamIir& i) override;
  void SetCorrectionKind(std::int32_t kind) override;
  void SetMaxBoost(double db) override;
  int SetImpulseResponse(const audio::Vec& f, const audio::Vec& m, const audio::Vec& p) override;

 private:
  // Times the edit about to be sent; one sent before any IR starts no computation.
  void Timed(const char* what);
  audio::AeqEngine& e_;
};

}  // namespace lab::params
