// The settings of the lab's benchmarks. The first settings are the correction page as it
// first opens on the demo's lab channel (input A of the demo processor, which runs 17 PEQ
// bands and a FIR: the bands leave the 10 IIR filters as they are, and the page opens on
// the FIR): Max Boost 20, MAGN and PHASE ticked, automatic
// ranges and latency, 512 taps, no smoothing. The other set: Max Boost 6 with the
// magnitude smoothed by 1/3 octave, on an output channel of four PEQ bands.

#pragma once

#include "platform/audio/aeq_params.h"

namespace bench {

inline audio::AeqParamSet FirstSettings() { return audio::AeqParamSet(); }

inline audio::AeqParamSet Boost6SmoothedSettings() {
  audio::AeqParamSet p;
  p.MaxBoost = 6;
  p.SmoothMagn.BandWidths = {1.0 / 3};
  p.Iir.FilterCount = 4;
  return p;
}

}  // namespace bench
