#pragma once
// The SIMD builds of the kernels, each present when its build was compiled in.

#include <cstdint>

#include "platform/numeric/vec_kernels.h"

namespace numeric {
const VectorKernels* Sse2Kernels();
const VectorKernels* Avx2Kernels();
const VectorKernels* Avx512Kernels();

// 1 / ln 10: log10 from SLEEF's faster natural logarithm.
inline constexpr double kInvLn10 = 0.43429448190325182765;
}  // namespace numeric
