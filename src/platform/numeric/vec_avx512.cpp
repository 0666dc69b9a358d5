// The SIMD build for AVX-512 machines: eight lanes. Compiled with AVX-512 enabled and
// called only after the processor said it has it; like the AVX2 build it includes no
// library header that could lend its code to the rest of the program.

#include "platform/numeric/vec_simd.h"

#if defined(DRAVIK_HAVE_SLEEF) && defined(__x86_64__) && defined(__AVX512F__)

#include <sleef.h>

namespace numeric {
namespace {

struct K {
  using V = __m512d;
  static constexpr int W = 8;
  static V Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V Load(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  static void Store(float* p, V v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  static V Set(double x) { return _mm512_set1_pd(x); }
  // The 1-ULP log10: this library's 3.5-ULP AVX-512 logarithm runs some 30 times slower
  // on some processors.
  static V Log10(V x) { return Sleef_log10d8_u10avx512f(x); }
  static V Atan2Raw(V y, V x) { return Sleef_atan2d8_u35avx512f(y, x); }
  static void SinCos(V x, V& s, V& c) {
    const Sleef___m512d_2 r = Sleef_sincosd8_u35avx512f(x);
    s = r.x;
    c = r.y;
  }
  static void SplitExponent(V x, V& m, V& e) {
    m = _mm512_getmant_pd(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
    e = _mm512_getexp_pd(x);
  }
  static V Floor(V x) { return _mm512_roundscale_pd(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static void Deinterleave(V a, V b, V& re, V& im) {
    re = _mm512_permutex2var_pd(a, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), b);
    im = _mm512_permutex2var_pd(a, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), b);
  }
  template <class M>
  static bool Any(M m) {
    const __m512i bits = reinterpret_cast<__m512i>(m);
    return _mm512_test_epi64_mask(bits, bits) != 0;
  }
  // Lane indices from 8 take the second operand: lanes move up, x or zeros come in below.
  static V Up(V v, __m512i lanes, V in) { return _mm512_permutex2var_pd(v, lanes, in); }
  static V ShiftIn(V v, double x) { return Up(v, _mm512_setr_epi64(8, 0, 1, 2, 3, 4, 5, 6), Set(x)); }
  static V Scan(V v) {
    const V z = Set(0.0);
    v += Up(v, _mm512_setr_epi64(8, 0, 1, 2, 3, 4, 5, 6), z);
    v += Up(v, _mm512_setr_epi64(8, 9, 0, 1, 2, 3, 4, 5), z);
    return v + Up(v, _mm512_setr_epi64(8, 9, 10, 11, 0, 1, 2, 3), z);
  }
  static double Lane(V v, int j) { return v[j]; }
};

#include "platform/numeric/vec_body.h"

constexpr VectorKernels kAvx512 = MakeKernels("SLEEF, 8 lanes (AVX-512)");

}  // namespace

const VectorKernels* Avx512Kernels() { return &kAvx512; }

}  // namespace numeric

#endif
