// The phase decision: the phase the FIR is asked to correct (the room's excess phase), and
// whether a phase design is kept or left out for the magnitude designed alone. Takes the
// FIR's first design; gives the design kept and whether the phase was left out.

#include <cmath>

#include "platform/audio/aeq_stage_e.h"

namespace audio::stage_e {

// Excess phase of the response: its phase less the minimum phase of its magnitude, less
// the best line a + b f over the weighted band (a residual delay is not corrected).
Vec ExcessPhase(const Vec& freq, const Vec& magDb, const Vec& phaseRad, const Vec& w) {
  Vec unwrapped;
  UnwrapPhase(phaseRad, unwrapped);
  const Vec minPhase = MinimumPhase(magDb);
  Vec ex(freq.size());
  for (std::size_t k = 0; k < ex.size(); ++k) ex[k] = unwrapped[k] - minPhase[k];
  double s0 = 0, s1 = 0, s2 = 0, t0 = 0, t1 = 0;
  for (std::size_t k = 1; k < ex.size(); ++k) {
    if (w[k] <= 0) continue;
    const double ww = w[k] / freq[k];
    s0 += ww;
    s1 += ww * freq[k];
    s2 += ww * freq[k] * freq[k];
    t0 += ww * ex[k];
    t1 += ww * freq[k] * ex[k];
  }
  const double det = s0 * s2 - s1 * s1;
  if (s0 > 0 && std::fabs(det) > 1e-300) {
    const double b = (s0 * t1 - s1 * t0) / det, a = (t0 - b * s1) / s0;
    for (std::size_t k = 0; k < ex.size(); ++k) ex[k] -= a + b * freq[k];
  }
  return ex;
}

// A phase the taps cannot follow costs magnitude, and its ringing can pass the boost
// limit: such a phase correction is left out, the magnitude designed alone as without
// PHASE. So is one that leaves the magnitude well short of what was asked for, over the
// range or over its low end, or that ripples the gain as a narrow dip's boost would.
// A phase left out on this IR at these settings stays out for the drag: it is not
// designed again each step.
// False where the run was cancelled.
bool Attempt::DecidePhase(double& excess) {
  const bool tryPhase = phaseOn && !(lastsStart && last.phaseLeftOut);
  excess = Design(tryPhase);
  if (stopped) return false;
  if (phaseOn && !tryPhase) {
    phaseLeftOut = true;
  } else if (phaseOn && (excess > kBoostTolerance || WorseThanRoom())) {
    phaseLeftOut = true;
    excess = Design(false);
  } else if (phaseOn) {
    // Against what the magnitude asked for would give (a magnitude design comes close
    // to it), without a second design.
    const auto deviations = [&](const Vec& corr) {
      return std::pair{OctaveDeviation(f, sm.magDb, wanted, mLo, mHi, &corr),
                       OctaveDeviation(f, sm.magDb, wanted, mLo, lfHi, &corr)};
    };
    Vec askedDb(m);
    for (std::size_t k = 0; k < m; ++k) askedDb[k] = magDb[k] + iirDb[k];
    const auto withPhase = deviations(db), ideal = deviations(askedDb);
    // The FIR's own gain no more than 1 dB above its 1/3-octave level in the range.
    if (withPhase.first > ideal.first + kPhaseCost || withPhase.second > ideal.second + kPhaseCost ||
        ripple > 1.0 - kRipple) {
      phaseLeftOut = true;
      excess = Design(false);
    }
  }
  if (stopped) return false;
  return true;
}

}  // namespace audio::stage_e
