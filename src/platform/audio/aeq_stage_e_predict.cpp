// The predictions from what the device will run: the corrected spectra and impulse
// responses, taken again only where the correction's response changed.

#include "platform/audio/aeq_stage_e.h"

namespace audio::stage_e {

// The results that the predictions make, from one set to another.
void CopyPredictions(const AeqResults& from, AeqResults& to) {
  for (ResultVec AeqResults::*v :
       {&AeqResults::AeqPhaseUnwrap, &AeqResults::AeqGroupDly, &AeqResults::IrCutEqPhaseUnwrap,
        &AeqResults::IrCutEqGroupDly, &AeqResults::IrCutEqMagn, &AeqResults::IrCutEqPhase,
        &AeqResults::IrCutSmoothEqMagn, &AeqResults::IrCutSmoothEqPhase, &AeqResults::IrCutSmoothEqPhaseUnwrap,
        &AeqResults::IrCutSmoothEqGroupDly, &AeqResults::AeqLin, &AeqResults::AeqDb, &AeqResults::IrCutEqLin,
        &AeqResults::IrCutEqDb, &AeqResults::AeqMagn, &AeqResults::AeqPhase})
    to.*v = from.*v;
  to.AeqTime = from.AeqTime;
  to.IrCutEqTime = from.IrCutEqTime;
}

}  // namespace audio::stage_e
