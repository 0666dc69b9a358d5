/*
 * Picks the kernel table for this machine: a pointer stored by UseKernels wins, otherwise the
 * widest SIMD build the CPU supports, otherwise the scalar one.
 */
#include "platform/numeric/vec_kernels.h"

#include <atomic>
#include <vector>

#include "platform/numeric/vec_simd.h"

namespace numeric {

namespace {

const VectorKernels* DetectSimd() {
#if defined(DRAVIK_HAVE_SLEEF) && defined(__x86_64__)
#if defined(DRAVIK_HAVE_AVX2_BUILD)
  if (__builtin_cpu_supports("avx512f")) return Avx512Kernels();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Avx2Kernels();
#endif
  // Needs no CPU check, since SSE2 is part of baseline x86-64.
  return Sse2Kernels();
#else
  return nullptr;
#endif
}

std::atomic<const VectorKernels*> chosen{nullptr};

}  // namespace

const VectorKernels* SimdKernels() {
  // The CPU is probed once, on the first call; later calls reuse the answer, null included.
  static const VectorKernels* const simd = DetectSimd();
  return simd;
}

const VectorKernels& Kernels() {
  if (const VectorKernels* k = chosen.load(std::memory_order_relaxed)) return *k;
  const VectorKernels* simd = SimdKernels();
  return simd ? *simd : ScalarKernels();
}

std::span<const VectorKernels* const> RunnableKernels() {
  // Static because the returned span only views this vector's storage.
  static const std::vector<const VectorKernels*> builds = [] {
    std::vector<const VectorKernels*> b{&ScalarKernels()};
#if defined(DRAVIK_HAVE_SLEEF) && defined(__x86_64__)
    b.push_back(Sse2Kernels());
#if defined(DRAVIK_HAVE_AVX2_BUILD)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) b.push_back(Avx2Kernels());
    if (__builtin_cpu_supports("avx512f")) b.push_back(Avx512Kernels());
#endif
#endif
    return b;
  }();
  return builds;
}

// Stores the pointer unchecked, so pass a table from RunnableKernels and keep it alive while
// chosen.
void UseKernels(const VectorKernels* kernels) { chosen.store(kernels, std::memory_order_relaxed); }

}  // namespace numeric
