// Plug-in FIR curves against their floor, the plain 32768-point FFTW transforms that the
// two designer responses of each unit amount to: the single FIR of 1536 taps (two
// transforms), and both units of the FIR pair (2 x 768 taps, four transforms in all).
// The routines themselves run one transform a unit.

#include "link/plugin/curves.h"
#include "link/plugin/state.h"
#include "tables/grids.h"
#include "ui/common/tap_code.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

// Each timing is the fastest of a few runs (see bench::RatioReporter).
constexpr int kRepetitions = 5;

constexpr int kLength = 32768;
constexpr std::int16_t kSlot = 1;

template <class Taps>
void FillRandom(Taps& taps, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.05, 0.05);
  for (int i = 0; i < n; ++i) taps[std::size_t(i)] = ui::TapToCode(u(rng));
  taps[std::size_t(n / 3)] = ui::TapToCode(0.9);
}

void PlainFftw(benchmark::State& state, int transforms) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  std::vector<double> input(kLength);
  for (double& x : input) x = u(rng);
  bench::RunPlainFftw(state, input, transforms);
  state.counters["transforms"] = transforms;
}
void BM_TwoPlainFftw32768(benchmark::State& state) { PlainFftw(state, 2); }
void BM_FourPlainFftw32768(benchmark::State& state) { PlainFftw(state, 4); }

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

BENCHMARK(BM_TwoPlainFftw32768)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_FourPlainFftw32768)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_CalcAppFirCurves_1536Taps)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_CalcAppFirPairCurves_2x768Taps)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nAgainst the plain transforms of the same size (goal: within 1.5 x):\n");
  bench::PrintRatio(reporter, "BM_CalcAppFirCurves_1536Taps", "BM_TwoPlainFftw32768", 1.5);
  bench::PrintRatio(reporter, "BM_CalcAppFirPairCurves_2x768Taps", "BM_FourPlainFftw32768", 1.5);
  benchmark::Shutdown();
  return 0;
}
