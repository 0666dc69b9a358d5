// The scalar build of the kernels, on the C library: the path of machines without SLEEF,
// and the comparison the SIMD build is tested against.

#include <cmath>
#include <cstdint>

#include "platform/numeric/vec_kernels.h"

namespace numeric {
namespace {

struct K {
  using V = double;
  static constexpr int W = 1;
  static V Load(const double* p) { return *p; }
  static void Store(double* p, V v) { *p = v; }
  static V Load(const float* p) { return *p; }
  static void Store(float* p, V v) { *p = static_cast<float>(v); }
  static V Set(double x) { return x; }
  static V Log10(V x) { return std::log10(x); }
  static V Atan2Raw(V y, V x) { return std::atan2(y, x); }
  static void SinCos(V x, V& s, V& c) {
    s = std::sin(x);
    c = std::cos(x);
  }
  static V Floor(V x) { return std::floor(x); }
  static void Deinterleave(V a, V b, V& re, V& im) {
    re = a;
    im = b;
  }
  static bool Any(bool m) { return m; }
  static V ShiftIn(V, double x) { return x; }
  static V Scan(V v) { return v; }
  static double Lane(V v, int) { return v; }
};

#include "platform/numeric/vec_body.h"

constexpr VectorKernels kScalar = MakeKernels("scalar");

}  // namespace

const VectorKernels& ScalarKernels() { return kScalar; }

}  // namespace numeric
