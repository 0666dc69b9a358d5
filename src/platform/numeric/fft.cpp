#include "platform/numeric/fft.h"

#include <fftw3.h>
#include <malloc.h>

#include "platform/numeric/vec_kernels.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <vector>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace numeric {
namespace {

// Responses, curves and their working arrays are 100 KB to 1 MB each and short-lived. By
// default the allocator gives the top of the heap back to the system on nearly every
// free of such a block and serves the next one from fresh pages, so page faults cost
// several times the arithmetic. Freed memory is kept (up to 64 MB) and blocks under
// 32 MB come from the heap. Set at load, for every program that computes responses.
const bool kKeepFreedMemory = [] {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  return true;
}();

std::mutex& PlannerMutex() {
  static std::mutex m;
  return m;
}

// Plans live for the program's run, like the responses they serve, and go at exit so
// that a leak check sees nothing of them.
struct PlanCache : std::map<std::int32_t, fftw_plan> {
  ~PlanCache() {
    for (auto& [size, plan] : *this) fftw_destroy_plan(plan);
    fftw_cleanup();
  }
};

fftw_plan SharedPlan(std::int32_t n) {
  std::lock_guard<std::mutex> lock(PlannerMutex());
  static PlanCache plans;
  auto it = plans.find(n);
  if (it != plans.end()) return it->second;
  double* in = fftw_alloc_real(std::size_t(n));
  fftw_complex* out = fftw_alloc_complex(std::size_t(n / 2 + 1));
  // Estimated plans: measuring costs most of a second a size at start-up and gave no
  // faster transforms for these power-of-two sizes.
  fftw_plan p = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  fftw_free(in);
  fftw_free(out);
  if (!p) throw std::runtime_error("FFTW could not plan a transform");
  plans.emplace(n, p);
  return p;
}

struct Buffers {
  double* in = nullptr;
  fftw_complex* out = nullptr;
  std::int32_t written = 0;
  ~Buffers() {
    fftw_free(in);
    fftw_free(out);
  }
};

Buffers& ThreadBuffers(std::int32_t n) {
  thread_local std::unordered_map<std::int32_t, Buffers> buffers;
  Buffers& b = buffers[n];
  if (!b.in) {
    b.in = fftw_alloc_real(std::size_t(n));
    b.out = fftw_alloc_complex(std::size_t(n / 2 + 1));
    b.written = n;
  }
  return b;
}

}  // namespace

const std::complex<double>* TurnTable(std::int32_t length) {
  if (length < 1) throw std::invalid_argument("TurnTable: empty length");
  static std::mutex m;
  static std::map<std::int32_t, std::vector<std::complex<double>>> tables;
  std::lock_guard<std::mutex> lock(m);
  auto& t = tables[length];
  if (t.empty()) {
    const auto n = static_cast<std::size_t>(length);
    std::vector<double> angle(n), s(n), c(n);
    for (std::int32_t i = 0; i < length; ++i) angle[std::size_t(i)] = -2 * std::numbers::pi * i / length;
    Kernels().SinCos(angle.data(), s.data(), c.data(), length);
    t.resize(angle.size());
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {c[i], s[i]};
  }
  return t.data();
}

RealFft::RealFft(std::int32_t n) : n_(n) {
  if (n < 2 || n % 2 != 0) throw std::invalid_argument("RealFft: size must be even");
  plan_ = SharedPlan(n);
  Buffers& b = ThreadBuffers(n);
  in_ = b.in;
  out_ = reinterpret_cast<std::complex<double>*>(b.out);
  written_ = &b.written;
}

void RealFft::Execute() {
  fftw_execute_dft_r2c(static_cast<fftw_plan>(plan_), in_, reinterpret_cast<fftw_complex*>(out_));
}

void LoadFolded(RealFft& fft, const double* x, std::int32_t count) {
  double* in = fft.in_;
  const std::int32_t n = fft.n_;
  const std::int32_t first = count <= 0 ? 0 : (count < n ? count : n);
  std::copy(x, x + first, in);
  // Only what an earlier load left there needs zeros: the transform keeps its input.
  if (*fft.written_ > first) std::fill(in + first, in + *fft.written_, 0.0);
  for (std::int32_t i = n; i < count; ++i) in[i % n] += x[i];
  *fft.written_ = first;
}

}  // namespace numeric
