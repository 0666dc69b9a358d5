// The lab engine's hot paths on a simulated loudspeaker in a room (1 s at 48 kHz): a new
// IR through all five stages, the correction stage alone per kind, a target drag step,
// the raw-IR conversion against one plain FFTW transform of its length, verify, and stage E
// after a new correction range (its new weights factor the FIR's system again). The
// correction stage also runs on one thread (BM_StageE/kind/1): what the helper pool of
// the IIR fit and the correction stage brings on this machine.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "first_settings.h"
#include "room_ir.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_engine.h"

namespace {

using audio::Vec;

using bench::RoomIr;

struct Fixture {
  Vec raw = RoomIr();
  Vec f, m, ph;
  Fixture() { audio::AeqEngine::ConvertRawIr(raw, f, m, ph, 48000); }
};
Fixture& Data() {
  static Fixture d;
  return d;
}

std::unique_ptr<audio::AeqEngine> Engine(int kind) {
  auto e = std::make_unique<audio::AeqEngine>();
  e->setSynchronousForTests(true);
  audio::AeqParamSet p;
  p.CorrectionKind = kind;
  e->SetParameters(p);
  e->SetImpulseResponse(Data().f, Data().m, Data().ph);
  return e;
}

void BM_PlainFftw65536(benchmark::State& state) { bench::RunPlainFftw(state, Vec(65536, 0.5), 1); }

void BM_ConvertRawIr_1s(benchmark::State& state) {
  Vec f, m, ph;
  for (auto _ : state) {
    audio::AeqEngine::ConvertRawIr(Data().raw, f, m, ph, 48000);
    benchmark::DoNotOptimize(m.data());
  }
  state.counters["samples"] = double(Data().raw.size());
  state.counters["points"] = double(f.size());
}

void BM_NewIr_AtoE(benchmark::State& state) {
  auto e = Engine(int(state.range(0)));
  for (auto _ : state) e->SetImpulseResponse(Data().f, Data().m, Data().ph);
  state.counters["kind"] = double(state.range(0));
  state.counters["snapshot_MB"] = double(e->Results().Bytes()) / (1 << 20);
  state.counters["bins"] = double(e->Results().AeqFreqLin.size());
}

// The longest window the editor allows: the cut spectra then take 65536 points.
std::unique_ptr<audio::AeqEngine> LongestWindowEngine() {
  auto e = Engine(0);
  audio::AeqParamIrWindow w;
  w.AutoWindow = false;
  w.CutStartMode0 = -0.1;
  w.CutStopMode0 = 0.5;
  e->IrWindowChanged(w);
  return e;
}

void BM_NewIr_LongestWindow(benchmark::State& state) {
  auto e = LongestWindowEngine();
  for (auto _ : state) e->SetImpulseResponse(Data().f, Data().m, Data().ph);
  state.counters["snapshot_MB"] = double(e->Results().Bytes()) / (1 << 20);
  state.counters["bins"] = double(e->Results().AeqFreqLin.size());
}

// Second argument: the threads of the correction (0 = one a core).
void BM_StageE(benchmark::State& state) {
  auto e = Engine(int(state.range(0)));
  audio::AeqParamFir fir;
  audio::SetCorrectionThreads(int(state.range(1)));
  for (auto _ : state) e->FirChanged(fir);
  state.counters["kind"] = double(state.range(0));
  state.counters["taps"] = fir.Taps;
  state.counters["threads"] = audio::CorrectionThreads();
  audio::SetCorrectionThreads(0);
}

// A new correction range: new weights, so the FIR's normal matrix is made again.
void BM_StageE_NewRange(benchmark::State& state) {
  auto e = Engine(0);
  audio::AeqParamCorrection c = e->Results().MagnCorrResult;
  c.AutoRange = false;
  c.MaxFreq = 16000;
  int i = 0;
  for (auto _ : state) {
    c.MinFreq = (i++ % 2) ? 30 : 40;
    e->CorrMagnChanged(c);
  }
}

void BM_TargetDragStep(benchmark::State& state) {
  auto e = Engine(0);
  audio::AeqParamTarget t;
  int i = 0;
  for (auto _ : state) {
    t.TargetLevel = (i++ % 10) * 0.5;
    e->TargetChanged(t);
  }
}

// Argument: 0 the first settings, 1 Max Boost 6 with 1/3-octave smoothing.
audio::AeqParamSet SettingsOf(std::int64_t set) {
  return set == 0 ? bench::FirstSettings() : bench::Boost6SmoothedSettings();
}
std::unique_ptr<audio::AeqEngine> SettingsEngine(std::int64_t set) {
  auto e = std::make_unique<audio::AeqEngine>();
  e->setSynchronousForTests(true);
  e->SetParameters(SettingsOf(set));
  e->SetImpulseResponse(Data().f, Data().m, Data().ph);
  return e;
}

// At each set of settings: a target drag step, and a Max Boost click (down and up in turn).
void BM_SettingsDragStep(benchmark::State& state) {
  auto e = SettingsEngine(state.range(0));
  audio::AeqParamTarget t = SettingsOf(state.range(0)).Target;
  int i = 0;
  for (auto _ : state) {
    t.TargetLevel = (i++ % 10) * 0.5;
    e->TargetChanged(t);
  }
}
void BM_SettingsMaxBoost(benchmark::State& state) {
  auto e = SettingsEngine(state.range(0));
  const double boost = SettingsOf(state.range(0)).MaxBoost;
  int i = 0;
  for (auto _ : state) e->setMaxBoost(i++ % 2 ? boost : boost - 2);
}

void BM_VerifyEngine(benchmark::State& state) {
  auto e = Engine(0);
  audio::AeqParamIrWindow w = e->Results().IrWindowResult;
  audio::AeqParamSmoothing sm, sp;
  Vec v[12];
  for (auto _ : state)
    audio::AeqEngine::VerifyEngine(Data().raw, 0, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                   v[9], v[10], v[11], 48000);
  state.counters["cut_samples"] = double(v[0].size());
}

// The fastest of three runs counts: the one least disturbed on a shared machine.
constexpr int kRepetitions = 3;
BENCHMARK(BM_PlainFftw65536)->Repetitions(kRepetitions);
BENCHMARK(BM_ConvertRawIr_1s)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_NewIr_AtoE)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_NewIr_LongestWindow)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_StageE)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_StageE_NewRange)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_TargetDragStep)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_SettingsDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_SettingsMaxBoost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_VerifyEngine)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintAgainstFloor(reporter, "BM_PlainFftw65536", "one plain FFTW transform of 65536 points", 32);
  // The goals as multiples of the transform (203 us on an idle machine): a new IR
  // <= 20 ms (100x), stage E and a drag step <= 8 ms (39x), verify <= 5 ms (25x).
  std::printf("\nGoals:\n");
  for (const char* kind : {"0", "1", "2"}) {
    bench::PrintRatio(reporter, std::string("BM_NewIr_AtoE/") + kind, "BM_PlainFftw65536", 100);
    bench::PrintRatio(reporter, std::string("BM_StageE/") + kind + "/0", "BM_PlainFftw65536", 39);
  }
  bench::PrintRatio(reporter, "BM_NewIr_LongestWindow", "BM_PlainFftw65536", 100);
  bench::PrintRatio(reporter, "BM_TargetDragStep", "BM_PlainFftw65536", 39);
  for (const char* set : {"0", "1"}) {
    bench::PrintRatio(reporter, std::string("BM_SettingsDragStep/") + set, "BM_PlainFftw65536", 39);
    bench::PrintRatio(reporter, std::string("BM_SettingsMaxBoost/") + set, "BM_PlainFftw65536", 39);
  }
  bench::PrintRatio(reporter, "BM_VerifyEngine", "BM_PlainFftw65536", 25);
  if (reporter.us.count("BM_NewIr_LongestWindow")) {
    const double mb = double(LongestWindowEngine()->Results().Bytes()) / (1 << 20);
    std::printf("  %-36s %8.2f MB (goal <= 8.0 MB) %s\n", "snapshot of the longest window", mb,
                mb <= 8.0 ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
