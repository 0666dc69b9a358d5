// The lab engine's hot paths on a simulated loudspeaker in a room (1 s at 48 kHz): a new
// IR through all five stages, the correction stage alone per kind, a target drag step,
// the raw-IR conversion against one plain FFTW transform of its length, verify, and stage E
// after a new correction range (its new weights factor the FIR's system again). The
// correction stage also runs on one thread (BM_StageE/kind/1): what the helper pool of
// the IIR fit and the correction stage brings on this machine. Then the drags users make,
// step by step, on the demo's room, on one of a few strong modes and on the demo's room as
// measured through the simulated card (BM_Drags).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "drags.h"
#include "first_settings.h"
#include "room_ir.h"
#include "platform/audio/room_table.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_engine.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/audio/sweep.h"
#include "platform/numeric/memory.h"

namespace {

using audio::Vec;

using bench::DragKind;
using bench::DragRoom;
using bench::DragSteps;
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
  const bench::TransformAround beside;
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
  const bench::TransformAround beside;
  for (auto _ : state) e->SetImpulseResponse(Data().f, Data().m, Data().ph);
  state.counters["snapshot_MB"] = double(e->Results().Bytes()) / (1 << 20);
  state.counters["bins"] = double(e->Results().AeqFreqLin.size());
}

// Second argument: the threads of the correction (0 = one a core).
void BM_StageE(benchmark::State& state) {
  auto e = Engine(int(state.range(0)));
  audio::AeqParamFir fir;
  audio::SetCorrectionThreads(int(state.range(1)));
  const bench::TransformAround beside;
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
  const bench::TransformAround beside;
  for (auto _ : state) {
    c.MinFreq = (i++ % 2) ? 30 : 40;
    e->CorrMagnChanged(c);
  }
}

void BM_TargetDragStep(benchmark::State& state) {
  auto e = Engine(0);
  audio::AeqParamTarget t;
  int i = 0;
  const bench::TransformAround beside;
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
  const bench::TransformAround beside;
  for (auto _ : state) {
    t.TargetLevel = (i++ % 10) * 0.5;
    e->TargetChanged(t);
  }
}
void BM_SettingsMaxBoost(benchmark::State& state) {
  auto e = SettingsEngine(state.range(0));
  const double boost = SettingsOf(state.range(0)).MaxBoost;
  int i = 0;
  const bench::TransformAround beside;
  for (auto _ : state) e->setMaxBoost(i++ % 2 ? boost : boost - 2);
}

// The drags users make, step by step: a 1 kHz target bell from 0 to +15 dB and back in
// 1 dB steps, and Max Boost from 20 to 1 and back, for each kind at both settings, on the
// demo's room and on a room of a few strong modes. Each step's time against one plain
// transform, timed beside the drag on the same clock (before it, every few steps and after
// it). Argument 0: real time on the pool (the goal); 1: the CPU time of one thread doing all
// of it, which the load of a shared machine moves least. AEQ_BENCH_DRAGS picks lines by a
// part of their name.
struct DragLine {
  std::string name;
  double worst = 0, median = 0;  // in transforms
  double transformUs = 0;        // the transform beside the drag, the median of its samples
  int transformSamples = 0;
  // The corrected room's deviation from the target over the correction range at the drag's
  // end, and with the same settings computed afresh.
  double endDeviation = 0, freshDeviation = 0;
  // The FIR designs the steps asked for: their work, which no load of the machine moves.
  int firDesigns = 0;
  // The level box's clicks, whose answer has a goal of its own: painted within 50 ms.
  bool levelBox = false;
};

std::vector<DragLine>& DragLines(std::int64_t mode) {
  static std::vector<DragLine> lines[2];
  return lines[mode];
}

// The steps between two samples of the transform beside a drag: a drag of 30 steps has four.
constexpr int kStepsPerTransformSample = 10;

// One drag, step by step, on the clock of `cpu`; `print` shows its steps in order. The target
// dragged back after a rest at +15 dB, on the room a user meets first: the run at rest starts
// afresh, and the steps back go on from where it ended. And the lab's own mouse drags, there
// too, and its first drag after the page's run.
DragLine RunDrag(const DragRoom& room, int set, DragKind kind, int drag, const DragSteps& values, bool cpu,
                 bool print) {
  audio::AeqParamSet p = bench::DragSettings(set, kind, drag);
  std::unique_ptr<audio::AeqEngine> engine = bench::StartDragEngine(p, room);
  Vec steps;  // microseconds
  bench::TransformSamples transform;
  transform.Take(cpu);
  int designs = -engine->FirDesignsAsked();
  for (double v : values.Of(drag)) {
    // Untimed: the run at rest is no step of the drag, nor is the transform beside it.
    if (bench::RestsBefore(drag, p, v)) {
      designs += engine->FirDesignsAsked();
      engine = bench::StartDragEngine(p, room);
      designs -= engine->FirDesignsAsked();
    }
    if (!steps.empty() && steps.size() % kStepsPerTransformSample == 0) transform.Take(cpu);
    const double t0 = bench::NowUs(cpu);
    bench::DragStep(*engine, p, drag, v);
    steps.push_back(bench::NowUs(cpu) - t0);
  }
  transform.Take(cpu);
  DragLine line;
  line.name = bench::DragName(drag, kind, set, room);
  line.levelBox = drag == bench::kLevelDrag;
  line.transformUs = transform.MedianUs();
  line.transformSamples = int(transform.us.size());
  for (double& x : steps) x /= line.transformUs;
  if (print) {  // the steps in order, to see which one costs
    std::printf("%s:", line.name.c_str());
    for (double x : steps) std::printf(" %.0f", x);
    std::printf("\n");
  }
  std::sort(steps.begin(), steps.end());
  line.worst = steps.back();
  line.median = steps[steps.size() / 2];
  line.endDeviation = bench::DeviationOf(engine->Results());
  line.firDesigns = designs + engine->FirDesignsAsked();
  line.freshDeviation = bench::FreshDeviation(p, drag, values, room);
  return line;
}

void BM_Drags(benchmark::State& state) {
  const std::vector<DragRoom> rooms = bench::DragRooms();
  if (rooms.empty()) {
    state.SkipWithError("the simulated card measured nothing");
    return;
  }
  const DragSteps values = bench::MakeDragSteps();
  const bool cpu = state.range(0) == 1;
  audio::SetCorrectionThreads(cpu ? 1 : 0);
  // AEQ_BENCH_DRAGS: only the lines whose name holds it (one drag looked at closely).
  const char* only = std::getenv("AEQ_BENCH_DRAGS");
  for (auto _ : state) {
    DragLines(state.range(0)).clear();
    for (const DragRoom& room : rooms)
      for (int set : {0, 1})
        for (DragKind kind : bench::kDragKinds)
          for (int drag : bench::kDrags) {
            if (!bench::DragRuns(drag, set, rooms, room)) continue;
            if (only && bench::DragName(drag, kind, set, room).find(only) == std::string::npos) continue;
            DragLines(state.range(0)).push_back(RunDrag(room, set, kind, drag, values, cpu, only != nullptr));
          }
  }
  audio::SetCorrectionThreads(0);
}

void BM_VerifyEngine(benchmark::State& state) {
  auto e = Engine(0);
  audio::AeqParamIrWindow w = e->Results().IrWindowResult;
  audio::AeqParamSmoothing sm, sp;
  Vec v[12];
  const bench::TransformAround beside;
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
BENCHMARK(BM_Drags)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  numeric::KeepComputingMemory();  // as the lab starts
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintAgainstFloor(reporter, "BM_PlainFftw65536", "one plain FFTW transform of 65536 points", 32);
  // The goals as multiples of the transform timed beside each line (203 us on an idle
  // machine): a new IR <= 20 ms (100x), stage E and a drag step <= 8 ms (39x), verify <= 5 ms
  // (25x).
  std::printf("\nGoals:\n");
  for (const char* kind : {"0", "1", "2"}) {
    bench::PrintAgainstTransform(reporter, std::string("BM_NewIr_AtoE/") + kind, 100);
    bench::PrintAgainstTransform(reporter, std::string("BM_StageE/") + kind + "/0", 39);
  }
  bench::PrintAgainstTransform(reporter, "BM_NewIr_LongestWindow", 100);
  bench::PrintAgainstTransform(reporter, "BM_TargetDragStep", 39);
  for (const char* set : {"0", "1"}) {
    bench::PrintAgainstTransform(reporter, std::string("BM_SettingsDragStep/") + set, 39);
    bench::PrintAgainstTransform(reporter, std::string("BM_SettingsMaxBoost/") + set, 39);
  }
  bench::PrintAgainstTransform(reporter, "BM_VerifyEngine", 25);
  // The drags: every step within 80 transforms, half of them within 40; then the same work
  // on one thread in CPU time, for comparison only.
  for (const DragLine& d : DragLines(0))
    if (!d.levelBox)
      std::printf("  %-62s worst %6.1f x, median %5.1f x (goal <= 80 x, <= 40 x) %s; transform beside it %5.1f us "
                "(median of %2d); deviation at the end %.2f dB, afresh %.2f dB; %d FIR designs\n",
                d.name.c_str(), d.worst, d.median, d.worst <= 80 && d.median <= 40 ? "met" : "NOT MET", d.transformUs,
                d.transformSamples, d.endDeviation, d.freshDeviation, d.firDesigns);
  // A click of the level box painted within 50 ms, 246 transforms: the engine's step alone
  // already counts against it.
  for (const DragLine& d : DragLines(0))
    if (d.levelBox)
      std::printf("  %-62s worst %6.1f x, median %5.1f x (goal: the engine's step <= the paint's 246 x) %s; transform "
                  "beside it %5.1f us (median of %2d); %d FIR designs\n",
                  d.name.c_str(), d.worst, d.median, d.worst <= 246 ? "met" : "NOT MET", d.transformUs,
                  d.transformSamples, d.firDesigns);
  if (!DragLines(1).empty()) std::printf("\nThe drags on one thread, CPU time against one transform's:\n");
  for (const DragLine& d : DragLines(1))
    std::printf("  %-62s worst %6.1f x, median %5.1f x; transform beside it %5.1f us (median of %2d); deviation at "
                "the end %.2f dB, afresh %.2f dB; %d FIR designs\n",
                d.name.c_str(), d.worst, d.median, d.transformUs, d.transformSamples, d.endDeviation,
                d.freshDeviation, d.firDesigns);
  if (reporter.us.count("BM_NewIr_LongestWindow")) {
    const double mb = double(LongestWindowEngine()->Results().Bytes()) / (1 << 20);
    std::printf("  %-36s %8.2f MB (goal <= 8.0 MB) %s\n", "snapshot of the longest window", mb,
                mb <= 8.0 ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
