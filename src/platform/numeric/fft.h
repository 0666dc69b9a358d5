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
  // n samples to fill before Execute (the transform leaves them as they are).
  double* Input() {
    *written_ = n_;  // the caller may write any of them
    return in_;
  }
  // Adds v to input i (0..n-1), for a change after LoadFolded.
  void AddToInput(std::int32_t i, double v) {
    in_[i] += v;
    if (i >= *written_) *written_ = i + 1;
  }
  // Bins 0..n/2 after Execute.
  const std::complex<double>* Output() const { return out_; }
  void Execute();
  // Execute for an input known to be 0 beyond a short head (the taps of a FIR on a much
  // longer spectrum): the same bins, to rounding, from transforms of a fraction of the
  // length, one for each residue of the bin number. A head longer than a quarter of the
  // length takes Execute.
  void ExecuteShort();

 private:
  friend void LoadFolded(RealFft& fft, const double* x, std::int32_t count);

  std::int32_t n_;
  void* plan_;
  double* in_;
  std::complex<double>* out_;
  std::int32_t* written_;  // inputs from this one on are known to be 0
};

// Fills the input of `fft` with x (count values) folded onto its length: the spectrum
// is then the exact sampled DTFT of x even when x is longer than the transform.
void LoadFolded(RealFft& fft, const double* x, std::int32_t count);

// e^(-j 2 pi m / length) for m = 0..length-1: the exact phasors of whole-sample delays
// on a length-point spectrum, made once a length and kept like the plans.
const std::complex<double>* TurnTable(std::int32_t length);

}  // namespace numeric
