#pragma once
// An engine seam that takes every change and does nothing with it; tests override only
// the calls they watch.

#include "lab/params/engine.h"
#include "platform/audio/aeq_params.h"

class NullEngine : public lab::params::ParamEngine {
 public:
  void SetParameters(const audio::AeqParamSet&) override {}
  void IrWindowChanged(const audio::AeqParamIrWindow&) override {}
  void SmoothMagnChanged(const audio::AeqParamSmoothing&) override {}
  void SmoothPhaseChanged(const audio::AeqParamSmoothing&) override {}
  void TargetChanged(const audio::AeqParamTarget&) override {}
  void PostEqChanged(const audio::AeqParamPostEq&) override {}
  void CorrMagnChanged(const audio::AeqParamCorrection&) override {}
  void CorrPhaseChanged(const audio::AeqParamCorrection&) override {}
  void FirChanged(const audio::AeqParamFir&) override {}
  void IirChanged(const audio::AeqParamIir&) override {}
};
