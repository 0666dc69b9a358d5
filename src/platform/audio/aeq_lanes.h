#pragma once
// Four doubles side by side for the engine's long loops. A loop is written once on D4 and
// compiled twice: for AVX where the processor has it, and for SSE2 (two halves) otherwise.
// Neither build fuses a multiply with an add, so every lane rounds exactly as the same
// scalar expression does and both builds give the scalar code's bits.

#include <atomic>
#include <cstring>

namespace audio::lanes {

// The helpers and loop bodies are always inlined, so no D4 ever crosses a call: the note
// on vectors passed without AVX does not apply to the files that use them.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double D4 __attribute__((vector_size(32)));

inline __attribute__((always_inline)) D4 Load(const double* p) {
  D4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline __attribute__((always_inline)) void Store(double* p, D4 v) { std::memcpy(p, &v, sizeof v); }
inline __attribute__((always_inline)) D4 Splat(double x) { return D4{x, x, x, x}; }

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
