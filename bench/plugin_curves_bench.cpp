// Plug-in FIR curves against their floor, the two plain 32768-point FFTW transforms that
// the two designer responses of each call amount to: the single FIR of 1536 taps, and
// both units of the FIR pair (2 x 768 taps, four transforms in all).

#include "link/plugin/curves.h"
#include "link/plugin/state.h"
#include "tables/grids.h"
#include "ui/common/tap_code.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLength = 32768;
constexpr std::int16_t kSlot = 1;

template <class Taps>
void FillRandom(Taps& taps, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.05, 0.05);
  for (int i = 0; i < n; ++i) taps[std::size_t(i)] = ui::TapToCode(u(rng));
  taps[std::size_t(n / 3)] = ui::TapToCode(0.9);
}

void BM_TwoPlainFftw32768(benchmark::State& state) {
  double* in = fftw_alloc_real(kLength);
  fftw_complex* out = fftw_alloc_complex(kLength / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(kLength, in, out, FFTW_ESTIMATE);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  for (int i = 0; i < kLength; ++i) in[i] = u(rng);
  for (auto _ : state) {
    fftw_execute(plan);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[1][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  state.counters["points"] = kLength;
  state.counters["transforms"] = 2;
}

void BM_CalcAppFirCurves_1536Taps(benchmark::State& state) {
  if (FreqGrid.empty()) BuildDisplayGrids();
  ProgramTable[kSlot].AppKind() = AppKindFir;
  FillRandom(AppFirTable[kSlot].Taps, 1536, 5);
  for (auto _ : state) {
    CalcAppFirCurves(kSlot);
    benchmark::DoNotOptimize(AppFirCurvePhase.Read(kSlot, 0).data());
  }
  state.counters["taps"] = 1536;
  state.counters["points"] = GridPoints;
}

void BM_CalcAppFirPairCurves_2x768Taps(benchmark::State& state) {
  if (FreqGrid.empty()) BuildDisplayGrids();
  ProgramTable[kSlot].AppKind() = AppKindFirPair;
  FillRandom(AppFirPairData[kSlot].Taps[0], 768, 6);
  FillRandom(AppFirPairData[kSlot].Taps[1], 768, 7);
  for (auto _ : state) {
    CalcAppFirPairCurves(kSlot, 0);
    CalcAppFirPairCurves(kSlot, 1);
    benchmark::DoNotOptimize(AppFirPairCurvePhase.Read(kSlot, 1).data());
  }
  state.counters["taps"] = 2 * 768;
  state.counters["points"] = GridPoints;
}

BENCHMARK(BM_TwoPlainFftw32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcAppFirCurves_1536Taps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcAppFirPairCurves_2x768Taps)->Unit(benchmark::kMicrosecond);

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
  const auto floor = reporter.ns.find("BM_TwoPlainFftw32768");
  if (floor != reporter.ns.end() && floor->second > 0) {
    std::printf("\nAgainst two plain FFTW transforms of %d points (%.1f us):\n", kLength, floor->second);
    for (const auto& [name, t] : reporter.ns)
      if (name != floor->first)
        std::printf("  %-36s %8.1f us  = %5.1f x the floor\n", name.c_str(), t, t / floor->second);
  }
  benchmark::Shutdown();
  return 0;
}
