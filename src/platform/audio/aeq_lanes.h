#pragma once
// Four doubles side by side for the engine's long loops. A loop is written once on D4 and
// compiled twice: for AVX where the processor has it, and for SSE2 (two halves) otherwise.
// Neither build fuses a multiply with an add, so every lane rounds exactly as the same
// scalar expression does and both builds give the scalar code's bits. The hottest loops
// also have an AVX-512 build on eight doubles (D8); the library is compiled without
// contraction, so that build fuses nothing either.

#include <atomic>
#include <cstddef>
#include <cstring>

namespace audio::lanes {

// The helpers and loop bodies are always inlined, so no D4 ever crosses a call: the note
// on vectors passed without AVX does not apply to the files that use them.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double D4 __attribute__((vector_size(32)));
typedef double D8 __attribute__((vector_size(64)));

template <typename V = D4>
inline __attribute__((always_inline)) V Load(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
inline __attribute__((always_inline)) void Store(double* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
template <typename V = D4>
inline __attribute__((always_inline)) V Splat(double x) {
  V v;
  for (std::size_t i = 0; i < sizeof v / sizeof x; ++i) v[i] = x;
  return v;
}

// Whether the AVX builds may run: tests turn it off to compare the SSE2 builds with them.
inline std::atomic<bool>& AvxAllowed() {
  static std::atomic<bool> allowed{true};
  return allowed;
}
inline bool CpuHasAvx() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}
inline bool HasAvx() { return CpuHasAvx() && AvxAllowed().load(std::memory_order_relaxed); }
inline bool HasAvx512() {
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  return avx512 && HasAvx();
}

}  // namespace audio::lanes

// Defines `name(args)` that runs `body` (an always-inline function template taking the same
// arguments) in its AVX build when the processor has AVX and in its SSE2 build otherwise.
#define AEQ_LANES_DISPATCH(name, body, params, args)                             \
  __attribute__((target("avx"))) static void name##Avx params { body<1> args; } \
  static void name##Sse2 params { body<0> args; }                                \
  static void name params {                                                      \
    if (::audio::lanes::HasAvx()) name##Avx args;                                \
    else name##Sse2 args;                                                        \
  }

// The same with an AVX-512 build (`body<2>`) first, where the processor has it.
#define AEQ_LANES_DISPATCH_512(name, body, params, args)                                \
  __attribute__((target("avx512f"))) static void name##Avx512 params { body<2> args; } \
  __attribute__((target("avx"))) static void name##Avx params { body<1> args; }        \
  static void name##Sse2 params { body<0> args; }                                       \
  static void name params {                                                             \
    if (::audio::lanes::HasAvx512()) name##Avx512 args;                                 \
    else if (::audio::lanes::HasAvx()) name##Avx args;                                  \
    else name##Sse2 args;                                                               \
  }
