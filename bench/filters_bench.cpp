// The response engine against a plain reference that evaluates H(e^jw) of every section
// directly with std::complex at each grid point: one band's curves, the sum of a full
// output channel, a band drag (band + sum) and a whole-device recompute (every band's
// and side's curves, then every channel's sum).

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "filters/band_response.h"
#include "filters/biquad.h"
#include "filters/channel_sum.h"
#include "filters/device_recompute.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "tables/value_tables.h"
#include "link/plugin/curves.h"
#include "link/plugin/state.h"

#include "bench_support.h"
#include "direct_reference.h"

namespace {

// Each timing is the fastest of a few runs (see bench::RatioReporter).
constexpr int kRepetitions = 5;

constexpr std::int16_t kSlot = 1;
constexpr int kOut = 6;
using Complex = std::complex<double>;

// ---- a device with every band and side in use ----

void SetBand(int ch, int band, int type, int freq, int qCode, int gainCode) {
  ProgramRecord& r = ProgramTable[kSlot];
  if (ch < 4) {
    r.InpPeqType(ch, band) = std::uint8_t(type);
    r.InpPeqFreqHigh(ch, band) = std::uint8_t(freq >> 8);
    r.InpPeqFreqLow(ch, band) = std::uint8_t(freq & 255);
    r.InpPeqQ(ch, band) = std::uint8_t(qCode);
    r.InpPeqGain(ch, band) = std::uint8_t(gainCode);
  } else {
    const int o = ch - 4;
    r.OutPeqType(o, band) = std::uint8_t(type);
    r.OutPeqFreqHigh(o, band) = std::uint8_t(freq >> 8);
    r.OutPeqFreqLow(o, band) = std::uint8_t(freq & 255);
    r.OutPeqQ(o, band) = std::uint8_t(qCode);
    r.OutPeqGain(o, band) = std::uint8_t(gainCode);
  }
}

// Slope codes of the 16 sides: BW, LR and BS cascades of 1 to 4 sections, and NXF.
constexpr int kSlopes[16] = {7, 12, 11, 9, 6, 10, 8, 5, 12, 7, 17, 19, 2, 4, 3, 11};

void BuildDevice() {
  ResetImageState();
  ResetDeviceTable();
  ResetFilterState();
  DeviceTable[kSlot].InUse = -1;
  DeviceTable[kSlot].ModelType = 9;
  ProgramRecord& r = ProgramTable[kSlot];
  const int types[] = {0, 0, 0, 1, 2, 4, 5, 0, 3, 6, 0, 13, 14, 9, 12, 0};
  for (int ch = 0; ch < 4; ++ch) {
    r.InpGainHigh(ch) = 600 >> 8;
    r.InpGainLow(ch) = 600 & 255;
    for (int b = 0; b < 31; ++b)
      SetBand(ch, b, types[(b + ch) % 16], 25 + b * 600, 20 + b, b % 2 ? 40 : 22);
  }
  for (int o = 0; o < 8; ++o) {
    r.OutGainHigh(o) = 600 >> 8;
    r.OutGainLow(o) = 600 & 255;
    for (int b = 0; b < 8; ++b) SetBand(4 + o, b, types[(b + o) % 16], 40 + b * 2300, 30, 24 + b);
    r.OutXoverMode(o) = 0;
    r.OutHpSlope(o) = std::uint8_t(kSlopes[o * 2]);
    r.OutLpSlope(o) = std::uint8_t(kSlopes[o * 2 + 1]);
    r.OutHpFreqHigh(o) = 0;
    r.OutHpFreqLow(o) = 80;
    r.OutLpFreqHigh(o) = 3000 >> 8;
    r.OutLpFreqLow(o) = 3000 & 255;
  }
}

// ---- the plain reference (tests/filters/direct_reference.h) ----

using direct_ref::Stage;

std::vector<Stage> ChannelStages(int ch) {
  std::vector<Stage> stages;
  for (int b = 0; b < (ch < 4 ? 31 : 8); ++b)
    stages.push_back(direct_ref::BandStage(kSlot, std::int16_t(ch), std::int16_t(b)));
  if (ch >= 4)
    for (std::int16_t side : {0, 1}) stages.push_back(direct_ref::SideStage(kSlot, std::int16_t(ch), side));
  return stages;
}

inline Complex StageResponse(const Stage& s, Complex z1) {
  if (s.flat) return 1.0;
  if (s.nxf) {
    const Complex a1 = (s.a.b0 + z1) / (1.0 + s.a.b0 * z1), a2 = direct_ref::Direct(s.b, z1);
    return s.side == 1 ? (a1 + a2) * (a1 + a2) / 16.0 : -(a1 - a2) * (a1 - a2) / 16.0;
  }
  Complex h = 1.0;
  for (const BiquadRecord& r : s.cascade) h *= direct_ref::Direct(r, z1);
  return h;
}

// A channel's trace straight from all of its sections, point by point.
void ReferenceChannel(int ch, std::vector<float>& mag, std::vector<float>& phase) {
  const std::vector<Stage> stages = ChannelStages(ch);
  for (int i = 0; i < GridPoints; ++i) {
    const Complex z1 = direct_ref::UnitDelay(i);
    Complex h = 1.0;
    for (const Stage& s : stages) h *= StageResponse(s, z1);
    mag[std::size_t(i)] = float(20 * std::log10(std::abs(h)));
    phase[std::size_t(i)] = float(std::arg(h) * 180 / M_PI);
  }
}

// The whole device as the engine leaves it: every band's and side's curves, then every
// channel's trace summed from them (dB and radians added, the phase folded to degrees).
struct ReferenceDevice {
  std::vector<double> mag, phase;
  std::vector<float> sumMag, sumPhase;

  ReferenceDevice() : sumMag(GridPoints), sumPhase(GridPoints) {}

  void Run() {
    for (int ch = 0; ch < 12; ++ch) {
      std::fill(sumMag.begin(), sumMag.end(), 0.0f);
      std::fill(sumPhase.begin(), sumPhase.end(), 0.0f);
      for (const Stage& s : ChannelStages(ch)) {
        if (s.flat) continue;
        direct_ref::Curves(s, mag, phase);
        for (int i = 0; i < GridPoints; ++i) {
          sumMag[std::size_t(i)] += float(mag[std::size_t(i)]);
          sumPhase[std::size_t(i)] += float(phase[std::size_t(i)]);
        }
      }
      for (float& p : sumPhase) p = float(std::remainder(double(p), 2 * M_PI) * 180 / M_PI);
    }
  }
};

int CountSections() {
  int n = 0;
  for (int ch = 0; ch < 12; ++ch)
    for (const Stage& s : ChannelStages(ch)) n += s.flat ? 0 : (s.nxf ? 2 : int(s.cascade.size()));
  return n;
}

// ---- benchmarks ----

void BM_Band_Engine(benchmark::State& state) {
  BuildDevice();
  for (auto _ : state) {
    CalcBandResponse(kSlot, 0, 0);
    benchmark::ClobberMemory();
  }
  state.counters["points"] = GridPoints;
}

void BM_Band_Reference(benchmark::State& state) {
  BuildDevice();
  const Stage band = direct_ref::BandStage(kSlot, 0, 0);
  std::vector<double> mag, phase;
  std::vector<float> m(GridPoints), p(GridPoints);
  for (auto _ : state) {
    direct_ref::Curves(band, mag, phase);
    for (int i = 0; i < GridPoints; ++i) {
      m[std::size_t(i)] = float(mag[std::size_t(i)]);
      p[std::size_t(i)] = float(phase[std::size_t(i)]);
    }
    benchmark::DoNotOptimize(m.data());
  }
  state.counters["points"] = GridPoints;
}

void BM_OutputSum_Engine(benchmark::State& state) {
  BuildDevice();
  for (int b = 0; b < 8; ++b) CalcBandResponse(kSlot, kOut, std::int16_t(b));
  CalcXoverResponse(kSlot, kOut, 0);
  CalcXoverResponse(kSlot, kOut, 1);
  for (auto _ : state) {
    SumChannelResponse(kSlot, kOut);
    benchmark::ClobberMemory();
  }
  state.counters["curves"] = 10;
}

void BM_OutputSum_Reference(benchmark::State& state) {
  BuildDevice();
  std::vector<float> mag(GridPoints), phase(GridPoints);
  for (auto _ : state) {
    ReferenceChannel(kOut, mag, phase);
    benchmark::DoNotOptimize(mag.data());
  }
}

// One step of a band drag on an input with 31 bands: the band, then the channel's sum
// (the reference evaluates the channel's sections afresh: it keeps no curves).
void BM_Drag_Engine(benchmark::State& state) {
  BuildDevice();
  for (int b = 0; b < 31; ++b) CalcBandResponse(kSlot, 0, std::int16_t(b));
  int step = 0;
  for (auto _ : state) {
    SetBand(0, 5, 0, 1000 + (step++ % 50) * 20, 30, 44);
    CalcBandResponse(kSlot, 0, 5);
    SumChannelResponse(kSlot, 0);
    benchmark::ClobberMemory();
  }
}

void BM_Drag_Reference(benchmark::State& state) {
  BuildDevice();
  std::vector<float> mag(GridPoints), phase(GridPoints);
  int step = 0;
  for (auto _ : state) {
    SetBand(0, 5, 0, 1000 + (step++ % 50) * 20, 30, 44);
    ReferenceChannel(0, mag, phase);
    benchmark::DoNotOptimize(mag.data());
  }
}

// The recompute of a program recall or a read-all, on every core the process may use
// and on one thread.
void DeviceEngine(benchmark::State& state, int threads) {
  BuildDevice();
  filters::SetRecomputeThreads(threads);
  for (auto _ : state) {
    RecomputeDeviceResponses(kSlot);
    benchmark::ClobberMemory();
  }
  state.counters["sections"] = CountSections();
  state.counters["threads"] = filters::RecomputeThreads();
  filters::SetRecomputeThreads(0);
}
void BM_Device_Engine(benchmark::State& state) { DeviceEngine(state, 0); }
void BM_Device_Engine1T(benchmark::State& state) { DeviceEngine(state, 1); }

void BM_Device_Reference(benchmark::State& state) {
  BuildDevice();
  ReferenceDevice device;
  for (auto _ : state) {
    device.Run();
    benchmark::DoNotOptimize(device.sumMag.data());
  }
  state.counters["sections"] = CountSections();
}

BENCHMARK(BM_Band_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Band_Reference)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_OutputSum_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_OutputSum_Reference)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Drag_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Drag_Reference)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Device_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_Device_Engine1T)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Device_Reference)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Bytes of the curve arrays a slot holds, over every per-slot bank of the engine and
// the plug-in.
std::size_t SlotCurveBytes(std::int16_t slot, int* curves) {
  std::size_t bytes = 0;
  *curves = 0;
  for (const CurveBank* b :
       {&BandCurveMagnitude, &BandCurvePhase, &CurveBankMagnitude, &CurveBankPhase,
        &XoverProtoMagnitude, &XoverProtoPhase, &FirCurveMagnitude, &FirCurvePhase,
        &ChannelCurveMagnitude, &ChannelCurvePhase, &PeqTraceMagnitude, &PeqTracePhase,
        &TargetTraceMagnitude, &TargetTracePhase, &ExtIrMagnitude, &ExtIrPhase,
        &AppFirCurveMagnitude, &AppFirCurvePhase, &AppFirPairCurveMagnitude, &AppFirPairCurvePhase})
    for (int e = 0; e < b->Entries(); ++e)
      if (b->Allocated(slot, e)) {
        bytes += std::size_t(b->Points()) * sizeof(float);
        ++*curves;
      }
  return bytes;
}

// A connected slot with every curve computed (the recompute, the 48 kHz prototypes, the
// channel FIRs and the plug-in FIR written) next to an idle slot.
void PrintMemory() {
  BuildDevice();
  if (FreqGrid.empty()) BuildDisplayGrids();
  RecomputeDeviceResponses(kSlot);
  int curves = 0;
  const std::size_t recompute = SlotCurveBytes(kSlot, &curves);
  std::printf("\nMemory: slot %d after a whole-device recompute: %zu bytes in %d curves\n", kSlot,
              recompute, curves);
  for (std::int16_t ch = 4; ch < 12; ++ch)
    for (std::int16_t side : {0, 1}) CalcXoverResponse48k(kSlot, ch, side);
  for (int ch = 0; ch < 12; ++ch) {
    FirCurveMagnitude.Write(kSlot, ch);
    FirCurvePhase.Write(kSlot, ch);
  }
  ProgramTable[kSlot].AppKind() = AppKindFir;
  CalcAppFirCurves(kSlot);
  const std::size_t all = SlotCurveBytes(kSlot, &curves);
  std::printf("        every curve computed: %zu bytes (%.1f MB) in %d curves\n", all, all / 1e6, curves);
  const std::size_t idle = SlotCurveBytes(kSlot + 1, &curves);
  std::printf("        idle slot %d: %zu bytes in %d curves (goal: none)  %s\n", kSlot + 1, idle, curves,
              idle == 0 ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto us = [&](const std::string& name) {
    const auto it = reporter.us.find("BM_" + name);
    return it == reporter.us.end() ? -1.0 : it->second;
  };
  std::printf("\nReference (direct std::complex per point) / engine, %d cores available:\n",
              filters::RecomputeThreads());
  // Each figure beside its goal: a ratio to the reference of the same run, and for the
  // drag and the whole device a time as well (the goals in time hold on an idle 8-core
  // machine).
  auto line = [&](const char* label, const std::string& engine, const std::string& reference,
                  double ratioGoal, double msGoal) {
    const double e = us(engine), r = us(reference);
    if (e <= 0 || r <= 0) return;
    const bool ratioMet = r / e >= ratioGoal, timeMet = msGoal <= 0 || e / 1000 <= msGoal;
    std::printf("  %-26s engine %9.1f us  reference %9.1f us  ratio %6.2f x (goal >= %4.1f x)", label,
                e, r, r / e, ratioGoal);
    if (msGoal > 0) std::printf("  %.3f ms (goal <= %.2f ms)", e / 1000, msGoal);
    std::printf(" %s\n", ratioMet && timeMet ? "met" : "NOT MET");
  };
  line("one band", "Band_Engine", "Band_Reference", 25, 0);
  line("output channel sum", "OutputSum_Engine", "OutputSum_Reference", 1, 0);
  line("band drag step", "Drag_Engine", "Drag_Reference", 1, 0.15);
  line("whole device, all cores", "Device_Engine/real_time", "Device_Reference", 15, 3);
  line("whole device, one thread", "Device_Engine1T", "Device_Reference", 5, 10);
  if (filters::RecomputeThreads() < 8)
    std::printf("  (fewer than 8 cores here: the all-cores time goal is for 8)\n");
  PrintMemory();
  benchmark::Shutdown();
  return 0;
}
