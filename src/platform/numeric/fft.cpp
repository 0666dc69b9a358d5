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

namespace {

// The transforms of ExecuteShort for a length n split into p residues of m = n / p:
// y_r[j] = x[j] e^(-j 2 pi r j / n) for r = 1 .. p/2, and the bins p k + r of the length
// are the m-point transform of y_r (residue 0 from the real transform of x itself). The
// bins of residues above p/2 are those of p - r, mirrored and conjugated.
struct ShortPlan {
  fftw_plan residues = nullptr;  // p/2 complex m-point transforms, one a row (out of place: faster)
  fftw_plan zero = nullptr;      // the real m-point transform of the head
  std::vector<std::complex<double>> turn;  // row r - 1: e^(-j 2 pi r j / n), j < m
};

struct ShortPlanCache : std::map<std::pair<std::int32_t, std::int32_t>, ShortPlan> {
  ~ShortPlanCache() {
    for (auto& [key, plan] : *this) {
      fftw_destroy_plan(plan.residues);
      fftw_destroy_plan(plan.zero);
    }
  }
};

struct ShortBuffers {
  fftw_complex* rows = nullptr;     // p/2 rows of m: the inputs
  fftw_complex* spectra = nullptr;  // and their transforms
  fftw_complex* zero = nullptr;     // m/2 + 1
  std::int32_t written = 0;         // row entries from this one on are 0
  ~ShortBuffers() {
    fftw_free(rows);
    fftw_free(spectra);
    fftw_free(zero);
  }
};

const ShortPlan& SharedShortPlan(std::int32_t n, std::int32_t p) {
  const std::int32_t m = n / p;
  std::lock_guard<std::mutex> lock(PlannerMutex());
  static ShortPlanCache plans;
  auto it = plans.find({n, p});
  if (it != plans.end()) return it->second;
  ShortPlan plan;
  fftw_complex* rows = fftw_alloc_complex(std::size_t(n / 2));
  fftw_complex* spectra = fftw_alloc_complex(std::size_t(n / 2));
  fftw_complex* zero = fftw_alloc_complex(std::size_t(m / 2 + 1));
  double* head = fftw_alloc_real(std::size_t(m));
  const int size[1] = {m};
  plan.residues = fftw_plan_many_dft(1, size, p / 2, rows, nullptr, 1, m, spectra, nullptr, 1, m,
                                     FFTW_FORWARD, FFTW_ESTIMATE);
  plan.zero = fftw_plan_dft_r2c_1d(m, head, zero, FFTW_ESTIMATE);
  fftw_free(rows);
  fftw_free(spectra);
  fftw_free(zero);
  fftw_free(head);
  if (!plan.residues || !plan.zero) throw std::runtime_error("FFTW could not plan a transform");
  // Exact entries of the length's table of turns (r j < n / 2).
  const std::complex<double>* turns = TurnTable(n);
  plan.turn.resize(std::size_t(n / 2));
  for (std::int32_t r = 1; r <= p / 2; ++r)
    for (std::int32_t j = 0; j < m; ++j) plan.turn[std::size_t((r - 1) * m + j)] = turns[r * j];
  it = plans.emplace(std::pair{n, p}, std::move(plan)).first;
  return it->second;
}

}  // namespace

void RealFft::ExecuteShort() {
  const std::int32_t head = *written_;
  // Residues: the most (up to 32) that leave the head within one transform of an even
  // length m.
  std::int32_t p = 1;
  while (p < 32 && n_ % (4 * p) == 0 && n_ / (2 * p) >= head && n_ / (2 * p) >= 16) p *= 2;
  if (p < 4) return Execute();
  const std::int32_t m = n_ / p, half = p / 2;
  const ShortPlan& plan = SharedShortPlan(n_, p);
  thread_local std::map<std::pair<std::int32_t, std::int32_t>, ShortBuffers> buffers;
  ShortBuffers& b = buffers[{n_, p}];
  if (!b.rows) {
    b.rows = fftw_alloc_complex(std::size_t(n_ / 2));
    b.spectra = fftw_alloc_complex(std::size_t(n_ / 2));
    b.zero = fftw_alloc_complex(std::size_t(m / 2 + 1));
    b.written = m;
  }
  auto* rows = reinterpret_cast<std::complex<double>*>(b.rows);
  const double* x = in_;
  for (std::int32_t r = 0; r < half; ++r) {
    std::complex<double>* __restrict row = rows + std::size_t(r) * std::size_t(m);
    const std::complex<double>* __restrict turn = plan.turn.data() + std::size_t(r) * std::size_t(m);
    for (std::int32_t j = 0; j < head; ++j) row[j] = x[j] * turn[j];
    if (b.written > head) std::fill(row + head, row + b.written, std::complex<double>(0.0));
  }
  b.written = head;
  fftw_execute_dft(plan.residues, b.rows, b.spectra);
  fftw_execute_dft_r2c(plan.zero, in_, b.zero);
  // Bin p k + s: residue 0 from the real transform, 1 .. p/2 from their rows, the rest
  // from row p - s backwards, conjugated (the input is real).
  const std::int32_t last = n_ / 2;
  std::complex<double>* __restrict out = out_;
  const auto* zero = reinterpret_cast<const std::complex<double>*>(b.zero);
  const auto* spectra = reinterpret_cast<const std::complex<double>*>(b.spectra);
  // The bins in order, p at a time: the rows are read as p streams.
  const std::complex<double>* up[16];
  const std::complex<double>* down[16];
  for (std::int32_t s = 1; s <= half; ++s) up[s - 1] = spectra + std::size_t(s - 1) * std::size_t(m);
  for (std::int32_t s = half + 1; s < p; ++s)
    down[s - half - 1] = spectra + std::size_t(p - s - 1) * std::size_t(m) + (m - 1);
  for (std::int32_t k = 0; k < m / 2; ++k) {
    std::complex<double>* bins = out + std::size_t(p) * std::size_t(k);
    bins[0] = zero[k];
    for (std::int32_t s = 0; s < half; ++s) bins[1 + s] = up[s][k];
    for (std::int32_t s = 0; s < half - 1; ++s) bins[half + 1 + s] = std::conj(down[s][-k]);
  }
  out[last] = zero[m / 2];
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
