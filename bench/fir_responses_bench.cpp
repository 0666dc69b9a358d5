// FIR responses against their floor, one plain FFTW transform of the same length: a
// channel FIR of 512 taps on the 96 kHz device, and the designer's response of a
// plug-in FIR of 1536 taps at 32768 points.

#include "platform/firdesign/fir_designer.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

// Each timing is the fastest of a few runs (see bench::RatioReporter).
constexpr int kRepetitions = 5;

constexpr int kLength = 32768;

std::vector<double> RandomTaps(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  std::vector<double> t(static_cast<std::size_t>(n));
  for (double& x : t) x = u(rng);
  t[std::size_t(n / 2)] = 1.0;
  return t;
}

void BM_PlainFftw32768(benchmark::State& state) { bench::RunPlainFftw(state, RandomTaps(kLength), 1); }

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

BENCHMARK(BM_PlainFftw32768)->Repetitions(kRepetitions);
BENCHMARK(BM_FirResponse96k_512Taps)->Repetitions(kRepetitions);
BENCHMARK(BM_DesignerResponse_1536Taps)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  // The repetitions of the floor and of the responses interleaved: on a shared machine the
  // fastest of each then comes from the same stretch of time (a later flag overrides).
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nAgainst one plain transform of the same size (goal: within 1.5 x):\n");
  bench::PrintRatio(reporter, "BM_DesignerResponse_1536Taps", "BM_PlainFftw32768", 1.5);
  bench::PrintRatio(reporter, "BM_FirResponse96k_512Taps", "BM_PlainFftw32768", 1.5);
  benchmark::Shutdown();
  return 0;
}
