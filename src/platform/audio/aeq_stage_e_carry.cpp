// What a drag step carries from the last step. Takes the path the last run left (with the
// settings it holds for: all but the target, the post-EQ and Max Boost); gives this run the
// last designs, the start kept, the warm starts of the bells' fit and the FIR's delays, read
// as the last run ended; and leaves in the path what this start's designs give the next step.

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

// The way the last run of these settings on this IR went: a drag step starts where it
// ended (see CorrectionPath).
void CarryFromLastStep(Run& run) {
  CorrectionPath& path = run.path;
  const Vec key = PathKey(run.p);
  if (path.key != key) {
    path = CorrectionPath();
    path.key = key;
  }
  // The last designs are moved out, not copied: each run writes its own.
  run.lastPhaseDesign = std::move(path.phaseDesign);
  run.lastMagnitudeDesign = std::move(path.magnitudeDesign);
  run.lastDipsDesign = std::move(path.dipsDesign);
  // Read from the last run as it ended, and only at the start it kept: what an attempt of
  // this run leaves is no start for the next attempt.
  run.last = path;
}

// What the FIR's designs leave for the next step's.
void Attempt::KeepPath() {
  path.phaseLeftOut = phaseLeftOut;
  path.readUncapped = uncappedNeeded;
  path.boostSlopeKept = slopeKept;
  path.dipSlopeKept = dipsKept || dipsFirstKept;
  if (dipsFirstKept) {
    // The magnitude's own path stays where the last step left it.
    DipsPathApart(last.magnitudeDelay, last.magnitudeNarrow, lastMagnitudeDesign);
    path.readUncapped = uncappedFromStart;
  }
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
