// The phase the FIR is asked to correct: the excess phase of the room.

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

}  // namespace audio::stage_e
