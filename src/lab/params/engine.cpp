/*
 * Passes parameter edits from the editors to the auto-EQ engine through a replaceable interface.
 * The edits arrive as whole objects or single values, and the adapter announces each one to the
 * redraw timing before the engine receives it, so the wait for its result can be measured. Raw
 * response conversion and the verify computation sit in the base class and call static engine
 * functions, so they work for an implementation that wraps no engine object. Callers reach all of
 * this through one global pointer, which stays null until an engine is installed.
 */
#include "lab/params/engine.h"

#include "lab/shell/redraw_timing.h"
#include "platform/audio/aeq_engine.h"

namespace lab::params {

ParamEngine* gAeq = nullptr;

int ParamEngine::ConvertRawIr(const audio::Vec& samples, audio::Vec& freqHz, audio::Vec& magnDb,
                              audio::Vec& phaseDeg, int sampleRate) {
  return audio::AeqEngine::ConvertRawIr(samples, freqHz, magnDb, phaseDeg, sampleRate);
}

int ParamEngine::VerifyEngine(const audio::Vec& rawIr, int aeqMode, audio::AeqParamIrWindow& window,
                              audio::AeqParamSmoothing& smoothMagn, audio::AeqParamSmoothing& smoothPhase,
                              audio::Vec& cutLin, audio::Vec& cutDb, audio::Vec& freqLin, audio::Vec& freqLog,
                              audio::Vec& cutMagn, audio::Vec& cutPhase, audio::Vec& cutUnwrap,
                              audio::Vec& cutGroupDly, audio::Vec& smMagn, audio::Vec& smPhase,
                              audio::Vec& smUnwrap, audio::Vec& smGroupDly, int sampleRate) {
  return audio::AeqEngine::VerifyEngine(rawIr, aeqMode, window, smoothMagn, smoothPhase, cutLin, cutDb, freqLin,
                                        freqLog, cutMagn, cutPhase, cutUnwrap, cutGroupDly, smMagn, smPhase,
                                        smUnwrap, smGroupDly, sampleRate);
}

// Each edit is the engine's next change call; the results that hold it answer it.
void EngineAdapter::Timed(const char* what) {
  // The number is predicted, so this has to run before the engine call: with 7 changes counted,
  // the coming edit is filed under 8. Called afterwards, it would name a change that has not been
  // made.
  if (e_.HasImpulseResponse()) timing::Requested(what, e_.Changes() + 1);
}

void EngineAdapter::SetParameters(const audio::AeqParamSet& p) {
  Timed("parameters");
  e_.SetParameters(p);
}
void EngineAdapter::IrWindowChanged(const audio::AeqParamIrWindow& w) {
  Timed("IR window");
  e_.IrWindowChanged(w);
}
void EngineAdapter::SmoothMagnChanged(const audio::AeqParamSmoothing& s) {
  Timed("magnitude smoothing");
  e_.SmoothMagnChanged(s);
}
void EngineAdapter::SmoothPhaseChanged(const audio::AeqParamSmoothing& s) {
  Timed("phase smoothing");
  e_.SmoothPhaseChanged(s);
}
void EngineAdapter::TargetChanged(const audio::AeqParamTarget& t) {
  Timed("target");
  e_.TargetChanged(t);
}
void EngineAdapter::PostEqChanged(const audio::AeqParamPostEq& p) {
  Timed("post-EQ");
  e_.PostEqChanged(p);
}
void EngineAdapter::CorrMagnChanged(const audio::AeqParamCorrection& c) {
  Timed("magnitude range");
  e_.CorrMagnChanged(c);
}
void EngineAdapter::CorrPhaseChanged(const audio::AeqParamCorrection& c) {
  Timed("phase range");
  e_.CorrPhaseChanged(c);
}
void EngineAdapter::FirChanged(const audio::AeqParamFir& f) {
  Timed("FIR");
  e_.FirChanged(f);
}
void EngineAdapter::IirChanged(const audio::AeqParamIir& i) {
  Timed("IIR");
  e_.IirChanged(i);
}
void EngineAdapter::SetCorrectionKind(std::int32_t kind) {
  Timed("correction kind");
  e_.setCorrectionKind(kind);
}
void EngineAdapter::SetMaxBoost(double db) {
  Timed("Max Boost");
  e_.setMaxBoost(db);
}
// Goes through without Timed, since a new response is not a parameter edit. The engine's result
// code comes back unchanged, 0 meaning taken.
int EngineAdapter::SetImpulseResponse(const audio::Vec& f, const audio::Vec& m, const audio::Vec& p) {
  return e_.SetImpulseResponse(f, m, p);
}

}  // namespace lab::params
