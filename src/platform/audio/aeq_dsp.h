#pragma once
// Signal helpers of the auto-EQ engine, shared with the lab: the cut window, axes, levels,
// unwrap, group delay, FFTs, smoothing and the device bell's response.

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/aeq_params.h"
#include "platform/numeric/bell.h"

namespace audio {

using Cplx = std::complex<double>;
using CVec = std::vector<Cplx>;

// Tukey window over buf (NL + NR + 2 points, the caller fills it with ones): points 0 and
// NL + NR + 1 become 0, the rise covers the first floor(NL r) points after 0 and the fall
// the last floor(NR r) points before the end (r = taper / 100). A side of zero length
// with a taper leaves the array as it was.
void TukeyWin(Vec& buf, int nl, int nr, int taperPercent);

// The plots' logarithmic abscissa: log10 f, and -10 for f <= 0.
double PlotLog10(double f);

// Level of linear traces in hundredths: 20 log10(|x| / 100), floor -200 dB.
void LevelDb(const Vec& lin, Vec& db);
// The same for the n values from lin into db.
void LevelDb(const double* lin, double* db, std::size_t n);
// out[i] = firstTime + i / 48000, for the size out already has.
void TimeAxis(Vec& out, double firstTime);
// The spectra's uniform axis 0..24000 Hz for the size the array has.
void FrequencyAxis(Vec& lin);
// The same for the size the arrays have, and its PlotLog10.
void FrequencyAxes(Vec& lin, Vec& log);
// Running unwrap of radians, every point folded (the last one too).
void UnwrapPhase(const Vec& rad, Vec& out);
// -dphi/domega in ms by central differences (one-sided at the ends).
void GroupDelay(const Vec& freqLin, const Vec& unwrapRad, Vec& outMs);

// Real transforms on FFTW: n even; the spectrum holds bins 0..n/2. InverseReal scales by
// 1/n, so InverseReal(ForwardReal(x)) is x.
CVec ForwardReal(const double* x, int n);
Vec InverseReal(const CVec& spectrum, int n);
// A forward transform of n points on buffers of its own, for loops that transform often.
class ForwardTransform {
 public:
  explicit ForwardTransform(int n);
  ~ForwardTransform();
  ForwardTransform(const ForwardTransform&) = delete;
  ForwardTransform& operator=(const ForwardTransform&) = delete;
  double* Input() { return in_; }  // n samples, filled by the caller
  // Bins 0..n/2 as (re, im) pairs, valid until the next Run.
  const double* Run();

 private:
  int n_;
  double* in_;
  double* out_;
};
// The inverse likewise: bins 0..n/2 as (re, im) pairs in, which Run uses up; out the n
// samples scaled by 1/n as InverseReal gives them, valid until the next Run.
class InverseTransform {
 public:
  explicit InverseTransform(int n);
  ~InverseTransform();
  InverseTransform(const InverseTransform&) = delete;
  InverseTransform& operator=(const InverseTransform&) = delete;
  double* Input() { return in_; }
  double* Run();

 private:
  int n_;
  double* in_;
  double* out_;
};
// A forward and an inverse transform of one size with their buffers, for a caller that keeps
// them: fresh buffers of a large size fault their pages in again on every call.
struct TransformPair {
  explicit TransformPair(int size) : n(size), inverse(size), forward(size) {}
  int n;
  InverseTransform inverse;
  ForwardTransform forward;
};
// Makes the transforms of size n ready. Plans are made once, under a lock that every
// transform takes: a thread that then runs at idle priority must not be the one holding it.
void PrepareRealTransforms(int n);

// The smallest power of two >= n.
int NextPow2(int n);

// Response of a section at f Hz on the device's 96 kHz rate.
Cplx SectionResponse(const BiquadRecord& s, double f, double rate = kIirRate);

// Minimum phase (rad) of a magnitude in dB given on bins 0..M-1 of a uniform grid from 0
// to Nyquist (real cepstrum on 2 (M - 1) points, 65,536 at least); or from a cepstrum of
// `length` points, a power of two, the magnitude interpolated onto its grid.
Vec MinimumPhase(const Vec& magDb);
Vec MinimumPhase(const Vec& magDb, int length);
// The same on the cepstrum of tr.n points, with tr's buffers.
Vec MinimumPhase(const Vec& magDb, TransformPair& tr);

// Fractional-octave smoothing of bins 0..M-1 of a uniform grid 0..24000 Hz.
// Magnitude: power mean of |x|^2 in dB; phase: angle of the mean unit phasor. A bin's
// width is that of the last listed band holding it, edges blended over +-1/12 octave;
// bins outside every band, and width 0, are left as they are.
Vec SmoothMagnitudeDb(const Vec& magDb, const AeqParamSmoothing& bands);
Vec SmoothPhase(const Vec& phaseRad, const AeqParamSmoothing& bands);
// True when a band smooths (a width above 0).
bool AnySmoothing(const AeqParamSmoothing& bands);
// Power-mean smoothing with one width in octaves for every bin.
Vec SmoothMagnitudeDbFixed(const Vec& magDb, double widthOct);
// The same smoothing of powers, smoothed powers out; dB as powers, and powers in dB (floor
// -200).
Vec SmoothPowerFixed(const Vec& power, double widthOct);
// The same of m powers that make(from, to, p) writes into p[from .. to - 1], block by block
// inside the smoothing's own jobs; the smoothed powers of each chunk of points given to
// put(from, to, s) in s[from .. to - 1] as they are done. Steps of each point before and
// after the smoothing then take no passes over the grid of their own.
using PointsMake = std::function<void(std::size_t, std::size_t, double*)>;
using PointsPut = std::function<void(std::size_t, std::size_t, const double*)>;
void SmoothPowerFixedBy(std::size_t m, double widthOct, const PointsMake& make, const PointsPut& put);
Vec DbToPower(const Vec& db);
Vec PowerToDb(const Vec& power);
// One point of each.
inline double PowerOfDb(double db) { return std::pow(10.0, db / 10.0); }
inline double DbOfPower(double p) { return p > 1e-20 ? 10.0 * std::log10(p) : -200.0; }

// The verify's curves onto the stored IR's references. The level: the dB to add to the
// After (on the stored grid) so that, less the stored correction, it has the Before's power
// mean over 200 Hz - 5 kHz (each IR is levelled on its own, and a correction changes the
// level). The delay: the After's phases, aligned on its own direct sound, delayed by the
// correction's latency (s), so that all three refer to the Before's direct sound.
double VerifyLevelShift(const Vec& freq, const Vec& afterDb, const Vec& correctionDb, const Vec& beforeDb);
void DelayPhases(const Vec& freq, double delaySec, Vec& phaseRad, Vec& unwrapRad, Vec& groupDlyMs);

// Round half to even, the device's quantiser.
double RoundHalfEven(double x);

}  // namespace audio
