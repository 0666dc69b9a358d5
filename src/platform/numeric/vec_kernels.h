#pragma once
// Whole-array kernels of the response paths: dB and angle conversions, section
// evaluation over the grid, phase unwrapping and wrapping, curve sums. Two builds of the
// same code: SIMD vectors on the SLEEF library's log10/atan2/sincos (3.5 ULP; log10 1 ULP
// on AVX-512) when the library was found at build time (8 lanes on AVX-512 machines, 4 on
// AVX2 ones, 2 elsewhere), and a plain scalar one on the C library. The results of the
// two agree to a few ULP; either is deterministic, so a computation split over threads
// gives the serial result bit for bit.
//
// Arrays pass by their first element with the count; outputs may be the inputs (the
// same element is read before it is written) unless said otherwise.

#include <cstdint>
#include <span>

namespace numeric {

// The dB floor of every conversion: amplitudes at or below 1e-15 (powers 1e-30), 0 and
// what is not a number among them, give -300 dB.
inline constexpr double kFloorDb = -300.0;

struct VectorKernels {
  const char* Name;
  int Lanes;

  // 10 log10 p (power), 20 log10 |a| (amplitude), with the floor.
  void (*PowerToDb)(const double* power, double* dB, std::int32_t n);
  void (*PowerToDbFloat)(const double* power, float* dB, std::int32_t n);
  void (*AmplitudeToDb)(const double* amplitude, double* dB, std::int32_t n);
  // Angle of (x, y) in (-pi, pi]; y == 0 gives pi for x < 0 and 0 otherwise.
  void (*Atan2)(const double* y, const double* x, double* angle, std::int32_t n);
  void (*SinCos)(const double* x, double* sine, double* cosine, std::int32_t n);
  // Power in dB and angle of complex values held apart (re[], im[]) or interleaved
  // (re, im pairs: n pairs; the outputs must not overlap z).
  void (*ComplexToDbPhase)(const double* re, const double* im, double* dB, double* phase,
                           std::int32_t n);
  void (*InterleavedToDbPhase)(const double* z, double* dB, double* phase, std::int32_t n);
  // InterleavedToDbPhase on the kernels' own logarithm and angle (inline polynomials
  // within about 2 ULP, no library call): the conversion of the device's FIR curves.
  void (*SpectrumToDbPhase)(const double* z, double* dB, double* phase, std::int32_t n);
  // Power in dB and angle of h = a b + s c, from interleaved complex arrays and the
  // complex s = (sr, si); c may be null. On the kernels' own logarithm and angle.
  void (*ProductToDbPhase)(const double* a, const double* b, const double* c, double sr,
                           double si, double* dB, double* phase, std::int32_t n);

  // |H|^2 = |N|^2 / |D|^2 of a section (coef = {b0, b1, b2, a1, a2}) from the cosines
  // and sines of w and 2w. What fails is decided by the closed form over the sin^2(w/2)
  // table, terms = {nA, nB, nC, dA, dB, dC} with num = nA - ((1 - s) nB + nC) s and den
  // likewise: false when a point has num < 0 (a numerator above -1e-12 counts as 0),
  // den <= 0, or a ratio that is not finite (the ratios are written all the same).
  bool (*SectionPower)(const double* terms, const double* coef, const double* sin2,
                       const double* c, const double* s, const double* c2, const double* s2,
                       double* ratio, std::int32_t n);
  // N(e^jw) conj(D(e^jw)) of a section (coef = {b0, b1, b2, a1, a2}) from the cosines and
  // sines of w and 2w, stored into (re, im), or multiplied into them when `multiply`.
  void (*SectionCrossProduct)(const double* coef, const double* c, const double* s,
                              const double* c2, const double* s2, double* re, double* im,
                              std::int32_t n, bool multiply);
  // Both at once from one evaluation of N and D: ratio and/or (re, im) may be null
  // (then terms and sin2 are not read when ratio is). True when ratio is null.
  bool (*SectionResponse)(const double* terms, const double* coef, const double* sin2,
                          const double* c, const double* s, const double* c2, const double* s2,
                          double* ratio, double* re, double* im, std::int32_t n, bool multiply);
  // A cascade of `count` sections (6 terms and 5 coefficients each, as SectionResponse
  // reads them) in one pass: the dB of the product of their |H|^2 into dB as singles
  // (with the floor; null for none, then terms and sin2 are not read) and the phase of
  // the product of their N conj(D), unwrapped, into phase as singles (null for none).
  // The points are those after a point of value 1 and phase 0. Returns a bit for each
  // section (section k: bit k) whose magnitude fails as SectionResponse tells, and bit 31
  // when the product leaves the range this pass handles; 0 when the curves are done.
  std::uint32_t (*CascadeCurves)(const double* terms, const double* coef, std::int32_t count,
                                 const double* sin2, const double* c, const double* s,
                                 const double* c2, const double* s2, float* dB, float* phase,
                                 std::int32_t n);
  // Unwraps from point 0 (which keeps its value): each point moves by whole turns to lie
  // within half a turn of its unwrapped neighbour. False, with nothing written, when an
  // input is not finite or beyond 1e15 (the caller's general unwrapper handles that).
  bool (*UnwrapFromFirst)(const double* in, double* out, std::int32_t n);
  // Brings phases by whole turns into (-pi, pi]; values already there stay to the bit;
  // values that are not finite pass unchanged.
  void (*WrapPhase)(const double* in, double* out, std::int32_t n);
  // The same on single values, the result in degrees (computed in double).
  void (*WrapToDegrees)(const float* in, float* out, std::int32_t n);
  void (*ToFloat)(const double* in, float* out, std::int32_t n);

  // Curve sums: dst += src; dst += a + b (a + b added first); dst = float(dst + value).
  void (*AddInto)(float* dst, const float* src, std::int32_t n);
  void (*AddPairInto)(float* dst, const float* a, const float* b, std::int32_t n);
  void (*AddConstant)(float* dst, double value, std::int32_t n);
};

// The kernels in use: the SIMD build when there is one, else the scalar one.
const VectorKernels& Kernels();
// The scalar build, always there; the SIMD build or null.
const VectorKernels& ScalarKernels();
const VectorKernels* SimdKernels();
// Every build this machine can run: the scalar one first, then the SIMD ones.
std::span<const VectorKernels* const> RunnableKernels();
// Tests run the engine on either build; null goes back to the default.
void UseKernels(const VectorKernels* kernels);

}  // namespace numeric
