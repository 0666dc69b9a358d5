// FIR responses against their floor, one plain FFTW transform of the same length: a
// channel FIR of 512 taps on the 96 kHz device, and the designer's response of a
// plug-in FIR of 1536 taps at 32768 points.

#include "platform/firdesign/fir_designer.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLength = 32768;

std::vector<double> RandomTaps(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  std::vector<double> t(static_cast<std::size_t>(n));
  for (double& x : t) x = u(rng);
  t[std::size_t(n / 2)] = 1.0;
  return t;
}

void BM_PlainFftw32768(benchmark::State& state) {
  double* in = fftw_alloc_real(kLength);
  fftw_complex* out = fftw_alloc_complex(kLength / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(kLength, in, out, FFTW_ESTIMATE);
  const std::vector<double> taps = RandomTaps(kLength);
  std::copy(taps.begin(), taps.end(), in);
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[1][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  state.counters["points"] = kLength;
}

void BM_FirResponse96k_512Taps(benchmark::State& state) {
  if (FirDecIntResponse.empty()) BuildDisplayGrids();
  const std::vector<double> taps = RandomTaps(512);
  std::vector<double> mag(kLength), phase(kLength);
  for (auto _ : state) {
    fdComputeFir48kFreqRes96k(FirDecIntCascade.data(), FirDecIntResponse.data(),
                              std::int32_t(FirDecIntCascade.size()), 2 * FirDecIntPeak, taps.data(),
                              511, 256, 1, mag.data(), phase.data(), kLength);
    benchmark::DoNotOptimize(mag.data());
  }
  state.counters["taps"] = 511;
  state.counters["points"] = kLength;
}

void BM_DesignerResponse_1536Taps(benchmark::State& state) {
  FirDesigner designer;
  const std::vector<double> taps = RandomTaps(1536);
  for (auto _ : state) {
    designer.ComputeResponse(taps, kLength, 96000);
    benchmark::DoNotOptimize(designer.ResponseMagnitude().data());
  }
  state.counters["taps"] = 1536;
  state.counters["points"] = kLength;
}

BENCHMARK(BM_PlainFftw32768);
BENCHMARK(BM_FirResponse96k_512Taps);
BENCHMARK(BM_DesignerResponse_1536Taps);

// Keeps the time of every run to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto floor = reporter.ns.find("BM_PlainFftw32768");
  if (floor == reporter.ns.end() || floor->second <= 0) return 0;
  std::printf("\nAgainst one plain FFTW transform of %d points (%.1f us):\n", kLength,
              floor->second / 1000.0);
  for (const auto& [name, t] : reporter.ns)
    if (name != floor->first) std::printf("  %-32s %8.1f us  = %5.1f x the floor\n", name.c_str(),
                                         t / 1000.0, t / floor->second);
  benchmark::Shutdown();
  return 0;
}
