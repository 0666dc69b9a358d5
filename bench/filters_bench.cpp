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
#include "filters/state.h"
#include "filters/xover_response.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "tables/value_tables.h"

#include "bench_support.h"

namespace {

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

// ---- the plain reference ----

// The sections of a band as the device's program describes them (flat bands: none).
std::vector<BiquadRecord> BandSections(int ch, int band) {
  FilterParams p = ReadBandParams(kSlot, std::int16_t(ch), std::int16_t(band));
  if (p.Bypass || (p.Type <= 6 && p.Gain == 0)) return {};
  switch (p.Type) {
    case 0: return {DesignBell(p.Frequency, p.Q, p.Gain)};
    case 1: case 2: case 3: case 4: case 5: case 6:
      return {DesignShelving(p.Type, p.Frequency, p.Q, p.Gain)};
    case 9: return {DesignLowHighPass(2, 1, p.Frequency, p.Q)};
    case 12: return {DesignLowHighPass(2, 0, p.Frequency, p.Q)};
    case 13: case 14: return {DesignBandPassNotch(p.Type, p.Frequency, p.Q, p.Gain)};
    default: return {};
  }
}

struct SideRef {
  std::vector<BiquadRecord> cascade;
  bool nxf = false;
  BiquadRecord a, b;
  int side = 0;
};

SideRef SideSections(int ch, int side) {
  const FilterParams p = ReadXoverParams(kSlot, std::int16_t(ch), std::int16_t(side));
  const double f = p.Frequency;
  auto s1 = [&] { return DesignLowHighPass(1, std::int16_t(side), f, 1.0); };
  auto s2 = [&](double q) { return DesignLowHighPass(2, std::int16_t(side), f, q); };
  SideRef r;
  r.side = side;
  switch (p.Type) {
    case 2: r.cascade = {s2(0.707)}; break;
    case 3: r.cascade = {s1(), s1()}; break;
    case 4: r.cascade = {s2(0.48)}; break;
    case 5: r.cascade = {s1(), s2(1.0)}; break;
    case 6: r.cascade = {s2(0.54), s2(1.3)}; break;
    case 7: r.cascade = {s2(0.707), s2(0.707)}; break;
    case 8: r.cascade = {s2(0.54), s2(0.806)}; break;
    case 9: r.cascade = {s2(0.518), s2(0.7), s2(1.932)}; break;
    case 10: r.cascade = {s2(0.54), s2(0.707), s2(1.3)}; break;
    case 11: r.cascade = {s2(0.51), s2(0.6), s2(0.9), s2(2.583)}; break;
    case 12: r.cascade = {s2(0.54), s2(0.54), s2(1.3), s2(1.3)}; break;
    default:
      if (p.Type >= 15 && p.Type <= 22) {
        r.nxf = true;
        r.a = DesignAllPass(1, f, 1.0);
        r.b = DesignAllPass(2, f, NxfXoverFactors[std::size_t(p.Type - 15)]);
      }
      break;
  }
  return r;
}

inline Complex Direct(const BiquadRecord& r, Complex z1) {
  return (r.b0 + r.b1 * z1 + r.b2 * z1 * z1) / (1.0 - r.a1 * z1 - r.a2 * z1 * z1);
}

inline Complex DirectSide(const SideRef& s, Complex z1) {
  if (!s.nxf) {
    Complex h = 1.0;
    for (const BiquadRecord& r : s.cascade) h *= Direct(r, z1);
    return h;
  }
  const Complex a1 = (s.a.b0 + z1) / (1.0 + s.a.b0 * z1), a2 = Direct(s.b, z1);
  return s.side == 1 ? (a1 + a2) * (a1 + a2) / 16.0 : -(a1 - a2) * (a1 - a2) / 16.0;
}

inline Complex UnitDelay(int i) { return std::polar(1.0, -2 * M_PI * i * GridStepHz / 96000.0); }

// A stage's curves (one band, or one crossover side), evaluated point by point, the phase
// unwrapped as the engine keeps it.
template <typename Response>
void ReferenceStage(Response h, std::vector<float>& mag, std::vector<float>& phase) {
  static std::vector<double> ph(GridPoints);
  for (int i = 0; i < GridPoints; ++i) {
    const Complex v = h(UnitDelay(i));
    mag[std::size_t(i)] = float(20 * std::log10(std::abs(v)));
    ph[std::size_t(i)] = std::arg(v);
  }
  fdUnwrapPhase(ph.data(), ph.data(), 0, GridPoints);
  for (int i = 0; i < GridPoints; ++i) phase[std::size_t(i)] = float(ph[std::size_t(i)]);
}

void ReferenceBand(const BiquadRecord& r, std::vector<float>& mag, std::vector<float>& phase) {
  ReferenceStage([&](Complex z1) { return Direct(r, z1); }, mag, phase);
}

// A channel's trace straight from all of its sections, point by point.
void ReferenceChannel(int ch, std::vector<float>& mag, std::vector<float>& phase) {
  std::vector<BiquadRecord> sections;
  const int bands = ch < 4 ? 31 : 8;
  for (int b = 0; b < bands; ++b)
    for (const BiquadRecord& r : BandSections(ch, b)) sections.push_back(r);
  std::vector<SideRef> sides;
  if (ch >= 4) sides = {SideSections(ch, 0), SideSections(ch, 1)};
  for (int i = 0; i < GridPoints; ++i) {
    const Complex z1 = UnitDelay(i);
    Complex h = 1.0;
    for (const BiquadRecord& r : sections) h *= Direct(r, z1);
    for (const SideRef& s : sides) h *= DirectSide(s, z1);
    mag[std::size_t(i)] = float(20 * std::log10(std::abs(h)));
    phase[std::size_t(i)] = float(std::arg(h) * 180 / M_PI);
  }
}

// The whole device as the engine leaves it: every band's and side's curves, then every
// channel's trace summed from them (dB and radians added, the phase folded to degrees).
struct ReferenceDevice {
  std::vector<std::vector<float>> mag, phase;  // 188 bands, then 16 sides
  std::vector<float> sumMag, sumPhase;
  std::vector<double> fold, folded;

  ReferenceDevice()
      : mag(204, std::vector<float>(GridPoints)), phase(204, std::vector<float>(GridPoints)),
        sumMag(GridPoints), sumPhase(GridPoints), fold(GridPoints), folded(GridPoints) {}

  void Run() {
    for (int ch = 0; ch < 12; ++ch) {
      const int bands = ch < 4 ? 31 : 8;
      const int first = ch < 4 ? ch * 31 : 124 + (ch - 4) * 8;
      std::fill(sumMag.begin(), sumMag.end(), 0.0f);
      std::fill(sumPhase.begin(), sumPhase.end(), 0.0f);
      auto add = [&](int k) {
        for (int i = 0; i < GridPoints; ++i) {
          sumMag[std::size_t(i)] += mag[std::size_t(k)][std::size_t(i)];
          sumPhase[std::size_t(i)] += phase[std::size_t(k)][std::size_t(i)];
        }
      };
      for (int b = 0; b < bands; ++b) {
        const std::vector<BiquadRecord> s = BandSections(ch, b);
        if (s.empty()) continue;
        ReferenceBand(s[0], mag[std::size_t(first + b)], phase[std::size_t(first + b)]);
        add(first + b);
      }
      if (ch >= 4)
        for (int side : {0, 1}) {
          const SideRef s = SideSections(ch, side);
          const int k = 188 + (ch - 4) * 2 + side;
          ReferenceStage([&](Complex z1) { return DirectSide(s, z1); }, mag[std::size_t(k)],
                         phase[std::size_t(k)]);
          add(k);
        }
      fold.assign(sumPhase.begin(), sumPhase.end());
      fdWrapPhase(fold.data(), folded.data(), GridPoints);
      for (int i = 0; i < GridPoints; ++i)
        sumPhase[std::size_t(i)] = float(folded[std::size_t(i)] * 180 / M_PI);
    }
  }
};

int CountSections() {
  int n = 0;
  for (int ch = 0; ch < 12; ++ch) {
    for (int b = 0; b < (ch < 4 ? 31 : 8); ++b) n += int(BandSections(ch, b).size());
    if (ch >= 4)
      for (int side : {0, 1}) {
        const SideRef s = SideSections(ch, side);
        n += s.nxf ? 2 : int(s.cascade.size());
      }
  }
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
  const BiquadRecord r = BandSections(0, 0).at(0);
  std::vector<float> mag(GridPoints), phase(GridPoints);
  for (auto _ : state) {
    ReferenceBand(r, mag, phase);
    benchmark::DoNotOptimize(mag.data());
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

void BM_Device_Engine(benchmark::State& state) {
  BuildDevice();
  for (auto _ : state) {
    for (std::int16_t ch = 0; ch < 12; ++ch) {
      for (std::int16_t b = 0; b < (ch < 4 ? 31 : 8); ++b) CalcBandResponse(kSlot, ch, b);
      if (ch >= 4) {
        CalcXoverResponse(kSlot, ch, 0);
        CalcXoverResponse(kSlot, ch, 1);
      }
      SumChannelResponse(kSlot, ch);
    }
    benchmark::ClobberMemory();
  }
  state.counters["sections"] = CountSections();
}

void BM_Device_Reference(benchmark::State& state) {
  BuildDevice();
  ReferenceDevice device;
  for (auto _ : state) {
    device.Run();
    benchmark::DoNotOptimize(device.sumMag.data());
  }
  state.counters["sections"] = CountSections();
}

BENCHMARK(BM_Band_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Band_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputSum_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputSum_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drag_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drag_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Device_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Device_Reference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nReference (direct std::complex per point) / engine:\n");
  for (const char* work : {"Band", "OutputSum", "Drag", "Device"}) {
    const auto e = reporter.us.find(std::string("BM_") + work + "_Engine");
    const auto r = reporter.us.find(std::string("BM_") + work + "_Reference");
    if (e == reporter.us.end() || r == reporter.us.end() || e->second <= 0) continue;
    std::printf("  %-10s engine %9.1f us  reference %9.1f us  ratio %5.2f x\n", work, e->second,
                r->second, r->second / e->second);
  }
  if (const auto d = reporter.us.find("BM_Drag_Engine"); d != reporter.us.end())
    std::printf("  band drag step (band + sum of a 31-band input): %.3f ms (goal: well under 2 ms)\n",
                d->second / 1000.0);
  benchmark::Shutdown();
  return 0;
}
