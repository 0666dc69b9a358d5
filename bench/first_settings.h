// The correction page's first settings, for the lab's benchmarks: MAGN and PHASE ticked,
// automatic ranges and latency, 512 taps, the magnitude smoothed by 1/3 octave, an output
// channel of four PEQ bands, Max Boost 6.

#pragma once

#include "platform/audio/aeq_params.h"

namespace bench {

inline audio::AeqParamSet FirstSettings() {
  audio::AeqParamSet p;
  p.MaxBoost = 6;
  p.SmoothMagn.BandWidths = {1.0 / 3};
  p.Iir.FilterCount = 4;
  return p;
}

}  // namespace bench
