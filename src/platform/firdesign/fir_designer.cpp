/*
 * Designs FIR filters by shaping an ideal impulse response with a window, and measures the
 * response of a set of taps. DesignFir needs the sample rate set first and leaves its taps in the
 * object. ComputeResponse takes its own taps and rate, fills the frequency, magnitude and phase
 * arrays, and records the length, rate and main tap. ClassifyResponse relies on those three, so
 * the arrays it is given must come from the latest ComputeResponse. The system-data file is
 * checked apart from this and does not affect a design.
 */
#include "platform/firdesign/fir_designer.h"

#include "platform/numeric/fft.h"
#include "platform/numeric/vec_kernels.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

#include "platform/fileio/file_io.h"

namespace firdesign {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr char kSystemDataMark[8] = {'D', 'R', 'A', 'V', 'I', 'K', 'S', 'D'};
constexpr int kSystemDataHeader = 14;

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x) {
  double sum = 1, term = 1;
  const double q = x * x / 4;
  // Each term is the one before times (x * x / 4) / (k * k). The loop ends once a term is too
  // small to change the sum in double precision.
  for (int k = 1; k < 200; ++k) {
    term *= q / (double(k) * k);
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// The value at 0 is the limit, where the formula would divide 0 by 0.
double Sinc(double x) { return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

double Cosines(double x, double a0, double a1, double a2, double a3) {
  return a0 - a1 * std::cos(2 * kPi * x) + a2 * std::cos(4 * kPi * x) - a3 * std::cos(6 * kPi * x);
}

// Window value at x = n / (N - 1) in 0..1.
double WindowAt(std::int32_t index, double x, double beta) {
  switch (index) {
    case 0: return 1.0;
    case 1:
    case 9: {
      // r runs from -1 to 1 across the window. The max keeps rounding from putting a negative
      // number under the root; the ends come to 1 / BesselI0(beta) and the centre to 1.
      const double r = 2 * x - 1;
      return BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / BesselI0(beta);
    }
    case 2: return Sinc(2 * x - 1);
    case 3: return Cosines(x, 0.5, 0.5, 0, 0);
    case 4: return Cosines(x, 0.54, 0.46, 0, 0);
    case 5: return Cosines(x, 0.42, 0.5, 0.08, 0);
    case 6: return Cosines(x, 0.35875, 0.48829, 0.14128, 0.01168);
    case 7: return Cosines(x, 0.3635819, 0.4891775, 0.1365995, 0.0106411);
    case 8: return Cosines(x, 0.355768, 0.487396, 0.144232, 0.012604);
    case 10: return std::sin(kPi * x);
    default: return 0.0;
  }
}

std::uint32_t ReadBE(const QByteArray& b, int at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | std::uint8_t(b[at + i]);
  return v;
}

}  // namespace

double KaiserBeta(double a) {
  // An attenuation of 60 gives 0.1102 * 51.3 = 5.65. Below 21 beta is 0, which makes the Kaiser
  // window 1 throughout, the same as the rectangular one.
  if (a > 50) return 0.1102 * (a - 8.7);
  if (a >= 21) return 0.5842 * std::pow(a - 21, 0.4) + 0.07886 * (a - 21);
  return 0.0;
}

std::vector<double> DesignWindow(std::int32_t index, std::int32_t n, double attenuation) {
  if (index < 0 || index >= kWindowCount || n < 1) return {};
  const double beta = index == 9 ? 2 * kPi : KaiserBeta(attenuation);
  std::vector<double> w(std::size_t(n), 1.0);
  // A single point stays 1; the loop below would divide by n - 1 = 0.
  if (n == 1) return w;
  // Built from the first half and mirrored, so the window is exactly symmetric.
  for (std::int32_t i = 0; i <= (n - 1) / 2; ++i) {
    // For n = 5, i takes 0, 1, 2 at x = 0, 0.25, 0.5 and also fills 4, 3, 2; the centre gets the
    // same value twice.
    const double v = WindowAt(index, double(i) / (n - 1), beta);
    w[std::size_t(i)] = v;
    w[std::size_t(n - 1 - i)] = v;
  }
  return w;
}

std::vector<std::uint8_t> SystemDataImage() {
  std::vector<std::uint8_t> b(kSystemDataMark, kSystemDataMark + 8);
  b.push_back(std::uint8_t(kSystemDataVersion >> 8));
  b.push_back(std::uint8_t(kSystemDataVersion));
  for (int i = 0; i < 4; ++i) b.push_back(0);  // payload length: none yet
  return b;
}

}  // namespace firdesign

using namespace firdesign;

QString FirDesigner::DefaultSystemDataPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/data/sysdata.bin");
}

std::int32_t FirDesigner::LoadSystemData(const QString& path) {
  systemDataLoaded_ = false;
  const fileio::ReadResult r = fileio::ReadWholeFile(path.isEmpty() ? DefaultSystemDataPath() : path);
  // An empty file passes here so that the size test below reports it as damaged, not missing.
  if (r.Status != fileio::ReadStatus::Ok && r.Status != fileio::ReadStatus::Empty) return kSystemDataMissing;
  const QByteArray b(reinterpret_cast<const char*>(r.Bytes.data()), qsizetype(r.Bytes.size()));
  // The size test comes first because the mark and both header fields are read without bounds
  // checks.
  if (b.size() < kSystemDataHeader || std::memcmp(b.constData(), kSystemDataMark, 8) != 0)
    return kSystemDataDamaged;
  // Tested before the length, so a file of a later version is reported as too new even if its
  // length field disagrees.
  if (ReadBE(b, 8, 2) > kSystemDataVersion) return kSystemDataTooNew;
  if (ReadBE(b, 10, 4) != std::uint32_t(b.size() - kSystemDataHeader)) return kSystemDataDamaged;
  systemDataLoaded_ = true;
  return kSystemDataLoaded;
}

std::int32_t FirDesigner::DesignFir(std::int32_t taps, std::int32_t kind, double edge1, double edge2,
                                    std::int32_t window, double attenuation, bool /*flag*/) {
  coefficients_.clear();
  if (sampleRate_ <= 0) return kNoSampleRate;
  if (taps < 1 || taps > kMaxTaps) return kBadTapCount;
  if (kind < 0 || kind > 2) return kBadKind;
  if (window < 0 || window >= kWindowCount) return kBadWindow;
  if (!std::isfinite(attenuation) || attenuation < 0) return kBadAttenuation;
  const double nyquist = sampleRate_ / 2.0;
  auto inside = [nyquist](double f) { return std::isfinite(f) && f > 0 && f < nyquist; };
  if (!inside(edge1) || (kind == 2 && (!inside(edge2) || edge2 <= edge1))) return kBadBandEdge;

  // 64 taps are designed as n = 63 with the centre at m = 31.
  const std::int32_t n = taps % 2 == 0 ? taps - 1 : taps;  // odd: centre on a whole tap
  const std::int32_t m = (n - 1) / 2;
  const double v1 = edge1 / sampleRate_, v2 = edge2 / sampleRate_;
  // The ideal low pass at d taps from the centre, v being the cut-off in cycles per sample. For
  // 1000 Hz at 48,000 Hz, v is 1/48 and the centre value is 2v = 0.0417.
  auto lowPass = [](double v, std::int32_t d) { return 2 * v * Sinc(2 * v * d); };
  const std::vector<double> w = DesignWindow(window, n, attenuation);

  std::vector<double> h(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i <= m; ++i) {
    const std::int32_t d = i - m;
    double ideal = 0;
    // A high pass is a unit impulse minus the low pass; a band pass is the difference of two low
    // passes.
    switch (kind) {
      case 0: ideal = lowPass(v1, d); break;
      case 1: ideal = (d == 0 ? 1.0 : 0.0) - lowPass(v1, d); break;
      case 2: ideal = lowPass(v2, d) - lowPass(v1, d); break;
    }
    h[std::size_t(i)] = h[std::size_t(n - 1 - i)] = ideal * w[std::size_t(i)];
  }

  // Zero-phase gain where the pass band is to be 1.
  const double centre = kind == 0 ? 0.0 : (kind == 1 ? kPi : kPi * (v1 + v2));
  // The window shifts the gain away from 1, so it is measured and divided out. The taps are
  // symmetric about m, so this cosine sum is the whole gain. For a band of 1000 to 3000 Hz at
  // 48,000 Hz, the angle is pi / 12, which is 2000 Hz.
  double gain = 0;
  for (std::int32_t i = 0; i < n; ++i) gain += h[std::size_t(i)] * std::cos(centre * (i - m));
  // Written as a negated comparison so that a gain that is not a number is refused as well.
  if (!(std::fabs(gain) > 1e-12)) return kNoGain;
  for (double& x : h) x /= gain;
  if (n != taps) h.push_back(0.0);
  coefficients_ = std::move(h);
  return kDesigned;
}

std::int32_t FirDesigner::ComputeResponse(std::span<const double> taps, std::int32_t length,
                                          std::int32_t rate) {
  // Must be worked out before the next statement clears the length and rate it compares.
  const bool sameGrid = responseLength_ == length && responseRate_ == rate &&
                        frequency_.size() == std::size_t(length / 2 + 1);
  responseLength_ = responseRate_ = responseMainTap_ = 0;
  if (length < 2 || length % 2 != 0 || length > kMaxResponseLength || rate <= 0) {
    frequency_.clear();
    magnitude_.clear();
    phase_.clear();
    return 1;
  }
  // Every element is written below: arrays of the same size are reused as they are.

  numeric::RealFft fft(length);
  numeric::LoadFolded(fft, taps.data(), std::int32_t(taps.size()));
  fft.ExecuteShort();  // the taps are a short head of the length
  const std::complex<double>* out = fft.Output();
  const std::size_t bins = std::size_t(length / 2 + 1);
  frequency_.resize(bins);
  magnitude_.resize(bins);
  phase_.resize(bins);
  // A power-of-two length divides exactly: the spacing times k is the same value.
  const bool exact = (length & (length - 1)) == 0;
  const double spacing = double(rate) / length;
  if (!sameGrid)  // the frequencies of the last response are those of this one
    for (std::size_t k = 0; k < bins; ++k)
      frequency_[k] = exact ? double(k) * spacing : double(k) * rate / length;
  // The cast is allowed: the standard lays out a complex<double> array as real and imaginary
  // doubles in turn.
  numeric::Kernels().SpectrumToDbPhase(reinterpret_cast<const double*>(out), magnitude_.data(),
                                       phase_.data(), std::int32_t(bins));
  responseLength_ = length;
  responseRate_ = rate;
  double peak = 0;
  // The strict comparison keeps the first of equal peaks; taps that are all zero leave the main
  // tap at 0.
  for (std::size_t i = 0; i < taps.size(); ++i)
    if (std::fabs(taps[i]) > peak) {
      peak = std::fabs(taps[i]);
      responseMainTap_ = std::int32_t(i);
    }
  return 0;
}

std::int32_t FirDesigner::ClassifyResponse(std::span<const double> phase,
                                           std::span<const double> magnitude) const {
  if (responseLength_ == 0) return 1;
  const double spacing = double(responseRate_) / responseLength_;
  // At 48,000 Hz and length 4096 the spacing is 11.71875 Hz, giving bins 1622 to 1792. At length 8
  // it is 6000 Hz, first (4) exceeds last (3), and the result is 1.
  const std::size_t first = std::size_t(std::ceil(19000.0 / spacing));
  const std::size_t last = std::size_t(std::floor(21000.0 / spacing));
  if (last >= phase.size() || last >= magnitude.size() || first > last || 21000.0 * 2 > responseRate_)
    return 1;
  double gain = 0;
  std::complex<double> turn = 0;
  for (std::size_t k = first; k <= last; ++k) {
    gain += magnitude[k];
    // The phase seen from the main tap: 0 for a FIR that is just that delay up here.
    const double delayPhase = 2 * kPi * spacing * double(k) * responseMainTap_ / responseRate_;
    // Averaging unit vectors instead of angles keeps jumps between -pi and pi from spoiling the
    // mean. Phases that agree give a length near 1, scattered ones a short vector.
    turn += std::polar(1.0, phase[k] + delayPhase);
  }
  const double count = double(last - first + 1);
  gain /= count;
  turn /= count;
  // These limits apply to averages over the band, so a single bin may lie outside them. The length
  // test comes before the angle because a short vector's direction says little.
  const bool passes = std::fabs(gain) <= 6.0 && std::abs(turn) >= 0.5 &&
                      std::fabs(std::arg(turn)) <= kPi / 4;
  return passes ? 0 : 1;
}
