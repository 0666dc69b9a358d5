// Pieces shared by the benchmarks that print ratios after the table: a reporter that keeps
// every run's time, the line-up against a floor, and the plain FFTW transform used as one.

#pragma once

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the real time of every run, in microseconds whatever its unit, to print ratios.
// A benchmark run several times (repetitions) keeps its fastest run under its plain
// name: on a shared machine the fastest is the one least disturbed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> us;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      std::string name = r.benchmark_name();
      if (const auto at = name.find("/repeats:"); at != std::string::npos)
        name.erase(at, name.find('/', at + 1) - at);
      const double t = r.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const auto it = us.find(name);
      if (it == us.end() || t < it->second) us[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Prints every other run as a multiple of the run named floorName, if that one ran.
inline void PrintAgainstFloor(const RatioReporter& reporter, const std::string& floorName,
                              const std::string& floorWhat, int nameWidth) {
  const auto floor = reporter.us.find(floorName);
  if (floor == reporter.us.end() || floor->second <= 0) return;
  std::printf("\nAgainst %s (%.1f us):\n", floorWhat.c_str(), floor->second);
  for (const auto& [name, t] : reporter.us)
    if (name != floor->first)
      std::printf("  %-*s %8.1f us  = %5.1f x the floor\n", nameWidth, name.c_str(), t,
                  t / floor->second);
}

// One run as a multiple of another, next to its goal.
inline void PrintRatio(const RatioReporter& reporter, const std::string& name,
                       const std::string& floorName, double goal) {
  const auto t = reporter.us.find(name), f = reporter.us.find(floorName);
  if (t == reporter.us.end() || f == reporter.us.end() || f->second <= 0 || t->second <= 0) return;
  const double ratio = t->second / f->second;
  std::printf("  %-36s %8.1f us  floor %-24s %8.1f us  = %4.2f x (goal <= %.1f x) %s\n",
              name.c_str(), t->second, floorName.c_str(), f->second, ratio, goal,
              ratio <= goal ? "met" : "NOT MET");
}

// One run against a goal in time.
inline void PrintWithin(const RatioReporter& reporter, const std::string& name, double goalUs) {
  const auto t = reporter.us.find(name);
  if (t == reporter.us.end()) return;
  std::printf("  %-36s %8.1f us  (goal <= %.1f us) %s\n", name.c_str(), t->second, goalUs,
              t->second <= goalUs ? "met" : "NOT MET");
}

// The floor itself: `transforms` plain real-to-complex transforms of input per iteration.
inline void RunPlainFftw(benchmark::State& state, const std::vector<double>& input, int transforms) {
  const int n = int(input.size());
  double* in = fftw_alloc_real(std::size_t(n));
  fftw_complex* out = fftw_alloc_complex(std::size_t(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  std::copy(input.begin(), input.end(), in);
  for (auto _ : state) {
    for (int i = 0; i < transforms; ++i) fftw_execute(plan);
    benchmark::DoNotOptimize(out[1][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  state.counters["points"] = n;
}

}  // namespace bench
