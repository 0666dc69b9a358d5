// Pieces shared by the benchmarks that print ratios after the table: a reporter that keeps
// every run's time, the line-up against a floor, and the plain FFTW transform used as one,
// also timed beside each line.

#pragma once

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// One plain real-to-complex FFTW transform of a fixed input, planned once.
class PlainTransform {
 public:
  explicit PlainTransform(const std::vector<double>& input)
      : n_(int(input.size())),
        in_(fftw_alloc_real(input.size())),
        out_(fftw_alloc_complex(input.size() / 2 + 1)),
        plan_(fftw_plan_dft_r2c_1d(n_, in_, out_, FFTW_ESTIMATE)) {
    std::copy(input.begin(), input.end(), in_);
  }
  ~PlainTransform() {
    fftw_destroy_plan(plan_);
    fftw_free(in_);
    fftw_free(out_);
  }
  PlainTransform(const PlainTransform&) = delete;
  PlainTransform& operator=(const PlainTransform&) = delete;

  void Run(int times = 1) {
    for (int i = 0; i < times; ++i) fftw_execute(plan_);
    benchmark::DoNotOptimize(out_[1][0]);
  }
  int Points() const { return n_; }

 private:
  int n_;
  double* in_;
  fftw_complex* out_;
  fftw_plan plan_;
};

// Microseconds on the wall clock, or on this thread's CPU clock.
inline double NowUs(bool cpu = false) {
  timespec t{};
  clock_gettime(cpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// One 65536-point transform in microseconds on the clock of `cpu`: the fastest of a few
// short batches, so that a preemption inside one does not count. Taken once the computing
// pool's helpers have gone to sleep (they look for work a fifth of a millisecond after a
// batch), so that none still spins beside it.
inline double TransformSampleUs(bool cpu = false) {
  static PlainTransform transform(std::vector<double>(65536, 0.5));
  constexpr auto kPoolAsleep = std::chrono::milliseconds(2);
  std::this_thread::sleep_for(kPoolAsleep);
  constexpr int kBatches = 5, kPerBatch = 10;
  double best = 1e30;
  for (int batch = 0; batch < kBatches; ++batch) {
    const double t0 = NowUs(cpu);
    transform.Run(kPerBatch);
    best = std::min(best, (NowUs(cpu) - t0) / kPerBatch);
  }
  return best;
}

// The transform timed several times beside one line: the host's speed moves through a
// run, so a line counts in the transform of its own time, the median of its samples.
struct TransformSamples {
  std::vector<double> us;
  void Take(bool cpu = false) { us.push_back(TransformSampleUs(cpu)); }
  double MedianUs() const {
    if (us.empty()) return 0;
    std::vector<double> s = us;
    std::sort(s.begin(), s.end());
    const std::size_t m = s.size() / 2;
    return s.size() % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
  }
};

// Samples taken by the benchmark running now; the reporter gives them to its line.
inline TransformSamples& PendingTransformSamples() {
  static TransformSamples pending;
  return pending;
}

// Put just before a benchmark's loop: the transform timed before the loop and after it, on
// each call of the benchmark, outside its timing. `also` keeps them for a line of its own.
class TransformAround {
 public:
  explicit TransformAround(TransformSamples* also = nullptr) : also_(also) { Take(); }
  ~TransformAround() { Take(); }
  TransformAround(const TransformAround&) = delete;
  TransformAround& operator=(const TransformAround&) = delete;

 private:
  void Take() {
    const double us = TransformSampleUs();
    PendingTransformSamples().us.push_back(us);
    if (also_) also_->us.push_back(us);
  }
  TransformSamples* also_;
};

// Keeps the real time of every run, in microseconds whatever its unit, to print ratios.
// A benchmark run several times (repetitions) keeps its fastest run under its plain
// name: on a shared machine the fastest is the one least disturbed. The transform's
// samples taken while it ran (TransformAround) are kept under the same name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> us;
  std::map<std::string, TransformSamples> transforms;
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<std::string> reported;
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      std::string name = r.benchmark_name();
      if (const auto at = name.find("/repeats:"); at != std::string::npos)
        name.erase(at, name.find('/', at + 1) - at);
      const double t = r.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const auto it = us.find(name);
      if (it == us.end() || t < it->second) us[name] = t;
      if (std::find(reported.begin(), reported.end(), name) == reported.end()) reported.push_back(name);
    }
    std::vector<double>& pending = PendingTransformSamples().us;
    for (const std::string& name : reported) {
      std::vector<double>& kept = transforms[name].us;
      kept.insert(kept.end(), pending.begin(), pending.end());
    }
    if (!reported.empty()) pending.clear();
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
  std::printf("  %-36s %8.1f us  floor %-24s %8.1f us  = %4.2f x (goal <= %.1f x) %s", name.c_str(), t->second,
              floorName.c_str(), f->second, ratio, goal, ratio <= goal ? "met" : "NOT MET");
  if (const auto beside = reporter.transforms.find(name); beside != reporter.transforms.end())
    std::printf("; transform beside it %5.1f us", beside->second.MedianUs());
  std::printf("\n");
}

// One run against the transform timed beside it, next to its goal: `goal` transforms past
// `baseUs` (a wait the line holds by design).
inline void PrintAgainstTransform(const RatioReporter& reporter, const std::string& name, double goal,
                                  double baseUs = 0) {
  const auto t = reporter.us.find(name);
  const auto f = reporter.transforms.find(name);
  if (t == reporter.us.end() || f == reporter.transforms.end() || t->second <= 0) return;
  const double transform = f->second.MedianUs();
  if (transform <= 0) return;
  const double ratio = (t->second - baseUs) / transform;
  const std::string base = baseUs > 0 ? std::to_string(int(std::lround(baseUs / 1000))) + " ms + " : "";
  std::printf("  %-36s %8.1f us  transform beside it %6.1f us (median of %2zu)  = %s%.2f x (goal <= %s%.1f x) %s\n",
              name.c_str(), t->second, transform, f->second.us.size(), base.c_str(), ratio, base.c_str(), goal,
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
  PlainTransform plain(input);
  for (auto _ : state) plain.Run(transforms);
  state.counters["points"] = plain.Points();
}

}  // namespace bench
