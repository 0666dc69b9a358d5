#include "platform/numeric/numeric.h"

#include "platform/numeric/fft.h"
#include "platform/numeric/vec_kernels.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * std::numbers::pi;

double Wrap(double x) {
  if (!std::isfinite(x)) return x;
  // Values already in range come back unchanged (k = 0).
  double y = x + kTurn * std::floor((kPi - x) / kTurn);
  if (y > kPi) y -= kTurn;
  if (y <= -kPi) y += kTurn;
  return y;
}

// x moved by whole turns to lie within half a turn of ref.
double Near(double x, double ref) { return x + kTurn * std::round((ref - x) / kTurn); }

struct ResampledFir {
  const double* cascade;
  const double* response;
  std::int32_t cascadeCount;
  std::int32_t delay;
  const double* taps;
  std::int32_t tapCount;
  std::int32_t mainTap;
  bool fullBand;
  const double* protoMagnitude;
  const double* protoPhase;
};

std::int32_t ComputeResampled(const ResampledFir& a, double* magnitude, double* phase,
                              std::int32_t length) {
  if (length < 4 || length % 4 != 0 || !magnitude || !phase || a.tapCount < 0 ||
      (a.tapCount > 0 && !a.taps) || (!a.response && (!a.cascade || a.cascadeCount <= 0)))
    return 1;
  const std::int32_t half = length / 2;  // points 0..half cover 0..48 kHz

  // The FIR at 48 kHz: a transform of half the length gives its response on the same
  // spacing; above 24 kHz it repeats mirrored.
  numeric::RealFft firFft(half);
  numeric::LoadFolded(firFft, a.taps, a.tapCount);
  // Full band: F - e^-jw(2 mainTap) is the spectrum of the taps less a unit main tap.
  if (a.fullBand) firFft.AddToInput(((a.mainTap % half) + half) % half, -1.0);
  firFft.ExecuteShort();
  const std::complex<double>* F = firFft.Output();

  // The path's spectrum, given or made here.
  std::vector<std::complex<double>> own;
  const std::complex<double>* C = nullptr;
  if (a.response) {
    C = reinterpret_cast<const std::complex<double>*>(a.response);
  } else {
    numeric::RealFft pathFft(length);
    numeric::LoadFolded(pathFft, a.cascade, a.cascadeCount);
    pathFft.Execute();
    own.assign(pathFft.Output(), pathFft.Output() + half + 1);
    C = own.data();
  }

  const double step = kTurn / length;  // radians per 96 kHz sample at point 1
  const double around = double(a.delay) + 2.0 * a.mainTap;
  // H = C F + (e^-jw(delay) - C) e^-jw(2 mainTap) = C (F - e^-jw(2 mainTap)) + e^-jw(around),
  // the first factor from the transform above. The phasor of `around` is an exact entry
  // of the length's table of turns at every 256th point and that times an exact entry
  // in between: no rotation that could build up rounding.
  constexpr std::int32_t kRun = 256;
  const std::complex<double>* turn = a.fullBand ? numeric::TurnTable(length) : nullptr;
  const std::int64_t aroundSamples = std::int64_t(a.delay) + 2 * std::int64_t(a.mainTap);
  auto entry = [&](std::int64_t k) {
    const std::int64_t m = (k * aroundSamples) % length;
    return turn[m < 0 ? m + length : m];
  };
  std::complex<double> within[kRun];
  if (turn)
    for (std::int32_t j = 0; j < kRun; ++j) within[j] = entry(j);
  // A run of points at a time, all in the cache: F over 0..48 kHz (above 24 kHz it
  // repeats mirrored), then h = C F + base within as dB and angle.
  const numeric::VectorKernels& v = numeric::Kernels();
  std::complex<double> f[kRun];
  for (std::int32_t run = 0; run <= half; run += kRun) {
    const std::int32_t count = std::min(half + 1 - run, kRun);
    // Below 24 kHz the transform's bins as they are; above, mirrored into f.
    const std::complex<double>* fir = F + run;
    if (run + count - 1 > half / 2) {
      for (std::int32_t j = 0; j < count; ++j) {
        const std::int32_t k = run + j;
        f[j] = k <= half / 2 ? F[k] : std::conj(F[half - k]);
      }
      fir = f;
    }
    const std::complex<double> base = turn ? entry(run) : 0.0;
    v.ProductToDbPhase(reinterpret_cast<const double*>(C + run), reinterpret_cast<const double*>(fir),
                       turn ? reinterpret_cast<const double*>(within) : nullptr, base.real(),
                       base.imag(), magnitude + run, phase + run, count);
  }
  if (a.protoMagnitude)
    for (std::int32_t k = 0; k <= length / 4; ++k)
      if (a.protoMagnitude[k] < -30.0) phase[k] = Wrap(a.protoPhase[k] - step * k * around);
  // A real system: the rest of the turn mirrors the first half (the two arrays apart, so
  // that the loops run on vectors).
  double* __restrict m = magnitude;
  for (std::int32_t k = half + 1; k < length; ++k) m[k] = m[length - k];
  double* __restrict ph = phase;
  for (std::int32_t k = half + 1; k < length; ++k) {
    const double p = ph[length - k];
    ph[k] = p == kPi ? p : -p;
  }
  return 0;
}

// Unwraps out[] from out[from] toward end (not included), one step of +1 or -1 at a time.
void UnwrapFrom(const double* in, double* out, std::int32_t from, std::int32_t end, std::int32_t step) {
  // The reference is the last finite value written, so a stray NaN does not spread.
  double ref = out[from];
  for (std::int32_t i = from + step; i != end; i += step) {
    const double x = in[i];
    if (!std::isfinite(x)) {
      out[i] = x;
      continue;
    }
    out[i] = std::isfinite(ref) ? Near(x, ref) : x;
    ref = out[i];
  }
}

}  // namespace

std::int32_t LinTodB(const double* amplitudes, double* dB, std::int32_t count) {
  if (!amplitudes || !dB || count < 0) return 1;
  numeric::Kernels().AmplitudeToDb(amplitudes, dB, count);
  return 0;
}

std::int32_t fdMagnToMagndB(const double* amplitudes, double* dB, std::int32_t count) {
  return LinTodB(amplitudes, dB, count);
}

std::int32_t fdUnwrapPhase(const double* in, double* out, std::int32_t start, std::int32_t count) {
  if (!in || !out || count < 0) return 1;
  if (count == 0) return 0;
  const std::int32_t s = start < 0 ? 0 : (start >= count ? count - 1 : start);
  if (s == 0 && numeric::Kernels().UnwrapFromFirst(in, out, count)) return 0;
  out[s] = in[s];
  UnwrapFrom(in, out, s, count, +1);
  UnwrapFrom(in, out, s, -1, -1);
  return 0;
}

std::int32_t fdWrapPhase(const double* in, double* out, std::int32_t count) {
  if (!in || !out || count < 0) return 1;
  numeric::Kernels().WrapPhase(in, out, count);
  return 0;
}

std::int32_t fdGetFreqBuf(double* buffer, std::int32_t length, std::int32_t rate) {
  if (!buffer || length < 2 || rate <= 0) return 1;
  for (std::int32_t k = 0; k <= length / 2; ++k) buffer[k] = double(k) * rate / length;
  return 0;
}

std::int32_t fdComputeDecInt(const double* taps, double* cascade, std::int32_t n, double* response,
                             std::int32_t length) {
  if (!taps || !cascade || !response || n < 1 || length < 2 || length % 2 != 0) return 1;
  const std::int32_t m = 2 * n - 1;
  for (std::int32_t i = 0; i < m; ++i) {
    double s = 0;
    const std::int32_t lo = i < n ? 0 : i - n + 1;
    const std::int32_t hi = i < n ? i : n - 1;
    for (std::int32_t j = lo; j <= hi; ++j) s += taps[j] * taps[i - j];
    cascade[i] = s;
  }
  numeric::RealFft fft(length);
  numeric::LoadFolded(fft, cascade, m);
  fft.Execute();
  const std::complex<double>* out = fft.Output();
  for (std::int32_t k = 0; k <= length / 2; ++k) {
    response[2 * k] = out[k].real();
    response[2 * k + 1] = out[k].imag();
  }
  return 0;
}

std::int32_t fdComputeFir48kFreqRes96k(const double* cascade, const double* response,
                                       std::int32_t cascadeCount, std::int32_t delay,
                                       const double* taps, std::int32_t tapCount,
                                       std::int32_t mainTap, std::int32_t mode, double* magnitude,
                                       double* phase, std::int32_t length) {
  return ComputeResampled({cascade, response, cascadeCount, delay, taps, tapCount, mainTap,
                           mode != 0, nullptr, nullptr},
                          magnitude, phase, length);
}

std::int32_t fdComputeXal48kFreqRes96k(const double* cascade, const double* response,
                                       std::int32_t cascadeCount, std::int32_t delay,
                                       const double* taps, std::int32_t tapCount,
                                       std::int32_t latency, const double* prototypeMagnitude,
                                       const double* prototypePhase, std::int32_t lowPassFlag,
                                       double* magnitude, double* phase, std::int32_t length) {
  if (!prototypeMagnitude || !prototypePhase) return 1;
  return ComputeResampled({cascade, response, cascadeCount, delay, taps, tapCount, latency,
                           lowPassFlag != 0, prototypeMagnitude, prototypePhase},
                          magnitude, phase, length);
}
