// What a drag step carries from the last step: the settings its path holds for, and whether
// a path is carried.

#include "platform/audio/aeq_stage_e.h"

namespace audio::stage_e {

// The settings a correction path holds for: all but the target, the post-EQ and Max Boost,
// which a drag moves.
Vec PathKey(const AeqParamSet& p) {
  const AeqParamCorrection &m = p.CorrMagn, &ph = p.CorrPhase;
  const AeqParamFir& f = p.Fir;
  return {double(p.CorrectionKind), double(m.Enabled), double(m.AutoRange), m.MinFreq, m.MaxFreq,
          double(ph.Enabled), double(ph.AutoRange), ph.MinFreq, ph.MaxFreq, double(f.Taps), f.Latency,
          double(f.MinimumPhase), double(f.LinearPhase), double(f.AutoLatency), double(f.MinimizeLatency),
          double(f.MinimizeError), f.FirFixedValue, double(p.Iir.FilterCount), p.Iir.MinGain, p.Iir.MaxGain};
}

}  // namespace audio::stage_e

namespace audio {

bool CorrectionPathCarried(const SmoothState& sm, const AeqParamSet& p) {
  const CorrectionPath& path = sm.path;
  return path.key == stage_e::PathKey(p) && (path.start >= 0 || path.phaseDelay != -1 || path.magnitudeDelay != -1 ||
                                    !path.phaseNarrow.empty() || !path.magnitudeNarrow.empty() ||
                                    !path.iirFit.empty() || !path.iirFirst.empty());
}

}  // namespace audio
