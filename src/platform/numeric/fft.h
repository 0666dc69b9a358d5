#pragma once
// Forward real FFTs on FFTW. One plan a size, made once and shared (planning is guarded,
// FFTW's planner is not thread-safe); each thread works in its own aligned buffers.

#include <complex>
#include <cstdint>

namespace numeric {

class RealFft {
 public:
  // n even, at least 2.
  explicit RealFft(std::int32_t n);

  std::int32_t Size() const { return n_; }
  // n samples to fill before Execute.
  double* Input() { return in_; }
  // Bins 0..n/2 after Execute.
  const std::complex<double>* Output() const { return out_; }
  void Execute();

 private:
  std::int32_t n_;
  void* plan_;
  double* in_;
  std::complex<double>* out_;
};

// Fills the input of `fft` with x (count values) folded onto its length: the spectrum
// is then the exact sampled DTFT of x even when x is longer than the transform.
void LoadFolded(RealFft& fft, const double* x, std::int32_t count);

// e^(-j 2 pi m / length) for m = 0..length-1: the exact phasors of whole-sample delays
// on a length-point spectrum, made once a length and kept like the plans.
const std::complex<double>* TurnTable(std::int32_t length);

}  // namespace numeric
