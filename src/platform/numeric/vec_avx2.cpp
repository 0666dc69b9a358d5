// The SIMD build for AVX2 machines: four lanes. Compiled with AVX2 and FMA enabled and
// called only after the processor said it has them; it includes no library header that
// could lend its AVX2 code to the rest of the program.

#include "platform/numeric/vec_simd.h"

#if defined(DRAVIK_HAVE_SLEEF) && defined(__x86_64__) && defined(__AVX2__)

#include <sleef.h>

namespace numeric {
namespace {

struct K {
  using V = __m256d;
  static constexpr int W = 4;
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Load(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static void Store(float* p, V v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  static V Set(double x) { return _mm256_set1_pd(x); }
  static V Log10(V x) { return Sleef_logd4_u35avx2(x) * Set(kInvLn10); }
  static V Atan2Raw(V y, V x) { return Sleef_atan2d4_u35avx2(y, x); }
  static void SinCos(V x, V& s, V& c) {
    const Sleef___m256d_2 r = Sleef_sincosd4_u35avx2(x);
    s = r.x;
    c = r.y;
  }
  static V Floor(V x) { return _mm256_floor_pd(x); }
  static void Deinterleave(V a, V b, V& re, V& im) {
    const V lo = _mm256_unpacklo_pd(a, b), hi = _mm256_unpackhi_pd(a, b);  // r0 r2 r1 r3
    re = _mm256_permute4x64_pd(lo, 0xD8);
    im = _mm256_permute4x64_pd(hi, 0xD8);
  }
  template <class M>
  static bool Any(M m) {
    return _mm256_movemask_pd(reinterpret_cast<V>(m)) != 0;
  }
  // Lanes moved up by one (two) with x (zeros) coming in at the bottom.
  static V ShiftIn(V v, double x) { return _mm256_blend_pd(_mm256_permute4x64_pd(v, 0x90), Set(x), 0x1); }
  static V Scan(V v) {
    const V z = Set(0.0);
    v += _mm256_blend_pd(_mm256_permute4x64_pd(v, 0x90), z, 0x1);
    return v + _mm256_blend_pd(_mm256_permute4x64_pd(v, 0x40), z, 0x3);
  }
  static double Lane(V v, int j) { return v[j]; }
};

#include "platform/numeric/vec_body.h"

constexpr VectorKernels kAvx2 = MakeKernels("SLEEF, 4 lanes (AVX2)");

}  // namespace

const VectorKernels* Avx2Kernels() { return &kAvx2; }

}  // namespace numeric

#endif
