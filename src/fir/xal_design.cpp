#include "fir/xal_design.h"

#include <cmath>
#include <complex>

#include "filters/section_response.h"
#include "filters/xover_response.h"
#include "platform/numeric/fft.h"
#include "ui/common/numbers.h"

namespace fir {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The prototype grid is half of a 16384-point spectrum at 48 kHz.
constexpr int kBins = filters::kPrototypePoints;  // 0..8192
constexpr int kSpectrum = 2 * (kBins - 1);        // 16384

bool IsFlat(int code) { return code <= 0 || code == 13 || code == 14 || code > 15; }

// Raised-cosine taper from 1 at `flat` to 0 just past `end` (distances from the centre).
double Taper(double distance, double flat, double end) {
  if (distance <= flat) return 1.0;
  if (distance >= end) return 0.0;
  return 0.5 * (1.0 + std::cos(kPi * (distance - flat) / (end - flat)));
}

}  // namespace

std::int32_t XalDesigner::DesignXal(std::int32_t taps, std::int32_t hpCode, double hpHz, double hpK,
                                    std::int32_t lpCode, double lpHz, double lpK, std::int32_t lowLatency,
                                    std::int32_t rate) {
  coefficients_.clear();
  if (rate != 48000 || taps < 16 || taps > 4096) return 0;
  if (IsFlat(hpCode) && IsFlat(lpCode)) return 0;

  // The product of both sides on the prototype grid.
  std::vector<float> mag(kBins), phase(kBins);
  std::vector<std::complex<double>> h(kBins, 1.0);
  const struct {
    int code;
    std::int16_t side;
    double hz, k;
  } sides[] = {{hpCode, 0, hpHz, hpK}, {lpCode, 1, lpHz, lpK}};
  for (const auto& s : sides) {
    if (IsFlat(s.code)) continue;
    if (!XoverSidePrototype(s.code, s.side, s.hz, s.k, mag, phase)) return 0;
    for (int k = 0; k < kBins; ++k)
      h[std::size_t(k)] *= std::polar(std::pow(10.0, double(mag[std::size_t(k)]) / 20.0), double(phase[std::size_t(k)]));
  }

  // The curves floor their first point, where the log of a zero gain would stand: a real
  // system's gain at DC continues that of the next point.
  h[0] = std::abs(h[1]) * (h[1].real() < 0 ? -1.0 : 1.0);

  // Inverse transform of a real system's spectrum by two forward ones: the even real part
  // gives the cosine sums, the odd imaginary part the sine sums. One transform object at a
  // time: objects of one size share their buffers on a thread.
  const bool linear = lowLatency == 0;
  const auto transform = [&](bool imaginary) {
    numeric::RealFft fft(kSpectrum);
    double* x = fft.Input();
    for (int k = 0; k < kBins; ++k) {
      const std::complex<double> v = h[std::size_t(k)];
      double a = 0;
      if (!imaginary) a = linear ? std::abs(v) : v.real();
      else if (!linear && k > 0 && k < kBins - 1) a = v.imag();
      x[k] = a;
      if (k > 0 && k < kBins - 1) x[kSpectrum - k] = imaginary ? -a : a;
    }
    fft.Execute();
    return std::vector<std::complex<double>>(fft.Output(), fft.Output() + kBins);
  };
  const std::vector<std::complex<double>> even = transform(false), odd = transform(true);
  const auto impulse = [&](int n) {
    const int m = ((n % kSpectrum) + kSpectrum) % kSpectrum;
    const bool mirrored = m > kSpectrum / 2;
    const std::size_t i = std::size_t(mirrored ? kSpectrum - m : m);
    const std::complex<double> a = mirrored ? std::conj(even[i]) : even[i];
    const std::complex<double> b = mirrored ? std::conj(odd[i]) : odd[i];
    return (a.real() + b.imag()) / kSpectrum;
  };

  coefficients_.assign(std::size_t(taps), 0.0);
  if (linear) {
    // An odd length about a whole-sample centre; the tap left over stays 0.
    const int length = taps % 2 == 0 ? taps - 1 : taps;
    const int centre = (length - 1) / 2;
    for (int n = 0; n < length; ++n) {
      const double d = std::abs(n - centre);
      coefficients_[std::size_t(n)] = impulse(n - centre) * Taper(d, centre / 2.0, centre + 1.0);
    }
  } else {
    const double fadeStart = 0.75 * taps;
    for (int n = 1; n < taps; ++n)
      coefficients_[std::size_t(n)] = impulse(n - 1) * Taper(n, fadeStart, taps);
  }
  const std::int32_t latency = FindImpulsePeak(coefficients_);
  if (latency == 0) coefficients_.clear();
  return latency;
}

}  // namespace fir
