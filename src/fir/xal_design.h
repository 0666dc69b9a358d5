#pragma once
// Our designer of the crossover kind XAL: it realises the high-pass and low-pass IIR
// prototypes of the filter engine (a slope code, frequency and NXF factor a side) as one
// FIR at 48 kHz, in a linear-phase or a low-latency form.

#include <cstdint>
#include <vector>

#include "platform/firdesign/fir_designer.h"

namespace fir {

class XalDesigner : public FirDesigner {
 public:
  // Codes are the slope codes 0..14 of the crossover table, or 15 for every NXF kind with
  // its factor in hpK / lpK; codes without sections (0, 13, 14, and any other) leave a
  // side flat. lowLatency 0: linear phase, |H| of both sides with its main tap in the
  // middle of the taps (an even count ends in a zero tap); 1: the prototypes' own phase,
  // one sample late, so that the main tap is never tap 0. Returns the latency, the main
  // tap in 48 kHz samples; 0 when nothing was designed (both sides flat, a rate other
  // than 48000, a tap count outside 16..4096, a side whose evaluation failed), and
  // XalCoefficients() is then empty.
  virtual std::int32_t DesignXal(std::int32_t taps, std::int32_t hpCode, double hpHz, double hpK,
                                 std::int32_t lpCode, double lpHz, double lpK,
                                 std::int32_t lowLatency, std::int32_t rate);
  // The taps of the last design (1.0 = full scale).
  const std::vector<double>& XalCoefficients() const { return coefficients_; }

 protected:
  std::vector<double> coefficients_;
};

}  // namespace fir
