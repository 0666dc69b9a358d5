// The SIMD build for every x86-64 machine: two lanes, SLEEF's own dispatch picks its
// best 128-bit code at run time.

#include "platform/numeric/vec_simd.h"

#if defined(DRAVIK_HAVE_SLEEF) && defined(__x86_64__)

#include <sleef.h>

namespace numeric {
namespace {

struct K {
  using V = __m128d;
  static constexpr int W = 2;
  // Eight bytes hold exactly two floats, so the memcpy calls below touch no memory past the pair
  // and need no alignment.
  typedef float F2 __attribute__((vector_size(8)));
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V Load(const float* p) {
    F2 f;
    __builtin_memcpy(&f, p, sizeof f);
    return __builtin_convertvector(f, V);
  }
  static void Store(float* p, V v) {
    const F2 f = __builtin_convertvector(v, F2);
    __builtin_memcpy(p, &f, sizeof f);
  }
  static V Set(double x) { return _mm_set1_pd(x); }
  static V Log10(V x) { return Sleef_logd2_u35(x) * Set(kInvLn10); }
  static V Atan2Raw(V y, V x) { return Sleef_atan2d2_u35(y, x); }
  static void SinCos(V x, V& s, V& c) {
    const Sleef___m128d_2 r = Sleef_sincosd2_u35(x);
    s = r.x;
    c = r.y;
  }
  static V Floor(V x) { return Sleef_floord2(x); }
  static void Deinterleave(V a, V b, V& re, V& im) {
    // With a = (re0, im0) and b = (re1, im1) this gives re = (re0, re1) and im = (im0, im1).
    re = _mm_unpacklo_pd(a, b);
    im = _mm_unpackhi_pd(a, b);
  }
  template <class M>
  static bool Any(M m) {
    // A true lane of a vector comparison has all bits set, so its sign bit is enough for the test.
    return _mm_movemask_pd(reinterpret_cast<V>(m)) != 0;
  }
  // Moves lane 0 up and puts x below it: (v0, v1) becomes (x, v0), and v1 drops out.
  static V ShiftIn(V v, double x) { return _mm_unpacklo_pd(_mm_set1_pd(x), v); }
  // Running sum over the lanes: (3, 5) + (0, 3) gives (3, 8).
  static V Scan(V v) { return v + _mm_unpacklo_pd(_mm_setzero_pd(), v); }
  static double Lane(V v, int j) { return v[j]; }
};

#include "platform/numeric/vec_body.h"

constexpr VectorKernels kSse2 = MakeKernels("SLEEF, 2 lanes");

}  // namespace

const VectorKernels* Sse2Kernels() { return &kSse2; }

}  // namespace numeric

#endif
